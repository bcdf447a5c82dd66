/*
 * Asks Android to light the screen by posting one shared task to the UI thread. The activity is
 * looked up twice, once to post and once when the task runs, and a failure at either point ends in
 * a log warning.
 */
#include "focus/focus_screen_wake.h"

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/log.h"
#include "platform/platform.h"

namespace qm {
namespace {

// One task for every completion: it finds the activity of the moment when it runs.
const std::function<void()>& turnScreenOnTask() {
  static const std::function<void()> task = [] {
    try {
      auto activity = platform::current().currentActivity();
      // Thrown only to reach the catch below, so a missing activity is logged like any other
      // failure.
      if (!activity) throw std::runtime_error("no current activity");
      activity->getWindow().addFlags(FocusScreenWake::AndroidFlagTurnScreenOn |
                                     FocusScreenWake::AndroidFlagShowWhenLocked |
                                     FocusScreenWake::AndroidFlagDismissKeyguard);
    } catch (const std::exception& e) {
      log::warning(std::string("[FocusScreenWake] UI 线程亮屏失败: ") + e.what());
    }
  };
  return task;
}

}  // namespace

void FocusScreenWake::RequestTurnScreenOn() {
  try {
    auto activity = platform::current().currentActivity();
    if (!activity) throw std::runtime_error("no current activity");
    activity->runOnUiThread(turnScreenOnTask());
  } catch (const std::exception& e) {
    log::warning(std::string("[FocusScreenWake] Android 亮屏失败: ") + e.what());
  }
}

}  // namespace qm
