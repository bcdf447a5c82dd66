// Mixing cost on the device thread: 10 ms of output with 8 voices of mixed rates and layouts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/mixer.h"

namespace {

using qm::audio::AudioClip;
using qm::audio::Mixer;

std::shared_ptr<AudioClip> tone(int channels, int rate, double seconds) {
  const auto frames = static_cast<std::size_t>(rate * seconds);
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.1f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
  return AudioClip::fromSamples("tone", channels, rate, std::move(samples));
}

void BM_MixTenMillisecondsOfEightVoices(benchmark::State& state) {
  constexpr int kRate = 48000;
  Mixer mixer;
  const int rates[] = {44100, 48000, 22050, 32000};
  for (int i = 0; i < 8; ++i) {
    const auto v = mixer.createVoice();
    mixer.setClip(v, tone(i % 2 + 1, rates[i % 4], 2.0));
    mixer.setLoop(v, true);
    mixer.setVolume(v, 0.5f);
    mixer.play(v);
  }
  std::vector<float> out(kRate / 100 * Mixer::kOutputChannels);
  for (auto _ : state) {
    mixer.mix(out, kRate);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out.size() / 2));
}
BENCHMARK(BM_MixTenMillisecondsOfEightVoices);

}  // namespace
