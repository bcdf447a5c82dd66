#pragma once
// The app's side of the makers' foreground media service, which plays the focus song's WAV copy and keeps
// the period's end alarm while the screen is dark. Every operation is one or a few static calls into the
// two Java classes; a failure is logged as a warning and goes no further, so no failure of the service
// stops a focus period or the app's own player. Main thread only; no call waits for the service's work.
#include <cstdint>
#include <optional>
#include <string>

#include "core/dotnet/date_time.h"

namespace qm {

class FocusMediaForegroundServiceAndroid {
 public:
  static constexpr const char* LauncherClassName = "com.larkwell.app.FocusServiceLauncher";
  static constexpr const char* ServiceClassName = "com.larkwell.app.FocusMediaPlaybackService";
  static constexpr const char* kPostNotificationsPermission = "android.permission.POST_NOTIFICATIONS";
  // Android 13 (API 33) is the first to ask the user before an app shows notifications.
  static constexpr int kFirstSdkAskingForNotifications = 33;
  static constexpr int kPostNotificationsRequestCode = 0x4642;

  // The foreground service, then (with a path) the song prepared.
  static void StartForFocusSleepMode(const std::optional<std::string>& wavAbsolutePath);
  static void StartForegroundOnly();
  // Nothing for an empty path.
  static void PrepareNativeBgm(const std::string& wavAbsolutePath);
  // None plays the song already prepared.
  static void PlayNativeBgmAtSeek(const std::optional<std::string>& wavAbsolutePath, std::int32_t seekMs);
  static void ParkNativeBgm();
  static void SetNativeBgmVolume(float linear0To1);
  static void PauseNativeBgm();
  static void ResumeNativeBgm();
  // `endUtc` is a UTC date and time; the service gets it as milliseconds since 1970-01-01 00:00 UTC.
  static void ScheduleFocusEndUtc(dotnet::DateTime endUtc);
  // Whether the end alarm fired since the last ask; false when the service cannot be asked.
  static bool ConsumeCompletionPending();
  static void CancelScheduledFocusEnd();
  // The end alarm, the native playback and the service, in that order; a service that refuses to be
  // force-stopped is asked to stop.
  static void ForceStopAll();
  static void StopIfRunning();
  // Asks for the notification permission that the foreground service's notification needs, where the
  // device asks for it and it is not granted; nothing waits for the answer.
  static void RequestPostNotificationsIfNeeded();

  // Milliseconds since 1970-01-01 00:00 UTC of a UTC date and time.
  static std::int64_t UnixMilliseconds(dotnet::DateTime utc);
};

}  // namespace qm
