// A completed period lights the screen over the lock screen: three window flags, added on the UI thread and
// never cleared. Failures are warnings, told apart by where they happened.
#include "focus/focus_screen_wake.h"

#include <gtest/gtest.h>

#include "focus/keep_awake_fixture.h"

namespace qm::test {
namespace {

using platform::FakePlatform;
using platform::LayoutParams;

// Checks the wake request on a recording platform. RequestTurnScreenOn posts a task to the UI
// thread and returns, and the task adds the three flags to the window. Queued mode separates the
// two steps, so a failure can be placed in either one and recognised by its warning.
class FocusScreenWakeTest : public KeepAwakeTest {};

TEST_F(FocusScreenWakeTest, TheScreenIsTurnedOnOverTheLockScreenFromTheUiThread) {
  fake->setUiMode(FakePlatform::UiMode::Queued);
  FocusScreenWake::RequestTurnScreenOn();
  EXPECT_EQ(fake->windowFlags(), 0) << "posted, not waited for";
  EXPECT_EQ(fake->runUiTasks(), 1u);
  const int flags =
      LayoutParams::FLAG_TURN_SCREEN_ON | LayoutParams::FLAG_SHOW_WHEN_LOCKED | LayoutParams::FLAG_DISMISS_KEYGUARD;
  EXPECT_EQ(fake->windowFlags(), flags);
  // The flags are joined into one number, so a single addFlags call is expected and not three.
  EXPECT_EQ(fake->callsStartingWith("Window."),
            (std::vector<std::string>{"Window.addFlags(" + std::to_string(flags) + ")"}));

  FocusScreenWake::RequestTurnScreenOn();  // the next completion
  fake->runUiTasks();
  EXPECT_EQ(fake->windowFlags(), flags);
  EXPECT_EQ(fake->countCalls("Window.clearFlags"), 0u) << "the flags stay";
  EXPECT_TRUE(logs->records().empty());
}

TEST_F(FocusScreenWakeTest, AFailureOnTheUiThreadAndOneWhilePostingAreWarnedApart) {
  struct Case {
    const char* what;
    std::function<void(FakePlatform&)> breakIt;
    std::string warning;
  };
  // The first failure happens in the task, the other two before anything is posted. A missing
  // activity is reported with a plain message and no exception type.
  const std::vector<Case> cases = {
      {"the window refuses", [](FakePlatform& f) { f.throwOn("Window.addFlags", "window gone"); },
       "[FocusScreenWake] UI 线程亮屏失败: java.lang.RuntimeException: window gone"},
      {"posting fails", [](FakePlatform& f) { f.throwOn("Activity.runOnUiThread", "looper quit"); },
       "[FocusScreenWake] Android 亮屏失败: java.lang.RuntimeException: looper quit"},
      {"no activity", [](FakePlatform& f) { f.setHasActivity(false); },
       "[FocusScreenWake] Android 亮屏失败: no current activity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh fixture for each case drops the previous injected failure and its log record, which
    // the count of one below relies on.
    TearDown();
    SetUp();
    fake->setUiMode(FakePlatform::UiMode::Queued);
    c.breakIt(*fake);
    EXPECT_NO_THROW(FocusScreenWake::RequestTurnScreenOn());
    fake->runUiTasks();
    // One failure gives one warning; the assertion also guards the index used next.
    ASSERT_EQ(logs->records().size(), 1u);
    EXPECT_EQ(logs->records()[0].level, log::Level::Warning);
    EXPECT_EQ(logs->records()[0].text, c.warning);
    EXPECT_EQ(fake->countCalls("UiTask threw"), 0u);
  }
}

}  // namespace
}  // namespace qm::test
