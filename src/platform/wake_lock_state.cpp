/*
 * Works out whether a wake lock is held from acquisitions, releases and time limits. No timer
 * runs: acquire, release and isHeld first call expire(now), which applies the limits that have run
 * out, so the times passed must come from one clock.
 */
#include "platform/wake_lock_state.h"

#include <algorithm>

#include "platform/java.h"

namespace qm::platform {

bool isValidWakeLockLevel(int levelAndFlags) {
  // The low 16 bits hold the level and the rest are flags, so 0x10000001 counts as level 0x1.
  switch (levelAndFlags & 0x0000ffff) {
    case 0x1:    // PARTIAL_WAKE_LOCK
    case 0x6:    // SCREEN_DIM_WAKE_LOCK
    case 0xa:    // SCREEN_BRIGHT_WAKE_LOCK
    case 0x1a:   // FULL_WAKE_LOCK
    case 0x20:   // PROXIMITY_SCREEN_OFF_WAKE_LOCK
    case 0x40:   // DOZE_WAKE_LOCK
    case 0x80:   // DRAW_WAKE_LOCK
      return true;
    default:
      return false;
  }
}

void checkNewWakeLock(int levelAndFlags, const std::string& tag) {
  if (!isValidWakeLockLevel(levelAndFlags)) {
    throw JavaException("java.lang.IllegalArgumentException", "Must specify a valid wake lock level.");
  }
  if (tag.empty()) throw JavaException("java.lang.IllegalArgumentException", "The tag must not be null.");
}

void WakeLockState::acquire(std::optional<double> timeoutSeconds, double now) {
  expire(now);
  ++internal_;
  ++external_;
  if (!refCounted_ || internal_ == 1) {
    pendingTimeouts_.clear();
    held_ = true;
  }
  if (timeoutSeconds) pendingTimeouts_.push_back(now + std::max(0.0, *timeoutSeconds));
}

void WakeLockState::dropOne() {
  if (!refCounted_ || --internal_ <= 0) {
    internal_ = 0;
    // Leftover limits go with the last hold, or an old one could end a later acquisition: after
    // acquire for 10 s at 0, release at 4 and acquire without limit at 5, the lock is still held
    // at 10.
    pendingTimeouts_.clear();
    held_ = false;
  }
}

void WakeLockState::release(double now, const std::string& tag) {
  expire(now);
  // A limit that ran out lowers internal_ but not external_, so the caller's own late release
  // still passes.
  if (refCounted_ && external_ <= 0) throw JavaException("java.lang.RuntimeException", "WakeLock under-locked " + tag);
  external_ = std::max(0, external_ - 1);
  if (!refCounted_) external_ = 0;
  dropOne();
}

bool WakeLockState::isHeld(double now) {
  expire(now);
  return held_;
}

void WakeLockState::expire(double now) {
  std::sort(pendingTimeouts_.begin(), pendingTimeouts_.end());
  while (!pendingTimeouts_.empty() && pendingTimeouts_.front() <= now) {
    pendingTimeouts_.erase(pendingTimeouts_.begin());
    dropOne();
  }
}

}  // namespace qm::platform
