#pragma once
// Extra keep-awake diagnostics for chasing a screen that went dark during a period: written only while
// Enabled is on, which nothing in the app does (a developer turns it on in a debug build or a test). The
// lines carry the same "[FocusAlwaysOn] " prefix as the keep-awake log.
#include <atomic>
#include <string>

namespace qm {

class FocusAlwaysOnDebug {
 public:
  static constexpr const char* Tag = "FocusAlwaysOn";
  // Read on the Android UI thread too (the window-flag task warns from there).
  static inline std::atomic<bool> Enabled{false};

  static void Log(const std::string& message);
  static void Warn(const std::string& message);
  // "[FocusAlwaysOn] message", a line break and the call stack.
  static void LogWithStack(const std::string& message);

  // "SystemSetting(-2)", "NeverSleep(-1)", else "Seconds(<value>)".
  static std::string SleepTimeoutName(int value);
  // One line of the whole keep-awake state: the screen-sleep timeout, the hold's token and activity, the
  // latest focus period and whether a focus panel is open with its screen switch. Main thread only.
  static std::string Snapshot(const std::string& label);
};

}  // namespace qm
