// Mixing cost on the device thread: 10 ms of output with 8 voices of mixed rates and layouts. Decoding
// the longest village track, which the start of the village music waits for.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/audio/clip_decoder.h"
#include "engine/audio/mixer.h"

namespace {

using qm::audio::AudioClip;
using qm::audio::Mixer;

// Samples are interleaved, and the sine advances per sample, not per frame, so the two channels of
// a stereo clip differ slightly. Two seconds of stereo at 48000 Hz make 192000 samples.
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
  // The channel count repeats every two voices and the rate every four, so a rate keeps its
  // layout: 44100 and 22050 are mono, 48000 and 32000 stereo, each used by two voices.
  for (int i = 0; i < 8; ++i) {
    const auto v = mixer.createVoice();
    mixer.setClip(v, tone(i % 2 + 1, rates[i % 4], 2.0));
    // A clip lasts 2 s, or 200 mixes of 10 ms. Without the loop the voices would run out and later
    // iterations would time silence.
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
  // Items are output frames: halving the buffer size takes the output as two-channel, 480 frames a
  // mix.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out.size() / 2));
}
BENCHMARK(BM_MixTenMillisecondsOfEightVoices);

void BM_DecodeTheLongestVillageTrack(benchmark::State& state) {
  std::filesystem::path longest;
  // Size on disk decides which track counts as longest; of equal sizes the first one met stays.
  for (const auto& entry : std::filesystem::directory_iterator(QUILLMERE_BENCH_ASSETS "/Music/BK"))
    if (longest.empty() || entry.file_size() > std::filesystem::file_size(longest)) longest = entry.path();
  if (longest.empty()) {
    state.SkipWithError("no village track in the staged assets");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    auto clip = qm::audio::decodeClip(longest);
    if (!clip) {
      state.SkipWithError("the village track does not decode");
      return;
    }
    // Copied out because the clip is gone at the end of each iteration, while the counter is set
    // after the loop.
    seconds = clip->length();
    benchmark::DoNotOptimize(clip.get());
  }
  state.counters["track_s"] = seconds;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(longest)));
}
BENCHMARK(BM_DecodeTheLongestVillageTrack)->Unit(benchmark::kMillisecond);

}  // namespace
