#pragma once
// The desktop stand-in of the makers' foreground media service: one service behind the two Java classes
// the app calls, com.larkwell.app.FocusServiceLauncher and com.larkwell.app.FocusMediaPlaybackService.
//   FocusServiceLauncher: startForegroundOnly(), prepare(String wav), play(String wav or "", int seekMs),
//       park(), forceStop(), stop()
//   FocusMediaPlaybackService: setNativeBgmVolume(float), pauseNativeBgm(), resumeNativeBgm(),
//       scheduleFocusEndUtc(long ms since 1970 UTC), consumeCompletionPending() -> boolean,
//       cancelFocusEndSchedule(), forceStopPlayback()
// Every call returns at once. The player works on its own thread: it decodes the WAV and plays it, looping,
// as a voice of the engine's mixer that the app's global pause does not hold (heard through the sound device
// in the window; silent headless, where the frames move it). The end alarm waits on a thread of its own
// against the wall clock of the app's clock: when the instant arrives it records a pending completion, which
// the next consumeCompletionPending() answers once, and sends "FocusAndroidBridge".OnFocusTimerCompletedFromNative.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "platform/vendor.h"

namespace qm {
class Clock;
}

namespace qm::platform {

class Platform;

struct FocusMediaServiceOptions {
  // The mixer the song plays in; none means the engine's.
  std::shared_ptr<audio::Mixer> mixer;
  // The clock the alarm reads, asked for on the calling thread with each schedule, so that it follows the
  // clock the app runs on then; none means the engine's current clock.
  std::function<std::shared_ptr<Clock>()> clock;
  // How often a waiting alarm looks at the clock again: wall time may jump (the user sets the clock, a
  // script moves a virtual one) without telling it.
  std::chrono::milliseconds clockPoll{50};
};

class FocusMediaServiceStandin : public std::enable_shared_from_this<FocusMediaServiceStandin> {
 public:
  static constexpr const char* kLauncherJavaName = "com.larkwell.app.FocusServiceLauncher";
  static constexpr const char* kServiceJavaName = "com.larkwell.app.FocusMediaPlaybackService";
  static constexpr const char* kReceiverObject = "FocusAndroidBridge";
  static constexpr const char* kReceiverMethod = "OnFocusTimerCompletedFromNative";

  using Options = FocusMediaServiceOptions;

  // The end message goes to `platform`, which must outlive the service or call shutdown() first.
  static std::shared_ptr<FocusMediaServiceStandin> create(Platform& platform, Options options = {});
  FocusMediaServiceStandin(Platform& platform, Options options);
  ~FocusMediaServiceStandin();
  FocusMediaServiceStandin(const FocusMediaServiceStandin&) = delete;
  FocusMediaServiceStandin& operator=(const FocusMediaServiceStandin&) = delete;

  // The two Java classes, each calling into this one service; add both to the platform's registry.
  std::shared_ptr<VendorClass> launcherClass();
  std::shared_ptr<VendorClass> serviceClass();
  void registerWith(VendorRegistry& registry);

  // Stops the song, drops the alarm and joins both threads; later calls throw IllegalStateException.
  // Safe to call more than once.
  void shutdown();
  // Has the alarm look at the clock now, for a caller that has just moved it.
  void wakeAlarm();
  // Waits until the player has worked through every call made so far; false when `timeout` passed first.
  bool waitUntilIdle(std::chrono::milliseconds timeout);

  // What the service is doing, for the desktop host and tests.
  struct Status {
    bool foreground = false;       // started and not stopped
    std::string songPath;          // the prepared WAV; empty for none
    bool playing = false;          // the song moves and is heard (not parked, not paused)
    bool parked = false;
    bool paused = false;           // by pauseNativeBgm
    float volume = 1.0f;
    double positionSeconds = 0;    // in the song
    std::optional<std::int64_t> alarmUtcMs;
    bool completionPending = false;
    int alarmsFired = 0;           // end instants reached since the service was made
    std::uint64_t alarmLooks = 0;  // times the alarm read the clock, for telling that it has looked
  };
  Status status() const;

 private:
  class JavaFacade;
  using Command = std::function<void()>;

  JavaValue call(const std::string& javaClass, const std::string& method, const JavaArgs& args);
  void post(Command command);
  void playerLoop();
  void alarmLoop();

  // Player thread only.
  bool load(const std::string& path);
  void play(const std::string& path, std::int32_t seekMs);
  void stopPlayback();

  Platform& platform_;
  Options options_;
  std::shared_ptr<audio::Mixer> mixer_;
  audio::VoiceId voice_ = audio::kNoVoice;  // the song's voice, for the service's whole life

  mutable std::mutex mutex_;  // everything below
  std::condition_variable playerWake_;
  std::condition_variable idle_;
  std::condition_variable alarmWake_;
  bool stopping_ = false;
  std::deque<Command> commands_;
  bool working_ = false;  // a command is running
  bool foreground_ = false;
  std::string songPath_;
  std::shared_ptr<const audio::AudioClip> song_;
  bool parked_ = false;
  bool paused_ = false;
  float volume_ = 1.0f;
  std::shared_ptr<Clock> alarmClock_;
  std::optional<std::int64_t> alarmUtcMs_;
  bool alarmPoked_ = false;  // the schedule or the clock changed since the alarm last looked
  bool completionPending_ = false;
  int alarmsFired_ = 0;
  std::uint64_t alarmLooks_ = 0;
  std::thread player_;
  std::thread alarm_;
};

}  // namespace qm::platform
