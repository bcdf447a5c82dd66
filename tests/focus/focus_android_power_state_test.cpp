// A dark screen is never a user who left; an activity without window focus always is, whatever the process
// importance says or fails to say; otherwise the importance decides. Failed queries answer safely and the
// first of the run is logged.
#include "focus/focus_android_power_state.h"

#include <gtest/gtest.h>

#include <optional>

#include "focus/keep_awake_fixture.h"

namespace qm::test {
namespace {

using platform::RunningAppProcessInfo;

// Feeds screen state, window focus and process importance into the fake platform and checks the
// two answers drawn from them: whether the user left, and whether a pause comes from the dark
// screen alone. A table covers the combinations, and a second test takes away the services and
// then the activity, where the last event given to NotifyApplicationFocus stands in for the focus
// query. That event and the mark for an already logged failure outlive a single call, so the last
// test rebuilds the fixture between its cases.
class FocusAndroidPowerStateTest : public KeepAwakeTest {};

TEST_F(FocusAndroidPowerStateTest, WhetherTheUserLeftTheApp) {
  // How the importance query goes: answered for this process, with another's entry only, no list, or failing.
  enum class Importance { Answered, OtherProcessOnly, NoList, Fails };
  // No row expects left and screenOffOnly together, since they are rival explanations of one
  // pause; in front, both are false. The importance is used only in rows whose query is Answered,
  // and the others carry 0 as filler.
  struct Case {
    const char* what;
    bool interactive, focus;
    Importance query;
    int32_t importance;
    bool left, screenOffOnly;
  };
  // Android's importance numbers grow as a process matters less. CANT_SAVE_STATE (350) still
  // counts as present and CACHED (400) as gone, so these two rows pin the border from both sides.
  const std::vector<Case> cases = {
      {"in front", true, true, Importance::Answered, RunningAppProcessInfo::IMPORTANCE_FOREGROUND, false, false},
      {"in the background by importance", true, true, Importance::Answered, RunningAppProcessInfo::IMPORTANCE_CACHED,
       true, false},
      {"just below the background", true, true, Importance::Answered, RunningAppProcessInfo::IMPORTANCE_CANT_SAVE_STATE,
       false, false},
      {"importance unknown", true, true, Importance::OtherProcessOnly, 0, false, false},
      {"no process list", true, true, Importance::NoList, 0, false, false},
      {"another app in front", true, false, Importance::Answered, RunningAppProcessInfo::IMPORTANCE_VISIBLE, true,
       false},
      {"another app in front, importance failing", true, false, Importance::Fails, 0, true, false},
      {"screen dark", false, false, Importance::Answered, RunningAppProcessInfo::IMPORTANCE_TOP_SLEEPING, false, true},
      {"screen dark, importance of the background", false, false, Importance::Answered,
       RunningAppProcessInfo::IMPORTANCE_CACHED, false, true},
      {"screen dark, importance failing", false, true, Importance::Fails, 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A failure set for one row has no call limit and would carry over: the row after "another app
    // in front, importance failing" needs its query answered.
    fake->clearFailures();
    fake->setInteractive(c.interactive);
    fake->setWindowFocus(c.focus);
    // The default list holds only a foreign process in the foreground. Code that took the first
    // entry without checking whose it is would report an importance here, where the query has to
    // return false.
    fake->setRunningProcesses(
        std::vector<RunningAppProcessInfo>{{"com.other.app", 7, RunningAppProcessInfo::IMPORTANCE_FOREGROUND}});
    // The app's own entry comes second, so in the CACHED rows the foreign foreground entry before
    // it must be passed over.
    if (c.query == Importance::Answered)
      fake->setRunningProcesses(
          std::vector<RunningAppProcessInfo>{{"com.other.app", 7, RunningAppProcessInfo::IMPORTANCE_FOREGROUND},
                                             {"com.larkwell.app", 4242, c.importance}});
    if (c.query == Importance::NoList) fake->setRunningProcesses(std::nullopt);
    if (c.query == Importance::Fails) fake->throwOn("ActivityManager.getRunningAppProcesses");
    EXPECT_EQ(FocusAndroidPowerState::IsAppInUserBackground(), c.left);
    EXPECT_EQ(FocusAndroidPowerState::IsPauseFromScreenOffOnly(), c.screenOffOnly);
    // No importance in the table is -1, so a successful call that forgot to write its result would
    // show up in the comparison below.
    int32_t importance = -1;
    EXPECT_EQ(FocusAndroidPowerState::TryGetProcessImportance(importance), c.query == Importance::Answered);
    if (c.query == Importance::Answered) EXPECT_EQ(importance, c.importance);
  }
}

TEST_F(FocusAndroidPowerStateTest, WithoutAnActivityOrItsServicesTheScreenCountsAsOnAndTheLastFocusEventDecides) {
  fake->setPowerServiceAvailable(false);
  fake->setActivityServiceAvailable(false);
  fake->setWindowFocus(false);
  EXPECT_TRUE(FocusAndroidPowerState::IsScreenInteractive());
  // The activity is still there and answers that it has no focus, which is enough to count as left
  // without an importance.
  EXPECT_TRUE(FocusAndroidPowerState::IsAppInUserBackground());
  int32_t importance = 0;
  EXPECT_FALSE(FocusAndroidPowerState::TryGetProcessImportance(importance));

  fake->setHasActivity(false);
  // Both values are tried because a fixed default would pass one round and fail the other.
  for (bool lastFocus : {true, false}) {
    FocusAndroidPowerState::NotifyApplicationFocus(lastFocus);
    EXPECT_TRUE(FocusAndroidPowerState::IsScreenInteractive());
    EXPECT_EQ(FocusAndroidPowerState::HasActivityWindowFocus(), lastFocus);
    EXPECT_EQ(FocusAndroidPowerState::IsAppInUserBackground(), !lastFocus);
  }
  fake->setHasActivity(true);
  fake->throwOn("Activity.hasWindowFocus");
  FocusAndroidPowerState::NotifyApplicationFocus(false);
  EXPECT_FALSE(FocusAndroidPowerState::HasActivityWindowFocus()) << "a failed query answers the last focus event";
  // Missing services and a throwing focus query write nothing, in contrast to the throwing
  // isInteractive and getRunningAppProcesses in the next test.
  EXPECT_TRUE(logs->records().empty()) << "none of this is a failure worth a line";
}

TEST_F(FocusAndroidPowerStateTest, TheFirstFailedQueryOfTheRunIsLoggedAndTheOthersAreNot) {
  struct Case {
    // Chooses which of the two failing queries runs first, and therefore which one the single log
    // line must name.
    bool interactiveFirst;
    std::string logged;
  };
  for (const Case& c :
       {Case{true, "[FocusAndroidPowerState] isInteractive: java.lang.SecurityException: denied"},
        Case{false, "[FocusAndroidPowerState] getRunningAppProcesses: java.lang.SecurityException: denied"}}) {
    // gtest has already called SetUp for this test, so the fixture is taken down before it is set
    // up again; gtest's own TearDown then matches the last SetUp. Without this the second case
    // would find the failure already logged and see no line.
    TearDown();
    SetUp();
    fake->throwOn("PowerManager.isInteractive", "denied", "java.lang.SecurityException");
    fake->throwOn("ActivityManager.getRunningAppProcesses", "denied", "java.lang.SecurityException");
    int32_t importance = 0;
    // Two rounds of two queries make four failures and one line, which shows that the mark is
    // shared by both queries and not kept for each.
    for (int i = 0; i < 2; ++i) {
      if (c.interactiveFirst) EXPECT_TRUE(FocusAndroidPowerState::IsScreenInteractive()) << "a failure means on";
      EXPECT_FALSE(FocusAndroidPowerState::TryGetProcessImportance(importance));
      if (!c.interactiveFirst) EXPECT_TRUE(FocusAndroidPowerState::IsScreenInteractive());
    }
    std::vector<std::string> logged;
    // Takes records of every level, so an extra line fails the test even if it is not a warning.
    for (const auto& r : logs->records()) logged.push_back(r.text);
    EXPECT_EQ(logged, (std::vector<std::string>{c.logged}));
    EXPECT_EQ(logs->records().front().level, log::Level::Warning);
  }
}

}  // namespace
}  // namespace qm::test
