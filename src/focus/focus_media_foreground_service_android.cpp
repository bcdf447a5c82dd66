/*
 * Drives the Android service that plays the focus song and schedules the period's end, through
 * static Java calls. Starting, preparing, playing and parking go through the launcher class;
 * volume, pause, resume and the end schedule go straight to the service class. Every call runs
 * inside guarded, which logs a failure and swallows it, so callers carry on even when the service
 * does not respond as hoped.
 */
#include "focus/focus_media_foreground_service_android.h"

#include <exception>
#include <utility>

#include "engine/log.h"
#include "platform/platform.h"

namespace qm {

namespace {

using platform::JavaArgs;
using platform::JavaException;
using platform::JavaValue;
using Self = FocusMediaForegroundServiceAndroid;

constexpr const char* kTag = "[FocusMediaForeground] ";

// What a failure says of itself: the exception's class with its message, or the message alone.
enum class Wording { FullText, Message };

// Only a Java exception has two wordings; for any other the choice makes no difference and what()
// is used.
std::string describeFailure(const std::exception& e, Wording wording) {
  if (const auto* java = dynamic_cast<const JavaException*>(&e))
    return wording == Wording::FullText ? java->fullText() : java->message();
  return e.what();
}

// Runs one call into the service; a failure is logged as "<tag><what>: <failure>" and answered with none.
template <class Call>
std::optional<JavaValue> guarded(const char* what, Wording wording, Call&& call) {
  try {
    // A call that returns fills the optional even when its Java method has no result, so callers
    // can test the optional to learn whether the call threw.
    return call();
  } catch (const std::exception& e) {
    log::warning(std::string(kTag) + what + ": " + describeFailure(e, wording));
  } catch (...) {
    // Reached by thrown objects not derived from std::exception, so that these do not escape to
    // the caller either.
    log::warning(std::string(kTag) + what + ": unknown failure");
  }
  return std::nullopt;
}

JavaValue callLauncher(const char* method, const JavaArgs& args = {}) {
  return platform::callStatic(Self::LauncherClassName, method, args);
}

JavaValue callService(const char* method, const JavaArgs& args = {}) {
  return platform::callStatic(Self::ServiceClassName, method, args);
}

}  // namespace

std::int64_t FocusMediaForegroundServiceAndroid::UnixMilliseconds(dotnet::DateTime utc) {
  static const std::int64_t kEpochTicks = dotnet::DateTime::Of(1970, 1, 1).Ticks();
  const std::int64_t ticks = utc.Ticks() - kEpochTicks;
  // Whole milliseconds toward the past, so an end instant is never announced before it is reached.
  const std::int64_t ms = ticks / dotnet::kTicksPerMillisecond;
  // Division truncates toward zero, which for instants before 1970 would round up, so a negative
  // remainder takes one more off: -15000 ticks give -1 with remainder -5000, hence -2, while 15000
  // ticks give 1.
  return ticks % dotnet::kTicksPerMillisecond < 0 ? ms - 1 : ms;
}

void FocusMediaForegroundServiceAndroid::RequestPostNotificationsIfNeeded() {
  // Asking is a courtesy to the notification; the service starts whatever happens here.
  guarded("RequestPostNotificationsIfNeeded", Wording::FullText, [] {
    // Below this level there is no runtime permission to ask for. The early returns here count as
    // success and log nothing.
    if (platform::Build::VERSION::SDK_INT() < kFirstSdkAskingForNotifications) return JavaValue{};
    auto activity = platform::current().currentActivity();
    if (!activity) return JavaValue{};
    if (activity->checkSelfPermission(kPostNotificationsPermission) == platform::PackageManager::PERMISSION_GRANTED)
      return JavaValue{};
    // Android answers the request later; nothing here waits for it, so the service call that
    // follows may run before the user has decided.
    activity->requestPermissions({kPostNotificationsPermission}, kPostNotificationsRequestCode);
    return JavaValue{};
  });
}

void FocusMediaForegroundServiceAndroid::StartForFocusSleepMode(const std::optional<std::string>& wavAbsolutePath) {
  // Comes first and does not depend on the song: without a path the service is still started and
  // only the preparation is left out.
  StartForegroundOnly();
  if (wavAbsolutePath && !wavAbsolutePath->empty()) PrepareNativeBgm(*wavAbsolutePath);
}

void FocusMediaForegroundServiceAndroid::StartForegroundOnly() {
  RequestPostNotificationsIfNeeded();
  guarded("StartForegroundOnly", Wording::FullText, [] { return callLauncher("startForegroundOnly"); });
}

void FocusMediaForegroundServiceAndroid::PrepareNativeBgm(const std::string& wavAbsolutePath) {
  if (wavAbsolutePath.empty()) return;
  RequestPostNotificationsIfNeeded();
  guarded("Prepare", Wording::FullText, [&] { return callLauncher("prepare", {wavAbsolutePath}); });
}

void FocusMediaForegroundServiceAndroid::PlayNativeBgmAtSeek(const std::optional<std::string>& wavAbsolutePath,
                                                             std::int32_t seekMs) {
  // A missing path is sent as an empty string and the call is still made, unlike PrepareNativeBgm,
  // which returns early on an empty one.
  guarded("Play", Wording::FullText,
          [&] { return callLauncher("play", {wavAbsolutePath.value_or(std::string()), seekMs}); });
}

void FocusMediaForegroundServiceAndroid::ParkNativeBgm() {
  guarded("Park", Wording::FullText, [] { return callLauncher("park"); });
}

void FocusMediaForegroundServiceAndroid::SetNativeBgmVolume(float linear0To1) {
  // The volume is passed on as given; it is not clamped to 0..1 here.
  guarded("SetNativeBgmVolume", Wording::Message, [&] { return callService("setNativeBgmVolume", {linear0To1}); });
}

void FocusMediaForegroundServiceAndroid::PauseNativeBgm() {
  guarded("PauseNativeBgm", Wording::Message, [] { return callService("pauseNativeBgm"); });
}

void FocusMediaForegroundServiceAndroid::ResumeNativeBgm() {
  guarded("ResumeNativeBgm", Wording::Message, [] { return callService("resumeNativeBgm"); });
}

void FocusMediaForegroundServiceAndroid::ScheduleFocusEndUtc(dotnet::DateTime endUtc) {
  // The ticks are converted with no time-zone adjustment, so a local time passed here would move
  // the end by its UTC offset.
  const std::int64_t ms = UnixMilliseconds(endUtc);
  guarded("ScheduleFocusEnd", Wording::Message, [ms] { return callService("scheduleFocusEndUtc", {ms}); });
}

bool FocusMediaForegroundServiceAndroid::ConsumeCompletionPending() {
  // An answer that is not a boolean is a failure like any other: no pending completion.
  auto answer = guarded("ConsumeCompletionPending", Wording::Message,
                        [] { return JavaValue(platform::asBool(callService("consumeCompletionPending"))); });
  // A failed call leaves the optional empty and gives false. Otherwise the lambda has already made
  // the value a bool, which std::get needs.
  return answer && std::get<bool>(*answer);
}

void FocusMediaForegroundServiceAndroid::CancelScheduledFocusEnd() {
  guarded("CancelFocusEnd", Wording::Message, [] { return callService("cancelFocusEndSchedule"); });
}

void FocusMediaForegroundServiceAndroid::ForceStopAll() {
  // Each step is guarded on its own, so a failure to cancel or to stop playback does not keep the
  // later steps from running.
  CancelScheduledFocusEnd();
  guarded("forceStopPlayback", Wording::Message, [] { return callService("forceStopPlayback"); });
  // The plain stop is the fallback for a forceStop that threw. What forceStop returns is not
  // looked at, so even an answer of false counts as done.
  if (!guarded("forceStop", Wording::FullText, [] { return callLauncher("forceStop"); })) StopIfRunning();
}

void FocusMediaForegroundServiceAndroid::StopIfRunning() {
  guarded("Stop", Wording::FullText, [] { return callLauncher("stop"); });
}

}  // namespace qm
