/*
 * Turns notes and background layers into mono float samples held in memory. renderVoice picks a
 * generator, which sizes its own buffer, fills it from sines or noise and finishes it with the
 * shared envelope. LoopBuffer mixes such sounds in at any start frame by wrapping, while filtered
 * noise and reverb run over the loop twice so that their end meets their start. Randomness comes
 * from the caller's Rng, whose state moves with every draw, so adding or reordering draws changes
 * what follows.
 */
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace musicgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// 22050 * 0.45 = 9922.5 Hz, a little under the 11025 Hz that this sample rate can carry.
constexpr double kNyquistGuard = kSampleRate * 0.45;

// A sine of one cycle over the phase 0..1, read with linear interpolation: fast and clean enough.
class SineTable {
 public:
  SineTable() {
    // The loop includes kSize itself: this extra entry closes the cycle and lets the interpolation
    // read i + 1 from the last interval.
    for (std::size_t i = 0; i <= kSize; ++i) table_[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
  }
  float operator()(double phase) const {
    // floor also folds negative phases, which the modulation in fm can produce: -0.25 is read as
    // 0.75.
    phase -= std::floor(phase);
    double x = phase * kSize;
    auto i = static_cast<std::size_t>(x);
    float f = static_cast<float>(x - i);
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

 private:
  static constexpr std::size_t kSize = 4096;
  std::array<float, kSize + 1> table_{};
};

// The table is filled on the first call and reused afterwards, so a voice pays only for lookups.
const SineTable& sine() {
  static const SineTable table;
  return table;
}

// Raised-cosine ramp 0..1 over `length` seconds.
double rampIn(double t, double length) {
  // Testing the end first makes a length of 0 return 1 without reaching the division; shaker
  // passes such an attack.
  if (t >= length) return 1.0;
  if (t <= 0) return 0.0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

struct Partial {
  double ratio;
  double amplitude;
  double decay;  // seconds to fall by e; 0 = no decay
};

// Sums partials with per-partial decay; the voice envelope comes on top.
void addPartials(std::vector<float>& out, double hz, const Partial* partials, std::size_t count, double gain,
                 double detune = 1.0) {
  const auto& s = sine();
  for (std::size_t p = 0; p < count; ++p) {
    double f = hz * partials[p].ratio * detune;
    // A partial this high would fold back as a wrong, lower tone, so it is left out. For a harp
    // note at 2000 Hz the fifth partial (10000 Hz) and the sixth are dropped.
    if (f >= kNyquistGuard) continue;
    double step = f / kSampleRate, phase = 0;
    // Multiplying by this factor once per sample gives 1/e after `decay` seconds and spares an exp
    // call in the inner loop.
    double decayPerSample = partials[p].decay > 0 ? std::exp(-1.0 / (partials[p].decay * kSampleRate)) : 1.0;
    double amp = partials[p].amplitude * gain;
    for (float& v : out) {
      v += static_cast<float>(amp * s(phase));
      phase += step;
      amp *= decayPerSample;
      // About 120 dB below full scale nothing more is heard, so short partials cost little even in
      // long buffers.
      if (amp < 1e-6) break;
    }
  }
}

// Attack ramp, hold, then an exponential release that a short cosine fade brings to exactly zero.
void applyEnvelope(std::vector<float>& out, double attack, double held, double release) {
  // The fade covers the last 50 ms of the buffer, wherever `held` lies, so it also ends sounds
  // whose release has not run out.
  const double fadeStart = static_cast<double>(out.size()) / kSampleRate - 0.05;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double env = rampIn(t, attack);
    // The exponential is 1 at t == held, so the release joins the held part without a jump.
    if (t > held) env *= std::exp(-(t - held) / release);
    if (t > fadeStart) env *= 0.5 + 0.5 * std::cos(std::numbers::pi * std::min(1.0, (t - fadeStart) / 0.05));
    out[i] = static_cast<float>(out[i] * env);
  }
}

// The extra frame keeps the buffer from being empty; a negative duration gives one silent sample.
std::vector<float> frames(double seconds) {
  return std::vector<float>(static_cast<std::size_t>(std::max(0.0, seconds) * kSampleRate) + 1, 0.0f);
}

// The buffer leaves three release constants after key-up, where about 5% of the level remains for
// the closing fade. With held = 4 it lasts 4 + 7.2 = 11.2 seconds.
std::vector<float> pad(double hz, double held, double velocity) {
  constexpr double attack = 1.6, release = 2.4;
  auto out = frames(held + release * 3);
  static const Partial partials[] = {{1, 1.0, 0}, {2, 0.28, 0}, {3, 0.1, 0}, {4, 0.04, 0}};
  // Two copies a few cents apart make the slow beating of a soft string pad.
  addPartials(out, hz, partials, 4, 0.5 * velocity, std::pow(2.0, 4.0 / 1200));
  // Together the copies lie 8 cents apart, which at 220 Hz is a difference of about 1 Hz, so one
  // beat per second.
  addPartials(out, hz, partials, 4, 0.5 * velocity, std::pow(2.0, -4.0 / 1200));
  applyEnvelope(out, attack, held, release);
  return out;
}

std::vector<float> bass(double hz, double held, double velocity) {
  constexpr double release = 0.35;
  auto out = frames(held + release * 4);
  static const Partial partials[] = {{1, 1.0, 0}, {2, 0.22, 1.2}, {3, 0.05, 0.6}};
  addPartials(out, hz, partials, 3, velocity);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    // The level sinks from 1.0 towards 0.7 within the first moments, which gives the note a
    // plucked front over a steady body.
    out[i] = static_cast<float>(out[i] * (0.7 + 0.3 * std::exp(-t / 0.6)));
  }
  applyEnvelope(out, 0.015, held, release);
  return out;
}

// Two-operator FM: a modulator at `ratio` times the pitch whose depth fades, for electric piano and bells.
std::vector<float> fm(double hz, double held, double velocity, double ratio, double index, double indexDecay,
                      double ringDecay, double release) {
  auto out = frames(held + release * 4);
  // Keep the strong sidebands below the limit: high notes get a closer modulator.
  while (ratio > 1 && hz * (1 + 3 * ratio) >= kNyquistGuard) ratio = ratio > 2 ? ratio / 2.5 : 1;
  const auto& s = sine();
  double carrier = 0, mod = 0;
  // Both steps must follow the loop, since it may have changed `ratio`. A bell at 1000 Hz starts
  // with 3.5 and reaches 1000 * 11.5 = 11500, over the limit; 3.5 / 2.5 = 1.4 gives 5200 and the
  // loop ends.
  const double cStep = hz / kSampleRate, mStep = hz * ratio / kSampleRate;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    // The depth is in radians, hence the division by kTwoPi below, where phases count in cycles.
    // The added 0.1 leaves some colour once the index has faded.
    double depth = index * std::exp(-t / indexDecay) + 0.1;
    double v = s(carrier + depth * s(mod) / kTwoPi);
    // The ring decays from the start of the note, not from key-up, so a long held note dies away
    // by itself.
    out[i] = static_cast<float>(velocity * v * std::exp(-t / ringDecay));
    carrier += cStep;
    mod += mStep;
  }
  applyEnvelope(out, 0.004, held, release);
  return out;
}

std::vector<float> flute(double hz, double held, double velocity, Rng& rng) {
  constexpr double release = 0.22;
  auto out = frames(held + release * 4);
  const auto& s = sine();
  double phase = 0, noiseLow = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    // rampIn returns 0 for negative times, so the vibrato waits 0.25 seconds and is full at 0.65.
    // It scales the phase step rather than the phase, which keeps the wave continuous; 0.4% is
    // about 7 cents.
    double vibrato = 1.0 + 0.004 * rampIn(t - 0.25, 0.4) * s(5.2 * t);
    double v = s(phase) + 0.12 * s(2 * phase) + 0.04 * s(3 * phase);
    noiseLow += 0.08 * (rng.range(-1, 1) - noiseLow);  // breath: soft low-passed noise
    out[i] = static_cast<float>(velocity * (0.9 * v + 0.12 * noiseLow));
    phase += hz * vibrato / kSampleRate;
  }
  applyEnvelope(out, 0.12, held, release);
  return out;
}

std::vector<float> marimba(double hz, double held, double velocity) {
  // The held time counts for at most 0.6 seconds here, so the buffer stays within about 2.2
  // seconds. On longer notes the partials' own decay and the closing fade end the sound before the
  // release below would begin.
  auto out = frames(std::min(held, 0.6) + 1.6);
  static const Partial partials[] = {{1, 1.0, 0.7}, {3.93, 0.22, 0.11}, {9.9, 0.06, 0.03}};
  addPartials(out, hz, partials, 3, velocity);
  applyEnvelope(out, 0.002, held + 0.6, 0.4);
  return out;
}

std::vector<float> harp(double hz, double held, double velocity) {
  auto out = frames(held + 2.4);
  Partial partials[6];
  // Higher partials are both weaker and shorter: the second has amplitude 0.31 and decays in 1.15
  // seconds, against 1.0 and 2 seconds for the first.
  for (int n = 1; n <= 6; ++n) partials[n - 1] = {double(n), 1.0 / std::pow(n, 1.7), 2.0 / std::pow(n, 0.8)};
  addPartials(out, hz, partials, 6, velocity * 0.8);
  applyEnvelope(out, 0.003, held + 0.3, 0.7);
  return out;
}

std::vector<float> shaker(double velocity, Rng& rng) {
  auto out = frames(0.09);
  double low = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double n = rng.range(-1, 1);
    low += 0.25 * (n - low);
    // Subtracting the low-passed noise leaves its highs, the bright part of a shaker.
    out[i] = static_cast<float>(velocity * (n - low) * rampIn(t, 0.004) * std::exp(-t / 0.025));
  }
  // No attack, and a held time beyond the 0.09 second buffer: only the closing fade acts, from
  // about 0.04 seconds.
  applyEnvelope(out, 0.0, 1.0, 1.0);
  return out;
}

// Whole cycles per loop, so that slow swells meet themselves at the loop point.
double loopCycles(double hz, std::size_t frames) {
  double seconds = static_cast<double>(frames) / kSampleRate;
  // A 30 second loop at 0.05 Hz would hold 1.5 cycles; rounded to 2 it gives 0.067 Hz. The minimum
  // of one keeps a short loop from losing its swell.
  return std::max(1.0, std::round(hz * seconds)) / seconds;
}

// Noise through one-pole filters, run over the loop twice so the filters are settled at its start.
std::vector<float> filteredNoise(std::size_t n, double lowCut, double highCut, int poles, Rng& rng) {
  std::vector<float> out(n);
  double a = std::exp(-kTwoPi * highCut / kSampleRate), b = std::exp(-kTwoPi * lowCut / kSampleRate);
  double lp[4] = {0, 0, 0, 0}, hp = 0;
  std::vector<float> noise(n);
  for (auto& v : noise) v = static_cast<float>(rng.range(-1, 1));
  for (std::size_t i = 0; i < 2 * n; ++i) {
    double x = noise[i % n];
    // Each stage filters the output of the one before, so more poles cut the highs more steeply.
    // `poles` must not exceed 4, the size of lp.
    for (int p = 0; p < poles; ++p) x = lp[p] = (1 - a) * x + a * lp[p];
    hp = (1 - b) * x + b * hp;
    // hp follows the part below lowCut, and taking it away leaves the band between the cuts. The
    // first pass only settles the filters; it must read the same noise as the second for the seam
    // to match.
    if (i >= n) out[i - n] = static_cast<float>(x - hp);
  }
  return out;
}

}  // namespace

// This is SplitMix64: a counter with a fixed step whose value is then scrambled. The unsigned
// overflow is intended, and changing a constant changes all generated music.
std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 53 bits fill a double's precision exactly, so the largest result is 1 - 2^-53 and 1
// itself is not reached.
double Rng::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Among the voices only Flute and Shaker draw from `rng`, and a flute draws once per sample, so
// changing a note's voice or length can shift all later random choices.
std::vector<float> renderVoice(Voice voice, double midi, double held, double velocity, Rng& rng) {
  double hz = midiToHz(midi);
  switch (voice) {
    case Voice::Pad: return pad(hz, held, velocity);
    case Voice::Bass: return bass(hz, held, velocity);
    case Voice::EPiano: return fm(hz, held, velocity, 1.0, 1.6, 0.35, 1.8, 0.3);
    case Voice::Bell: return fm(hz, held, velocity, 3.5, 1.3, 0.25, 1.6, 0.9);
    case Voice::Flute: return flute(hz, held, velocity, rng);
    case Voice::Marimba: return marimba(hz, held, velocity);
    case Voice::Harp: return harp(hz, held, velocity);
    case Voice::Shaker: return shaker(velocity, rng);
  }
  return {};
}

void LoopBuffer::add(std::int64_t start, const std::vector<float>& sound, float gain) {
  const auto n = static_cast<std::int64_t>(samples_.size());
  if (n == 0) return;
  // % keeps the sign of its left side, so n is added before the second one: start -1 in a loop of
  // 100 gives frame 99.
  std::int64_t at = ((start % n) + n) % n;
  for (float v : sound) {
    samples_[static_cast<std::size_t>(at)] += gain * v;
    if (++at == n) at = 0;
  }
}

void addRain(LoopBuffer& out, double level, Rng& rng) {
  const std::size_t n = out.size();
  auto hiss = filteredNoise(n, 500, 2600, 2, rng);
  const auto& s = sine();
  const double swell = loopCycles(0.05, n), flutter = loopCycles(0.23, n);
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    // The weights keep the amplitude between 0.5 and 1.0 times `level`, so the rain swells but
    // does not stop.
    double amp = level * (0.75 + 0.15 * s(swell * t) + 0.1 * s(flutter * t));
    out.samples()[i] += static_cast<float>(amp * hiss[i]);
  }
  // Drops on the window: short soft ticks.
  const int drops = static_cast<int>(static_cast<double>(n) / kSampleRate * 3.0);
  for (int d = 0; d < drops; ++d) {
    double hz = rng.range(1500, 3800);
    std::vector<float> tick(static_cast<std::size_t>(0.05 * kSampleRate));
    double phase = 0;
    for (std::size_t i = 0; i < tick.size(); ++i) {
      double t = static_cast<double>(i) / kSampleRate;
      tick[i] = static_cast<float>(s(phase) * rampIn(t, 0.001) * std::exp(-t / 0.008));
      // The pitch glides down by 30% over the tick, for example from 2000 to 1400 Hz.
      phase += hz * (1.0 - 0.3 * t / 0.05) / kSampleRate;
    }
    tick.back() = 0;
    out.add(static_cast<std::int64_t>(rng.uniform() * n), tick, static_cast<float>(level * rng.range(0.15, 0.5)));
  }
}

void addBreeze(LoopBuffer& out, double level, Rng& rng) {
  const std::size_t n = out.size();
  auto air = filteredNoise(n, 120, 700, 3, rng);
  const auto& s = sine();
  const double slow = loopCycles(0.07, n), slower = loopCycles(0.031, n);
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double g = 0.5 + 0.5 * s(slow * t);
    // Squaring g makes the lulls longer than the gusts. The three weights add up to 1, so `level`
    // is the peak before the final doubling.
    double amp = level * (0.35 + 0.45 * g * g + 0.2 * (0.5 + 0.5 * s(slower * t)));
    out.samples()[i] += static_cast<float>(amp * air[i] * 2.0);
  }
}

void addBirds(LoopBuffer& out, double level, Rng& rng) {
  const std::size_t n = out.size();
  const auto& s = sine();
  const double seconds = static_cast<double>(n) / kSampleRate;
  // A phrase that starts near the end may run past it; add carries the rest into the start of the
  // loop.
  for (double at = rng.range(0.5, 3.0); at < seconds; at += rng.range(4.0, 9.0)) {
    const int chirps = 2 + rng.below(3);
    double f0 = rng.range(2600, 3600), rise = rng.range(1.15, 1.45);
    double t0 = at;
    for (int c = 0; c < chirps; ++c) {
      double length = rng.range(0.07, 0.13);
      std::vector<float> chirp(static_cast<std::size_t>(length * kSampleRate) + 1);
      double phase = 0;
      for (std::size_t i = 0; i < chirp.size(); ++i) {
        double x = static_cast<double>(i) / (chirp.size() - 1);
        double hz = f0 * (1.0 + (rise - 1.0) * std::sin(std::numbers::pi * 0.5 * x));
        // The squared sine is zero at both ends of x, so a chirp needs no further envelope.
        chirp[i] = static_cast<float>(s(phase) * std::pow(std::sin(std::numbers::pi * x), 2));
        phase += std::min(hz, kNyquistGuard) / kSampleRate;
      }
      out.add(static_cast<std::int64_t>(t0 * kSampleRate), chirp, static_cast<float>(level * rng.range(0.5, 1.0)));
      t0 += length + rng.range(0.05, 0.12);
    }
  }
}

// The result is the reverberation alone, without the dry signal. Six combs of unequal length run
// side by side to build the tail, and three allpasses in a row then thicken its echoes.
std::vector<float> reverbLoop(const std::vector<float>& send) {
  struct Comb {
    std::vector<float> line;
    std::size_t at = 0;
    float store = 0;
    float process(float x) {
      float y = line[at];
      store = y * 0.65f + store * 0.35f;  // damping: the tail loses its highs first
      // The feedback must stay below 1 or the tail would grow instead of dying out.
      line[at] = x + store * 0.83f;
      if (++at == line.size()) at = 0;
      return y;
    }
  };
  struct Allpass {
    std::vector<float> line;
    std::size_t at = 0;
    float process(float x) {
      float b = line[at];
      line[at] = x + b * 0.5f;
      if (++at == line.size()) at = 0;
      return b - x;
    }
  };
  Comb combs[] = {{std::vector<float>(558)}, {std::vector<float>(594)}, {std::vector<float>(638)},
                  {std::vector<float>(678)}, {std::vector<float>(711)}, {std::vector<float>(745)}};
  Allpass allpasses[] = {{std::vector<float>(278)}, {std::vector<float>(220)}, {std::vector<float>(170)}};
  const std::size_t n = send.size();
  std::vector<float> wet(n);
  for (std::size_t i = 0; i < 2 * n; ++i) {
    // A steady input gains 1 / (1 - 0.83) = 5.9 in each comb, about 35 over all six; the factor
    // 0.05 brings that down to about 1.8.
    float x = send[i % n] * 0.05f;
    float y = 0;
    for (auto& c : combs) y += c.process(x);
    for (auto& a : allpasses) y = a.process(y);
    if (i >= n) wet[i - n] = y;
  }
  return wet;
}

void master(std::vector<float>& mix, double targetRms) {
  double sum = 0;
  for (float v : mix) sum += double(v) * v;
  double rms = mix.empty() ? 0 : std::sqrt(sum / mix.size());
  // A silent or empty mix has no level to scale from, so it stays as it is.
  if (rms <= 0) return;
  const double gain = targetRms / rms;
  constexpr double knee = 0.6, room = 0.35;
  for (float& v : mix) {
    double x = v * gain, a = std::abs(x);
    // The curve leaves the knee with slope 1 and approaches 0.95: a peak of 0.95 becomes 0.6 +
    // 0.35 * tanh(1) = 0.87. The gain was measured before this, so a mix with many peaks ends
    // slightly under the target.
    if (a > knee) a = knee + room * std::tanh((a - knee) / room);
    v = static_cast<float>(x < 0 ? -a : a);
  }
}

}  // namespace musicgen
