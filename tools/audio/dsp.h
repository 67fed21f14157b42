// Small synthesis toolkit for the game's sound effects: oscillators, an ADSR
// envelope, seeded noise, one-pole and biquad filters, and a float buffer that
// is mixed, shaped and finally normalised below full scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zolvane::audio {

inline constexpr int kSampleRate = 22050;
inline constexpr double kPi = 3.14159265358979323846;

// Number of samples in a span of seconds, rounded to the nearest sample.
size_t Samples(double seconds);

// Mono float samples, nominally in [-1, 1].
struct Buffer {
  std::vector<float> s;

  Buffer() = default;
  explicit Buffer(size_t n) : s(n, 0.0f) {}
  size_t size() const { return s.size(); }
  double Seconds() const { return static_cast<double>(s.size()) / kSampleRate; }

  // Adds src * gain starting at sample `at`, growing this buffer when needed.
  void Mix(const Buffer& src, size_t at, float gain = 1.0f);
  // Largest absolute sample value.
  float Peak() const;
  // Scales so the peak equals `peak` (a silent buffer stays silent).
  void Normalize(float peak);
  // Short linear ramps at both ends so nothing starts or stops with a click.
  void FadeEdges(double inSeconds, double outSeconds);
};

// Deterministic noise: every sound is built from fixed seeds, so a build
// produces the same bytes every time.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  // Uniform white noise in [-1, 1).
  float White();
  // Uniform value in [0, 1).
  float Unit();
  // Pink-ish noise (Paul Kellet's economy filter over white noise).
  float Pink();

 private:
  uint32_t Next();
  uint32_t state_;
  float b0_ = 0, b1_ = 0, b2_ = 0;
};

// Attack / decay / sustain / release, all times in seconds. The note is held
// for `hold` seconds (attack and decay included), then released.
struct Adsr {
  double attack = 0.005;
  double decay = 0.05;
  double sustain = 0.7;
  double release = 0.1;

  // Envelope level at time t for a note held `hold` seconds.
  double At(double t, double hold) const;
  // Total length of a note held `hold` seconds.
  double Length(double hold) const { return hold + release; }
};

enum class Wave { kSine, kTriangle, kSaw, kSquare };

// Band-limited oscillator (polyBLEP edges for saw and square) with a phase
// that carries over between calls, so frequency can glide per sample.
class Oscillator {
 public:
  explicit Oscillator(Wave wave, double phase = 0.0) : wave_(wave), phase_(phase) {}
  float Next(double hz);

 private:
  Wave wave_;
  double phase_;
};

class OnePoleLowpass {
 public:
  explicit OnePoleLowpass(double hz) { SetCutoff(hz); }
  void SetCutoff(double hz);
  float Process(float x);

 private:
  double a_ = 0.0, y_ = 0.0;
};

class OnePoleHighpass {
 public:
  explicit OnePoleHighpass(double hz) : lp_(hz) {}
  void SetCutoff(double hz) { lp_.SetCutoff(hz); }
  float Process(float x) { return x - lp_.Process(x); }

 private:
  OnePoleLowpass lp_;
};

// Second-order filter (Robert Bristow-Johnson's cookbook forms).
class Biquad {
 public:
  static Biquad Lowpass(double hz, double q);
  static Biquad Bandpass(double hz, double q);  // 0 dB peak gain
  // Retuning keeps the filter's state, so a cutoff can sweep per sample.
  void SetLowpass(double hz, double q);
  void SetBandpass(double hz, double q);
  float Process(float x);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(int note);

// A tone of the given length: oscillator through an ADSR envelope.
Buffer Tone(Wave wave, double hz, double hold, const Adsr& env, float gain = 1.0f);

}  // namespace zolvane::audio
