#pragma once
// The partial wake lock "Focus:BGM" that keeps the processor running for the focus song and the end alarm
// while the screen is dark. One lock object at most, not reference counted, acquired without a time limit:
// acquiring again while it is held changes nothing and one release always lets it go. Failures are logged
// and leave no lock behind. Main thread only.
#include <memory>

#include "platform/android.h"

namespace qm {

class FocusAndroidAudioWakeLock {
 public:
  static constexpr const char* kTag = "Focus:BGM";

  static void AcquirePartialForFocusAudio();
  // Releases a held lock; the lock object is forgotten in every case.
  static void Release();

  // The Android wake-lock object, or none.
  inline static std::shared_ptr<platform::WakeLock> _wakeLock;
};

}  // namespace qm
