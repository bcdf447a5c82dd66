#include "focus/focus_android_audio_wake_lock.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/log.h"
#include "platform/platform.h"

namespace qm {

namespace {

std::string messageOf(const std::exception& e) {
  if (const auto* java = dynamic_cast<const platform::JavaException*>(&e)) return java->message();
  return e.what();
}

}  // namespace

void FocusAndroidAudioWakeLock::AcquirePartialForFocusAudio() {
  try {
    if (_wakeLock && _wakeLock->isHeld()) return;
    Release();  // an old object that is no longer held
    auto activity = platform::current().currentActivity();
    if (!activity) return;
    auto power = activity->getSystemService<platform::PowerManager>();
    if (!power) return;
    // Kept only once it holds: a lock that failed half-way is not one the next acquire would trust.
    std::shared_ptr<platform::WakeLock> lock = power->newWakeLock(platform::PowerManager::PARTIAL_WAKE_LOCK, kTag);
    lock->setReferenceCounted(false);
    lock->acquire();
    _wakeLock = std::move(lock);
  } catch (const std::exception& e) {
    log::warning("[FocusAndroidAudioWakeLock] Acquire failed: " + messageOf(e));
  }
}

void FocusAndroidAudioWakeLock::Release() {
  std::shared_ptr<platform::WakeLock> lock = std::exchange(_wakeLock, nullptr);
  if (!lock) return;
  try {
    if (lock->isHeld()) lock->release();
  } catch (const std::exception& e) {
    log::warning("[FocusAndroidAudioWakeLock] Release failed: " + messageOf(e));
  }
}

}  // namespace qm
