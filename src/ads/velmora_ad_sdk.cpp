/*
 * Moves work from any thread to the main one and runs the start of the SDK over a lazily created
 * bridge. CaptureMainThreadContext has to come first, because until then no thread counts as main
 * and actions only pile up in the queue. After it, an action runs inline on the main thread, goes
 * to the host's dispatcher from elsewhere, or, without a dispatcher, waits for the pump. One
 * process-wide state holds all of this: the lock covers the queue and the dispatcher, while the
 * bridge and the pump belong to the main thread.
 */
#include "ads/velmora_ad_sdk.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "ads/velmora_ad_manager.h"
#include "ads/velmora_main_thread_pump.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/main_thread_wake.h"
#include "engine/object.h"

namespace qm::ads {
namespace {

struct SdkState {
  std::atomic<bool> initialized{false};
  std::atomic<bool> captured{false};
  std::atomic<std::thread::id> mainThread{};
  // The pending-action queue's lock: held while actions are added or moved out, never while one runs.
  std::mutex queueMutex;
  std::vector<std::function<void()>> queue;
  // Also guarded by queueMutex, since any thread may copy it while dispatching.
  VelmoraDispatchContext context;
  // Main thread only.
  std::weak_ptr<Component> pump;
  std::shared_ptr<IVelmoraPlatformBridge> bridge;
};

SdkState& state() {
  static SdkState s;
  return s;
}

// Contains a failing action, so one that throws neither stops the rest of the queue nor unwinds
// into the host's dispatcher.
void runGuarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    log::error(std::string("[Velmora] Main thread action failed: ") + e.what());
  } catch (...) {
    log::error("[Velmora] Main thread action failed: unknown exception");
  }
}

}  // namespace

void VelmoraAdSdk::CaptureMainThreadContext(VelmoraDispatchContext context) {
  auto& s = state();
  // The id is stored before the flag, so a thread that sees captured as true also sees the right
  // id.
  s.mainThread = std::this_thread::get_id();
  s.captured = true;
  {
    std::lock_guard lock(s.queueMutex);
    s.context = std::move(context);
  }
  // Actions queued from other threads need a pump; it can only be made here, on the main thread, so each
  // frame makes sure there is one while work waits.
  if (Engine* engine = Engine::current()) {
    engine->addFrameStartHook([](const TimeState&) {
      if (IsMainThread() && QueuedActionCount() > 0) EnsurePump();
    });
  }
  EnsurePump();
}

bool VelmoraAdSdk::IsMainThread() {
  auto& s = state();
  return s.captured && s.mainThread.load() == std::this_thread::get_id();
}

void VelmoraAdSdk::DispatchToMainThread(std::function<void()> action) {
  if (!action) return;
  if (IsMainThread()) {
    // Runs inline and unguarded: an exception here reaches the caller, unlike on the posted and
    // queued paths.
    action();
    return;
  }
  auto& s = state();
  VelmoraDispatchContext context;
  {
    std::lock_guard lock(s.queueMutex);
    // Only a copy is taken under the lock and the dispatcher is called outside it, so one that
    // calls back into this class cannot deadlock.
    context = s.context;
    if (!context) s.queue.push_back(std::move(action));
  }
  if (context) {
    // The action is still intact here, because the queue took it only when there was no
    // dispatcher.
    context([action = std::move(action)] { runGuarded(action); });
    return;
  }
  EnsurePump();
  wakeMainThread();  // the pump runs with the next frame, which may be waiting for input
}

void VelmoraAdSdk::EnsurePump() {
  auto& s = state();
  if (!IsMainThread()) {
    // The frame-start check makes the pump when no dispatcher can.
    VelmoraDispatchContext context;
    {
      std::lock_guard lock(s.queueMutex);
      context = s.context;
    }
    if (context) context([] { EnsurePump(); });
    return;
  }
  // An expired pointer means that no pump was made yet or that the last one is gone. Without a
  // current engine nothing is made, and a later call tries again.
  if (!s.pump.expired() || !Engine::current()) return;
  GameObject* object = GameObject::create(MainThreadPump::kObjectName);
  object->dontDestroyOnLoad();
  auto* pump = object->addComponent<MainThreadPump>();
  s.pump = pump->weak_from_this();
}

void VelmoraAdSdk::ForgetPump(const void* pump) {
  auto& s = state();
  // Clears the record only when it is the given pump or already dead, so a late call from an old
  // pump leaves a newer one registered.
  if (auto current = s.pump.lock(); !current || current.get() == pump) s.pump.reset();
}

void VelmoraAdSdk::RunQueuedActions() {
  auto& s = state();
  std::vector<std::function<void()>> run;
  {
    std::lock_guard lock(s.queueMutex);
    // Swapped out under the lock and run without it, so an action may use the queue again without
    // deadlocking. Actions that other threads add meanwhile wait for the next call.
    run.swap(s.queue);
  }
  for (auto& action : run) runGuarded(action);
}

std::size_t VelmoraAdSdk::QueuedActionCount() {
  auto& s = state();
  std::lock_guard lock(s.queueMutex);
  return s.queue.size();
}

std::shared_ptr<IVelmoraPlatformBridge> VelmoraAdSdk::GetBridge() {
  auto& s = state();
  if (!s.bridge) s.bridge = VelmoraPlatformBridgeFactory::Create();
  return s.bridge;
}

bool VelmoraAdSdk::IsInitialized() { return state().initialized; }

void VelmoraAdSdk::Init(const std::optional<VelmoraAdConfig>& config, std::function<void(VelmoraInitResult)> onSuccess,
                        std::function<void(VelmoraError)> onFailure) {
  auto& s = state();
  // A repeat call after a good start reports success without touching the stored configuration or
  // the bridge, even when its own config is different or null.
  if (s.initialized) {
    log::info("[Velmora] Initialize called, but SDK is already initialized.");
    DispatchToMainThread([onSuccess] {
      if (onSuccess) onSuccess(VelmoraInitResult::AlreadyInitialized());
    });
    return;
  }
  if (!config) {
    // Drops whatever configuration an earlier attempt left, so CurrentConfig does not go on
    // reporting it.
    VelmoraAdManager::Clear();
    VelmoraError error("invalid_config", "VelmoraAdConfig cannot be null");
    log::error("[Velmora] " + error.ToString());
    DispatchToMainThread([onFailure, error] {
      if (onFailure) onFailure(error);
    });
    return;
  }
  // Recorded before the bridge starts, so it stays readable through CurrentConfig even if the
  // start fails.
  VelmoraAdManager::ApplyConfig(*config);
  const VelmoraPlatformInitOptions options = config->ToPlatformOptions();
  log::info("[Velmora] Initializing with " + options.ToString());
  GetBridge()->Initialize(
      options,
      [onSuccess](std::optional<VelmoraInitResult> result) {
        DispatchToMainThread([onSuccess, result] {
          // The flag is updated before the callback runs, so IsInitialized gives the new answer
          // from inside it.
          state().initialized = result && result->Success;
          if (onSuccess) onSuccess(result.value_or(VelmoraInitResult::Ok("bridge_returned_null")));
        });
      },
      [onFailure](std::optional<VelmoraError> error) {
        DispatchToMainThread([onFailure, error] {
          state().initialized = false;
          if (onFailure) onFailure(error.value_or(VelmoraError("bridge_error", "Initialization failed")));
        });
      });
}

void VelmoraAdSdk::RequestPermissionIfNecessary() { GetBridge()->RequestPermissionIfNeeded(); }
void VelmoraAdSdk::RequestPermissionIfNeeded() { RequestPermissionIfNecessary(); }

std::string VelmoraAdSdk::GetVersion() {
  auto bridge = GetBridge();
  std::string version = bridge ? bridge->GetSdkVersion() : std::string();
  return version.empty() ? "unknown" : version;
}
std::string VelmoraAdSdk::GetSdkVersion() { return GetVersion(); }

void VelmoraAdSdk::ResetForTesting() {
  auto& s = state();
  s.initialized = false;
  // Until the next capture no thread counts as main, so even actions from the old main thread are
  // queued.
  s.captured = false;
  s.mainThread = std::thread::id();
  {
    std::lock_guard lock(s.queueMutex);
    s.queue.clear();
    s.context = nullptr;
  }
  s.pump.reset();
  s.bridge.reset();
}

}  // namespace qm::ads
