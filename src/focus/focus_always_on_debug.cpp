/*
 * Writes diagnostic lines about the screen hold and describes its state as text. The three logging
 * methods do nothing while Enabled is off; SleepTimeoutName and Snapshot just build a string,
 * which the caller passes on.
 */
#include "focus/focus_always_on_debug.h"

#include "core/focus_flow.h"
#include "engine/call_stack.h"
#include "engine/device.h"
#include "engine/log.h"
#include "focus/focus_always_on_controller.h"
#include "focus/focus_always_on_log.h"
#include "ui/ui_mgr.h"

namespace qm {

void FocusAlwaysOnDebug::Log(const std::string& message) {
  if (Enabled) log::info(FocusAlwaysOnLog::kPrefix + message);
}

void FocusAlwaysOnDebug::Warn(const std::string& message) {
  if (Enabled) log::warning(FocusAlwaysOnLog::kPrefix + message);
}

void FocusAlwaysOnDebug::LogWithStack(const std::string& message) {
  // Leaving here also spares the cost of collecting the call stack.
  if (!Enabled) return;
  log::info(FocusAlwaysOnLog::Format("[{0}] {1}\n{2}", {std::string(Tag), message, callStack(1)}));
}

std::string FocusAlwaysOnDebug::SleepTimeoutName(int value) {
  // The two named settings are tested first, so just the remaining values read as seconds: 30
  // gives "Seconds(30)".
  if (value == SleepTimeout::SystemSetting) return "SystemSetting(-2)";
  if (value == SleepTimeout::NeverSleep) return "NeverSleep(-1)";
  return FocusAlwaysOnLog::Format("Seconds({0})", {value});
}

std::string FocusAlwaysOnDebug::Snapshot(const std::string& label) {
  FocusFlow* panel = UIMgr::GetInstance().GetPanel<FocusFlow>(FocusFlow::kPanelName);
  std::string text = label;
  text += " | sleepTimeout=";
  text += SleepTimeoutName(Device::get().sleepTimeout());
  text += " ";
  // A token of 0 goes with an inactive controller, since tokens start at 1.
  text += FocusAlwaysOnLog::Format("controllerToken={0} ", {FocusAlwaysOnController::CurrentSessionToken()});
  text += FocusAlwaysOnLog::Format("controllerActive={0} ", {FocusAlwaysOnController::IsSessionActive()});
  text += FocusAlwaysOnLog::Format("focusSessionId={0} ", {FocusFlow::LatestFocusSessionId()});
  text += "panel=";
  text += panel ? "yes" : "no";
  text += " allowScreenSleep=";
  // This setting belongs to the panel object, unlike the static period number above, so without a
  // panel there is none to show.
  text += panel ? FocusAlwaysOnLog::Format("{0}", {panel->AllowScreenSleepDuringFocus()}) : std::string("n/a");
  return text;
}

}  // namespace qm
