#include "engine/main_thread_wake.h"

#include <mutex>
#include <utility>

namespace qm {

namespace {
struct WakeHook {
  std::mutex mutex;  // held while the hook runs, so that clearing it waits for a wake under way
  std::function<void()> hook;
};
WakeHook& wakeHook() {
  static WakeHook w;
  return w;
}
}  // namespace

void wakeMainThread() {
  auto& w = wakeHook();
  std::lock_guard lock(w.mutex);
  if (w.hook) w.hook();
}

void setMainThreadWakeHook(std::function<void()> hook) {
  auto& w = wakeHook();
  std::lock_guard lock(w.mutex);
  w.hook = std::move(hook);
}

}  // namespace qm
