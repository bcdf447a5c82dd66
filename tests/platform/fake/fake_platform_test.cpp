/*
 * Checks the fake Android platform that other tests use in place of a device. Calls made through
 * its activity, services and vendor classes go into one list of strings in call order, which tests
 * compare, while setters decide what those calls return or throw. UI tasks run at once or wait in
 * a queue until the test runs them, and timed wake locks follow the engine's clock. Clearing the
 * recorded calls lets a test look at one phase by itself.
 */
#include "platform/fake/fake_platform.h"

#include <gtest/gtest.h>

#include "engine/clock.h"

namespace qm::test {
namespace {

using namespace platform;
using Calls = std::vector<std::string>;

// The legacy keep-awake flag as the app sets it: posted to the UI thread, window flag plus decor view.
void setKeepScreenOnFlag(Activity& activity, bool on) {
  // The task keeps a reference to the activity, so in queued mode the activity has to live until
  // the queue has been run.
  activity.runOnUiThread([&activity, on] {
    Window& w = activity.getWindow();
    if (on) w.addFlags(LayoutParams::FLAG_KEEP_SCREEN_ON);
    else w.clearFlags(LayoutParams::FLAG_KEEP_SCREEN_ON);
    w.getDecorView().setKeepScreenOn(on);
  });
}

TEST(FakePlatform, RecordsCallsInOrderWithTheirArguments) {
  FakePlatform fake;
  auto activity = fake.currentActivity();
  ASSERT_TRUE(activity);
  // In the default mode the task runs inside runOnUiThread, so the window calls are recorded
  // directly after it and before the service lookup.
  setKeepScreenOnFlag(*activity, true);
  auto power = activity->getSystemService<PowerManager>();
  ASSERT_TRUE(power);
  EXPECT_TRUE(power->isInteractive());
  EXPECT_TRUE(activity->hasWindowFocus());
  EXPECT_EQ(fake.calls(), (Calls{"Activity.runOnUiThread()", "Activity.getWindow()", "Window.addFlags(128)",
                                 "Window.getDecorView()", "View.setKeepScreenOn(true)",
                                 "Activity.getSystemService(power)", "PowerManager.isInteractive()",
                                 "Activity.hasWindowFocus()"}));
  EXPECT_EQ(fake.windowFlags(), LayoutParams::FLAG_KEEP_SCREEN_ON);
  EXPECT_TRUE(fake.keepScreenOn());
  fake.clearCalls();
  // Since the list was just emptied, the mark becomes its first entry and separates this phase
  // from the one before.
  fake.mark("-- phase two");
  setKeepScreenOnFlag(*activity, false);
  // The prefix includes the dot, so entries of the activity and the decor view are left out.
  EXPECT_EQ(fake.callsStartingWith("Window."), (Calls{"Window.clearFlags(128)", "Window.getDecorView()"}));
  EXPECT_EQ(fake.calls().front(), "-- phase two");
  EXPECT_EQ(fake.windowFlags(), 0);
}

TEST(FakePlatform, QueuedUiTasksRunOnlyWhenTheTestDrainsThem) {
  FakePlatform fake;
  fake.setUiMode(FakePlatform::UiMode::Queued);
  auto activity = fake.currentActivity();
  setKeepScreenOnFlag(*activity, true);
  EXPECT_EQ(fake.pendingUiTasks(), 1u);
  EXPECT_EQ(fake.windowFlags(), 0) << "nothing waits for the UI thread";

  activity->runOnUiThread([&] {
    // Posted from a UI task: runs at once, as on Android.
    activity->runOnUiThread([&] { activity->getWindow().addFlags(LayoutParams::FLAG_TURN_SCREEN_ON); });
    // Thrown after the inner task has already run, so its flag stays set. The exception does not
    // leave runUiTasks; it is recorded as a call instead.
    throw JavaException("java.lang.IllegalStateException", "task broke");
  });
  // Two tasks are counted, the keep-awake one and the outer one here. The inner one never entered
  // the queue, as it was posted from a running UI task.
  EXPECT_EQ(fake.runUiTasks(), 2u);
  EXPECT_EQ(fake.pendingUiTasks(), 0u);
  EXPECT_EQ(fake.windowFlags(), LayoutParams::FLAG_KEEP_SCREEN_ON | LayoutParams::FLAG_TURN_SCREEN_ON);
  EXPECT_EQ(fake.countCalls("UiTask threw(java.lang.IllegalStateException: task broke)"), 1u);
}

TEST(FakePlatform, WindowChangesOutsideTheUiThreadThrowLikeOnADevice) {
  FakePlatform fake;
  auto activity = fake.currentActivity();
  // This runs on the test's own thread and outside a UI task, which the fake treats as the wrong
  // thread for changes to a window.
  try {
    activity->getWindow().addFlags(LayoutParams::FLAG_KEEP_SCREEN_ON);
    FAIL();
  } catch (const JavaException& e) {
    EXPECT_EQ(e.javaClass(), "android.view.ViewRootImpl$CalledFromWrongThreadException");
  }
  EXPECT_THROW(activity->getWindow().getDecorView().setKeepScreenOn(true), JavaException);
  // The refused calls must not leave anything behind.
  EXPECT_EQ(fake.windowFlags(), 0);
  EXPECT_NO_THROW(activity->getWindow().getAttributes()) << "reading is allowed anywhere";
  // Turns the thread check off for tests that do not care about it; the same call then goes
  // through.
  fake.setRequireUiThreadForViews(false);
  activity->getWindow().addFlags(LayoutParams::FLAG_KEEP_SCREEN_ON);
  EXPECT_EQ(fake.windowFlags(), LayoutParams::FLAG_KEEP_SCREEN_ON);
}

TEST(FakePlatform, InjectedFailuresThrowByMethodNameForTheGivenNumberOfCalls) {
  FakePlatform fake;
  auto activity = fake.currentActivity();
  // The last argument limits the failure to two calls: the loop uses both up and the third call
  // succeeds.
  fake.throwOn("PowerManager.isInteractive", "binder died", "android.os.DeadObjectException", 2);
  auto power = activity->getSystemService<PowerManager>();
  for (int i = 0; i < 2; ++i) {
    try {
      power->isInteractive();
      FAIL();
    } catch (const JavaException& e) {
      EXPECT_EQ(e.fullText(), "android.os.DeadObjectException: binder died");
    }
  }
  EXPECT_TRUE(power->isInteractive());
  EXPECT_EQ(fake.countCalls("PowerManager.isInteractive()"), 3u) << "failed calls are recorded too";

  // Failures are keyed by the Java name, here that of a static field, although the test reads it
  // through sdkInt().
  fake.throwOn("Build.VERSION.SDK_INT");
  EXPECT_THROW(fake.sdkInt(), JavaException);
  fake.clearFailures();
  // With the failure cleared, the fake's preset level is back.
  EXPECT_EQ(fake.sdkInt(), 34);
}

TEST(FakePlatform, EveryStateTheAppReadsCanBeSet) {
  FakePlatform fake;
  fake.setWindowFocus(false);
  fake.setInteractive(false);
  fake.setSdkInt(29);
  fake.setMyPid(99);
  fake.setRunningProcesses(std::vector<RunningAppProcessInfo>{
      {"other", 1, RunningAppProcessInfo::IMPORTANCE_FOREGROUND},
      {"com.larkwell.app", 99, RunningAppProcessInfo::IMPORTANCE_CACHED}});
  // Leaves the list of locales unset and fills just the single locale, so code that prefers the
  // list must fall back. The empty parts are skipped in the tag: "zh" and "TW" give "zh-TW".
  fake.setConfiguration(Configuration{std::nullopt, Locale{"zh", "", "TW", ""}});
  fake.setPermission("android.permission.POST_NOTIFICATIONS", true);

  auto activity = fake.currentActivity();
  EXPECT_FALSE(activity->hasWindowFocus());
  EXPECT_FALSE(activity->getSystemService<PowerManager>()->isInteractive());
  EXPECT_EQ(fake.sdkInt(), 29);
  EXPECT_EQ(fake.myPid(), 99);
  auto procs = activity->getSystemService<ActivityManager>()->getRunningAppProcesses();
  ASSERT_TRUE(procs);
  EXPECT_EQ(procs->at(1).importance, 400);
  auto config = activity->getResources().getConfiguration();
  EXPECT_FALSE(config.locales);
  EXPECT_EQ(config.locale->toLanguageTag(), "zh-TW");
  EXPECT_EQ(activity->checkSelfPermission("android.permission.POST_NOTIFICATIONS"), PackageManager::PERMISSION_GRANTED);
  // A permission that was never set counts as denied.
  EXPECT_EQ(activity->checkSelfPermission("android.permission.CAMERA"), PackageManager::PERMISSION_DENIED);

  // No list at all, which differs from an empty one: the caller gets an empty optional and must
  // check it before use.
  fake.setRunningProcesses(std::nullopt);
  EXPECT_FALSE(activity->getSystemService<ActivityManager>()->getRunningAppProcesses());
  fake.setPowerServiceAvailable(false);
  EXPECT_EQ(activity->getSystemService<PowerManager>(), nullptr);
  // A service name the fake does not provide gives null and no exception.
  EXPECT_EQ(activity->getSystemService("vibrator"), nullptr);
  fake.setHasActivity(false);
  EXPECT_EQ(fake.currentActivity(), nullptr);
}

TEST(FakePlatform, SharedPreferencesRecordEditsWhenTheyTakeEffect) {
  FakePlatform fake;
  auto activity = fake.currentActivity();
  auto prefs = activity->getSharedPreferences("FocusPrivacy", Context::MODE_PRIVATE);
  // The second lookup passes a plain 0, and both are recorded alike, as MODE_PRIVATE is 0. Sharing
  // one object lets an edit made through one lookup be seen through the other.
  EXPECT_EQ(prefs, activity->getSharedPreferences("FocusPrivacy", 0)) << "one object per name";
  // Nothing is stored yet, so this returns the default passed in.
  EXPECT_FALSE(prefs->getBoolean("privacy_accepted", false));
  prefs->edit().putBoolean("privacy_accepted", true).apply();
  EXPECT_EQ(fake.calls(), (Calls{"Activity.getSharedPreferences(FocusPrivacy, 0)",
                                 "Activity.getSharedPreferences(FocusPrivacy, 0)",
                                 "SharedPreferences.getBoolean(privacy_accepted, false)", "SharedPreferences.edit()",
                                 "Editor.putBoolean(privacy_accepted, true)", "Editor.apply()"}));
  EXPECT_EQ(std::get<bool>(fake.sharedPreferenceValues("FocusPrivacy").at("privacy_accepted")), true);

  // Seeded before the calls are cleared, to give the failing commit below an old value to keep.
  fake.seedSharedPreference("Other", "n", int32_t{4});
  fake.clearCalls();
  fake.throwOn("Editor.commit", "disk full");
  auto other = activity->getSharedPreferences("Other", 0);
  EXPECT_EQ(other->getInt("n", 0), 4);
  // putInt succeeds and commit throws. The new value 5 must be dropped with the edit, so the read
  // after it still gives 4.
  EXPECT_THROW(other->edit().putInt("n", 5).commit(), JavaException);
  EXPECT_EQ(other->getInt("n", 0), 4) << "a failed commit changes nothing";
}

TEST(FakePlatform, WakeLocksFollowTheVirtualClock) {
  auto virtualClock = std::make_shared<VirtualClock>();
  // The clock is global to the process; the last line of the test puts the default back so that
  // later tests do not run on this one.
  setClock(virtualClock);
  FakePlatform fake;
  auto power = fake.currentActivity()->getSystemService<PowerManager>();
  auto lock = power->newWakeLock(PowerManager::PARTIAL_WAKE_LOCK, "Focus:BGM");
  // Without counting, one release frees the lock however often it was acquired, and a second
  // release does no harm.
  lock->setReferenceCounted(false);
  lock->acquire();
  auto timed = power->newWakeLock(PowerManager::PARTIAL_WAKE_LOCK, "timed");
  timed->acquire(1000);
  EXPECT_EQ(fake.heldWakeLocks(), (Calls{"Focus:BGM", "timed"}));
  // 1.5 s is past the 1000 ms of the timed lock, which drops out without a release call. The lock
  // acquired without a limit stays held.
  virtualClock->advance(1.5);
  EXPECT_EQ(fake.heldWakeLocks(), Calls{"Focus:BGM"});
  lock->release();
  lock->release();
  EXPECT_TRUE(fake.heldWakeLocks().empty());
  // Both releases recorded here belong to the first lock; running out is not recorded as a call.
  EXPECT_EQ(fake.callsStartingWith("WakeLock."),
            (Calls{"WakeLock.setReferenceCounted(false)", "WakeLock.acquire()", "WakeLock.acquire(1000)",
                   "WakeLock.release()", "WakeLock.release()"}));
  // 0 names no lock level, so creation fails at once and not at acquire.
  EXPECT_THROW(power->newWakeLock(0, "bad"), JavaException);
  setClock(nullptr);
}

TEST(FakePlatform, PermissionRequestsAndOpenedAddressesAreKept) {
  FakePlatform fake;
  auto activity = fake.currentActivity();
  activity->requestPermissions({"android.permission.POST_NOTIFICATIONS"}, 1);
  activity->startActivity(Intent{Intent::ACTION_VIEW, "https://example.org/privacy"});
  // Each request adds one inner list, so permissions asked for together stay together.
  EXPECT_EQ(fake.requestedPermissions(), std::vector<Calls>{{"android.permission.POST_NOTIFICATIONS"}});
  ASSERT_EQ(fake.startedActivities().size(), 1u);
  EXPECT_EQ(fake.startedActivities()[0].data, "https://example.org/privacy");
  EXPECT_EQ(fake.calls(), (Calls{"Activity.requestPermissions([android.permission.POST_NOTIFICATIONS], 1)",
                                 "Activity.startActivity(android.intent.action.VIEW, https://example.org/privacy)"}));
}

TEST(FakePlatform, VendorClassesRecordStaticCallsAndAnswerAsTold) {
  FakePlatform fake;
  auto service = FakeVendorClass::install(fake, "com.larkwell.app.FocusMediaPlaybackService");
  // A fixed answer suits methods whose arguments do not matter; a handler, as below, gets the
  // arguments and works the answer out.
  service->setResult("consumeCompletionPending", true);
  int64_t scheduled = 0;
  service->setHandler("scheduleFocusEndUtc", [&](const JavaArgs& args) {
    scheduled = asLong(args.at(0));
    return JavaValue{};
  });
  auto cls = fake.findClass("com.larkwell.app.FocusMediaPlaybackService");
  ASSERT_TRUE(cls);
  // This method has neither answer nor handler, yet the call is accepted and recorded.
  cls->callStatic("setNativeBgmVolume", {0.5f});
  cls->callStatic("scheduleFocusEndUtc", {int64_t{1767603600000}});
  EXPECT_TRUE(asBool(cls->callStatic("consumeCompletionPending", {})));
  EXPECT_EQ(scheduled, 1767603600000);
  EXPECT_EQ(fake.calls(), (Calls{"com.larkwell.app.FocusMediaPlaybackService.setNativeBgmVolume(0.5)",
                                 "com.larkwell.app.FocusMediaPlaybackService.scheduleFocusEndUtc(1767603600000)",
                                 "com.larkwell.app.FocusMediaPlaybackService.consumeCompletionPending()"}));

  // For a vendor class the failure's key is the full class name, a dot and the method, the same
  // form as in the call list.
  fake.throwOn("com.larkwell.app.FocusMediaPlaybackService.forceStopPlayback", "service gone");
  EXPECT_THROW(cls->callStatic("forceStopPlayback", {}), JavaException);
  // Until a list of methods is set, any name is accepted. From here on, a name outside the list
  // throws as a missing Java method would.
  service->setMethods({"consumeCompletionPending"});
  try {
    cls->callStatic("pauseNativeBgm", {});
    FAIL();
  } catch (const JavaException& e) {
    EXPECT_EQ(e.javaClass(), "java.lang.NoSuchMethodError");
  }
}

TEST(FakePlatform, MessagesSentWithoutASinkOfTheTestsAreKept) {
  FakePlatform fake;
  // No sink is set here, so the message is kept for the test to read instead of being lost.
  fake.sendMessage("FocusAndroidBridge", "OnFocusTimerCompletedFromNative", "done");
  ASSERT_EQ(fake.sentMessages().size(), 1u);
  EXPECT_EQ(fake.sentMessages()[0].objectName, "FocusAndroidBridge");
  EXPECT_EQ(fake.sentMessages()[0].text, "done");
}

}  // namespace
}  // namespace qm::test
