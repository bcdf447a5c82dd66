/*
 * Tests AudioSystem directly, without a scene, in its two modes. In silent mode the caller's
 * advance() moves the mixer's voices, so positions can be computed exactly; with a real device SDL
 * pulls samples on its own thread and advance() must not move anything. Tests create voices on the
 * system's mixer, start a mode, and read the voices' time and state. A capturing log sink shows
 * whether a failed device start fell back to silence with a single warning.
 */
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/log.h"
#include "scoped_env.h"

namespace qm::audio {
namespace {

constexpr int kClipRate = 44100;

// A 2-second clip, so positions in seconds are easy to read.
std::shared_ptr<AudioClip> twoSeconds() {
  return AudioClip::fromSamples("two", 1, kClipRate, std::vector<float>(2 * kClipRate, 0.5f));
}

using testing::ScopedEnv;

class AudioSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { qm::log::addSink(log); }
  // The system is shut down while the sink is still attached, so whatever it logs on the way out
  // is captured.
  void TearDown() override {
    system.shutdown();
    qm::log::removeSink(log);
  }

  // The voice has a clip but does not play yet; each test starts it itself.
  VoiceId voice(bool loop = false) {
    const VoiceId v = mixer().createVoice();
    mixer().setClip(v, twoSeconds());
    mixer().setLoop(v, loop);
    return v;
  }
  Mixer& mixer() { return system.mixer(); }

  std::shared_ptr<qm::log::CaptureSink> log = std::make_shared<qm::log::CaptureSink>();
  AudioSystem system;
};

TEST_F(AudioSystemTest, SilentAdvanceMovesPlayingVoicesByFrameTime) {
  system.startSilent();
  ASSERT_TRUE(system.silent());
  const VoiceId v = voice();
  const VoiceId idle = voice();
  mixer().play(v);
  // 60 steps of 1/60 add up to 1 second. Floating-point rounding is why the check below uses a
  // tolerance.
  for (int i = 0; i < 60; ++i) system.advance(1.0 / 60);
  EXPECT_NEAR(mixer().time(v), 1.0, 1e-9);
  EXPECT_EQ(mixer().time(idle), 0.0);
  EXPECT_TRUE(log->records().empty());
}

TEST_F(AudioSystemTest, SilentLoopWrapsAndOneShotStopsRewound) {
  system.startSilent();
  const VoiceId looping = voice(true);
  const VoiceId once = voice(false);
  mixer().play(looping);
  mixer().play(once);
  // 2.5 seconds into a 2-second clip: the looping voice wraps to 0.5, while the one-shot stops and
  // goes back to 0.
  system.advance(2.5);
  EXPECT_TRUE(mixer().isPlaying(looping));
  EXPECT_NEAR(mixer().time(looping), 0.5, 1e-9);
  EXPECT_FALSE(mixer().isPlaying(once));
  EXPECT_EQ(mixer().time(once), 0.0);
  system.advance(3.0);  // more than a whole turn in one frame
  // 0.5 plus 3.0 is 3.5, less one full turn of 2 leaves 1.5.
  EXPECT_NEAR(mixer().time(looping), 1.5, 1e-9);
}

TEST_F(AudioSystemTest, SilentPauseStopAndPlayFrom) {
  system.startSilent();
  const VoiceId v = voice();
  // Starts at 0.5 and moves 0.25, so it is held at 0.75 through the second that passes while
  // paused.
  mixer().playFrom(v, 0.5);
  system.advance(0.25);
  mixer().pause(v);
  system.advance(1.0);
  EXPECT_FALSE(mixer().isPlaying(v));
  EXPECT_TRUE(mixer().isPaused(v));
  EXPECT_NEAR(mixer().time(v), 0.75, 1e-9);

  mixer().play(v);  // play after pause goes on from where it was
  system.advance(0.25);
  EXPECT_NEAR(mixer().time(v), 1.0, 1e-9);

  mixer().stop(v);
  mixer().unpause(v);  // a stopped voice does not come back on unpause
  system.advance(0.25);
  EXPECT_FALSE(mixer().isPlaying(v));
  EXPECT_EQ(mixer().time(v), 0.0);

  mixer().setTime(v, 1.5);  // set while stopped, then played from there
  mixer().play(v);
  system.advance(0.25);
  // Starting a stopped voice keeps the position that was set: 1.5 plus 0.25.
  EXPECT_NEAR(mixer().time(v), 1.75, 1e-9);
}

TEST_F(AudioSystemTest, SilentGlobalPauseHoldsAllButThoseThatPlayThroughIt) {
  system.startSilent();
  const VoiceId village = voice(true);
  const VoiceId focus = voice(true);
  mixer().setIgnoreListenerPause(focus, true);
  mixer().play(village);
  mixer().play(focus);
  system.advance(0.5);
  mixer().setListenerPaused(true);
  system.advance(1.0);
  // Both voices reach 0.5 before the pause; then only the one that ignores it goes on, to 1.5.
  EXPECT_NEAR(mixer().time(village), 0.5, 1e-9);
  EXPECT_NEAR(mixer().time(focus), 1.5, 1e-9);
  mixer().setListenerPaused(false);
  system.advance(0.25);
  EXPECT_NEAR(mixer().time(village), 0.75, 1e-9);
}

TEST_F(AudioSystemTest, NothingMovesBeforeStartOrAfterShutdown) {
  const VoiceId v = voice();
  // Playing is a state of the voice, so it can be set before the system runs. The voice then
  // starts to move once startSilent() is called, without another play().
  mixer().play(v);
  system.advance(0.5);
  EXPECT_EQ(mixer().time(v), 0.0);
  system.startSilent();
  system.advance(0.5);
  system.shutdown();
  EXPECT_FALSE(system.running());
  system.advance(0.5);
  // Only the middle one of the three half-second steps counts.
  EXPECT_NEAR(mixer().time(v), 0.5, 1e-9);
  EXPECT_TRUE(mixer().isPlaying(v)) << "voices keep their state across a shutdown";
}

TEST_F(AudioSystemTest, RealDevicePullsOnItsOwnThreadAndIgnoresFrameTime) {
  // SDL reads this variable when its audio starts, so it must be set before startReal(). The dummy
  // driver needs no sound hardware.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  system.startReal();
  ASSERT_TRUE(system.running());
  ASSERT_FALSE(system.silent());
  EXPECT_EQ(log->count(qm::log::Level::Warning, ""), 0u);
  EXPECT_EQ(log->count(qm::log::Level::Info, "dummy"), 1u);

  const VoiceId v = voice(true);
  mixer().play(v);
  system.advance(1.5);  // the device keeps its own time
  // If advance() had moved the voice, it would stand at 1.5; the device itself has had far less
  // than a second.
  EXPECT_LT(mixer().time(v), 1.0);
  // The device thread runs at its own pace, so the test polls until the voice has moved and gives
  // up after 10 seconds rather than sleeping for a fixed time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (mixer().time(v) == 0.0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(mixer().time(v), 0.0) << "the device thread never pulled";
}

TEST_F(AudioSystemTest, NoDeviceFallsBackToSilentWithOneWarning) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  system.startReal();
  // A missing driver is not an error for the caller: the system still runs, only silently.
  ASSERT_TRUE(system.running());
  EXPECT_TRUE(system.silent());
  EXPECT_EQ(log->count(qm::log::Level::Warning, "[Audio]"), 1u);
  // The warning is the only record, so nothing else is logged about the failed start.
  EXPECT_EQ(log->records().size(), 1u);

  const VoiceId v = voice();
  mixer().play(v);
  // Frame time drives the voices after a fallback just as after startSilent().
  system.advance(0.5);
  EXPECT_NEAR(mixer().time(v), 0.5, 1e-9);
}

TEST_F(AudioSystemTest, ADriverThatCannotOpenItsDeviceFallsBackToo) {
  // The disk driver starts, then fails to open its output file: the failure comes after the subsystem is up.
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  // The parent folder does not exist, so the driver cannot create the file.
  ScopedEnv file("SDL_DISKAUDIOFILE", "/nonexistent-folder/quillmere-audio.raw");
  system.startReal();
  ASSERT_TRUE(system.running());
  EXPECT_TRUE(system.silent());
  EXPECT_EQ(log->count(qm::log::Level::Warning, "[Audio]"), 1u);
}

TEST_F(AudioSystemTest, RestartingReplacesTheBackend) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  system.startReal();
  // Called with the real device still running: each start must replace the former mode without a
  // shutdown() in between.
  system.startSilent();
  EXPECT_TRUE(system.silent());
  system.startReal();
  EXPECT_FALSE(system.silent());
}

}  // namespace
}  // namespace qm::audio
