// Writes small AVI clips with FFmpeg's own libraries, for the clip player's
// tests: each frame has its own colour in the top half and a fixed colour in
// the bottom half (so that a picture upside down is seen), optionally with a
// sine tone as its sound.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace zolvane::media::test {

struct TRgb {
  uint8_t r, g, b;
};

// The number of colours in Top sets the clip's length: six colours at 10 frames per second make
// 600 ms.
struct TClipSpec {
  AVCodecID Codec = AV_CODEC_ID_RAWVIDEO;  // or AV_CODEC_ID_MJPEG
  int Width = 32;
  int Height = 32;
  int Fps = 10;
  std::vector<TRgb> Top;  // one colour per frame
  TRgb Bottom{120, 120, 120};
  bool Tone = false;  // a 440 Hz tone as long as the clip
};

// WriteClip paints with this function and the tests compare against it, so both share one
// definition. With height 32, rows 0 to 15 take the frame's colour and rows 16 to 31 take Bottom.
// The frame must be a valid index into Top.
inline TRgb ExpectedPixel(const TClipSpec& spec, int frame, int y) {
  return y < spec.Height / 2 ? spec.Top[static_cast<size_t>(frame)] : spec.Bottom;
}

namespace detail {
// FFmpeg reports errors as negative numbers; positive results also mean success, as
// avformat_write_header may return 1.
inline void Check(int rc, const char* what) {
  if (rc < 0) throw std::runtime_error(std::string("clip writer: ") + what);
}
// Takes packets until the encoder has none ready, which happens after each frame sent and at the
// end of a flush. Times are rescaled because the muxer may choose its own time base when the
// header is written. The write takes over the packet's data and leaves it blank, so one packet
// serves the whole clip.
inline void Drain(AVCodecContext* enc, AVStream* st, AVFormatContext* oc, AVPacket* pkt) {
  while (avcodec_receive_packet(enc, pkt) == 0) {
    av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
    pkt->stream_index = st->index;
    Check(av_interleaved_write_frame(oc, pkt), "write");
  }
}
}  // namespace detail

inline void WriteClip(const std::filesystem::path& path, const TClipSpec& spec) {
  using detail::Check;
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* oc = nullptr;
  Check(avformat_alloc_output_context2(&oc, nullptr, "avi", path.string().c_str()), "context");
  const AVCodec* vcodec = avcodec_find_encoder(spec.Codec);
  if (!vcodec) throw std::runtime_error("clip writer: no encoder");
  AVStream* vs = avformat_new_stream(oc, nullptr);
  AVCodecContext* venc = avcodec_alloc_context3(vcodec);
  venc->width = spec.Width;
  venc->height = spec.Height;
  venc->time_base = AVRational{1, spec.Fps};
  venc->framerate = AVRational{spec.Fps, 1};
  const bool mjpeg = spec.Codec == AV_CODEC_ID_MJPEG;
  // MJPEG is given full-range YUV with halved colour resolution, so its colours come back only
  // approximately; raw video keeps blue, green, red bytes.
  venc->pix_fmt = mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_BGR24;
  if (mjpeg) {
    venc->flags |= AV_CODEC_FLAG_QSCALE;
    venc->global_quality = FF_QP2LAMBDA * 2;
  }
  // Has to be set before the encoder opens, as that is when it decides where its global headers
  // go.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(venc, vcodec, nullptr), "open video encoder");
  // Copied after opening, so that values filled in by the encoder reach the stream.
  Check(avcodec_parameters_from_context(vs->codecpar, venc), "video parameters");
  vs->time_base = venc->time_base;

  AVStream* as = nullptr;
  AVCodecContext* aenc = nullptr;
  const int rate = 22050;
  if (spec.Tone) {
    const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    as = avformat_new_stream(oc, nullptr);
    aenc = avcodec_alloc_context3(acodec);
    aenc->sample_fmt = AV_SAMPLE_FMT_S16;
    aenc->sample_rate = rate;
    av_channel_layout_default(&aenc->ch_layout, 1);
    aenc->time_base = AVRational{1, rate};
    Check(avcodec_open2(aenc, acodec, nullptr), "open audio encoder");
    Check(avcodec_parameters_from_context(as->codecpar, aenc), "audio parameters");
    as->time_base = aenc->time_base;
  }
  Check(avio_open(&oc->pb, path.string().c_str(), AVIO_FLAG_WRITE), "file");
  // The header describes the streams, so both must be added and have their parameters by now.
  Check(avformat_write_header(oc, nullptr), "header");

  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  frame->format = venc->pix_fmt;
  frame->width = spec.Width;
  frame->height = spec.Height;
  Check(av_frame_get_buffer(frame, 0), "frame");
  // Source and target sizes are equal, so only the pixel format is converted.
  SwsContext* sws = sws_getContext(spec.Width, spec.Height, AV_PIX_FMT_RGB24, spec.Width, spec.Height, venc->pix_fmt,
                                   SWS_POINT, nullptr, nullptr, nullptr);
  std::vector<uint8_t> rgb(static_cast<size_t>(spec.Width) * spec.Height * 3);
  // The sound for one picture: 22050 / 10 = 2205 samples at the default rate.
  const int samplesPerFrame = rate / spec.Fps;
  int64_t sample = 0;
  for (size_t k = 0; k < spec.Top.size(); ++k) {
    for (int y = 0; y < spec.Height; ++y)
      for (int x = 0; x < spec.Width; ++x) {
        const TRgb c = ExpectedPixel(spec, static_cast<int>(k), y);
        // Packed rows of three bytes per pixel: at width 32, x = 1 and y = 2 start at (2 * 32 + 1)
        // * 3 = 195.
        uint8_t* p = &rgb[(static_cast<size_t>(y) * spec.Width + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      }
    // The encoder may still hold the previous picture's buffer; this gives the frame a fresh one
    // in that case.
    Check(av_frame_make_writable(frame), "writable");
    const uint8_t* src[1] = {rgb.data()};
    const int srcStride[1] = {spec.Width * 3};
    sws_scale(sws, src, srcStride, 0, spec.Height, frame->data, frame->linesize);
    // Counted in units of 1/Fps: frame 3 at 10 frames per second is shown at 300 ms.
    frame->pts = static_cast<int64_t>(k);
    if (mjpeg) frame->quality = venc->global_quality;
    Check(avcodec_send_frame(venc, frame), "encode video");
    detail::Drain(venc, vs, oc, pkt);
    // Each picture is followed by its own stretch of sound, which keeps the two streams side by
    // side in the file.
    if (aenc) {
      AVFrame* af = av_frame_alloc();
      af->format = AV_SAMPLE_FMT_S16;
      af->sample_rate = rate;
      av_channel_layout_default(&af->ch_layout, 1);
      af->nb_samples = samplesPerFrame;
      Check(av_frame_get_buffer(af, 0), "audio frame");
      auto* s = reinterpret_cast<int16_t*>(af->data[0]);
      // sample runs on across frames, so the sine wave continues without a jump at each block's
      // edge.
      for (int i = 0; i < samplesPerFrame; ++i, ++sample)
        s[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440.0 * sample / rate));
      // sample already stands at the block's end, so its length is taken off: the second block
      // gets 4410 - 2205 = 2205.
      af->pts = sample - samplesPerFrame;
      Check(avcodec_send_frame(aenc, af), "encode audio");
      detail::Drain(aenc, as, oc, pkt);
      av_frame_free(&af);
    }
  }
  // A null frame tells the encoder that no more input comes, and the drain then collects what it
  // held back. This must happen before the trailer.
  avcodec_send_frame(venc, nullptr);
  detail::Drain(venc, vs, oc, pkt);
  if (aenc) {
    avcodec_send_frame(aenc, nullptr);
    detail::Drain(aenc, as, oc, pkt);
  }
  // Completes the index and the sizes in the file, so the output must still be open.
  Check(av_write_trailer(oc), "trailer");
  sws_freeContext(sws);
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&venc);
  // Does nothing for a clip without sound, where aenc is null.
  avcodec_free_context(&aenc);
  // Closed before the context is freed, because freeing the context does not close the file.
  avio_closep(&oc->pb);
  avformat_free_context(oc);
}

}  // namespace zolvane::media::test
