#pragma once
// The bookkeeping of one Android wake lock: reference counting, time limits, and the under-locked error,
// shared by the hosts. Times are seconds on any steady clock. Not locked: the owner serialises calls.
#include <optional>
#include <string>
#include <vector>

namespace qm::platform {

// Whether the low bits of `levelAndFlags` name a wake-lock level Android knows.
bool isValidWakeLockLevel(int levelAndFlags);
// Throws IllegalArgumentException as PowerManager.newWakeLock does for a bad level or an empty tag.
void checkNewWakeLock(int levelAndFlags, const std::string& tag);

class WakeLockState {
 public:
  // A time limit releases this one acquisition when it runs out.
  void acquire(std::optional<double> timeoutSeconds, double now);
  // Throws RuntimeException "WakeLock under-locked <tag>" when a reference-counted lock has no
  // acquisition left to release.
  void release(double now, const std::string& tag);
  bool isHeld(double now);
  void setReferenceCounted(bool value) { refCounted_ = value; }

 private:
  void expire(double now);
  void dropOne();

  bool refCounted_ = true;
  bool held_ = false;
  int internal_ = 0;  // acquisitions not yet released, by the caller or by a time limit
  int external_ = 0;  // acquisitions not yet released by the caller
  std::vector<double> pendingTimeouts_;
};

}  // namespace qm::platform
