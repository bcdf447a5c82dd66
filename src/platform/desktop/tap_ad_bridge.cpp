/*
 * Plays out an ad's life inside the process: load, show, events, destruction. A static call checks
 * its arguments, changes the ad map under one mutex and leaves slow or thread-bound work to queued
 * tasks. Worker tasks, ordered by due time, answer loads and send event JSON to the platform;
 * main-thread tasks, drained at the start of a frame, open and dismiss screens. A queued task
 * carries the ad's handle, not a reference, and looks it up again, so an ad destroyed in between
 * is simply not found.
 */
#include "platform/desktop/tap_ad_bridge.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/desktop/ad_screen.h"
#include "platform/platform.h"

namespace qm::platform {
namespace {

constexpr const char* kTag = "[TapAdBridge] ";
// The SDK thread re-reads the clock at least this often: a test's virtual clock moves without telling it.
constexpr auto kClockPoll = std::chrono::milliseconds(5);

// Wrong arguments and an unknown name end alike, as Java's error for a missing method. It never
// returns, so callStatic can finish with it without a value.
[[noreturn]] void noSuchMethod(const std::string& method, const JavaArgs& args) {
  throw JavaException("java.lang.NoSuchMethodError", "no static method " + method + "(" + describe(args) +
                                                         ") in class " + TapAdBridge::kJavaName);
}

bool isStringOrNull(const JavaValue& v) { return isNull(v) || std::holds_alternative<std::string>(v); }

// A null handle passes the check and falls back to the default text; only a wrong count or type
// throws.
std::string handleArg(const std::string& method, const JavaArgs& args, size_t expected) {
  if (args.size() != expected || !isStringOrNull(args[0])) noSuchMethod(method, args);
  return asString(args[0]).value_or("");
}

}  // namespace

// The bridge has to be owned by a shared_ptr: without one weak_from_this is empty, and the frame
// hook and screen callbacks would silently do nothing.
std::shared_ptr<TapAdBridge> TapAdBridge::create(Platform& platform, TapAdBridgeSettings settings) {
  return std::make_shared<TapAdBridge>(platform, std::move(settings));
}

TapAdBridge::TapAdBridge(Platform& platform, TapAdBridgeSettings settings)
    : VendorClass(kJavaName), platform_(platform), clock_(sharedClock()), settings_(std::move(settings)) {
  // Started in the constructor body, when all members are already initialised, because the loop
  // may run before the constructor returns.
  worker_ = std::thread([this] { workerLoop(); });
}

TapAdBridge::~TapAdBridge() { shutdown(); }

// The flag is set under the mutex so that the worker cannot miss it between testing its condition
// and going to sleep. A thread cannot join itself, so a call from inside a worker task only sets
// the flag, and the loop ends once that task returns.
void TapAdBridge::shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

// Loads already waiting are affected in part: their delay was fixed when they were posted, but
// their outcome is decided from the settings in force when the answer falls due.
void TapAdBridge::setSettings(TapAdBridgeSettings settings) {
  std::lock_guard lock(mutex_);
  settings_ = std::move(settings);
}

TapAdBridgeSettings TapAdBridge::settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

bool TapAdBridge::initialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

const char* TapAdBridge::typeName(AdType type) {
  switch (type) {
    case AdType::RewardVideo: return "reward_video";
    case AdType::Interstitial: return "interstitial";
    case AdType::Banner: return "banner";
    case AdType::Splash: return "splash";
  }
  return "unknown";
}

// The lock is dropped before dispatching because the handlers take the same non-recursive mutex.
// If shutdown comes in between, postWorker discards the task.
JavaValue TapAdBridge::callStatic(const std::string& method, const JavaArgs& args) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) throw JavaException("java.lang.IllegalStateException", std::string(kJavaName) + " is shut down");
  }
  if (method == "initialize") return initialize(args);
  if (method == "loadRewardVideoAd") return load(AdType::RewardVideo, method, args);
  if (method == "loadInterstitialAd") return load(AdType::Interstitial, method, args);
  if (method == "loadBannerAd") return load(AdType::Banner, method, args);
  if (method == "loadSplashAd") return load(AdType::Splash, method, args);
  if (method == "showAd") return showAd(args);
  if (method == "destroyAd") {
    destroyAd(args);
    return {};
  }
  if (method == "isAdValid") return isAdValid(args);
  if (method == "requestPermissionIfNeeded") {
    if (!args.empty()) noSuchMethod(method, args);
    // A desktop session grants what the SDK would ask for.
    log::info(std::string(kTag) + "requestPermissionIfNeeded: nothing to request on the desktop");
    return {};
  }
  if (method == "getSdkVersion") {
    if (!args.empty()) noSuchMethod(method, args);
    return std::string(kSdkVersion);
  }
  noSuchMethod(method, args);
}

// Only the flag positions must hold a bool; the others take a string or null. A repeated call
// overwrites the earlier result, so after a change of settings an accepted bridge can become
// refused.
bool TapAdBridge::initialize(const JavaArgs& args) {
  constexpr size_t kArgCount = 11;
  if (args.size() != kArgCount) noSuchMethod("initialize", args);
  for (size_t i = 0; i < kArgCount; ++i) {
    const bool isFlag = i == 3 || i == 8;  // enableLog, shakeEnabled
    if (isFlag ? !std::holds_alternative<bool>(args[i]) : !isStringOrNull(args[i])) noSuchMethod("initialize", args);
  }
  const std::string appId = asString(args[0]).value_or("");
  std::lock_guard lock(mutex_);
  initialized_ = settings_.acceptInitialize;
  log::info(std::string(kTag) + "initialize appId=" + appId + " channel=" + asString(args[1]).value_or("<null>") +
            (initialized_ ? " accepted" : " refused"));
  return initialized_;
}

// A null request or a missing initialize does not fail here: the caller still gets a handle, the
// first being "tapad-1", and the error reaches the listener later. A loadDelayMs of 300 becomes
// 0.3 seconds.
std::string TapAdBridge::load(AdType type, const std::string& method, const JavaArgs& args) {
  if (args.size() != 2 || !(isNull(args[0]) || std::holds_alternative<JsonObject>(args[0])) ||
      !(isNull(args[1]) || std::holds_alternative<std::shared_ptr<JavaProxy>>(args[1])))
    noSuchMethod(method, args);
  Ad ad;
  ad.type = type;
  if (auto* request = std::get_if<JsonObject>(&args[0])) ad.request = request->value;
  if (auto* listener = std::get_if<std::shared_ptr<JavaProxy>>(&args[1])) ad.listener = *listener;
  std::string id;
  double delay = 0;
  {
    std::lock_guard lock(mutex_);
    id = "tapad-" + std::to_string(++nextId_);
    // Stored before the task is posted, since with a zero delay the worker may look the ad up at
    // once. The post itself comes after the block because postWorker locks the mutex again.
    ads_[id] = std::move(ad);
    delay = settings_.loadDelayMs / 1000.0;
  }
  postWorker(delay, [this, id] { answerLoad(id); });
  return id;
}

void TapAdBridge::answerLoad(const std::string& id) {
  std::shared_ptr<JavaProxy> listener;
  std::optional<TapAdLoadFailure> failure;
  {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(id);
    if (it == ads_.end()) return;  // destroyed while loading: no answer
    Ad& ad = it->second;
    // The first matching cause wins: not initialised, no request, the fixed failure, then chance.
    // With a rate of 0.25 a draw of 0.1 fails and 0.6 loads.
    if (!initialized_) {
      failure = TapAdLoadFailure{kNotInitializedCode, "initialize has not been accepted"};
    } else if (ad.request.is_null()) {
      failure = TapAdLoadFailure{kInvalidRequestCode, "no request"};
    } else if (settings_.loadFailure) {
      failure = settings_.loadFailure;
    } else if (settings_.loadFailureRate > 0 &&
               std::uniform_real_distribution<double>(0, 1)(random_) < settings_.loadFailureRate) {
      failure = TapAdLoadFailure{TapAdBridgeSettings::kForcedFailureCode, "Random load failure (ads_standin.json)"};
    }
    // Set before the listener is called, so a showAd made from within onSuccess finds the ad
    // loaded.
    ad.state = failure ? AdState::Failed : AdState::Loaded;
    listener = std::move(ad.listener);  // one answer per load
  }
  log::info(std::string(kTag) + "load " + id + (failure ? " failed: " + failure->code : " succeeded"));
  if (!listener) return;
  // The mutex is free here, so the listener may call back into the bridge. An exception leaving
  // the worker thread would end the process, hence the catch.
  try {
    if (failure) listener->invoke("onError", {failure->code, failure->message});
    else listener->invoke("onSuccess", {});
  } catch (const std::exception& e) {
    log::warning(std::string(kTag) + "load listener of " + id + " threw: " + e.what());
  }
}

// True means that the ad was accepted, not that it is visible yet: present runs at a later pump of
// the main thread. The second argument is checked for its type but not used.
bool TapAdBridge::showAd(const JavaArgs& args) {
  if (args.size() != 2 || !(isNull(args[1]) || std::holds_alternative<JsonObject>(args[1])))
    noSuchMethod("showAd", args);
  const std::string id = handleArg("showAd", args, 2);
  {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(id);
    if (it == ads_.end() || it->second.state != AdState::Loaded) {
      log::warning(std::string(kTag) + "showAd " + id + ": no loaded ad with this handle");
      return false;
    }
    if (!attached_) {
      log::warning(std::string(kTag) + "showAd " + id + ": no engine to show the ad in");
      return false;
    }
    // Changed here and not in present, so a second showAd before the next frame is turned down. No
    // step leads back to Loaded, which makes a handle good for one showing.
    it->second.state = AdState::Showing;
  }
  postMain([this, id] { present(id); });
  return true;
}

// The ad leaves the map at once, on the calling thread, which silences its pending answer and
// events. The screen belongs to the main thread, so its dismissal is posted; an unknown handle
// does nothing.
void TapAdBridge::destroyAd(const JavaArgs& args) {
  const std::string id = handleArg("destroyAd", args, 1);
  bool known = false;
  {
    std::lock_guard lock(mutex_);
    known = ads_.erase(id) > 0;
  }
  // Main tasks run in the order posted: if showAd came just before, its present runs first, finds
  // no ad and opens nothing, and this task then finds no screen.
  if (known) postMain([this, id] {
    auto it = screens_.find(id);
    if (it == screens_.end()) return;
    if (auto* screen = it->second.get()) screen->dismiss();
    screens_.erase(it);
  });
}

// True only between a successful load and the showAd that accepts the ad.
bool TapAdBridge::isAdValid(const JavaArgs& args) const {
  const std::string id = handleArg("isAdValid", args, 1);
  std::lock_guard lock(mutex_);
  auto it = ads_.find(id);
  return it != ads_.end() && it->second.state == AdState::Loaded;
}

// --- The ad on screen (main thread) ---

void TapAdBridge::present(const std::string& id) {
  AdScreenOptions options;
  {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(id);
    if (it == ads_.end() || it->second.state != AdState::Showing) return;  // destroyed before it came up
    // Copied when the screen opens, so later setSettings calls do not alter an ad already up. In
    // the title, dump writes a number as "slot 7" but keeps the quotes around a string.
    options.countdownSeconds = settings_.countdownSeconds;
    options.skipAfterSeconds = settings_.skipAfterSeconds;
    const auto& request = it->second.request;
    if (request.is_object() && request.contains("space_id")) options.title += "\nslot " + request["space_id"].dump();
  }
  // The screen may outlive the bridge (scene teardown order), so it holds the bridge weakly.
  std::weak_ptr<TapAdBridge> weak = weak_from_this();
  AdScreenCallbacks callbacks;
  callbacks.clicked = [weak, id] {
    if (auto self = weak.lock()) self->emit(id, "click");
  };
  callbacks.finished = [weak, id] {
    if (auto self = weak.lock()) self->onScreenFinished(id);
  };
  callbacks.skipped = [weak, id] {
    if (auto self = weak.lock()) self->onScreenGone(id, true);
  };
  callbacks.closed = [weak, id] {
    if (auto self = weak.lock()) self->onScreenGone(id, false);
  };
  // Opened with the mutex released, as the screen's callbacks and emit lock it themselves.
  screens_[id] = Ref<AdScreen>(AdScreen::open(options, std::move(callbacks)));
  emit(id, "show");
}

// The countdown has run out but the screen is still up, so the state stays Showing until
// onScreenGone.
void TapAdBridge::onScreenFinished(const std::string& id) {
  bool rewarded = false;
  {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(id);
    rewarded = it != ads_.end() && it->second.type == AdType::RewardVideo;
  }
  if (rewarded) emit(id, "reward", true);
}

// The screen entry goes even when the ad has been destroyed. The ad itself stays in the map as
// Closed, because the events posted below still read its type and request from there.
void TapAdBridge::onScreenGone(const std::string& id, bool skipped) {
  screens_.erase(id);
  bool rewardVideo = false;
  {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    it->second.state = AdState::Closed;
    rewardVideo = it->second.type == AdType::RewardVideo;
  }
  // These posts get rising order numbers, so the worker sends them in the order written here.
  if (skipped) emit(id, "skip");
  // A rewarded video left early still reports its outcome, as a refused reward.
  if (skipped && rewardVideo) emit(id, "reward", false);
  emit(id, "close");
}

// With several screens the first in text order of the handles wins: "tapad-10" comes before
// "tapad-2".
AdScreen* TapAdBridge::currentScreen() const {
  for (const auto& [id, screen] : screens_)
    if (auto* s = screen.get()) return s;
  return nullptr;
}

// --- Events (sent from the SDK thread) ---

void TapAdBridge::emit(const std::string& id, std::string eventName, bool rewardVerify) {
  postWorker(0, [this, id, eventName = std::move(eventName), rewardVerify] {
    // Built under the lock because it reads the ad's request, then sent after the lock is
    // released, so a receiver can call the bridge again.
    nlohmann::json payload;
    {
      std::lock_guard lock(mutex_);
      auto it = ads_.find(id);
      if (it == ads_.end()) return;  // destroyed: the ad says nothing more
      const auto& request = it->second.request;
      auto text = [&](const char* key) {
        return request.is_object() && request.contains(key) && request[key].is_string() ? request[key].get<std::string>()
                                                                                         : std::string();
      };
      // Only a JSON integer counts: 5 gives 5, while "5" or 5.5 gives 0.
      const int amount = request.is_object() && request.contains("reward_amount") && request["reward_amount"].is_number_integer()
                             ? request["reward_amount"].get<int>()
                             : 0;
      payload = {{"handle", id},
                 {"eventName", eventName},
                 {"adType", typeName(it->second.type)},
                 {"data",
                  {{"rewardVerify", rewardVerify},
                   {"rewardAmount", amount},
                   {"rewardName", text("reward_name")},
                   {"code", 0},
                   {"message", ""}}}};
    }
    if (!platform_.sendMessage(kReceiverObject, kReceiverMethod, payload.dump()))
      log::warning(std::string(kTag) + "nothing receives ad events; dropped " + eventName + " of " + id);
  });
}

// --- Threads ---

double TapAdBridge::now() const { return clock_->monotonicSeconds(); }

// Must be called without the mutex held. A negative delay counts as none, and after shutdown the
// task is dropped.
void TapAdBridge::postWorker(double delaySeconds, std::function<void()> run) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    workerTasks_.push_back({now() + std::max(0.0, delaySeconds), ++nextOrder_, std::move(run)});
  }
  wake_.notify_all();
}

// Holds the mutex except while waiting or running a task. Tasks still queued when stopping_ is set
// are not run.
void TapAdBridge::workerLoop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (workerTasks_.empty()) {
      wake_.wait(lock, [this] { return stopping_ || !workerTasks_.empty(); });
      continue;
    }
    // Earliest due first; equal times in the order posted, so one ad's events keep their order.
    auto next = std::min_element(workerTasks_.begin(), workerTasks_.end(), [](const Task& a, const Task& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (next->due > now()) {
      // Starts over after the wait instead of reusing `next`: the lock was released, so a new task
      // may have moved the vector's storage or be due earlier.
      wake_.wait_for(lock, kClockPoll);
      continue;
    }
    // Taken out and erased before unlocking, since a post from another thread could invalidate
    // `next`. The task runs unlocked because it locks the mutex itself.
    auto run = std::move(next->run);
    workerTasks_.erase(next);
    lock.unlock();
    run();
    lock.lock();
  }
}

// The hook holds the bridge weakly, so the engine does not keep it alive and frames after its end
// do nothing.
void TapAdBridge::attachToEngine(Engine& engine) {
  {
    std::lock_guard lock(mutex_);
    attached_ = true;
  }
  engine.addFrameStartHook([weak = weak_from_this()](const TimeState&) {
    if (auto self = weak.lock()) self->pumpMainThread();
  });
}

void TapAdBridge::postMain(std::function<void()> run) {
  std::lock_guard lock(mutex_);
  mainTasks_.push_back(std::move(run));
}

// Swapping the list out lets tasks run without the lock; whatever they post waits for the next
// frame.
void TapAdBridge::pumpMainThread() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(mutex_);
    tasks.swap(mainTasks_);
  }
  for (auto& task : tasks) task();
}

// The cast also gives false when a class of another type is registered under that name.
bool attachTapAdBridge(Platform& platform, Engine& engine) {
  auto bridge = std::dynamic_pointer_cast<TapAdBridge>(platform.findClass(TapAdBridge::kJavaName));
  if (!bridge) return false;
  bridge->attachToEngine(engine);
  return true;
}

}  // namespace qm::platform
