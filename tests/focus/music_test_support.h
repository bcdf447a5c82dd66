#pragma once
// A resource store on a fresh folder of short generated clips, silent audio moved by the frame loop: the
// music manager and the song list as they run headless.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_decoder.h"
#include "engine/audio/sound_files.h"
#include "engine/resources.h"
#include "support/player_data_fixture.h"

namespace qm::test {

class MusicTest : public PlayerDataTest {
 protected:
  void SetUp() override {
    PlayerDataTest::SetUp();
    audio::audioSystem().startSilent();
    engine->addFrameStartHook([](const TimeState& t) { audio::audioSystem().advance(t.unscaledDeltaTime); });
    auto store = std::make_shared<Resources>(clips.path());
    audio::registerAudioClipType(*store);
    setResources(store);
  }
  void TearDown() override {
    audio::AudioListener::setPause(false);
    PlayerDataTest::TearDown();
    setResources(nullptr);
    audio::audioSystem().shutdown();
  }

  // A mono clip of `seconds` at `relative` ("Music/BK/Morning.wav") in the store's folder.
  void addClip(const std::string& relative, double seconds) {
    const auto file = clips.path() / relative;
    std::filesystem::create_directories(file.parent_path());
    constexpr int kRate = 8000;
    audio::testing::writeWav(file, audio::testing::WavEncoding::Pcm16, 1, kRate,
                             std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.25f));
  }
  // From now on every clip decode of the store is counted in `decodes`, by file name without extension.
  void countDecodes() {
    audio::registerAudioClipType(resources(), [this](const std::filesystem::path& file) {
      std::lock_guard lock(decodesMutex);  // effects decode on a loading thread
      ++decodes[file.stem().string()];
      return audio::decodeClip(file);
    });
  }
  std::size_t countLines(log::Level level, const std::string& start) const {
    std::size_t n = 0;
    for (const auto& r : logs->records())
      if (r.level == level && r.text.rfind(start, 0) == 0) ++n;
    return n;
  }

  audio::testing::TempFolder clips;
  std::mutex decodesMutex;
  std::map<std::string, int> decodes;
};

}  // namespace qm::test
