// A Standard MIDI File writer (format 0: one track holding every channel)
// and a strict chunk parser that checks what the writer produced.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolvane::audio {

// Events at absolute tick times; the writer sorts them (stable, with note-offs
// ahead of note-ons at the same tick, so repeated notes retrigger cleanly) and
// encodes the deltas.
class MidiTrack {
 public:
  void NoteOn(uint32_t tick, int channel, int note, int velocity);
  void NoteOff(uint32_t tick, int channel, int note);
  // A note from `tick` lasting `length` ticks.
  void Note(uint32_t tick, uint32_t length, int channel, int note, int velocity);
  void Program(uint32_t tick, int channel, int program);
  void Controller(uint32_t tick, int channel, int controller, int value);
  void Tempo(uint32_t tick, uint32_t microsPerQuarter);
  void TimeSignature(uint32_t tick, int numerator, int denominatorPower);
  void KeySignature(uint32_t tick, int sharps, bool minor);
  void TrackName(uint32_t tick, std::string_view name);
  // The end-of-track event goes here (at the latest event if that is later).
  void EndAt(uint32_t tick) { end_ = tick; }

  // The complete "MThd" + "MTrk" file image.
  std::string Encode(uint16_t ticksPerQuarter) const;

 private:
  struct Event {
    uint32_t tick;
    int order;  // sorts note-offs first at equal ticks
    std::string bytes;
  };
  void Add(uint32_t tick, int order, std::string bytes);
  std::vector<Event> events_;
  uint32_t end_ = 0;
};

// What the parser found in a file.
struct MidiSummary {
  uint16_t format = 0;
  uint16_t tracks = 0;
  uint16_t division = 0;
  uint32_t noteOns = 0;       // note-on events with a non-zero velocity
  uint32_t noteOffs = 0;      // note-offs, including note-on with velocity 0
  uint32_t lastTick = 0;      // tick of the end-of-track event
  uint32_t tempo = 0;         // first tempo, microseconds per quarter
  int openNotes = 0;          // notes still sounding at the end of the track
  std::vector<int> programs;  // program per channel, -1 when never set
};

// Walks every chunk and every event of a Standard MIDI File (running status,
// meta and system-exclusive events). Returns nothing, with a reason, when a
// chunk length, a variable-length number or an event is malformed, or when a
// track does not close with its end-of-track event.
std::optional<MidiSummary> ParseMidi(std::string_view bytes, std::string* error = nullptr);

}  // namespace zolvane::audio
