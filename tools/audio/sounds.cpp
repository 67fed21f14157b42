#include "tools/audio/sounds.h"

#include <cmath>

namespace zolvane::audio {

namespace {

double T(size_t i) { return static_cast<double>(i) / kSampleRate; }

// A card laid on the felt: a band-passed noise snap over a soft low thump.
Buffer CardSnap(uint32_t seed, double centreHz, double length, double thumpHz) {
  Buffer b(Samples(length));
  Noise noise(seed);
  Biquad band = Biquad::Bandpass(centreHz, 1.1);
  OnePoleLowpass soft(6500);
  Oscillator thump(Wave::kSine);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = T(i);
    double snapEnv = std::min(1.0, t / 0.0015) * std::exp(-t / (length * 0.18));
    double thumpEnv = std::min(1.0, t / 0.002) * std::exp(-t / 0.012);
    float snap = soft.Process(band.Process(noise.White()));
    float body = thump.Next(thumpHz * (1.0 - 0.3 * t / length));
    b.s[i] = static_cast<float>(snap * snapEnv * 2.2 + body * thumpEnv * 0.45);
  }
  b.FadeEdges(0.0005, 0.01);
  b.Normalize(kEffectPeak);
  return b;
}

// One short mechanical tick: a resonant ping over a noise click.
Buffer Tick(uint32_t seed, double pingHz, double length, double decay) {
  Buffer b(Samples(length));
  Noise noise(seed);
  Biquad band = Biquad::Bandpass(pingHz, 6.0);
  Oscillator ping(Wave::kSine);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = T(i);
    double env = std::min(1.0, t / 0.0006) * std::exp(-t / decay);
    double click = std::exp(-t / 0.0012);
    b.s[i] = static_cast<float>(band.Process(noise.White()) * env * 3.0 + ping.Next(pingHz) * env * 0.35 +
                                noise.White() * click * 0.25);
  }
  b.FadeEdges(0.0003, 0.004);
  return b;
}

// A soft bell-like note: a few sine partials, the upper ones dying faster.
Buffer Bell(double hz, double length, float gain) {
  static const double kPartials[][3] = {// ratio, level, decay time (s)
                                        {1.0, 1.0, 0.9},
                                        {2.0, 0.35, 0.45},
                                        {3.0, 0.12, 0.25},
                                        {4.2, 0.05, 0.12}};
  Buffer b(Samples(length));
  for (const auto& p : kPartials) {
    Oscillator osc(Wave::kSine);
    for (size_t i = 0; i < b.size(); ++i) {
      double t = T(i);
      double env = std::min(1.0, t / 0.004) * std::exp(-t / p[2]);
      b.s[i] += static_cast<float>(osc.Next(hz * p[0]) * p[1] * env * gain);
    }
  }
  b.FadeEdges(0.001, 0.03);
  return b;
}

// A warm brass-like voice: a saw through a low-pass whose cutoff opens with
// the envelope, a touch of delayed vibrato.
Buffer Brass(double hz, double hold, float gain) {
  Adsr env{0.04, 0.12, 0.75, 0.25};
  Buffer b(Samples(env.Length(hold)));
  Oscillator osc(Wave::kSaw);
  Oscillator osc2(Wave::kSaw, 0.37);
  Oscillator vib(Wave::kSine);
  Biquad lp = Biquad::Lowpass(800, 0.8);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = T(i);
    double e = env.At(t, hold);
    double v = 1.0 + 0.004 * std::min(1.0, t / 0.3) * vib.Next(5.2);
    lp.SetLowpass(600 + 2200 * e, 0.8);  // the cutoff follows the envelope
    float raw = 0.5f * (osc.Next(hz * v) + osc2.Next(hz * v * 1.003));
    b.s[i] = static_cast<float>(lp.Process(raw) * e * gain);
  }
  return b;
}

Buffer Snd1() { return CardSnap(101, 2600, 0.085, 170); }
Buffer Snd2() { return CardSnap(202, 3300, 0.065, 210); }

// Sample of the sound level: a short, round two-partial beep.
Buffer Snd3() {
  Adsr env{0.006, 0.04, 0.6, 0.08};
  Buffer b = Tone(Wave::kSine, 880, 0.11, env);
  b.Mix(Tone(Wave::kSine, 1760, 0.06, Adsr{0.004, 0.03, 0.3, 0.05}, 0.2f), 0);
  b.FadeEdges(0.001, 0.01);
  b.Normalize(kEffectPeak * 0.85f);
  return b;
}

// The deal: a riffle of fourteen card flicks, quick in the middle, slower at
// both ends, each slightly different.
Buffer Snd4() {
  Buffer b;
  Noise jitter(404);
  double at = 0.0;
  for (int k = 0; k < 14; ++k) {
    double centre = 2400 + 900 * jitter.Unit();
    Buffer flick = CardSnap(4000 + k, centre, 0.045 + 0.02 * jitter.Unit(), 240);
    float gain = static_cast<float>(0.55 + 0.45 * std::sin(kPi * (k + 0.5) / 14.0));
    b.Mix(flick, Samples(at), gain);
    double mid = std::fabs(k - 6.5) / 6.5;  // 1 at the ends, 0 in the middle
    at += 0.032 + 0.035 * mid * mid + 0.008 * jitter.Unit();
  }
  b.FadeEdges(0.001, 0.02);
  b.Normalize(kEffectPeak);
  return b;
}

// "Oops": two falling notes with a gentle downward glide on the second.
Buffer Snd5() {
  Buffer b;
  const double notes[2][3] = {{NoteHz(76), 0.14, 0.0}, {NoteHz(71), 0.26, 0.16}};
  for (const auto& n : notes) {
    Adsr env{0.01, 0.06, 0.7, 0.1};
    Buffer part(Samples(env.Length(n[1])));
    Oscillator osc(Wave::kTriangle);
    Oscillator over(Wave::kSine);
    for (size_t i = 0; i < part.size(); ++i) {
      double t = T(i);
      double glide = n[2] > 0 ? std::pow(2.0, -3.0 * t / 12.0) : 1.0;  // a minor third down
      double e = env.At(t, n[1]);
      part.s[i] = static_cast<float>((osc.Next(n[0] * glide) * 0.8 + over.Next(2 * n[0] * glide) * 0.15) * e);
    }
    b.Mix(part, Samples(n[2]));
  }
  b.FadeEdges(0.001, 0.02);
  b.Normalize(kEffectPeak * 0.9f);
  return b;
}

// Soft interface ticks for hover actions.
Buffer Snd6() {
  Buffer b = Tone(Wave::kSine, 1320, 0.012, Adsr{0.002, 0.01, 0.3, 0.025});
  b.Normalize(kTickPeak);
  return b;
}

// Somebody typing: irregular key clicks that fill exactly one second, the
// last one dying away well before the end so the loop joins on silence.
Buffer Snd7() {
  Buffer b(Samples(1.0));
  const double hits[] = {0.00, 0.13, 0.21, 0.37, 0.46, 0.52, 0.70, 0.79, 0.88};
  int k = 0;
  for (double at : hits) {
    Buffer key = Tick(700 + k, 1900 + 280 * (k % 3), 0.05, 0.006 + 0.002 * (k % 2));
    Buffer thock = Tone(Wave::kSine, 260 + 30 * (k % 4), 0.006, Adsr{0.001, 0.004, 0.2, 0.02}, 0.5f);
    key.Mix(thock, 0);
    size_t pos = Samples(at);
    for (size_t i = 0; i < key.size() && pos + i < b.size(); ++i) b.s[pos + i] += key.s[i] * (k % 3 == 1 ? 0.7f : 1.0f);
    ++k;
  }
  b.Normalize(kEffectPeak * 0.8f);
  return b;
}

Buffer Snd8() {
  Buffer b = Tone(Wave::kSine, 990, 0.015, Adsr{0.002, 0.012, 0.3, 0.03});
  b.Mix(Tone(Wave::kSine, 1485, 0.01, Adsr{0.002, 0.008, 0.2, 0.02}, 0.25f), 0);
  b.Normalize(kTickPeak);
  return b;
}

// The pool sheet slides in: filtered noise whose band sweeps up and back,
// swelling and fading like paper drawn across cloth.
Buffer Snd9() {
  const double length = 0.45;
  Buffer b(Samples(length));
  Noise noise(909);
  Biquad band = Biquad::Bandpass(1500, 0.9);
  OnePoleLowpass soft(7000);
  for (size_t i = 0; i < b.size(); ++i) {
    double x = T(i) / length;
    double hz = 900 + 3200 * std::sin(kPi * std::pow(x, 0.8));
    band.SetBandpass(hz, 0.9);
    double env = std::pow(std::sin(kPi * x), 1.6);
    b.s[i] = static_cast<float>(soft.Process(band.Process(noise.Pink())) * env);
  }
  b.FadeEdges(0.005, 0.02);
  b.Normalize(kEffectPeak * 0.8f);
  return b;
}

// A little wooden pop.
Buffer Snd10() {
  Buffer b(Samples(0.06));
  Oscillator osc(Wave::kSine);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = T(i);
    double hz = 700 * std::exp(-t / 0.02) + 380;
    b.s[i] = static_cast<float>(osc.Next(hz) * std::min(1.0, t / 0.001) * std::exp(-t / 0.012));
  }
  b.FadeEdges(0.0005, 0.005);
  b.Normalize(kTickPeak);
  return b;
}

// Button click: short (a playing sound is not restarted, so a long one
// would swallow quick presses).
Buffer Snd11() {
  Buffer b = Tick(1111, 2800, 0.025, 0.004);
  b.Mix(Tone(Wave::kSine, 620, 0.004, Adsr{0.0005, 0.003, 0.2, 0.01}, 0.4f), 0);
  b.FadeEdges(0.0003, 0.003);
  b.Normalize(kEffectPeak * 0.8f);
  return b;
}

// The turn clock: "tick" at 0 s and a lower "tock" at 0.5 s, exactly one
// second long so the looping never drifts or clicks.
Buffer Snd12() {
  Buffer b(Samples(1.0));
  Buffer tick = Tick(1212, 3100, 0.06, 0.007);
  Buffer tock = Tick(1213, 2300, 0.06, 0.008);
  for (size_t i = 0; i < tick.size(); ++i) b.s[i] += tick.s[i];
  size_t half = Samples(0.5);
  for (size_t i = 0; i < tock.size(); ++i) b.s[half + i] += tock.s[i] * 0.85f;
  b.Normalize(kEffectPeak * 0.7f);
  return b;
}

// The big win: a brass fanfare (G C E G, then a held C major chord with a
// bell on top).
Buffer Snd13() {
  Buffer b;
  const int lead[] = {67, 72, 76, 79};
  const double at[] = {0.0, 0.14, 0.28, 0.42};
  for (int k = 0; k < 4; ++k) b.Mix(Brass(NoteHz(lead[k]), k < 3 ? 0.11 : 0.9, 0.5f), Samples(at[k]));
  for (int n : {60, 64, 67, 72}) b.Mix(Brass(NoteHz(n), 0.75, 0.28f), Samples(0.56));
  b.Mix(Bell(NoteHz(84), 1.2, 0.25f), Samples(0.56));
  b.FadeEdges(0.002, 0.05);
  b.Normalize(kEffectPeak);
  return b;
}

// A good result: a quick major arpeggio of bells.
Buffer Snd14() {
  Buffer b;
  const int notes[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) b.Mix(Bell(NoteHz(notes[k]), k == 3 ? 0.9 : 0.6, 1.0f), Samples(0.09 * k));
  b.FadeEdges(0.001, 0.04);
  b.Normalize(kEffectPeak * 0.9f);
  return b;
}

// A lost game: three soft notes falling through a minor chord.
Buffer Snd15() {
  Buffer b;
  const int notes[] = {69, 65, 62};
  for (int k = 0; k < 3; ++k) {
    Adsr env{0.015, 0.1, 0.6, 0.25};
    Buffer note = Tone(Wave::kTriangle, NoteHz(notes[k]), k == 2 ? 0.4 : 0.16, env, 0.8f);
    note.Mix(Tone(Wave::kSine, NoteHz(notes[k] - 12), k == 2 ? 0.4 : 0.16, env, 0.35f), 0);
    b.Mix(note, Samples(0.2 * k));
  }
  b.FadeEdges(0.001, 0.04);
  b.Normalize(kEffectPeak * 0.85f);
  return b;
}

// A heavy loss: a low, muted trombone-like fall, two sighs.
Buffer Snd16() {
  Buffer b;
  for (int k = 0; k < 2; ++k) {
    double hold = k == 0 ? 0.22 : 0.55;
    double startHz = k == 0 ? NoteHz(50) : NoteHz(48);
    Adsr env{0.03, 0.1, 0.8, 0.2};
    Buffer part(Samples(env.Length(hold)));
    Oscillator osc(Wave::kSaw);
    Biquad lp = Biquad::Lowpass(700, 0.7);
    for (size_t i = 0; i < part.size(); ++i) {
      double t = T(i);
      double fall = k == 0 ? 1.0 : std::pow(2.0, -4.0 * std::min(t, 0.6) / 0.6 / 12.0);
      part.s[i] = static_cast<float>(lp.Process(osc.Next(startHz * fall)) * env.At(t, hold));
    }
    b.Mix(part, Samples(k * 0.3));
  }
  b.FadeEdges(0.002, 0.05);
  b.Normalize(kEffectPeak * 0.85f);
  return b;
}

}  // namespace

const std::vector<SoundRecipe>& SoundRecipes() {
  static const std::vector<SoundRecipe> kRecipes = {
      {1, "first card of a trick played", false, 0, Snd1},
      {2, "second and third cards of a trick", false, 0, Snd2},
      {3, "sample of the new sound level", false, 0, Snd3},
      {4, "cards dealt", false, 0, Snd4},
      {5, "misere failed: the declarer took a trick", false, 0, Snd5},
      {6, "soft hover tick", false, 0, Snd6},
      {7, "another player is typing", true, 1.0, Snd7},
      {8, "soft hover tick, second voice", false, 0, Snd8},
      {9, "pool sheet shown", false, 0, Snd9},
      {10, "wooden pop", false, 0, Snd10},
      {11, "button click", false, 0, Snd11},
      {12, "turn clock ticking", true, 1.0, Snd12},
      {13, "fanfare: a ten-trick game or a clean all-pass", false, 0, Snd13},
      {14, "good result", false, 0, Snd14},
      {15, "game lost", false, 0, Snd15},
      {16, "heavy loss", false, 0, Snd16},
  };
  return kRecipes;
}

}  // namespace zolvane::audio
