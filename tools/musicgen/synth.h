#pragma once
// A small additive and FM synthesizer for calm loops: every sound is built from sine partials with smooth
// envelopes, so nothing aliases and nothing clicks; notes and effects wrap around the end of the loop
// buffer, so the last sample runs on into the first.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace musicgen {

constexpr int kSampleRate = 22050;

// Deterministic: the same seed gives the same music on every machine.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double uniform();                       // [0, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  int below(int n) { return static_cast<int>(uniform() * n); }
  bool chance(double p) { return uniform() < p; }

 private:
  std::uint64_t state_;
};

enum class Voice { Pad, Bass, EPiano, Bell, Flute, Marimba, Harp, Shaker };

// One sounding note: `held` seconds of key-down, then the voice's own release. The result starts and ends
// at silence.
std::vector<float> renderVoice(Voice voice, double midi, double held, double velocity, Rng& rng);

double midiToHz(double midi);

// A mono loop that sounds are added into, wrapping at its end.
class LoopBuffer {
 public:
  explicit LoopBuffer(std::size_t frames) : samples_(frames, 0.0f) {}
  void add(std::int64_t start, const std::vector<float>& sound, float gain);
  std::vector<float>& samples() { return samples_; }
  const std::vector<float>& samples() const { return samples_; }
  std::size_t size() const { return samples_.size(); }

 private:
  std::vector<float> samples_;
};

// Background sounds over the whole loop, `level` their loudness.
void addRain(LoopBuffer& out, double level, Rng& rng);
void addBreeze(LoopBuffer& out, double level, Rng& rng);
void addBirds(LoopBuffer& out, double level, Rng& rng);

// A small room, run over the loop twice so that its tail from the end carries into the start.
std::vector<float> reverbLoop(const std::vector<float>& send);

// Scales to the wanted RMS level and rounds off the rare peaks gently.
void master(std::vector<float>& mix, double targetRms);

}  // namespace musicgen
