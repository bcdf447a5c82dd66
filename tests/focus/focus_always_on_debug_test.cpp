// The debug lines stay silent unless switched on, and their state line names the keep-awake state whole.
#include "focus/focus_always_on_debug.h"

#include <gtest/gtest.h>

#include "focus/focus_screen_keep_awake.h"
#include "focus/keep_awake_fixture.h"

namespace qm::test {
namespace {

// Compares the keep-awake debug output with exact strings: first the name given to a timeout, then
// the one-line snapshot, then the lines that reach the log. The snapshot is taken once with no
// panel and no hold and once with both, so each field is seen changing. The last test depends on
// order: calls are made with the static Enabled switch off, then on, and the captured log shows
// the difference.
class FocusAlwaysOnDebugTest : public KeepAwakeTest {};

TEST_F(FocusAlwaysOnDebugTest, SleepTimeoutNames) {
  // The two negative values have names of their own; 0 is printed as a plain number of seconds,
  // just like 30.
  EXPECT_EQ(FocusAlwaysOnDebug::SleepTimeoutName(-2), "SystemSetting(-2)");
  EXPECT_EQ(FocusAlwaysOnDebug::SleepTimeoutName(-1), "NeverSleep(-1)");
  EXPECT_EQ(FocusAlwaysOnDebug::SleepTimeoutName(30), "Seconds(30)");
  EXPECT_EQ(FocusAlwaysOnDebug::SleepTimeoutName(0), "Seconds(0)");
}

TEST_F(FocusAlwaysOnDebugTest, TheSnapshotNamesTheTimeoutTheHoldThePeriodAndThePanelsSwitch) {
  // With no panel open there is no switch to read, so the field says n/a; False would look like a
  // panel whose switch is off.
  EXPECT_EQ(
      FocusAlwaysOnDebug::Snapshot("before"),
      "before | sleepTimeout=SystemSetting(-2) controllerToken=0 controllerActive=False focusSessionId=0 panel=no "
      "allowScreenSleep=n/a");
  KeepAwakeTestPanel* panel = openFocusPanel();
  panel->allowScreenSleep = true;
  FocusFlow::s_nextFocusSessionId = 3;
  FocusAlwaysOnController::BeginForFocusSession(3);
  // The panel's switch allows sleep, yet the hold keeps the timeout at -1: the line reports both
  // side by side, and the token has gone from 0 to 1.
  EXPECT_EQ(FocusAlwaysOnDebug::Snapshot("held"),
            "held | sleepTimeout=NeverSleep(-1) controllerToken=1 controllerActive=True focusSessionId=3 panel=yes "
            "allowScreenSleep=True");
}

TEST_F(FocusAlwaysOnDebugTest, DebugLinesAreWrittenOnlyWhenSwitchedOnAndTheHoldsStateOnlyWhenItChanges) {
  FocusAlwaysOnDebug::Log("quiet");
  FocusAlwaysOnDebug::Warn("quiet");
  FocusAlwaysOnDebug::LogWithStack("quiet");
  FocusScreenKeepAwake::SetEnabled(true);
  // The whole log must be empty, so a line from SetEnabled would fail this as surely as one from
  // the three direct calls.
  EXPECT_TRUE(logs->records().empty());

  FocusAlwaysOnDebug::Enabled = true;
  openFocusPanel();
  // Drops whatever opening the panel wrote, so that only the calls below are counted.
  logs->clear();
  // The state is already true from the silent call above. False changes it, the second false does
  // not, and true changes it back: three calls, two lines.
  FocusScreenKeepAwake::SetEnabled(false);
  FocusScreenKeepAwake::SetEnabled(false);
  FocusScreenKeepAwake::SetEnabled(true);
  EXPECT_EQ(infos("KeepAwake.SetEnabled"),
            (std::vector<std::string>{
                "[FocusAlwaysOn] KeepAwake.SetEnabled(False) set | sleepTimeout=SystemSetting(-2) controllerToken=0 "
                "controllerActive=False focusSessionId=0 panel=yes allowScreenSleep=False",
                "[FocusAlwaysOn] KeepAwake.SetEnabled(True) set | sleepTimeout=SystemSetting(-2) controllerToken=0 "
                "controllerActive=False focusSessionId=0 panel=yes allowScreenSleep=False"}));

  FocusAlwaysOnDebug::Warn("careful");
  FocusAlwaysOnDebug::LogWithStack("where from");
  EXPECT_EQ(warnings("careful"), (std::vector<std::string>{"[FocusAlwaysOn] careful"}));
  const auto stacked = infos("where from");
  ASSERT_EQ(stacked.size(), 1u);
  // The stack's text differs between builds, so only the first line is compared, and the size
  // check then proves that something follows it.
  EXPECT_TRUE(stacked[0].starts_with("[FocusAlwaysOn] where from\n")) << stacked[0];
  EXPECT_GT(stacked[0].size(), std::string("[FocusAlwaysOn] where from\n").size()) << "the call stack follows";
}

}  // namespace
}  // namespace qm::test
