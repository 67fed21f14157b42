/*
 * Plays a clip by decoding pictures one frame ahead with FFmpeg and drawing each when the caller's
 * clock reaches it. Open builds a Decoder and takes it over only once a first picture is decoded;
 * Play seeks to the start frame and starts the sound, and Advance turns elapsed time into a frame
 * number, drops late frames and draws the newest one due. Wait repeats Advance with idling in
 * between. The sound is decoded whole in Open and runs on its own mixer channel, paused and
 * resumed along with the picture but not otherwise synchronised to it.
 */
#include "media/video.h"

#include <SDL.h>
#include <SDL_mixer.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "media/bmp_format.h"
#include "media/media_log.h"

namespace zolvane::media {

namespace {

// Clips larger than this are refused (a face clip is 170 x 142, a result
// clip 632 x 542).
constexpr int kMaxSide = 2048;
// The sound of a clip is decoded whole before it plays; more than this is
// cut off.
constexpr int64_t kMaxSoundSeconds = 600;

// av_strerror writes a generic text for a code it does not know, so the log line gets some wording
// in either case.
std::string AvError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// FFmpeg's own messages would go to stderr; the player logs what matters.
void QuietFfmpeg() {
  // The initialiser of a static local runs once, however many players are made. The log level
  // holds for the whole process.
  static const bool once = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)once;
}

// Maps to the packed sample formats, since the mixer wants the channels interleaved. For any other
// device format it returns false and the clip plays silent.
bool SampleFormatOf(Uint16 sdl, AVSampleFormat& out) {
  switch (sdl) {
    case AUDIO_U8: out = AV_SAMPLE_FMT_U8; return true;
    case AUDIO_S16SYS: out = AV_SAMPLE_FMT_S16; return true;
    case AUDIO_S32SYS: out = AV_SAMPLE_FMT_S32; return true;
    case AUDIO_F32SYS: out = AV_SAMPLE_FMT_FLT; return true;
    default: return false;
  }
}

}  // namespace

// Everything that belongs to one open clip. The frame in next waits until it is due, then trades
// places with shown.
struct TClipPlayer::Decoder {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  int stream = -1;
  AVRational fps{25, 1};
  AVRational tb{1, 25};
  // Timestamp of the stream's start, taken off each frame's timestamp so that frame numbers begin
  // at 0.
  int64_t startPts = 0;
  int64_t frames = 0;
  bool framesCounted = false;  // the header gives the count (not an estimate)
  int width = 0, height = 0;
  AVPacket* pkt = nullptr;
  AVFrame* next = nullptr;   // decoded, not shown yet
  AVFrame* shown = nullptr;  // the frame on the surface
  bool haveNext = false;
  int64_t nextIndex = -1;
  bool flushSent = false;
  bool drained = false;
  bool broken = false;  // a read error ended the clip early
  int damaged = 0;      // packets the decoder refused
  // Number given to a frame that carries no timestamp: one more than the frame before it.
  int64_t seqIndex = 0;
  SwsContext* sws = nullptr;
  std::vector<uint8_t> rgb;  // RGB24 of the shown frame
  // The sound, in the mixer's format.
  std::vector<uint8_t> pcm;
  int soundRate = 0;
  int soundFrameBytes = 0;
  // Points into pcm without owning the samples, so pcm must stay unchanged while the chunk exists.
  Mix_Chunk* chunk = nullptr;

  // These calls accept null, so a Decoder abandoned half-way through Open is released correctly
  // too.
  ~Decoder() {
    if (chunk) Mix_FreeChunk(chunk);
    sws_freeContext(sws);
    av_frame_free(&next);
    av_frame_free(&shown);
    av_packet_free(&pkt);
    avcodec_free_context(&codec);
    avformat_close_input(&fmt);
  }

  int64_t IndexOf(const AVFrame* f) {
    int64_t ts = f->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) ts = f->pts;
    // Converts stream ticks to a frame number: with a time base of 1/1000 and 25 frames a second,
    // tick 200 becomes frame 5. Call this once for each decoded frame, because it moves seqIndex
    // on.
    int64_t idx = ts == AV_NOPTS_VALUE ? seqIndex : av_rescale_q(ts - startPts, tb, av_inv_q(fps));
    seqIndex = idx + 1;
    return idx;
  }

  // Decodes the next frame into next; false at the end of the clip.
  bool DecodeNext() {
    haveNext = false;
    while (!drained) {
      int r = avcodec_receive_frame(codec, next);
      if (r == 0) {
        nextIndex = IndexOf(next);
        haveNext = true;
        return true;
      }
      // End of stream and a decoding error both finish the clip here; only EAGAIN asks for more
      // packets.
      if (r != AVERROR(EAGAIN)) {
        drained = true;
        break;
      }
      if (flushSent) {
        drained = true;
        break;
      }
      r = av_read_frame(fmt, pkt);
      if (r < 0) {
        if (r != AVERROR_EOF) broken = true;
        // A null packet tells the decoder to hand out the frames it still holds back. Without it
        // the last pictures of many codecs would be lost.
        avcodec_send_packet(codec, nullptr);
        flushSent = true;
        continue;
      }
      if (pkt->stream_index == stream) {
        // A refused packet is counted and skipped, so one damaged spot does not end the clip.
        // Advance reports the count at the end.
        if (avcodec_send_packet(codec, pkt) < 0) ++damaged;
      }
      // Packets of other streams need releasing as well, so this stands outside the test above.
      av_packet_unref(pkt);
    }
    return false;
  }

  // Makes next the first frame at or after frame s.
  void SeekTo(int64_t s) {
    // No seek is needed when the waiting frame is at or before s: the loop at the end decodes
    // forward to it. Starting at frame 0 right after Open normally takes this path.
    if (!(haveNext && nextIndex <= s)) {
      const int64_t ts = startPts + av_rescale_q(s, av_inv_q(fps), tb);
      // The backward flag aims for a key frame at or before the target, from which the loop below
      // decodes up to s.
      if (av_seek_frame(fmt, stream, ts, AVSEEK_FLAG_BACKWARD) >= 0) {
        // Frames buffered from the old position must be dropped, and the end-of-clip flags
        // cleared, or DecodeNext would return nothing after a seek from the end.
        avcodec_flush_buffers(codec);
        drained = flushSent = false;
        seqIndex = 0;
        DecodeNext();
      }
    }
    while (haveNext && nextIndex < s) DecodeNext();
  }

  // Multiplies before dividing to keep fractional rates exact: frame 30 at 30000/1001 gives 1001
  // ms.
  int64_t MsOfFrame(int64_t frame) const { return frame * 1000 * fps.den / fps.num; }
};

TClipPlayer::TClipPlayer(TClipHooks hooks) : hooks_(std::move(hooks)) { QuietFfmpeg(); }

// Close halts the channel before the samples it reads are freed. The destructor is defined here
// because Decoder is incomplete in the header.
TClipPlayer::~TClipPlayer() { Close(); }

void TClipPlayer::LogLine(std::string_view line) {
  if (hooks_.Log) hooks_.Log(line);
  else Log(line);
}

namespace {

// The whole sound track of the file, converted to the mixer's format.
// Empty when the clip has no sound or it cannot be decoded.
void DecodeSound(const std::string& path, std::vector<uint8_t>& pcm, int& rate, int& frameBytes) {
  // Cleared first, so that each early exit leaves it empty, which the player takes to mean no
  // sound.
  pcm.clear();
  int freq = 0, channels = 0;
  Uint16 sdlFormat = 0;
  AVSampleFormat outFormat;
  if (!Mix_QuerySpec(&freq, &sdlFormat, &channels) || !SampleFormatOf(sdlFormat, outFormat)) return;
  AVFormatContext* fmt = nullptr;
  // The file is opened a second time, so reading the sound to its end does not move the position
  // of the picture stream.
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  AVChannelLayout outLayout;
  av_channel_layout_default(&outLayout, channels);
  const int bytesPerFrame = av_get_bytes_per_sample(outFormat) * channels;
  // At 44100 Hz with 4 bytes a frame the limit is 600 * 44100 * 4 = 105,840,000 bytes.
  const size_t maxBytes = static_cast<size_t>(kMaxSoundSeconds) * freq * bytesPerFrame;
  std::vector<uint8_t> out;
  // Grows the buffer by the most the resampler may return, then trims it to what really came. A
  // null input draws out the samples the resampler still holds.
  auto convert = [&](const uint8_t** in, int inSamples) {
    const int room = swr_get_out_samples(swr, inSamples);
    if (room <= 0) return;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(room) * bytesPerFrame);
    uint8_t* dst = out.data() + at;
    const int got = swr_convert(swr, &dst, room, in, inSamples);
    out.resize(at + static_cast<size_t>(std::max(got, 0)) * bytesPerFrame);
  };
  // The body runs once. Each break leads to the shared clean-up below, with pcm still empty.
  do {
    if (avformat_find_stream_info(fmt, nullptr) < 0) break;
    const int s = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (s < 0) break;
    const AVCodec* dec = avcodec_find_decoder(fmt->streams[s]->codecpar->codec_id);
    if (!dec) break;
    codec = avcodec_alloc_context3(dec);
    if (!codec || avcodec_parameters_to_context(codec, fmt->streams[s]->codecpar) < 0 ||
        avcodec_open2(codec, dec, nullptr) < 0)
      break;
    // The resampler needs an input layout, so a stream that does not state its channels is taken
    // as mono.
    if (codec->ch_layout.nb_channels <= 0) av_channel_layout_default(&codec->ch_layout, 1);
    if (swr_alloc_set_opts2(&swr, &outLayout, outFormat, freq, &codec->ch_layout, codec->sample_fmt, codec->sample_rate,
                            0, nullptr) < 0 ||
        swr_init(swr) < 0)
      break;
    bool flushed = false;
    while (out.size() < maxBytes) {
      int r = avcodec_receive_frame(codec, frame);
      if (r == 0) {
        convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        continue;
      }
      // Whatever was decoded before an error is kept and played.
      if (r != AVERROR(EAGAIN) || flushed) break;
      if (av_read_frame(fmt, pkt) < 0) {
        avcodec_send_packet(codec, nullptr);
        flushed = true;
        continue;
      }
      if (pkt->stream_index == s) avcodec_send_packet(codec, pkt);
      av_packet_unref(pkt);
    }
    convert(nullptr, 0);
    // The last frame and the resampler's tail can overshoot the limit. maxBytes is a multiple of
    // the frame size, so the cut does not split a sample frame.
    if (out.size() > maxBytes) out.resize(maxBytes);
    pcm = std::move(out);
    rate = freq;
    frameBytes = bytesPerFrame;
  } while (false);
  av_channel_layout_uninit(&outLayout);
  swr_free(&swr);
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&codec);
  avformat_close_input(&fmt);
}

}  // namespace

bool TClipPlayer::Open(const std::filesystem::path& file) {
  Close();
  name_ = file.string();
  std::error_code ec;
  // The overload with an error code reports failure as false and does not throw. A directory is
  // refused here too.
  if (!std::filesystem::is_regular_file(file, ec)) {
    LogLine("Clip " + name_ + ": no such file");
    return false;
  }
  // Kept local until all steps have succeeded: each early return frees it and leaves the player
  // closed, in mode NotReady.
  auto d = std::make_unique<Decoder>();
  int r = avformat_open_input(&d->fmt, name_.c_str(), nullptr, nullptr);
  if (r < 0) {
    LogLine("Clip " + name_ + ": cannot be read (" + AvError(r) + ")");
    return false;
  }
  if ((r = avformat_find_stream_info(d->fmt, nullptr)) < 0) {
    LogLine("Clip " + name_ + ": cannot be read (" + AvError(r) + ")");
    return false;
  }
  d->stream = av_find_best_stream(d->fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (d->stream < 0) {
    LogLine("Clip " + name_ + ": holds no pictures");
    return false;
  }
  AVStream* st = d->fmt->streams[d->stream];
  const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!dec) {
    LogLine("Clip " + name_ + ": no decoder for its codec (" + avcodec_get_name(st->codecpar->codec_id) + ")");
    return false;
  }
  d->codec = avcodec_alloc_context3(dec);
  if (!d->codec || avcodec_parameters_to_context(d->codec, st->codecpar) < 0 ||
      (r = avcodec_open2(d->codec, dec, nullptr)) < 0) {
    LogLine("Clip " + name_ + ": its codec cannot be opened (" + std::string(dec->name) + ")");
    return false;
  }
  d->width = d->codec->width;
  d->height = d->codec->height;
  if (d->width <= 0 || d->height <= 0 || d->width > kMaxSide || d->height > kMaxSide) {
    LogLine("Clip " + name_ + ": picture size " + std::to_string(d->width) + "x" + std::to_string(d->height) +
            " refused");
    return false;
  }
  d->tb = st->time_base;
  // The average rate is preferred, then the stream's base rate; with neither, the default of 25
  // stands.
  if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0) d->fps = st->avg_frame_rate;
  else if (st->r_frame_rate.num > 0 && st->r_frame_rate.den > 0) d->fps = st->r_frame_rate;
  // Has to follow the choice of fps, as it falls back to one tick a frame.
  if (d->tb.num <= 0 || d->tb.den <= 0) d->tb = av_inv_q(d->fps);
  d->startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  // Without a count in the header the length is estimated from the duration: 4000 ticks of 1/1000
  // at 25 frames a second make 100 frames. If that is absent too, the length stays 0, but the clip
  // still plays.
  if (st->nb_frames > 0) {
    d->frames = st->nb_frames;
    d->framesCounted = true;
  } else if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
    d->frames = av_rescale_q(st->duration, d->tb, av_inv_q(d->fps));
  d->pkt = av_packet_alloc();
  d->next = av_frame_alloc();
  d->shown = av_frame_alloc();
  if (!d->pkt || !d->next || !d->shown) {
    LogLine("Clip " + name_ + ": out of memory");
    return false;
  }
  // A clip whose first picture cannot be decoded plays nothing.
  if (!d->DecodeNext()) {
    LogLine("Clip " + name_ + ": its pictures cannot be decoded");
    return false;
  }
  // The audio device is taken only for a clip with a sound stream. If it cannot be had, the reason
  // is dropped and the clip plays silent.
  if (av_find_best_stream(d->fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0) {
    std::string reason;
    if (device_.Acquire(reason)) {
      DecodeSound(name_, d->pcm, d->soundRate, d->soundFrameBytes);
      // The hold on the device is kept only when there is sound to play.
      if (d->pcm.empty()) device_.Release();
    }
  }
  dec_ = std::move(d);
  mode_ = TPlayerMode::Stopped;
  startFrame_ = 0;
  shown_ = -1;
  ended_ = started_ = false;
  elapsedBeforeMs_ = 0;
  return true;
}

void TClipPlayer::Close() {
  // Must come before the Decoder goes, because the channel reads straight from its pcm buffer.
  EndSound();
  dec_.reset();
  device_.Release();
  mode_ = TPlayerMode::NotReady;
  shown_ = -1;
  ended_ = started_ = false;
  elapsedBeforeMs_ = 0;
}

void TClipPlayer::SetDisplay(TSurface* surface, TRect window) {
  surface_ = surface;
  window_ = window;
}

// On a clip already started this also rewinds: the sound ends, the clock returns to 0 and the next
// Play seeks again. It is also how an ended clip can be played once more without reopening it.
void TClipPlayer::SetStartFrame(int64_t frame) {
  startFrame_ = std::max<int64_t>(frame, 0);
  if (started_) {
    EndSound();
    started_ = ended_ = false;
    elapsedBeforeMs_ = 0;
    if (mode_ != TPlayerMode::NotReady) mode_ = TPlayerMode::Stopped;
  }
}

// Playing time without the pauses: 1200 ms banked before a pause and 300 ms since resuming give
// 1500.
int64_t TClipPlayer::ElapsedMs() const {
  int64_t e = elapsedBeforeMs_;
  if (mode_ == TPlayerMode::Playing) e += static_cast<int64_t>(Now() - playStartMs_);
  return e;
}

void TClipPlayer::Play() {
  if (!dec_ || mode_ == TPlayerMode::Playing) return;
  // An ended clip does not restart by itself; Open or SetStartFrame must clear ended_ first.
  if (mode_ == TPlayerMode::Stopped && ended_) return;
  if (!started_) {
    dec_->SeekTo(startFrame_);
    started_ = true;
    elapsedBeforeMs_ = 0;
    StartSound();
  } else if (channel_ >= 0) {
    Mix_Resume(channel_);
  }
  // Read after the seek and the start of the sound, so the time they take does not count as
  // playing time and skip the first frames.
  playStartMs_ = Now();
  mode_ = TPlayerMode::Playing;
  Advance();
}

void TClipPlayer::Pause() {
  if (mode_ != TPlayerMode::Playing) return;
  // Must be taken before the mode changes, since ElapsedMs adds the running part only while
  // Playing.
  elapsedBeforeMs_ = ElapsedMs();
  mode_ = TPlayerMode::Paused;
  if (channel_ >= 0) Mix_Pause(channel_);
}

// Keeps the position and only pauses the channel. As ended_ stays false, a later Play goes on from
// here.
void TClipPlayer::Stop() {
  if (mode_ != TPlayerMode::Playing && mode_ != TPlayerMode::Paused) return;
  elapsedBeforeMs_ = ElapsedMs();
  mode_ = TPlayerMode::Stopped;
  if (channel_ >= 0) Mix_Pause(channel_);
}

void TClipPlayer::Advance() {
  if (mode_ != TPlayerMode::Playing || !dec_) return;
  Decoder& d = *dec_;
  // The frame due now: from start frame 10, 2000 ms at 25 frames a second give 10 + 50 = 60.
  const int64_t target = startFrame_ + ElapsedMs() * d.fps.num / (1000 * int64_t{d.fps.den});
  bool changed = false;
  // Frames that are overdue are all decoded, since later ones may build on them, but only the last
  // is drawn.
  while (d.haveNext && d.nextIndex <= target) {
    std::swap(d.shown, d.next);
    shown_ = d.nextIndex;
    changed = true;
    d.DecodeNext();
  }
  if (changed) DrawShown();
  // The last frame keeps its full time: at 25 frames a second frame 99 falls due at 3960 ms, and
  // the clip ends at 4000 when the target becomes 100. A negative shown_ means there was nothing
  // to show, as with a start frame past the end.
  if (!d.haveNext && (shown_ < 0 || target > shown_)) {
    ended_ = true;
    elapsedBeforeMs_ = ElapsedMs();
    mode_ = TPlayerMode::Stopped;
    EndSound();
    // A clip that breaks off before the length its header gives is noted.
    const bool short_ = d.framesCounted && startFrame_ < d.frames && shown_ + 1 < d.frames;
    // short_ relies on a count from the header, because an estimated length would report sound
    // clips as damaged. A start frame beyond the count is not reported either.
    if (d.broken || d.damaged > 0 || short_)
      LogLine("Clip " + name_ + ": damaged, ended after frame " + std::to_string(shown_) + " of " +
              std::to_string(d.frames));
  }
}

void TClipPlayer::DrawShown() {
  Decoder& d = *dec_;
  const AVFrame* f = d.shown;
  // Uses the size of the decoded frame, which may differ from the size found in Open if it changes
  // within the stream.
  const int w = std::min(f->width, kMaxSide), h = std::min(f->height, kMaxSide);
  if (!surface_ || w <= 0 || h <= 0) return;
  // The converter is reused while size and pixel format stay the same. It does not scale, it only
  // changes the format to RGB24.
  d.sws = sws_getCachedContext(d.sws, w, h, static_cast<AVPixelFormat>(f->format), w, h, AV_PIX_FMT_RGB24, SWS_POINT,
                               nullptr, nullptr, nullptr);
  if (!d.sws) return;
  d.rgb.resize(static_cast<size_t>(w) * h * 3);
  uint8_t* dst[1] = {d.rgb.data()};
  const int dstStride[1] = {w * 3};
  if (sws_scale(d.sws, f->data, f->linesize, 0, h, dst, dstStride) <= 0) return;
  // The frame's rectangle, cut to the window and to the surface.
  TRect r{window_.Left, window_.Top, window_.Left + w, window_.Top + h};
  r.Right = std::min({r.Right, window_.Right, surface_->Width()});
  r.Bottom = std::min({r.Bottom, window_.Bottom, surface_->Height()});
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  for (int y = r.Top; y < r.Bottom; ++y) {
    // Skips the part cut off at the left and top: with window_.Left at -10, r.Left is 0 and
    // copying starts at the frame's pixel 10.
    const uint8_t* src = d.rgb.data() + (static_cast<size_t>(y - window_.Top) * w + (r.Left - window_.Left)) * 3;
    Pixel* out = surface_->Row(y) + r.Left;
    for (int x = r.Left; x < r.Right; ++x, src += 3) *out++ = Rgb565(src[0], src[1], src[2]);
  }
  if (hooks_.Present) hooks_.Present(r);
}

void TClipPlayer::StartSound() {
  Decoder& d = *dec_;
  if (d.pcm.empty() || d.soundFrameBytes <= 0) return;
  // Rounds to whole sample frames before multiplying by their size, so the channels cannot swap.
  // Start frame 50 at 25 frames a second is 2000 ms, at 44100 Hz with 4 bytes a frame 352800
  // bytes.
  const size_t skip = static_cast<size_t>(d.MsOfFrame(startFrame_) * d.soundRate / 1000) * d.soundFrameBytes;
  // The sound may be shorter than the picture; a start beyond its end plays silent.
  if (skip >= d.pcm.size()) return;
  // The mixer plays from pcm itself without copying it, so EndSound must run before pcm is freed.
  d.chunk = Mix_QuickLoad_RAW(d.pcm.data() + skip, static_cast<Uint32>(d.pcm.size() - skip));
  if (!d.chunk) return;
  // A channel of its own above the game's sounds.
  const int ch = Mix_AllocateChannels(-1);
  // Channels count from 0, so with 16 of them the added one is number 16. The game's own channels
  // keep their numbers.
  if (Mix_AllocateChannels(ch + 1) != ch + 1 || Mix_PlayChannel(ch, d.chunk, 0) < 0) {
    Mix_FreeChunk(d.chunk);
    d.chunk = nullptr;
    return;
  }
  Mix_Volume(ch, MixerVolume(volume_));
  channel_ = ch;
}

void TClipPlayer::EndSound() {
  if (channel_ >= 0) {
    Mix_HaltChannel(channel_);
    // The channel is given back only while it is still the last one. If more were added above it,
    // shrinking the count would cut those off.
    if (Mix_AllocateChannels(-1) == channel_ + 1) Mix_AllocateChannels(channel_);
    channel_ = -1;
  }
  if (dec_ && dec_->chunk) {
    Mix_FreeChunk(dec_->chunk);
    dec_->chunk = nullptr;
  }
}

TClipEnd TClipPlayer::Wait(const TClipWait& wait) {
  if (!dec_) return TClipEnd::Failed;
  for (;;) {
    Advance();
    // Also catches a Stop or Close made from inside the Idle callback, which is why dec_ is tested
    // again below.
    if (mode_ == TPlayerMode::Stopped || mode_ == TPlayerMode::NotReady)
      return ended_ ? TClipEnd::Finished : TClipEnd::Stopped;
    if (wait.Abort && wait.Abort()) {
      Stop();
      return TClipEnd::Aborted;
    }
    uint32_t ms = 10;
    if (mode_ == TPlayerMode::Playing && dec_) {
      const int64_t nextFrame = dec_->haveNext ? dec_->nextIndex : shown_ + 1;
      // Time until the next frame: frame 51 at 25 frames a second is due at 2040 ms, so at 2010 ms
      // there are 30 left. With no frame waiting, it aims at the end of the last one.
      const int64_t due = dec_->MsOfFrame(nextFrame - startFrame_) - ElapsedMs();
      // An overdue frame still gives 1 ms to Idle, and the upper limit has Advance and Abort
      // looked at again after 100 ms at most, if Idle keeps to its time.
      ms = static_cast<uint32_t>(std::clamp<int64_t>(due, 1, 100));
    }
    if (wait.Idle) wait.Idle(ms);
    else std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(ms, 20)));
  }
}

int TClipPlayer::Width() const { return dec_ ? dec_->width : 0; }
int TClipPlayer::Height() const { return dec_ ? dec_->height : 0; }
int64_t TClipPlayer::FrameCount() const { return dec_ ? dec_->frames : 0; }
int64_t TClipPlayer::LengthMs() const { return dec_ ? dec_->MsOfFrame(dec_->frames) : 0; }

int64_t TClipPlayer::PositionMs() const {
  if (!dec_) return 0;
  if (ended_) return LengthMs();
  // The clock can run slightly past the last frame before Advance notices the end, hence the
  // limit.
  return std::min(LengthMs(), dec_->MsOfFrame(startFrame_) + ElapsedMs());
}

bool TClipPlayer::HasSound() const { return dec_ && !dec_->pcm.empty(); }

void TClipPlayer::SetVolume(int setting) {
  // Kept even when nothing is playing, since StartSound applies it to the next channel.
  volume_ = setting;
  if (channel_ >= 0) Mix_Volume(channel_, MixerVolume(volume_));
}

TClipEnd PlayClipFile(TClipPlayer& player, const std::filesystem::path& file, TSurface& surface, TRect window,
                      int64_t startFrame, const TClipWait& wait) {
  if (!player.Open(file)) return TClipEnd::Failed;
  // The display must be set before Play, which draws the first frame at once. The start frame must
  // come after Open, which resets it to 0.
  player.SetDisplay(&surface, window);
  player.SetStartFrame(startFrame);
  player.Play();
  const TClipEnd end = player.Wait(wait);
  player.Close();
  return end;
}

}  // namespace zolvane::media
