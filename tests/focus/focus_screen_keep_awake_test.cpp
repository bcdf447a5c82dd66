// The screen is held through the app's keep-awake class while it can be called; once it fails (missing from
// the package, a method missing, an exception in it) the window flag on the UI thread takes over for the
// rest of the run.
#include "focus/focus_screen_keep_awake.h"

#include <gtest/gtest.h>

#include <functional>

#include "focus/keep_awake_fixture.h"

namespace qm::test {
namespace {

using platform::FakePlatform;
using platform::LayoutParams;

// Drives the keep-awake facade against a recording fake platform and compares the calls, window
// flags and warnings it leaves behind. SetEnabled and ReapplyWindowFlags go to the helper class
// first; a failed acquire switches to tasks posted to the UI thread that change the window flag.
// That choice lives in the static s_helperAvailable, so it outlasts a single call and the tests
// depend on the fixture starting them afresh. helperCall builds the names under which the fake
// records helper calls and is told to throw.
class FocusScreenKeepAwakeTest : public KeepAwakeTest {
 protected:
  std::string helperCall(const std::string& methodAndArgs) const { return std::string(kHelper) + "." + methodAndArgs; }
};

TEST_F(FocusScreenKeepAwakeTest, TheKeepAwakeClassHoldsTheScreenAndHearsOfTheSession) {
  FocusScreenKeepAwake::SetEnabled(true);
  FocusScreenKeepAwake::ReapplyWindowFlags();
  FocusScreenKeepAwake::SetEnabled(false);
  // The whole call list is compared, so a stray window call or a changed order fails too: the hold
  // is taken or released before the session hint is sent.
  EXPECT_EQ(fake->calls(), (std::vector<std::string>{
                               helperCall("acquireStayAwake(activity)"), helperCall("setAlwaysOnSessionActive(true)"),
                               helperCall("reapplyKeepScreenOn(activity)"), helperCall("releaseStayAwake(activity)"),
                               helperCall("setAlwaysOnSessionActive(false)")}))
      << "no window flag while the class does the work";
  EXPECT_EQ(FocusScreenKeepAwake::s_helperAvailable, true);
}

// Two things that must not switch to the window flag: a throwing session hint and a missing
// activity. Both are followed by another call that has to reach the helper.
TEST_F(FocusScreenKeepAwakeTest, AFailedSessionHintIsIgnoredAndNoActivityMarksNothing) {
  fake->throwOn(helperCall("setAlwaysOnSessionActive"));
  FocusScreenKeepAwake::SetEnabled(true);
  FocusScreenKeepAwake::SetEnabled(true);
  EXPECT_EQ(helperCalls("acquireStayAwake"), 2u) << "the class is still used";
  EXPECT_EQ(fake->countCalls("Activity.runOnUiThread"), 0u);

  // Emptied so that the checks below see just the calls made from here on.
  fake->clearCalls();
  fake->setHasActivity(false);
  FocusScreenKeepAwake::SetEnabled(true);
  FocusScreenKeepAwake::ReapplyWindowFlags();
  EXPECT_TRUE(fake->calls().empty()) << "without an activity there is nothing to hold on";
  fake->setHasActivity(true);
  FocusScreenKeepAwake::ReapplyWindowFlags();
  EXPECT_EQ(helperCalls("reapplyKeepScreenOn"), 1u) << "a missing activity says nothing of the class";
}

TEST_F(FocusScreenKeepAwakeTest, AnUnusableClassIsTriedOnceAndTheWindowFlagIsSetOnTheUiThreadInstead) {
  struct Case {
    const char* what;
    std::function<void()> breakIt;
    // Also the expected total for the whole run of a case, since a failed helper is not called
    // again.
    std::size_t recordedAttempts;  // a class missing from the package records no call
    std::string failure;
  };
  const std::string prefix =
      "[FocusAlwaysOn] FocusScreenKeepAwakeHelper unavailable (Release 需 proguard keep；已改用 legacy 窗口标志): ";
  // The lambdas reach fake and helper through this, so they act on what the fixture holds when
  // breakIt runs, after the SetUp in the loop.
  const std::vector<Case> cases = {
      {"missing from the package", [this] { removeHelper(); }, 0,
       "java.lang.ClassNotFoundException: com.larkwell.app.FocusScreenKeepAwakeHelper"},
      {"its method missing", [this] { helper->setMethods({"setAlwaysOnSessionActive"}); }, 1,
       "java.lang.NoSuchMethodError: no static method acquireStayAwake in class "
       "com.larkwell.app.FocusScreenKeepAwakeHelper"},
      {"throwing",
       [this] {
         fake->throwOn(helperCall("acquireStayAwake"), "proguard stripped it", "java.lang.IllegalStateException");
       },
       1, "java.lang.IllegalStateException: proguard stripped it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilds the fixture by hand, because the previous case leaves the helper marked unavailable
    // and the next one would skip its first attempt.
    TearDown();
    SetUp();
    // Must be on before the first failing call: the warning is written at that moment and not
    // repeated.
    FocusAlwaysOnDebug::Enabled = true;
    // Queued tasks wait for runUiTasks, which makes the state between posting and running visible.
    fake->setUiMode(FakePlatform::UiMode::Queued);
    c.breakIt();

    FocusScreenKeepAwake::SetEnabled(true);
    EXPECT_EQ(fake->pendingUiTasks(), 1u);
    EXPECT_EQ(fake->windowFlags(), 0) << "nothing changes off the UI thread";
    fake->runUiTasks();
    EXPECT_EQ(fake->windowFlags(), LayoutParams::FLAG_KEEP_SCREEN_ON);
    EXPECT_TRUE(fake->keepScreenOn());

    for (int i = 0; i < 3; ++i) FocusScreenKeepAwake::ReapplyWindowFlags();
    EXPECT_EQ(fake->pendingUiTasks(), 3u) << "one posted task per reapply";
    fake->runUiTasks();
    FocusScreenKeepAwake::SetEnabled(false);
    fake->runUiTasks();
    EXPECT_EQ(fake->windowFlags(), 0);
    EXPECT_FALSE(fake->keepScreenOn());

    // Five facade calls were made (on, three reapplies, off), yet the helper prefix, which matches
    // any of its methods, is counted once at most.
    EXPECT_EQ(fake->countCalls(std::string(kHelper) + "."), c.recordedAttempts) << "never tried again";
    EXPECT_EQ(fake->countCalls("UiTask threw"), 0u);
    EXPECT_EQ(warnings("FocusScreenKeepAwakeHelper unavailable"), (std::vector<std::string>{prefix + c.failure}));
    EXPECT_EQ(FocusScreenKeepAwake::s_helperAvailable, false);
  }
}

TEST_F(FocusScreenKeepAwakeTest, TheUnavailableClassIsOnlyADebugWarning) {
  removeHelper();
  FocusScreenKeepAwake::SetEnabled(true);
  // No runUiTasks is needed here, as the fake is left in its default mode and not in Queued.
  EXPECT_EQ(fake->windowFlags(), LayoutParams::FLAG_KEEP_SCREEN_ON);
  EXPECT_TRUE(logs->records().empty());
  FocusAlwaysOnDebug::Enabled = true;
  FocusScreenKeepAwake::SetEnabled(false);
  EXPECT_TRUE(warnings("unavailable").empty()) << "it was noted once, with the debug lines off";
}

TEST_F(FocusScreenKeepAwakeTest, AFailingWindowFlagIsADebugWarningInsideOrOutsideTheUiTask) {
  struct Case {
    const char* failingCall;
    std::string warning;
  };
  // The first three calls fail inside the posted task and the last one fails while posting, which
  // is what the word "outer" in the warning tells apart.
  const std::vector<Case> cases = {
      {"Window.addFlags", "[FocusAlwaysOn] KeepAwake legacy: java.lang.RuntimeException: injected failure"},
      {"View.setKeepScreenOn", "[FocusAlwaysOn] KeepAwake legacy: java.lang.RuntimeException: injected failure"},
      {"Activity.getWindow", "[FocusAlwaysOn] KeepAwake legacy: java.lang.RuntimeException: injected failure"},
      {"Activity.runOnUiThread",
       "[FocusAlwaysOn] KeepAwake legacy outer: java.lang.RuntimeException: injected failure"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failingCall);
    TearDown();
    SetUp();
    FocusAlwaysOnDebug::Enabled = true;
    // Without the helper SetEnabled takes the window flag path, where the injected failure sits.
    removeHelper();
    fake->setUiMode(FakePlatform::UiMode::Queued);
    fake->throwOn(c.failingCall);
    EXPECT_NO_THROW(FocusScreenKeepAwake::SetEnabled(true));
    // Runs the posted task for the first three cases; when runOnUiThread itself threw, the warning
    // already came from SetEnabled.
    fake->runUiTasks();
    EXPECT_EQ(warnings("KeepAwake legacy"), (std::vector<std::string>{c.warning}));
    EXPECT_EQ(fake->countCalls("UiTask threw"), 0u) << "the task catches its own failure";
  }
}

}  // namespace
}  // namespace qm::test
