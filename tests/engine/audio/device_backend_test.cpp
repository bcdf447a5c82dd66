// A sound device is paused while no voice plays, and going again before a voice's first sample is due.
#include "engine/audio/device_backend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm::audio {
namespace {

constexpr int kRate = 48000;

std::shared_ptr<AudioClip> clipOf(std::size_t frames) {
  return AudioClip::fromSamples("clip", 1, kRate, std::vector<float>(frames, 0.5f));
}

// A device in the test's hands: its pause switch is recorded, and it pulls when told to or, once its thread
// runs, as fast as it can while not paused.
class RecordingDevice final : public DeviceBackend {
 public:
  explicit RecordingDevice(Mixer& mixer) : DeviceBackend(mixer) { start(); }
  ~RecordingDevice() override {
    stop();
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }

  bool paused() {
    std::lock_guard lock(mutex_);
    return paused_;
  }
  std::vector<std::string> switches() {
    std::lock_guard lock(mutex_);
    return switches_;
  }
  // One pull as the device's thread makes it; nothing when paused.
  std::vector<float> pullOnce(std::size_t frames = 256) {
    std::vector<float> out(frames * Mixer::kOutputChannels, 0.0f);
    std::lock_guard lock(mutex_);
    if (!paused_) pull(out, kRate);
    return out;
  }
  void runThread() {
    running_ = true;
    thread_ = std::thread([this] {
      while (running_) {
        pullOnce();
        std::this_thread::yield();
      }
    });
  }
  // Holds the device's lock, as a change of its state does, so no pull runs meanwhile.
  template <class F>
  auto whileLocked(F&& f) {
    std::lock_guard lock(mutex_);
    return f();
  }

 private:
  void lockDevice() override { mutex_.lock(); }
  void unlockDevice() override { mutex_.unlock(); }
  void setDevicePaused(bool paused) override {
    if (paused != paused_) switches_.push_back(paused ? "pause" : "resume");
    paused_ = paused;
  }

  std::recursive_mutex mutex_;  // a pull that pauses its device takes it again, as SDL's device lock allows
  bool paused_ = true;          // devices open paused
  std::vector<std::string> switches_;
  std::atomic<bool> running_ = false;
  std::thread thread_;
};

TEST(DeviceBackend, PausedExactlyWhileNoVoiceMoves) {
  Mixer mixer;
  RecordingDevice device(mixer);
  EXPECT_TRUE(device.paused()) << "nothing plays yet";

  const VoiceId v = mixer.createVoice();
  mixer.setClip(v, clipOf(kRate));
  mixer.setLoop(v, true);
  const VoiceId other = mixer.createVoice();
  mixer.setClip(other, clipOf(kRate));
  struct Step {
    const char* what;
    std::function<void()> change;
    bool paused;
  };
  const std::vector<Step> steps{
      {"play", [&] { mixer.play(v); }, false},
      {"pause", [&] { mixer.pause(v); }, true},
      {"unpause", [&] { mixer.unpause(v); }, false},
      {"listener paused", [&] { mixer.setListenerPaused(true); }, true},
      {"plays through the listener's pause", [&] { mixer.setIgnoreListenerPause(v, true); }, false},
      {"held by the listener's pause again", [&] { mixer.setIgnoreListenerPause(v, false); }, true},
      {"listener goes on", [&] { mixer.setListenerPaused(false); }, false},
      {"muted, it still moves", [&] { mixer.setMute(v, true); }, false},
      {"stop", [&] { mixer.stop(v); }, true},
      {"play from a position", [&] { mixer.playFrom(v, 0.5); }, false},
      {"a second voice plays", [&] { mixer.play(other); }, false},
      {"a new clip stops the first", [&] { mixer.setClip(v, clipOf(kRate)); }, false},
      {"the second is destroyed", [&] { mixer.destroyVoice(other); }, true},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(device.paused(), step.paused) << step.what;
  }
}

TEST(DeviceBackend, AOneShotEndingInAPullPausesAndTheNextPlayResumesBeforeItsFirstSample) {
  Mixer mixer;
  RecordingDevice device(mixer);
  const VoiceId v = mixer.createVoice();
  mixer.setClip(v, clipOf(100));
  mixer.play(v);
  device.pullOnce();  // 256 frames: past the clip's end
  EXPECT_FALSE(mixer.isPlaying(v));
  EXPECT_TRUE(device.paused()) << "the pull that ends the last voice pauses its device";

  mixer.play(v);
  EXPECT_FALSE(device.paused()) << "going again before play() returns";
  const auto out = device.pullOnce();
  EXPECT_FLOAT_EQ(out[0], 0.5f) << "no sound is cut: the clip starts at its first frame";
  EXPECT_EQ(device.switches(), (std::vector<std::string>{"resume", "pause", "resume", "pause"}));
}

// Game code starts short effects while the device's thread pulls: whenever the device stands paused, nothing
// is left to play, and once the last effect has ended the device pauses by itself.
TEST(DeviceBackend, NoVoiceWaitsOnAPausedDeviceWhilePullsRunOnTheirOwnThread) {
  Mixer mixer;
  RecordingDevice device(mixer);
  device.runThread();
  const VoiceId v = mixer.createVoice();
  for (int i = 0; i < 200; ++i) {
    mixer.setClip(v, clipOf(static_cast<std::size_t>(64 + i)));
    mixer.play(v);
    ASSERT_TRUE(device.whileLocked([&] { return !device.paused() || !mixer.active(); })) << "after play " << i;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!device.paused() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_TRUE(device.paused());
  EXPECT_FALSE(mixer.isPlaying(v));
}

}  // namespace
}  // namespace qm::audio
