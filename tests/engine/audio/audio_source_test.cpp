/*
 * Tests AudioSource components inside a running scene, with the audio system in silent mode so
 * that no sound device is needed. The fixture hooks the audio system into the frame loop: runFor()
 * runs frames, each frame start passes its unscaled time to advance(), and the sources' positions
 * move by that much. Tests then read the position and playing state back through the component.
 * The audio system and the AudioListener settings are shared by the whole process, so the fixture
 * puts them back after each test.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_decoder.h"
#include "engine/resources.h"
#include "sound_files.h"
#include "support/engine_fixture.h"

namespace qm::audio {
namespace {

// Mono at 8000 samples a second, so clipOf(10) holds 80000 samples. Tests care only about the
// length.
std::shared_ptr<AudioClip> clipOf(double seconds) {
  constexpr int kRate = 8000;
  return AudioClip::fromSamples("clip", 1, kRate,
                                std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.5f));
}

// Sources on scene objects, moved by the frame loop's unscaled time as the runner wires it.
class AudioSourceTest : public qm::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    audioSystem().startSilent();
    // Unscaled time is what keeps sound running at normal speed when the game is slowed or
    // stopped.
    engine->addFrameStartHook([](const TimeState& t) { audioSystem().advance(t.unscaledDeltaTime); });
  }
  // Listener pause and volume are global and would carry over into the next test. The audio system
  // is shut down last, after the engine teardown has run.
  void TearDown() override {
    AudioListener::setPause(false);
    AudioListener::setVolume(1);
    EngineTest::TearDown();
    audioSystem().shutdown();
  }

  // The new source belongs to its GameObject; the returned pointer is only borrowed.
  AudioSource* source(const char* name = "BkMusic") {
    return GameObject::create(name)->addComponent<AudioSource>();
  }
};

TEST_F(AudioSourceTest, PlaysPausesAndStopsWithTheFrameLoop) {
  AudioSource* music = source();
  music->setClip(clipOf(10));
  music->setLoop(true);
  music->play();
  runFor(1.5);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(music->time(), 1.5, 0.02);
  music->pause();
  runFor(1);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_NEAR(music->time(), 1.5, 0.02);
  music->unPause();
  runFor(0.5);
  // 1.5 seconds before the pause plus 0.5 after it; the second spent paused does not count.
  EXPECT_NEAR(music->time(), 2.0, 0.02);
  music->stop();
  EXPECT_EQ(music->time(), 0.0f);
}

TEST_F(AudioSourceTest, GameSpeedDoesNotStretchSound) {
  AudioSource* music = source();
  music->setClip(clipOf(10));
  music->play();
  // Stops game time entirely, so a source driven by scaled time would stay at 0.
  Time::setTimeScale(0);
  runFor(1);
  EXPECT_NEAR(music->time(), 1.0, 0.02);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsAllButSourcesThatPlayThroughIt) {
  AudioSource* village = source("Village");
  AudioSource* focus = source("Focus");
  for (AudioSource* s : {village, focus}) {
    s->setClip(clipOf(10));
    s->play();
  }
  // Set after play() on purpose: the flag must also work on a source that is already playing.
  focus->setIgnoreListenerPause(true);
  AudioListener::setPause(true);
  EXPECT_TRUE(AudioListener::pause());
  runFor(1);
  // Exactly 0, as the listener was paused before any frame had run.
  EXPECT_EQ(village->time(), 0.0f);
  EXPECT_NEAR(focus->time(), 1.0, 0.02);
  AudioListener::setPause(false);
  runFor(1);
  // Only the second after the pause counts, and the source resumes without another play().
  EXPECT_NEAR(village->time(), 1.0, 0.02);
}

TEST_F(AudioSourceTest, PlayFromATimeAndReturnToASavedPosition) {
  AudioSource* music = source();
  music->setClip(clipOf(120));
  music->playFrom(90);
  EXPECT_NEAR(music->time(), 90, 1e-3);
  music->setClip(clipOf(60));  // another clip starts over
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(music->time(), 0.0f);
  music->play();
  // 59.99 plus 0.5 seconds runs past the 60-second end, and the source does not loop.
  music->setTime(59.99f);
  runFor(0.5);
  EXPECT_FALSE(music->isPlaying()) << "a one-shot ends at the end of its clip";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEnableAndDisablingStops) {
  GameObject* holder = GameObject::create("Sound");
  // Inactive before the component is added, so the source gets its clip before it is first
  // enabled. Activating the holder then starts it, as play-on-awake is on unless switched off.
  holder->setActive(false);
  AudioSource* effect = holder->addComponent<AudioSource>();
  effect->setClip(clipOf(5));
  EXPECT_FALSE(effect->isPlaying());
  holder->setActive(true);
  EXPECT_TRUE(effect->isPlaying());
  holder->setActive(false);
  EXPECT_FALSE(effect->isPlaying());

  effect->setPlayOnAwake(false);
  // The same holder is enabled again, which shows that the setting is read at each enable and not
  // just the first time.
  holder->setActive(true);
  EXPECT_FALSE(effect->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheSourceReleasesItsVoice) {
  // Compared as a difference, so the test does not depend on how many voices the shared mixer
  // already holds.
  const std::size_t before = audioSystem().mixer().voiceCount();
  GameObject* holder = GameObject::create("Sound");
  AudioSource* effect = holder->addComponent<AudioSource>();
  effect->setClip(clipOf(5));
  effect->play();
  EXPECT_EQ(audioSystem().mixer().voiceCount(), before + 1);
  destroy(holder);
  // The voice has to be gone one frame after destroy(), not right after the call.
  frames(1);
  EXPECT_EQ(audioSystem().mixer().voiceCount(), before);
}

TEST_F(AudioSourceTest, TemplatePropertiesAreRead) {
  AudioSource* music = source();
  music->load(nlohmann::json{{"loop", true},   {"volume", 0.25},      {"mute", true},
                             {"pitch", 1.5},   {"playOnAwake", false}, {"ignoreListenerPause", true}});
  EXPECT_TRUE(music->loop());
  EXPECT_FLOAT_EQ(music->volume(), 0.25f);
  EXPECT_TRUE(music->mute());
  EXPECT_FLOAT_EQ(music->pitch(), 1.5f);
  EXPECT_FALSE(music->playOnAwake());
  EXPECT_TRUE(music->ignoreListenerPause());
}

TEST_F(AudioSourceTest, TemplateClipComesFromTheResourceStore) {
  testing::TempFolder assets;
  std::filesystem::create_directories(assets.path() / "Music" / "BK");
  // 2205 frames at 22050 per second give the 0.1 seconds checked below.
  testing::writeWav(assets.path() / "Music" / "BK" / "Village.wav", testing::WavEncoding::Pcm16, 2, 22050,
                    testing::testSignal(2205, 2));
  auto store = std::make_shared<qm::Resources>(assets.path());
  // The store has to know how to load AudioClip before a source asks it for one.
  registerAudioClipType(*store);
  qm::setResources(store);

  AudioSource* music = source();
  // The path is relative to the store's root and has no extension; the clip's name is the last
  // part alone.
  music->load(nlohmann::json{{"clip", "Music/BK/Village"}});
  ASSERT_NE(music->clip(), nullptr);
  EXPECT_EQ(music->clip()->name(), "Village");
  EXPECT_NEAR(music->clip()->length(), 0.1, 1e-9);

  // A clip that cannot be found replaces the earlier one with null and logs one warning, rather
  // than keeping the old sound.
  music->load(nlohmann::json{{"clip", "Music/BK/Missing"}});
  EXPECT_EQ(music->clip(), nullptr);
  EXPECT_EQ(logs->count(log::Level::Warning, "Music/BK/Missing"), 1u);
  // Clears the global store, whose root folder is temporary and goes away with this test.
  qm::setResources(nullptr);
}

TEST_F(AudioSourceTest, ListenerVolumeIsGlobalAndClamped) {
  AudioListener::setVolume(0.5f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
  EXPECT_FLOAT_EQ(audioSystem().mixer().listenerVolume(), 0.5f);
  // Values above 1 are cut to 1. TearDown sets the volume back for the next test.
  AudioListener::setVolume(3);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

}  // namespace
}  // namespace qm::audio
