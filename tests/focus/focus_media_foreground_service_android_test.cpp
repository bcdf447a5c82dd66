// The calls into the makers' media service as the recording fake sees them: what each operation sends, the
// Java types of its arguments, the notification permission, and a failure of any call, which is one warning
// and nothing more.
#include "focus/focus_media_foreground_service_android.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "focus/focus_media_bridge_support.h"

namespace qm::test {
namespace {

using Bridge = FocusMediaForegroundServiceAndroid;
using Strings = std::vector<std::string>;

// Checks each operation of the media bridge against the recording fake: one table runs every
// operation undisturbed, another makes one named call throw, and single tests cover argument
// types, time conversion, absent classes and the notification permission. A case holds a lambda to
// run and the exact calls expected, which mediaCalls() reads back in order with the class names
// shortened to Launcher and Service. Bridge failures never reach the caller as exceptions here;
// they show up in warnings(). The helper below builds the UTC instants used for the end of a
// period.
dotnet::DateTime utc(int y, int mo, int d, int h, int mi, int s = 0) { return dotnet::DateTime::Of(y, mo, d, h, mi, s); }

struct CallCase {
  const char* name;
  std::function<void()> run;
  // Compared as a whole list, so an extra, missing or reordered call fails; an empty list means
  // that nothing may be sent.
  Strings calls;
};

class FocusMediaBridgeCalls : public FocusMediaTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(FocusMediaBridgeCalls, SendsExactlyTheseCallsInThisOrder) {
  GetParam().run();
  EXPECT_EQ(mediaCalls(), GetParam().calls);
  // A warning here would mean that the bridge swallowed a failure, which the call list alone would
  // not reveal.
  EXPECT_EQ(warnings(), Strings{});
}

// A missing and an empty path both make StartForFocusSleepMode leave out prepare, while
// PlayNativeBgmAtSeek still calls play without a path and sends an empty string. ForceStopAll
// cancels the schedule first, then stops playback, then the service. The schedule value is
// 2026-01-05 09:30 UTC: 1767605400 seconds since 1970, times 1000.
INSTANTIATE_TEST_SUITE_P(
    Operations, FocusMediaBridgeCalls,
    ::testing::Values(
        CallCase{"StartWithWav", [] { Bridge::StartForFocusSleepMode("/data/focus_bgm_cache/a.wav"); },
                 {"Launcher.startForegroundOnly()", "Launcher.prepare(/data/focus_bgm_cache/a.wav)"}},
        CallCase{"StartWithoutWav", [] { Bridge::StartForFocusSleepMode(std::nullopt); },
                 {"Launcher.startForegroundOnly()"}},
        CallCase{"StartWithEmptyWav", [] { Bridge::StartForFocusSleepMode(""); }, {"Launcher.startForegroundOnly()"}},
        CallCase{"PrepareEmpty", [] { Bridge::PrepareNativeBgm(""); }, {}},
        CallCase{"PlayAtSeek", [] { Bridge::PlayNativeBgmAtSeek("/w/a.wav", 90500); }, {"Launcher.play(/w/a.wav, 90500)"}},
        CallCase{"PlayPrepared", [] { Bridge::PlayNativeBgmAtSeek(std::nullopt, 0); }, {"Launcher.play(, 0)"}},
        CallCase{"Park", [] { Bridge::ParkNativeBgm(); }, {"Launcher.park()"}},
        CallCase{"Volume", [] { Bridge::SetNativeBgmVolume(0.25f); }, {"Service.setNativeBgmVolume(0.25)"}},
        CallCase{"Pause", [] { Bridge::PauseNativeBgm(); }, {"Service.pauseNativeBgm()"}},
        CallCase{"Resume", [] { Bridge::ResumeNativeBgm(); }, {"Service.resumeNativeBgm()"}},
        CallCase{"Schedule", [] { Bridge::ScheduleFocusEndUtc(utc(2026, 1, 5, 9, 30)); },
                 {"Service.scheduleFocusEndUtc(1767605400000)"}},
        CallCase{"Consume", [] { EXPECT_FALSE(Bridge::ConsumeCompletionPending()); },
                 {"Service.consumeCompletionPending()"}},
        CallCase{"Cancel", [] { Bridge::CancelScheduledFocusEnd(); }, {"Service.cancelFocusEndSchedule()"}},
        CallCase{"ForceStopAll", [] { Bridge::ForceStopAll(); },
                 {"Service.cancelFocusEndSchedule()", "Service.forceStopPlayback()", "Launcher.forceStop()"}},
        CallCase{"Stop", [] { Bridge::StopIfRunning(); }, {"Launcher.stop()"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FocusMediaTest, ArgumentsCarryTheJavaTypesOfTheMethods) {
  // A JNI call is found by its signature: play(String, int), setNativeBgmVolume(float), scheduleFocusEndUtc(long).
  std::vector<std::string> kinds;
  // Wraps a check of the argument list into a handler that notes "ok" or "wrong" under the
  // method's name. kinds is captured by reference, so it has to outlive the handlers' use; check
  // is copied into each handler.
  auto record = [&kinds](const char* method, auto check) {
    return [&kinds, method, check](const platform::JavaArgs& args) {
      kinds.push_back(std::string(method) + (check(args) ? " ok" : " wrong"));
      return platform::JavaValue{};
    };
  };
  // The seek position must be a 32-bit value: a 64-bit one holds the same number but would match a
  // Java long, not an int.
  launcher->setHandler("play", record("play", [](const platform::JavaArgs& a) {
    return a.size() == 2 && std::holds_alternative<std::string>(a[0]) && std::holds_alternative<std::int32_t>(a[1]);
  }));
  service->setHandler("setNativeBgmVolume", record("volume", [](const platform::JavaArgs& a) {
    return a.size() == 1 && std::holds_alternative<float>(a[0]);
  }));
  // The end instant needs 64 bits, because milliseconds since 1970 are far beyond the 32-bit
  // range.
  service->setHandler("scheduleFocusEndUtc", record("schedule", [](const platform::JavaArgs& a) {
    return a.size() == 1 && std::holds_alternative<std::int64_t>(a[0]);
  }));
  Bridge::PlayNativeBgmAtSeek("/w/a.wav", 1);
  Bridge::SetNativeBgmVolume(1.0f);
  Bridge::ScheduleFocusEndUtc(utc(2026, 1, 5, 9, 30));
  // The entries come in the order of the three calls, and a call that never reached its handler
  // would leave the list short.
  EXPECT_EQ(kinds, (Strings{"play ok", "volume ok", "schedule ok"}));
}

TEST_F(FocusMediaTest, TheEndInstantIsSentInWholeMillisecondsSinceTheUnixEpoch) {
  struct Case {
    dotnet::DateTime at;
    std::int64_t ms;
  };
  // A tick is 100 ns, so 10,000 ticks make a millisecond. 12,345,678 ticks are 1234.5678 ms, sent
  // as 1234. In the last row one second before the epoch plus 5,000,001 ticks is -499.9999 ms;
  // plain integer division would give -499, rounding down gives -500.
  const Case cases[] = {
      {utc(1970, 1, 1, 0, 0), 0},
      {utc(2026, 1, 5, 9, 30).AddTicks(12'345'678), 1767605401234},  // 1.2345678 s later: cut, never rounded up
      {utc(1969, 12, 31, 23, 59, 59).AddTicks(5'000'000), -500},
      {utc(1969, 12, 31, 23, 59, 59).AddTicks(5'000'001), -500},  // toward the past, not toward zero
  };
  for (const Case& c : cases) EXPECT_EQ(Bridge::UnixMilliseconds(c.at), c.ms) << c.at.Ticks();
}

TEST_F(FocusMediaTest, APendingCompletionIsReadAsTheServiceAnswers) {
  service->setResult("consumeCompletionPending", true);
  EXPECT_TRUE(Bridge::ConsumeCompletionPending());
  service->setResult("consumeCompletionPending", false);
  EXPECT_FALSE(Bridge::ConsumeCompletionPending());
  // An answer of the wrong kind is no answer.
  service->setResult("consumeCompletionPending", std::string("true"));
  EXPECT_FALSE(Bridge::ConsumeCompletionPending());
  // Counts over the whole test, so it also shows that the two proper answers above gave no
  // warning.
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_TRUE(warnings()[0].starts_with("[FocusMediaForeground] ConsumeCompletionPending: ")) << warnings()[0];
}

// --- One call fails -------------------------------------------------------------------------------------

struct FailureCase {
  const char* name;
  // The full Java class name and method, joined by a dot, as throwOn matches it.
  std::string failing;  // the method that throws once
  std::function<void()> run;
  std::string warning;
  Strings calls;  // every call made, the failing one included
};

class FocusMediaBridgeFailures : public FocusMediaTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FocusMediaBridgeFailures, LogOneWarningAndGoOnAsIfNothingHappened) {
  const FailureCase& c = GetParam();
  // The final 1 limits the failure to a single call, so whatever the bridge does next meets a
  // working service.
  fake->throwOn(c.failing, "service gone", "java.lang.IllegalStateException", 1);
  EXPECT_NO_THROW(c.run());
  EXPECT_EQ(warnings(), Strings{c.warning});
  EXPECT_EQ(mediaCalls(), c.calls);
}

// These have no trailing dot, unlike kLauncher and kService, so the failing names below add
// ".method" themselves.
const std::string kL = Bridge::LauncherClassName;
const std::string kS = Bridge::ServiceClassName;

// Launcher failures are logged with the Java exception class before the message, service failures
// with the message alone. Each call is guarded on its own: a failed startForegroundOnly is still
// followed by prepare, and a failed cancel still lets ForceStopAll reach forceStopPlayback and
// forceStop. Only a failing forceStop adds a call, stop.
INSTANTIATE_TEST_SUITE_P(
    EachCall, FocusMediaBridgeFailures,
    ::testing::Values(
        FailureCase{"StartForegroundOnly", kL + ".startForegroundOnly", [] { Bridge::StartForFocusSleepMode("/w/a.wav"); },
                    "[FocusMediaForeground] StartForegroundOnly: java.lang.IllegalStateException: service gone",
                    {"Launcher.startForegroundOnly()", "Launcher.prepare(/w/a.wav)"}},
        FailureCase{"Prepare", kL + ".prepare", [] { Bridge::StartForFocusSleepMode("/w/a.wav"); },
                    "[FocusMediaForeground] Prepare: java.lang.IllegalStateException: service gone",
                    {"Launcher.startForegroundOnly()", "Launcher.prepare(/w/a.wav)"}},
        FailureCase{"Play", kL + ".play", [] { Bridge::PlayNativeBgmAtSeek("/w/a.wav", 5); },
                    "[FocusMediaForeground] Play: java.lang.IllegalStateException: service gone",
                    {"Launcher.play(/w/a.wav, 5)"}},
        FailureCase{"Park", kL + ".park", [] { Bridge::ParkNativeBgm(); },
                    "[FocusMediaForeground] Park: java.lang.IllegalStateException: service gone", {"Launcher.park()"}},
        FailureCase{"Volume", kS + ".setNativeBgmVolume", [] { Bridge::SetNativeBgmVolume(0.5f); },
                    "[FocusMediaForeground] SetNativeBgmVolume: service gone", {"Service.setNativeBgmVolume(0.5)"}},
        FailureCase{"Pause", kS + ".pauseNativeBgm", [] { Bridge::PauseNativeBgm(); },
                    "[FocusMediaForeground] PauseNativeBgm: service gone", {"Service.pauseNativeBgm()"}},
        FailureCase{"Resume", kS + ".resumeNativeBgm", [] { Bridge::ResumeNativeBgm(); },
                    "[FocusMediaForeground] ResumeNativeBgm: service gone", {"Service.resumeNativeBgm()"}},
        FailureCase{"Schedule", kS + ".scheduleFocusEndUtc", [] { Bridge::ScheduleFocusEndUtc(utc(2026, 1, 5, 9, 30)); },
                    "[FocusMediaForeground] ScheduleFocusEnd: service gone",
                    {"Service.scheduleFocusEndUtc(1767605400000)"}},
        FailureCase{"Consume", kS + ".consumeCompletionPending", [] { EXPECT_FALSE(Bridge::ConsumeCompletionPending()); },
                    "[FocusMediaForeground] ConsumeCompletionPending: service gone",
                    {"Service.consumeCompletionPending()"}},
        FailureCase{"Cancel", kS + ".cancelFocusEndSchedule", [] { Bridge::CancelScheduledFocusEnd(); },
                    "[FocusMediaForeground] CancelFocusEnd: service gone", {"Service.cancelFocusEndSchedule()"}},
        FailureCase{"ForceStopAllCancel", kS + ".cancelFocusEndSchedule", [] { Bridge::ForceStopAll(); },
                    "[FocusMediaForeground] CancelFocusEnd: service gone",
                    {"Service.cancelFocusEndSchedule()", "Service.forceStopPlayback()", "Launcher.forceStop()"}},
        FailureCase{"ForceStopPlayback", kS + ".forceStopPlayback", [] { Bridge::ForceStopAll(); },
                    "[FocusMediaForeground] forceStopPlayback: service gone",
                    {"Service.cancelFocusEndSchedule()", "Service.forceStopPlayback()", "Launcher.forceStop()"}},
        // A service that cannot be force-stopped is asked to stop.
        FailureCase{"ForceStop", kL + ".forceStop", [] { Bridge::ForceStopAll(); },
                    "[FocusMediaForeground] forceStop: java.lang.IllegalStateException: service gone",
                    {"Service.cancelFocusEndSchedule()", "Service.forceStopPlayback()", "Launcher.forceStop()",
                     "Launcher.stop()"}},
        FailureCase{"Stop", kL + ".stop", [] { Bridge::StopIfRunning(); },
                    "[FocusMediaForeground] Stop: java.lang.IllegalStateException: service gone", {"Launcher.stop()"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FocusMediaTest, WithoutTheServiceClassesEveryOperationOnlyWarns) {
  // Takes away both classes that SetUp installed, so each call fails at finding its class and not
  // inside a method.
  fake->vendorClasses().clear();
  Bridge::StartForFocusSleepMode("/w/a.wav");
  Bridge::SetNativeBgmVolume(0.5f);
  EXPECT_FALSE(Bridge::ConsumeCompletionPending());
  Bridge::ForceStopAll();
  const Strings got = warnings();
  // Two warnings come from the start, one from the volume, one from the completion query and four
  // from ForceStopAll: cancel, forceStopPlayback, forceStop and stop. The assertion also keeps the
  // index in the loop below within starts.
  ASSERT_EQ(got.size(), 8u);  // forceStop failing brings in stop
  // Only the launcher entries name the exception class. The service entries end after the colon,
  // so the wording that follows is left open.
  const Strings starts = {"StartForegroundOnly: java.lang.ClassNotFoundException", "Prepare: java.lang.ClassNotFoundException",
                          "SetNativeBgmVolume: ", "ConsumeCompletionPending: ", "CancelFocusEnd: ",
                          "forceStopPlayback: ", "forceStop: java.lang.ClassNotFoundException",
                          "Stop: java.lang.ClassNotFoundException"};
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(got[i].starts_with("[FocusMediaForeground] " + starts[i])) << got[i];
}

// --- The notification permission ------------------------------------------------------------------------

struct PermissionCase {
  // The Android API level; 33 is Android 13, where the notification permission became one that is
  // asked for at run time.
  int sdk;
  bool granted;
  bool asks;
};

class FocusMediaNotificationPermission : public FocusMediaTest, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(FocusMediaNotificationPermission, IsAskedForFromAndroid13OnWhenNotGranted) {
  fake->setSdkInt(GetParam().sdk);
  // Replaces the grant that SetUp gives by default, and must come before the first bridge call,
  // which reads it.
  fake->setPermission(Bridge::kPostNotificationsPermission, GetParam().granted);
  Bridge::StartForegroundOnly();
  Bridge::PrepareNativeBgm("/w/a.wav");
  const auto asked = fake->requestedPermissions();
  // The first request changes nothing in the fake's permission, so the prepare that follows asks a
  // second time: two requests, or none at all.
  EXPECT_EQ(asked.size(), GetParam().asks ? 2u : 0u) << "asked before each start and each prepare";
  for (const auto& list : asked) EXPECT_EQ(list, Strings{Bridge::kPostNotificationsPermission});
  // Nothing waits for the answer: the service starts either way.
  EXPECT_EQ(mediaCalls(), (Strings{"Launcher.startForegroundOnly()", "Launcher.prepare(/w/a.wav)"}));
}

// 32 and 33 sit on both sides of the boundary, 30 and 34 lie further out, and the granted case on
// 33 shows that the version alone does not cause a request.
INSTANTIATE_TEST_SUITE_P(Sdk, FocusMediaNotificationPermission,
                         ::testing::Values(PermissionCase{30, false, false}, PermissionCase{32, false, false},
                                           PermissionCase{33, false, true}, PermissionCase{33, true, false},
                                           PermissionCase{34, false, true}),
                         [](const auto& info) {
                           // Test names must be unique within a suite, and 33 appears twice, so
                           // the grant is part of the name: Sdk33Denied and Sdk33Granted.
                           return "Sdk" + std::to_string(info.param.sdk) + (info.param.granted ? "Granted" : "Denied");
                         });

TEST_F(FocusMediaTest, APermissionCheckThatFailsStillStartsTheService) {
  fake->setSdkInt(34);
  fake->setPermission(Bridge::kPostNotificationsPermission, false);
  // The check throws once, on a version and with a denied permission that would otherwise lead to
  // a request.
  fake->throwOn("Activity.checkSelfPermission", "no context", "java.lang.IllegalStateException", 1);
  Bridge::StartForegroundOnly();
  EXPECT_EQ(mediaCalls(), Strings{"Launcher.startForegroundOnly()"});
  // The failed check is logged under its own name, not as a failed start, and the start above
  // still went out.
  EXPECT_EQ(warnings(), Strings{"[FocusMediaForeground] RequestPostNotificationsIfNeeded: "
                                "java.lang.IllegalStateException: no context"});

  fake->setHasActivity(false);  // no activity to ask from: nothing is asked
  Bridge::StartForegroundOnly();
  // Covers both starts: the first lost its request to the failed check, the second had no
  // activity.
  EXPECT_TRUE(fake->requestedPermissions().empty());
  // The record was not cleared in between, so 2 means one start with the failing check and one
  // without an activity.
  EXPECT_EQ(fake->countCalls(kLauncher + "startForegroundOnly"), 2u);
}

}  // namespace
}  // namespace qm::test
