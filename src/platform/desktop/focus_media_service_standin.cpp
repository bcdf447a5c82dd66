/*
 * Plays one looping song and runs one end alarm behind two Java class names. Static calls come
 * through JavaFacade into call(), which checks the arguments and either queues playback work for
 * the player thread or, for the alarm, changes the shared state at once and wakes the alarm
 * thread. Both threads and the callers share that state under mutex_, which is released while a
 * song is decoded and while the end message is sent. shutdown() ends both threads, and the
 * destructor runs it before it gives back the voice.
 */
#include "platform/desktop/focus_media_service_standin.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_decoder.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "platform/platform.h"

namespace qm::platform {

namespace {

constexpr const char* kTag = "[FocusMediaService] ";

[[noreturn]] void noSuchMethod(const std::string& javaClass, const std::string& method, const JavaArgs& args) {
  throw JavaException("java.lang.NoSuchMethodError",
                      "no static method " + method + "(" + describe(args) + ") in class " + javaClass);
}

template <class T>
bool holds(const JavaArgs& args, std::size_t i) {
  // The size test comes first, so an index past the end answers false instead of reading outside
  // args.
  return i < args.size() && std::holds_alternative<T>(args[i]);
}

std::int64_t utcMilliseconds(const Clock& clock) {
  // The cast drops what lies below a millisecond: 1500.9 ms reads as 1500, so an alarm due at 1501
  // has not come yet.
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock.utcNow().time_since_epoch()).count();
}

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

// One of the two Java classes: forwards its static calls to the service.
class FocusMediaServiceStandin::JavaFacade final : public VendorClass {
 public:
  JavaFacade(std::string javaName, std::shared_ptr<FocusMediaServiceStandin> service)
      : VendorClass(std::move(javaName)), service_(std::move(service)) {}
  JavaValue callStatic(const std::string& method, const JavaArgs& args) override {
    return service_->call(javaName(), method, args);
  }

 private:
  // A strong reference: as long as either facade is held somewhere, the service and its threads
  // stay alive.
  std::shared_ptr<FocusMediaServiceStandin> service_;
};

std::shared_ptr<FocusMediaServiceStandin> FocusMediaServiceStandin::create(Platform& platform, Options options) {
  return std::make_shared<FocusMediaServiceStandin>(platform, std::move(options));
}

FocusMediaServiceStandin::FocusMediaServiceStandin(Platform& platform, Options options)
    : platform_(platform), options_(std::move(options)) {
  // The default asks for the shared clock on each call instead of keeping the one current at
  // construction.
  if (!options_.clock) options_.clock = [] { return sharedClock(); };
  mixer_ = options_.mixer ? options_.mixer : audio::audioSystem().sharedMixer();
  voice_ = mixer_->createVoice();
  // The native player is not the app's: the app's global pause does not hold it.
  mixer_->setIgnoreListenerPause(voice_, true);
  mixer_->setLoop(voice_, true);
  alarmClock_ = options_.clock();
  // The threads start last because their loops use the mixer, the voice and the alarm clock set
  // above.
  player_ = std::thread([this] { playerLoop(); });
  alarm_ = std::thread([this] { alarmLoop(); });
}

FocusMediaServiceStandin::~FocusMediaServiceStandin() {
  // The player still clears the voice's clip on its way out, so it has to be joined before the
  // voice is destroyed.
  shutdown();
  mixer_->destroyVoice(voice_);
}

std::shared_ptr<VendorClass> FocusMediaServiceStandin::launcherClass() {
  return std::make_shared<JavaFacade>(kLauncherJavaName, shared_from_this());
}

std::shared_ptr<VendorClass> FocusMediaServiceStandin::serviceClass() {
  return std::make_shared<JavaFacade>(kServiceJavaName, shared_from_this());
}

void FocusMediaServiceStandin::registerWith(VendorRegistry& registry) {
  registry.add(launcherClass());
  registry.add(serviceClass());
}

// stopping_ changes under the lock so that a thread about to wait cannot test its condition first
// and then miss the notification. The joins skip the calling thread, which would otherwise wait
// for itself, and a repeated call finds nothing left to join.
void FocusMediaServiceStandin::shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    alarmUtcMs_.reset();
  }
  playerWake_.notify_all();
  alarmWake_.notify_all();
  idle_.notify_all();
  // The player silences the song on its way out.
  for (std::thread* t : {&player_, &alarm_})
    if (t->joinable() && t->get_id() != std::this_thread::get_id()) t->join();
}

void FocusMediaServiceStandin::wakeAlarm() {
  {
    std::lock_guard lock(mutex_);
    alarmPoked_ = true;  // seen even when the alarm is between its look and its wait
  }
  alarmWake_.notify_all();
}

bool FocusMediaServiceStandin::waitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: a command is taken off the queue before it runs, so working_
  // covers the last one. Shutdown also ends the wait, with true.
  return idle_.wait_for(lock, timeout, [this] { return stopping_ || (commands_.empty() && !working_); });
}

FocusMediaServiceStandin::Status FocusMediaServiceStandin::status() const {
  Status s;
  {
    std::lock_guard lock(mutex_);
    s.foreground = foreground_;
    s.songPath = songPath_;
    s.parked = parked_;
    s.paused = paused_;
    s.volume = volume_;
    s.alarmUtcMs = alarmUtcMs_;
    s.completionPending = completionPending_;
    s.alarmsFired = alarmsFired_;
    s.alarmLooks = alarmLooks_;
  }
  // Asked of the mixer after mutex_ is released, so these two values can be slightly newer than
  // the fields copied above.
  s.playing = mixer_->isPlaying(voice_) && mixer_->clip(voice_) != nullptr;
  s.positionSeconds = mixer_->time(voice_);
  return s;
}

// ---------------------------------------------------------------------------------------------------------
// The calls (on the caller's thread; they return at once)
// ---------------------------------------------------------------------------------------------------------

JavaValue FocusMediaServiceStandin::call(const std::string& javaClass, const std::string& method,
                                         const JavaArgs& args) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) throw JavaException("java.lang.IllegalStateException", javaClass + " is shut down");
  }
  // Argument types must match exactly, as in a Java signature: an int given to setNativeBgmVolume,
  // which takes a float, ends in NoSuchMethodError. The check runs on the caller's thread, so the
  // caller gets the exception.
  auto expect = [&](bool ok) {
    if (!ok) noSuchMethod(javaClass, method, args);
  };

  if (javaClass == kLauncherJavaName) {
    if (method == "startForegroundOnly") {
      expect(args.empty());
      post([this] {
        std::lock_guard lock(mutex_);
        if (!foreground_) log::info(std::string(kTag) + "running in the foreground");
        foreground_ = true;
      });
      return {};
    }
    if (method == "prepare") {
      expect(args.size() == 1 && holds<std::string>(args, 0));
      // The path is copied into the command, because the command may run after the caller's args
      // are gone.
      post([this, path = std::get<std::string>(args[0])] {
        {
          std::lock_guard lock(mutex_);
          foreground_ = true;  // the launcher starts the service for the song
        }
        if (load(path)) log::info(std::string(kTag) + "prepared " + fileNameOf(path));
      });
      return {};
    }
    if (method == "play") {
      expect(args.size() == 2 && holds<std::string>(args, 0) && holds<std::int32_t>(args, 1));
      post([this, path = std::get<std::string>(args[0]), seekMs = std::get<std::int32_t>(args[1])] { play(path, seekMs); });
      return {};
    }
    if (method == "park") {
      expect(args.empty());
      post([this] {
        std::lock_guard lock(mutex_);
        // Without a song there is nothing to park. Once parked_ is set, pauseNativeBgm and
        // resumeNativeBgm do nothing until load(), play() or stopPlayback() clears it.
        if (!song_) return;
        mixer_->pause(voice_);
        parked_ = true;
        log::info(std::string(kTag) + "parked at " + std::to_string(mixer_->time(voice_)) + " s");
      });
      return {};
    }
    if (method == "forceStop" || method == "stop") {
      expect(args.empty());
      post([this] {
        // stopPlayback() takes mutex_ itself, and a std::mutex must not be locked twice by one
        // thread, so the lock for foreground_ comes after it.
        stopPlayback();
        std::lock_guard lock(mutex_);
        if (foreground_) log::info(std::string(kTag) + "stopped");
        foreground_ = false;
      });
      return {};
    }
    noSuchMethod(javaClass, method, args);
  }

  if (method == "setNativeBgmVolume") {
    expect(args.size() == 1 && holds<float>(args, 0));
    // Clamped before it is queued: 1.5 becomes 1.0 and -0.2 becomes 0. The value is also kept in
    // volume_, so load() can apply it to a song prepared later.
    post([this, v = std::clamp(std::get<float>(args[0]), 0.0f, 1.0f)] {
      std::lock_guard lock(mutex_);
      volume_ = v;
      mixer_->setVolume(voice_, v);
    });
    return {};
  }
  if (method == "pauseNativeBgm") {
    expect(args.empty());
    post([this] {
      std::lock_guard lock(mutex_);
      if (!song_ || parked_ || paused_) return;
      mixer_->pause(voice_);
      paused_ = true;
    });
    return {};
  }
  if (method == "resumeNativeBgm") {
    expect(args.empty());
    post([this] {
      std::lock_guard lock(mutex_);
      // A parked song belongs to the app's player: only the user's own pause is lifted here.
      if (!paused_ || parked_) return;
      mixer_->unpause(voice_);
      paused_ = false;
    });
    return {};
  }
  if (method == "forceStopPlayback") {
    expect(args.empty());
    // Unlike the launcher's stop, this leaves foreground_ as it is.
    post([this] { stopPlayback(); });
    return {};
  }
  // The alarm's calls act at once: the app reads the pending completion straight after a resume.
  if (method == "scheduleFocusEndUtc") {
    expect(args.size() == 1 && holds<std::int64_t>(args, 0));
    auto clock = options_.clock();  // the app's clock as it is now, read on the app's thread
    {
      std::lock_guard lock(mutex_);
      alarmClock_ = std::move(clock);
      alarmUtcMs_ = std::get<std::int64_t>(args[0]);
      // There is one alarm, so a new time replaces the old one. The poke ends a wait already under
      // way, and the new time is compared without first waiting out clockPoll.
      alarmPoked_ = true;
    }
    alarmWake_.notify_all();
    return {};
  }
  if (method == "cancelFocusEndSchedule") {
    expect(args.empty());
    {
      std::lock_guard lock(mutex_);
      // Only the coming alarm is dropped; a completion already recorded stays until it is
      // consumed.
      alarmUtcMs_.reset();
      alarmPoked_ = true;
    }
    alarmWake_.notify_all();
    return {};
  }
  if (method == "consumeCompletionPending") {
    expect(args.empty());
    std::lock_guard lock(mutex_);
    // Read and cleared in one locked step, so a completion recorded by the alarm thread cannot be
    // lost in between. Two alarms that fired before this call still give a single true.
    return std::exchange(completionPending_, false);
  }
  noSuchMethod(javaClass, method, args);
}

void FocusMediaServiceStandin::post(Command command) {
  {
    std::lock_guard lock(mutex_);
    commands_.push_back(std::move(command));
  }
  playerWake_.notify_all();
}

// ---------------------------------------------------------------------------------------------------------
// The player (its own thread)
// ---------------------------------------------------------------------------------------------------------

void FocusMediaServiceStandin::playerLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    playerWake_.wait(lock, [this] { return stopping_ || !commands_.empty(); });
    if (stopping_) break;
    Command command = std::move(commands_.front());
    commands_.pop_front();
    // Set under the same lock that removed the command, so waitUntilIdle() cannot see an empty
    // queue and take the player for idle.
    working_ = true;
    // Commands lock mutex_ themselves, so they have to run with it released.
    lock.unlock();
    command();
    lock.lock();
    working_ = false;
    if (commands_.empty()) idle_.notify_all();
  }
  // Commands still waiting at shutdown are dropped, not run. The lock is then released because
  // stopPlayback() takes it.
  commands_.clear();
  lock.unlock();
  stopPlayback();
}

bool FocusMediaServiceStandin::load(const std::string& path) {
  // Decoded without the lock: a long song takes a moment, and the app's calls must not wait for it.
  std::shared_ptr<const audio::AudioClip> clip = audio::decodeClip(path);
  std::lock_guard lock(mutex_);
  if (!clip) {
    log::warning(std::string(kTag) + "cannot play " + path + "; the song is silent until another is given");
    // A failed load also drops the earlier song, so a following play with an empty path finds
    // nothing prepared.
    mixer_->setClip(voice_, nullptr);
    song_.reset();
    songPath_.clear();
    return false;
  }
  mixer_->setClip(voice_, clip);  // stopped at its start
  mixer_->setLoop(voice_, true);  // as the app's own player does
  mixer_->setVolume(voice_, volume_);
  song_ = std::move(clip);
  songPath_ = path;
  parked_ = false;
  paused_ = false;
  return true;
}

void FocusMediaServiceStandin::play(const std::string& path, std::int32_t seekMs) {
  bool known = false;
  {
    std::lock_guard lock(mutex_);
    foreground_ = true;
    // An empty path means the loaded song, and the path of the loaded song means the same; both
    // reuse the decoded clip. Any other path is loaded first.
    known = song_ && (path.empty() || path == songPath_);
  }
  if (!known) {
    if (path.empty()) {
      log::warning(std::string(kTag) + "play: no song prepared");
      return;
    }
    if (!load(path)) return;
  }
  std::lock_guard lock(mutex_);
  const double seconds = std::max(0, seekMs) / 1000.0;
  // A seek beyond the end wraps, since the song loops: 95000 ms into a 30 s song is 95 s, which
  // starts at 5 s, while the log line says 95. A negative seek starts at 0, and the tiny lower
  // bound keeps a clip of zero length from being a zero divisor.
  mixer_->playFrom(voice_, song_ ? std::fmod(seconds, std::max(song_->length(), 1e-9)) : 0.0);
  parked_ = false;
  paused_ = false;
  log::info(std::string(kTag) + "playing " + fileNameOf(songPath_) + " from " + std::to_string(seconds) + " s");
}

// Clears the song but keeps volume_ and foreground_. The caller must not hold mutex_.
void FocusMediaServiceStandin::stopPlayback() {
  std::lock_guard lock(mutex_);
  mixer_->setClip(voice_, nullptr);
  song_.reset();
  songPath_.clear();
  parked_ = false;
  paused_ = false;
}

// ---------------------------------------------------------------------------------------------------------
// The end alarm (its own thread)
// ---------------------------------------------------------------------------------------------------------

void FocusMediaServiceStandin::alarmLoop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!alarmUtcMs_) {
      // With nothing scheduled the thread sleeps without polling. The poke from a schedule is
      // still set after this wait, so a time not yet reached is looked at twice before the first
      // full clockPoll.
      alarmWake_.wait(lock, [this] { return stopping_ || alarmUtcMs_.has_value(); });
      continue;
    }
    const std::int64_t due = *alarmUtcMs_;
    ++alarmLooks_;
    if (utcMilliseconds(*alarmClock_) < due) {
      // A time already past fires at the first look; otherwise the alarm can be late by about one
      // clockPoll. With 50 ms, a due time of 10000 and a clock at 9980, the next look comes near
      // 10030.
      alarmWake_.wait_for(lock, options_.clockPoll, [this] { return stopping_ || alarmPoked_; });
      alarmPoked_ = false;
      continue;
    }
    // The instant has come: the completion waits for the app's next look, and the app hears of it now.
    alarmUtcMs_.reset();
    // Recorded before the message goes out, so a receiver that asks at once finds the completion.
    // The schedule is already cleared by then, so one instant fires once and a new schedule made
    // during the send is kept.
    completionPending_ = true;
    ++alarmsFired_;
    // Released for the send, so that a call into the service meanwhile does not block on mutex_.
    lock.unlock();
    log::info(std::string(kTag) + "the focus end at " + std::to_string(due) + " has come");
    if (!platform_.sendMessage(kReceiverObject, kReceiverMethod, std::to_string(due)))
      log::warning(std::string(kTag) + "nothing receives messages; the completion waits for the app to ask");
    // Taken again because the loop condition and the next look read shared state.
    lock.lock();
  }
}

}  // namespace qm::platform
