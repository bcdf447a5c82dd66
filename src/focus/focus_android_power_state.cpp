/*
 * Combines three Android queries (screen, window focus, process importance) to decide whether the
 * user left the app or only the screen went dark. Each query catches its own exceptions and
 * answers with a fallback, so the combining methods handle no errors. The focus fallback is only
 * as fresh as the last NotifyApplicationFocus call.
 */
#include "focus/focus_android_power_state.h"

#include <exception>
#include <string>

#include "engine/log.h"
#include "platform/platform.h"

namespace qm {
namespace {

void logFirstFailure(const char* query, const std::exception& e) {
  if (FocusAndroidPowerState::s_loggedImportanceFailure) return;
  FocusAndroidPowerState::s_loggedImportanceFailure = true;
  log::warning(std::string("[FocusAndroidPowerState] ") + query + ": " + e.what());
}

}  // namespace

bool FocusAndroidPowerState::IsScreenInteractive() {
  try {
    auto activity = platform::current().currentActivity();
    if (!activity) return true;
    auto power = activity->getSystemService<platform::PowerManager>();
    if (!power) return true;
    return power->isInteractive();
  } catch (const std::exception& e) {
    logFirstFailure("isInteractive", e);
    return true;
  }
}

bool FocusAndroidPowerState::HasActivityWindowFocus() {
  try {
    auto activity = platform::current().currentActivity();
    if (!activity) return s_applicationHasFocus;
    return activity->hasWindowFocus();
  } catch (const std::exception&) {
    return s_applicationHasFocus;
  }
}

bool FocusAndroidPowerState::TryGetProcessImportance(int32_t& importance) {
  try {
    auto activity = platform::current().currentActivity();
    if (!activity) return false;
    auto manager = activity->getSystemService<platform::ActivityManager>();
    if (!manager) return false;
    const int32_t myPid = platform::Process::myPid();
    const auto processes = manager->getRunningAppProcesses();
    if (!processes) return false;
    for (const auto& process : *processes) {
      if (process.pid != myPid) continue;
      // Written only on a match, so the caller's variable is untouched whenever the answer is
      // false.
      importance = process.importance;
      return true;
    }
    return false;
  } catch (const std::exception& e) {
    logFirstFailure("getRunningAppProcesses", e);
    return false;
  }
}

bool FocusAndroidPowerState::IsAppInUserBackground() {
  // A dark screen is never "left": the user may only have pressed the power button.
  if (!IsScreenInteractive()) return false;
  // Lost window focus decides alone; the process list is read only while the window still has
  // focus.
  if (!HasActivityWindowFocus()) return true;
  int32_t importance = 0;
  // An unknown importance counts as not in the background. A known 400 gives true, 399 false.
  return TryGetProcessImportance(importance) && importance >= ImportanceBackground;
}

// For a dark screen the first test already passes, so the second decides. A failed screen query
// reads as lit and gives false.
bool FocusAndroidPowerState::IsPauseFromScreenOffOnly() { return !IsAppInUserBackground() && !IsScreenInteractive(); }

void FocusAndroidPowerState::NotifyApplicationFocus(bool hasFocus) { s_applicationHasFocus = hasFocus; }

void FocusAndroidPowerState::ResetForTesting() {
  s_loggedImportanceFailure = false;
  s_applicationHasFocus = true;
}

}  // namespace qm
