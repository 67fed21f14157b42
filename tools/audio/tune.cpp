#include "tools/audio/tune.h"

#include <array>
#include <vector>

#include "tools/audio/midi_file.h"

namespace zolvane::audio {

namespace {

// Note numbers (middle C = 60).
// clang-format off
enum : int {
  B3 = 59, C4 = 60, D4 = 62, E4 = 64, F4 = 65, Gs4 = 68, A4 = 69, B4 = 71,
  C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, Gs5 = 80, A5 = 81,
};
// clang-format on

constexpr int kFlute = 0, kGuitar = 1, kBass = 2, kStrings = 3;

struct Chord {
  int root;                  // bass note
  std::array<int, 3> tones;  // the guitar's chord tones
};

const Chord kAm{45, {A4 - 12, C4, E4}};
const Chord kDm{50, {A4 - 12, D4, F4}};
const Chord kG7{43, {B3, D4, F4}};
const Chord kC{48, {C4, E4, 67 - 12}};
const Chord kF{41, {A4 - 12, C4, F4}};
const Chord kE7{40, {Gs4 - 12, B3, D4}};
const Chord kEm{40, {B3, E4, 67 - 12}};

// One melody note: pitch (0 = rest) and length in beats.
struct M {
  int note;
  int beats;
};

struct Bar {
  const Chord* chord;
  std::vector<M> melody;
};

// A (bars 1-8), its answer (9-16), the brighter middle in C (17-24) and the
// return (25-32), which ends on the dominant so the loop falls home to A minor.
const std::vector<Bar>& Score() {
  // clang-format off
  static const std::vector<Bar> kScore = {
      {&kAm, {{E5, 2}, {C5, 1}}},          {&kDm, {{D5, 1}, {F5, 1}, {A5, 1}}},
      {&kG7, {{G5, 2}, {F5, 1}}},          {&kC, {{E5, 3}}},
      {&kF, {{F5, 1}, {E5, 1}, {D5, 1}}},  {&kDm, {{D5, 1}, {C5, 1}, {B4, 1}}},
      {&kE7, {{B4, 1}, {D5, 1}, {Gs4, 1}}}, {&kAm, {{A4, 3}}},

      {&kAm, {{C5, 1}, {E5, 1}, {A5, 1}}}, {&kDm, {{A5, 2}, {F5, 1}}},
      {&kG7, {{G5, 1}, {F5, 1}, {D5, 1}}}, {&kC, {{E5, 2}, {G5, 1}}},
      {&kF, {{A5, 1}, {G5, 1}, {F5, 1}}},  {&kDm, {{F5, 1}, {E5, 1}, {D5, 1}}},
      {&kE7, {{E5, 1}, {D5, 1}, {B4, 1}}}, {&kAm, {{A4, 2}, {0, 1}}},

      {&kC, {{G5, 1}, {E5, 1}, {G5, 1}}},  {&kG7, {{F5, 1}, {D5, 1}, {F5, 1}}},
      {&kAm, {{E5, 1}, {C5, 1}, {E5, 1}}}, {&kEm, {{B4, 1}, {E5, 1}, {G5, 1}}},
      {&kF, {{A5, 2}, {G5, 1}}},           {&kC, {{G5, 1}, {E5, 1}, {C5, 1}}},
      {&kDm, {{D5, 1}, {F5, 1}, {A5, 1}}}, {&kE7, {{Gs5, 2}, {E5, 1}}},

      {&kAm, {{E5, 2}, {C5, 1}}},          {&kDm, {{D5, 1}, {F5, 1}, {A5, 1}}},
      {&kG7, {{G5, 2}, {F5, 1}}},          {&kC, {{E5, 3}}},
      {&kF, {{F5, 1}, {E5, 1}, {D5, 1}}},  {&kDm, {{D5, 1}, {C5, 1}, {B4, 1}}},
      {&kE7, {{D5, 1}, {C5, 1}, {B4, 1}}}, {&kE7, {{Gs4, 2}, {B4, 1}}},
  };
  // clang-format on
  return kScore;
}

}  // namespace

std::string MakeTableTune() {
  constexpr uint32_t beat = kTicksPerQuarter;
  constexpr uint32_t bar = beat * kBeatsPerBar;
  MidiTrack t;
  t.TrackName(0, "Zolvane table waltz");
  t.Tempo(0, kTuneTempo);
  t.TimeSignature(0, 3, 2);
  t.KeySignature(0, 0, true);
  const int programs[4] = {73, 24, 32, 49};  // flute, nylon guitar, acoustic bass, slow strings
  const int volumes[4] = {96, 84, 90, 52};
  const int pans[4] = {72, 52, 64, 64};
  for (int ch = 0; ch < 4; ++ch) {
    t.Program(0, ch, programs[ch]);
    t.Controller(0, ch, 7, volumes[ch]);
    t.Controller(0, ch, 10, pans[ch]);
    t.Controller(0, ch, 91, 40);  // a little room
  }

  const auto& score = Score();
  for (size_t b = 0; b < score.size(); ++b) {
    const uint32_t start = static_cast<uint32_t>(b) * bar;
    const Bar& bb = score[b];
    // Melody, slightly detached; the first beat of a phrase leans a little.
    uint32_t at = start;
    for (const M& m : bb.melody) {
      uint32_t len = m.beats * beat;
      if (m.note) t.Note(at, len - beat / 8, kFlute, m.note, at == start ? 82 : 74);
      at += len;
    }
    // Waltz accompaniment: bass on one, chord on two and three.
    t.Note(start, beat * 2 - beat / 4, kBass, bb.chord->root, 78);
    for (int k = 1; k < 3; ++k)
      for (int n : bb.chord->tones) t.Note(start + k * beat, beat - beat / 3, kGuitar, n, k == 1 ? 58 : 50);
    // Strings hold the harmony every second bar, quietly.
    if (b % 2 == 0) {
      const Chord* next = b + 1 < score.size() ? score[b + 1].chord : bb.chord;
      uint32_t len = next == bb.chord ? bar * 2 : bar;
      for (int n : bb.chord->tones) t.Note(start, len - beat / 4, kStrings, n + 12, 40);
      if (next != bb.chord)
        for (int n : next->tones) t.Note(start + bar, bar - beat / 4, kStrings, n + 12, 40);
    }
  }
  // The track ends exactly on the last bar line, so a looping player comes
  // back in time.
  t.EndAt(static_cast<uint32_t>(score.size()) * bar);
  return t.Encode(kTicksPerQuarter);
}

}  // namespace zolvane::audio
