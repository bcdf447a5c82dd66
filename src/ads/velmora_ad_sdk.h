#pragma once
// The advertising facade's entry: one start of the SDK, its version and permissions, and the hand-over of
// everything the SDK answers on its own threads to the engine's main thread.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/velmora_ad_config.h"
#include "ads/velmora_platform_bridge.h"
#include "ads/velmora_results.h"

namespace qm::ads {

// Posts an action to the main thread's own dispatcher, when the host has one.
using VelmoraDispatchContext = std::function<void(std::function<void()>)>;

class VelmoraAdSdk {
 public:
  // Run once on the main thread at start-up, with the current engine up: remembers the thread, the host's
  // dispatcher (none: actions from other threads wait in a queue emptied each frame) and makes the pump.
  static void CaptureMainThreadContext(VelmoraDispatchContext context = {});
  static bool IsMainThread();
  // Runs `action` at once on the main thread; from another thread posts it to the dispatcher or queues it
  // for the pump. Safe from any thread.
  static void DispatchToMainThread(std::function<void()> action);

  // Exactly one callback follows, on the main thread.
  static void Init(const std::optional<VelmoraAdConfig>& config, std::function<void(VelmoraInitResult)> onSuccess,
                   std::function<void(VelmoraError)> onFailure);
  static bool IsInitialized();

  static void RequestPermissionIfNecessary();
  [[deprecated("use RequestPermissionIfNecessary")]] static void RequestPermissionIfNeeded();
  // The SDK's version, or "unknown".
  static std::string GetVersion();
  [[deprecated("use GetVersion")]] static std::string GetSdkVersion();
  static std::shared_ptr<IVelmoraPlatformBridge> GetBridge();

  // The pump's per-frame step: runs every queued action in order; one that throws is logged.
  static void RunQueuedActions();
  static std::size_t QueuedActionCount();

  // Forgets the start, the bridge, the main thread and the queue.
  static void ResetForTesting();

 private:
  friend class MainThreadPump;
  static void EnsurePump();
  static void ForgetPump(const void* pump);
};

}  // namespace qm::ads
