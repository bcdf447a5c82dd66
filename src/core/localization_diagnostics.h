#pragma once
// Read-only diagnostics for "why are the texts not translated on this device": what the device says its
// language is, whether the translation table reached the app, and what the player record holds. Written
// to the app log, the system log (tag "LocDiag") and small report files in the private data folder.
// Nothing here changes any state, and nothing here throws.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/routine.h"

namespace qm {

class LocalizationDiagnostics {
 public:
  static constexpr std::string_view Tag = "[LocalizationDiag]";
  static constexpr std::string_view OutputFileName = "localization_diag_last.txt";
  static constexpr std::string_view BootMarkerFileName = "localization_diag_boot.txt";
  static constexpr std::string_view AndroidLogTag = "LocDiag";
  static constexpr std::size_t MaxCharsPerLogLine = 900;

  // What the snapshot names as the platform and the engine.
  static constexpr std::string_view PlatformName = "Linux desktop";
  static constexpr std::string_view EngineVersion = "Quillmere engine 1.0";

  // Writes `message` to the system log at info level, in pieces of at most MaxCharsPerLogLine
  // characters. An empty message writes nothing.
  static void TryAndroidSystemLog(std::string_view message);

  // Once, after the first scene has loaded: appends "<UTC time> AfterSceneLoad scene=<name>" to the boot
  // marker file, so a device that never gets further still shows that it started.
  static void OnAfterFirstSceneLoad(std::string_view sceneName);

  // Writes the report of the current localization state to OutputFileName (replacing it) and logs it line
  // by line as warnings, each piece also to the system log. `phase` names the point of the start-up.
  static void LogSnapshot(std::string_view phase);

  // When the translation table is empty, reads its file again through the URL loader and reports what the
  // loader got; the table itself is left alone. Ends at once when the table has rows.
  static Routine RunAndroidTranslateProbeWhenEmpty();
};

}  // namespace qm
