/*
 * Implements the building blocks that sounds are assembled from. Oscillators, noise and filters
 * each produce one sample per call and keep their state in between, so calls must be made in
 * sample order. The envelope is a pure function of time, and the buffer operations work on whole
 * sounds afterwards. Tone shows the usual path, multiplying oscillator and envelope sample by
 * sample into a buffer.
 */
#include "tools/audio/dsp.h"

#include <algorithm>
#include <cmath>

namespace zolvane::audio {

// Zero and negative spans give 0, since a negative count would wrap to a huge size_t. For example
// 0.001 s is 22.05 samples and gives 22.
size_t Samples(double seconds) {
  if (seconds <= 0) return 0;
  return static_cast<size_t>(std::llround(seconds * kSampleRate));
}

// Overlapping samples are summed without clipping, so the result may exceed 1 until it is
// normalised.
void Buffer::Mix(const Buffer& src, size_t at, float gain) {
  if (s.size() < at + src.s.size()) s.resize(at + src.s.size(), 0.0f);
  for (size_t i = 0; i < src.s.size(); ++i) s[at + i] += src.s[i] * gain;
}

float Buffer::Peak() const {
  float p = 0.0f;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

void Buffer::Normalize(float peak) {
  float p = Peak();
  // Silence would otherwise divide by zero.
  if (p <= 0.0f) return;
  float k = peak / p;
  for (float& v : s) v *= k;
}

// With a ramp of 4 samples the factors are 0, 0.25, 0.5 and 0.75 counted from the edge. Ramps are
// cut to the buffer length, and where they overlap both factors apply.
void Buffer::FadeEdges(double inSeconds, double outSeconds) {
  size_t n = s.size();
  size_t fi = std::min(n, Samples(inSeconds));
  size_t fo = std::min(n, Samples(outSeconds));
  for (size_t i = 0; i < fi; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(fi);
  for (size_t i = 0; i < fo; ++i) s[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fo);
}

// The state must never be zero, because xorshift would then return zero forever; the constructor
// replaces a zero seed.
uint32_t Noise::Next() {
  // xorshift32: small, fast and the same on every platform.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

// Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the result stays
// below 1.
float Noise::Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }

float Noise::White() { return Unit() * 2.0f - 1.0f; }

float Noise::Pink() {
  float w = White();
  b0_ = 0.99765f * b0_ + w * 0.0990460f;
  b1_ = 0.96300f * b1_ + w * 0.2965164f;
  b2_ = 0.57000f * b2_ + w * 1.0526913f;
  return (b0_ + b1_ + b2_ + w * 0.1848f) * 0.25f;
}

double Adsr::At(double t, double hold) const {
  if (t < 0) return 0.0;
  auto held = [&](double u) {
    if (u < attack) return attack > 0 ? u / attack : 1.0;
    u -= attack;
    if (u < decay) return 1.0 - (1.0 - sustain) * (u / decay);
    return sustain;
  };
  if (t < hold) return held(t);
  // Release starts from the level actually reached, so a note let go early does not jump. With
  // attack 0.005 and hold 0.0025 it falls from 0.5.
  double from = held(hold);
  double r = t - hold;
  if (release <= 0 || r >= release) return 0.0;
  return from * (1.0 - r / release);
}

namespace {
// polyBLEP residual that rounds off a unit step at phase 0.
double PolyBlep(double t, double dt) {
  // Just after the wrap the residual climbs from -1 to 0, and just before it from 0 to 1. With dt
  // 0 neither branch runs, so nothing divides by zero.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
}  // namespace

float Oscillator::Next(double hz) {
  // A step of at most half a cycle means one subtraction is enough to wrap the phase.
  double dt = std::clamp(hz / kSampleRate, 0.0, 0.5);
  double v = 0.0;
  switch (wave_) {
    case Wave::kSine: v = std::sin(2.0 * kPi * phase_); break;
    // The saw falls at the wrap, so the residual is subtracted. The square rises there and falls
    // at half a cycle, hence one added and one subtracted.
    case Wave::kSaw: v = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt); break;
    case Wave::kSquare:
      v = (phase_ < 0.5 ? 1.0 : -1.0) + PolyBlep(phase_, dt) - PolyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
      break;
    case Wave::kTriangle:
      // Its harmonics fall off fast enough that no band-limiting is needed.
      v = 4.0 * std::fabs(phase_ - 0.5) - 1.0;
      break;
  }
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return static_cast<float>(v);
}

void OnePoleLowpass::SetCutoff(double hz) {
  hz = std::clamp(hz, 1.0, kSampleRate * 0.49);
  a_ = 1.0 - std::exp(-2.0 * kPi * hz / kSampleRate);
}

float OnePoleLowpass::Process(float x) {
  y_ += a_ * (x - y_);
  return static_cast<float>(y_);
}

Biquad Biquad::Lowpass(double hz, double q) {
  Biquad f;
  f.SetLowpass(hz, q);
  return f;
}

// Dividing by a0 here saves Process a division. q must not be zero.
void Biquad::SetLowpass(double hz, double q) {
  double w = 2.0 * kPi * std::clamp(hz, 10.0, kSampleRate * 0.45) / kSampleRate;
  double alpha = std::sin(w) / (2.0 * q);
  double c = std::cos(w);
  double a0 = 1.0 + alpha;
  b0_ = (1.0 - c) / 2.0 / a0;
  b1_ = (1.0 - c) / a0;
  b2_ = b0_;
  a1_ = -2.0 * c / a0;
  a2_ = (1.0 - alpha) / a0;
}

Biquad Biquad::Bandpass(double hz, double q) {
  Biquad f;
  f.SetBandpass(hz, q);
  return f;
}

void Biquad::SetBandpass(double hz, double q) {
  double w = 2.0 * kPi * std::clamp(hz, 10.0, kSampleRate * 0.45) / kSampleRate;
  double alpha = std::sin(w) / (2.0 * q);
  double c = std::cos(w);
  double a0 = 1.0 + alpha;
  b0_ = alpha / a0;
  b1_ = 0.0;
  b2_ = -alpha / a0;
  a1_ = -2.0 * c / a0;
  a2_ = (1.0 - alpha) / a0;
}

// The history holds plain past inputs and outputs, independent of the coefficients, and shifts
// oldest first.
float Biquad::Process(float x) {
  double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

double NoteHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// The buffer covers hold plus release, so the fade out is included.
Buffer Tone(Wave wave, double hz, double hold, const Adsr& env, float gain) {
  Buffer b(Samples(env.Length(hold)));
  Oscillator osc(wave);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    b.s[i] = static_cast<float>(osc.Next(hz) * env.At(t, hold) * gain);
  }
  return b;
}

}  // namespace zolvane::audio
