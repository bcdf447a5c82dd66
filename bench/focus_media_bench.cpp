// The focus song's WAV copy, written on the main thread when a song starts: a 3-minute stereo song, beside
// its floor (the plainest conversion loop into one buffer and one fwrite of header and samples). And the
// mixing cost on the device thread of 10 ms of output while the desktop media service plays its song over
// the village music, beside its floor (the village music alone).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "focus/focus_bgm_wav_export.h"
#include "platform/desktop/focus_media_service_standin.h"
#include "platform/platform.h"

namespace {

using qm::audio::AudioClip;
using qm::audio::Mixer;

constexpr int kSongRate = 44100;

std::shared_ptr<AudioClip> song(int channels, double seconds) {
  const auto frames = static_cast<std::size_t>(kSongRate * seconds);
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  // A loud mix: a few percent of the samples lie beyond full scale and are clamped.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 1.05f * static_cast<float>(std::sin(0.0137 * static_cast<double>(i)));
  return AudioClip::fromSamples("song", channels, kSongRate, std::move(samples));
}

class Folder {
 public:
  Folder() : path_(std::filesystem::temp_directory_path() / ("qm-bench-wav-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void BM_WavCopyOfAThreeMinuteStereoSong(benchmark::State& state) {
  const auto clip = song(2, 180.0);
  Folder folder;
  const auto file = folder / "Music_Focus_Song.wav";
  for (auto _ : state) {
    const qm::Status written = qm::FocusBgmWavExport::WriteWavFromClip(*clip, file);
    if (!written) {
      state.SkipWithError(written.message().c_str());
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(clip->samples().size() * 2 + 44));
}
BENCHMARK(BM_WavCopyOfAThreeMinuteStereoSong)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the samples converted in one plain loop into one buffer, written over a plain file with one
// fwrite; no temporary copy and no rename.
void BM_WavCopyFloorPlainLoopAndOneFwrite(benchmark::State& state) {
  const auto clip = song(2, 180.0);
  Folder folder;
  const std::string file = (folder / "floor.wav").string();
  const auto samples = clip->samples();
  for (auto _ : state) {
    std::vector<std::int16_t> out(22 + samples.size());  // 44 header bytes, then the samples
    std::memcpy(out.data(), "RIFF....WAVEfmt ....................data....", 44);
    for (std::size_t i = 0; i < samples.size(); ++i)
      out[22 + i] = static_cast<std::int16_t>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
      state.SkipWithError("cannot open the floor's file");
      return;
    }
    std::fwrite(out.data(), sizeof(std::int16_t), out.size(), f);
    std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(samples.size() * 2 + 44));
}
BENCHMARK(BM_WavCopyFloorPlainLoopAndOneFwrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Mixing ------------------------------------------------------------------------------------------------

constexpr int kOutputRate = 48000;

// The village music: a stereo track at 44.1 kHz, looping, as the music player plays it.
qm::audio::VoiceId playVillage(Mixer& mixer) {
  const auto v = mixer.createVoice();
  mixer.setClip(v, song(2, 20.0));
  mixer.setLoop(v, true);
  mixer.setVolume(v, 0.5f);
  mixer.play(v);
  return v;
}

void mixTenMilliseconds(benchmark::State& state, Mixer& mixer) {
  std::vector<float> out(kOutputRate / 100 * Mixer::kOutputChannels);
  for (auto _ : state) {
    mixer.mix(out, kOutputRate);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out.size() / 2));
}

void BM_MixVillageMusicAlone(benchmark::State& state) {
  auto mixer = std::make_shared<Mixer>();
  playVillage(*mixer);
  mixTenMilliseconds(state, *mixer);
}
BENCHMARK(BM_MixVillageMusicAlone);

// The desktop media service plays the focus song's WAV copy as a voice of the same mixer (the app's own
// player would be muted then; here the village music stands for whatever else sounds).
void BM_MixVillageMusicAndTheNativeFocusSong(benchmark::State& state) {
  auto mixer = std::make_shared<Mixer>();
  playVillage(*mixer);
  Folder folder;
  const auto file = folder / "Music_Focus_Song.wav";
  if (!qm::FocusBgmWavExport::WriteWavFromClip(*song(2, 20.0), file)) {
    state.SkipWithError("cannot write the song");
    return;
  }
  qm::platform::FocusMediaServiceOptions options;
  options.mixer = mixer;
  auto service = qm::platform::FocusMediaServiceStandin::create(qm::platform::current(), options);
  service->launcherClass()->callStatic("play", {file.string(), std::int32_t{0}});
  if (!service->waitUntilIdle(std::chrono::seconds(20)) || !service->status().playing) {
    state.SkipWithError("the media service does not play");
    return;
  }
  mixTenMilliseconds(state, *mixer);
  service->shutdown();
}
BENCHMARK(BM_MixVillageMusicAndTheNativeFocusSong);

}  // namespace
