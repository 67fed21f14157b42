/*
 * Writes single-track MIDI files and reads MIDI files back into a summary. The track methods only
 * queue encoded events with a tick and an order, in whatever sequence they are called, and Encode
 * sorts them, turns absolute ticks into deltas and adds the chunk headers. ParseMidi walks every
 * track of a file, checks its structure and counts notes, which makes stuck notes visible as open
 * notes. Numbers in the format are big-endian or variable-length, so both halves have small
 * helpers for them.
 */
#include "tools/audio/midi_file.h"

#include <algorithm>
#include <array>

#include "base/bytes.h"

namespace zolvane::audio {

namespace {

// Collects seven-bit groups lowest first, then writes them in reverse, with the top bit set on all
// but the last byte. 300 becomes 0x82 0x2C. Five bytes are enough for 32 bits, but ReadVarLen
// accepts four, so values up to 268435455 can be read back.
void PutVarLen(ByteWriter& w, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  tmp[n++] = v & 0x7F;
  while (v >>= 7) tmp[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
  while (n) w.U8(tmp[--n]);
}

void PutU32BE(ByteWriter& w, uint32_t v) {
  for (int i = 3; i >= 0; --i) w.U8(static_cast<uint8_t>(v >> (8 * i)));
}

void PutU16BE(ByteWriter& w, uint16_t v) {
  w.U8(static_cast<uint8_t>(v >> 8));
  w.U8(static_cast<uint8_t>(v));
}

// Keeps the low eight bits of each value, which lets callers pass shifted or negative numbers
// directly.
std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b & 0xFF));
  return s;
}

}  // namespace

// The order breaks ties within a tick: 0 for note offs, 1 for settings, 2 for note ons.
void MidiTrack::Add(uint32_t tick, int order, std::string bytes) { events_.push_back({tick, order, std::move(bytes)}); }

// Velocity is at least 1, because a note on with velocity 0 means note off.
void MidiTrack::NoteOn(uint32_t tick, int channel, int note, int velocity) {
  Add(tick, 2, Bytes({0x90 | (channel & 15), note & 0x7F, std::clamp(velocity, 1, 127)}));
}

// Sorting before note ons of the same tick lets a repeated note end before it starts again.
void MidiTrack::NoteOff(uint32_t tick, int channel, int note) {
  Add(tick, 0, Bytes({0x80 | (channel & 15), note & 0x7F, 64}));
}

// The length must be at least one tick. At 0 the note off would sort ahead of its own note on and
// leave the note sounding.
void MidiTrack::Note(uint32_t tick, uint32_t length, int channel, int note, int velocity) {
  NoteOn(tick, channel, note, velocity);
  NoteOff(tick + length, channel, note);
}

// Lands before the notes of the same tick, so they already play with the new program.
void MidiTrack::Program(uint32_t tick, int channel, int program) {
  Add(tick, 1, Bytes({0xC0 | (channel & 15), program & 0x7F}));
}

void MidiTrack::Controller(uint32_t tick, int channel, int controller, int value) {
  Add(tick, 1, Bytes({0xB0 | (channel & 15), controller & 0x7F, value & 0x7F}));
}

// Stores microseconds per quarter note in three bytes: 500000, or 120 beats per minute, becomes 07
// A1 20.
void MidiTrack::Tempo(uint32_t tick, uint32_t us) {
  Add(tick, 1, Bytes({0xFF, 0x51, 3, static_cast<int>(us >> 16), static_cast<int>(us >> 8), static_cast<int>(us)}));
}

// The denominator is given as a power of two, so 6/8 is passed as 6 and 3.
void MidiTrack::TimeSignature(uint32_t tick, int numerator, int denominatorPower) {
  Add(tick, 1, Bytes({0xFF, 0x58, 4, numerator, denominatorPower, 24, 8}));
}

// Flats are negative sharps, stored as a two's complement byte: -3 becomes 0xFD.
void MidiTrack::KeySignature(uint32_t tick, int sharps, bool minor) {
  Add(tick, 1, Bytes({0xFF, 0x59, 2, sharps, minor ? 1 : 0}));
}

void MidiTrack::TrackName(uint32_t tick, std::string_view name) {
  std::string b = Bytes({0xFF, 0x03});
  ByteWriter len;
  PutVarLen(len, static_cast<uint32_t>(name.size()));
  b += len.Data();
  b += name;
  Add(tick, 1, std::move(b));
}

std::string MidiTrack::Encode(uint16_t ticksPerQuarter) const {
  std::vector<Event> sorted = events_;
  // Being stable, the sort keeps events with equal tick and order in the sequence they were added.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  ByteWriter body;
  uint32_t now = 0;
  for (const Event& e : sorted) {
    // Sorted ticks keep this subtraction from wrapping. Ticks 0, 96, 96 give deltas 0, 96, 0.
    PutVarLen(body, e.tick - now);
    now = e.tick;
    body.Bytes(e.bytes);
  }
  // The end mark goes at end_ or at the last event, whichever is later, so a requested end can
  // lengthen the track but not cut it.
  PutVarLen(body, std::max(end_, now) - now);
  body.Bytes(Bytes({0xFF, 0x2F, 0x00}));

  ByteWriter file;
  file.Bytes("MThd");
  PutU32BE(file, 6);
  PutU16BE(file, 0);  // format 0
  PutU16BE(file, 1);  // one track
  PutU16BE(file, ticksPerQuarter);
  file.Bytes("MTrk");
  // The chunk length precedes the events, which is why the body is built separately first.
  PutU32BE(file, static_cast<uint32_t>(body.Size()));
  file.Bytes(body.Data());
  return file.Take();
}

namespace {

std::optional<MidiSummary> Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

uint32_t ReadU32BE(ByteReader& r) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | r.U8();
  return v;
}

uint16_t ReadU16BE(ByteReader& r) {
  uint16_t hi = r.U8();
  return static_cast<uint16_t>((hi << 8) | r.U8());
}

// Variable-length quantity: at most four bytes.
bool ReadVarLen(ByteReader& r, uint32_t* out) {
  // Returns false if the fourth byte still has its continuation bit set, and then leaves the
  // output untouched.
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t b = r.U8();
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      *out = v;
      return true;
    }
  }
  return false;
}

}  // namespace

// Returns no summary on the first structural error and puts the reason in error, if given. Reads
// past the end throw ShortRead, which the handler at the bottom reports as truncated.
std::optional<MidiSummary> ParseMidi(std::string_view bytes, std::string* error) {
  try {
    ByteReader r(bytes);
    MidiSummary sum;
    // -1 marks a channel that had no program change.
    sum.programs.assign(16, -1);
    if (r.Bytes(4) != "MThd") return Fail(error, "no MThd chunk");
    uint32_t headerLen = ReadU32BE(r);
    if (headerLen < 6) return Fail(error, "header chunk too short");
    sum.format = ReadU16BE(r);
    sum.tracks = ReadU16BE(r);
    sum.division = ReadU16BE(r);
    // Longer headers are allowed, and their extra bytes are ignored.
    r.Skip(headerLen - 6);
    if (sum.format > 2) return Fail(error, "unknown format");
    if (sum.tracks == 0) return Fail(error, "no tracks");
    if (sum.format == 0 && sum.tracks != 1) return Fail(error, "format 0 with several tracks");
    // A set top bit means time-code based timing rather than ticks per quarter note.
    if (sum.division == 0 || (sum.division & 0x8000)) return Fail(error, "unsupported division");

    // Counts per channel and note, kept across tracks, so a note started in one track can be ended
    // in another.
    std::array<std::array<int, 128>, 16> sounding{};
    for (uint16_t t = 0; t < sum.tracks; ++t) {
      std::string id = r.Bytes(4);
      uint32_t len = ReadU32BE(r);
      // Checked before the read, so a bad length gets its own message.
      if (len > r.Remaining()) return Fail(error, "track runs past the end of the file");
      std::string chunk = r.Bytes(len);
      if (id != "MTrk") continue;  // unknown chunks are skipped
      ByteReader tr(chunk);
      // The last channel status, reused when an event starts with a data byte. It starts afresh in
      // each track.
      uint8_t status = 0;
      uint32_t tick = 0;
      bool ended = false;
      while (!tr.AtEnd()) {
        if (ended) return Fail(error, "events after the end of track");
        uint32_t delta;
        if (!ReadVarLen(tr, &delta)) return Fail(error, "bad delta time");
        tick += delta;
        uint8_t b = tr.U8();
        if (b == 0xFF) {
          uint8_t type = tr.U8();
          uint32_t mlen;
          if (!ReadVarLen(tr, &mlen)) return Fail(error, "bad meta length");
          std::string data = tr.Bytes(mlen);
          if (type == 0x2F) {
            ended = true;
            // The latest end among all tracks is kept.
            sum.lastTick = std::max(sum.lastTick, tick);
          } else if (type == 0x51 && mlen == 3 && sum.tempo == 0) {
            sum.tempo = (static_cast<uint8_t>(data[0]) << 16) | (static_cast<uint8_t>(data[1]) << 8) |
                        static_cast<uint8_t>(data[2]);
          }
          // Meta events cancel running status, so the next channel event must bring its own status
          // byte.
          status = 0;
          continue;
        }
        if (b == 0xF0 || b == 0xF7) {
          uint32_t slen;
          if (!ReadVarLen(tr, &slen)) return Fail(error, "bad sysex length");
          tr.Skip(slen);
          status = 0;
          continue;
        }
        uint8_t first;
        if (b & 0x80) {
          status = b;
          first = tr.U8();
        } else {
          if (!status) return Fail(error, "running status without a status byte");
          first = b;
        }
        if (first & 0x80) return Fail(error, "data byte with the top bit set");
        uint8_t kind = status & 0xF0;
        int ch = status & 0x0F;
        uint8_t second = 0;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        if (kind != 0xC0 && kind != 0xD0) {
          second = tr.U8();
          if (second & 0x80) return Fail(error, "data byte with the top bit set");
        }
        // A note on with velocity 0 falls through to the branch that counts note offs.
        if (kind == 0x90 && second > 0) {
          ++sum.noteOns;
          ++sounding[ch][first];
        } else if (kind == 0x80 || kind == 0x90) {
          ++sum.noteOffs;
          // An unmatched note off is counted but does not push the counter below zero, where it
          // would hide a later open note.
          if (sounding[ch][first] > 0) --sounding[ch][first];
        } else if (kind == 0xC0) {
          sum.programs[ch] = first;
        }
      }
      if (!ended) return Fail(error, "track without an end-of-track event");
    }
    // Whatever is still above zero was started and not ended.
    for (auto& ch : sounding)
      for (int n : ch) sum.openNotes += n;
    return sum;
  } catch (const ShortRead&) {
    return Fail(error, "truncated");
  }
}

}  // namespace zolvane::audio
