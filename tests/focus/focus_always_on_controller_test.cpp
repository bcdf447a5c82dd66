// A keep-awake hold belongs to one focus period: renewals keep its token, a late or stale end leaves it
// alone, and while it lasts it is applied again on a fixed schedule, every frame and on the app's events.
#include "focus/focus_always_on_controller.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "engine/time.h"
#include "focus/keep_awake_fixture.h"

namespace qm::test {
namespace {

using Controller = FocusAlwaysOnController;

// Drives the controller through its static calls and checks three outcomes: the log lines, the
// device's sleep timeout and the calls made to the platform helper. Beginning a hold binds it to a
// focus period and gives a token, and ending it needs both to match; in between, frames, timed
// routines and app events apply the hold again. The watchdog call begins a hold that is missing or
// bound to another period. The controller lives on an object made at first use, so tokens count
// from 1 for each new controller.
class FocusAlwaysOnControllerTest : public KeepAwakeTest {};

TEST_F(FocusAlwaysOnControllerTest, BeginningAgainForTheSamePeriodRenewsItsHoldWithTheSameToken) {
  const int32_t first = Controller::BeginForFocusSession(5);
  frames(3);
  // The period is already bound, so this renews the hold: the log says rebind=True and the token
  // stays 1. A different period would get the next token.
  const int32_t second = Controller::BeginForFocusSession(5);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, first);
  EXPECT_TRUE(Controller::IsSessionActive());
  EXPECT_EQ(Controller::CurrentSessionToken(), first);
  EXPECT_EQ(Controller::BoundFocusSessionId(), 5);
  EXPECT_EQ(infos("Begin "),
            (std::vector<std::string>{"[FocusAlwaysOn] Begin session=5 token=1 rebind=False sleep=-1",
                                      "[FocusAlwaysOn] Begin session=5 token=1 rebind=True sleep=-1"}));
  EXPECT_EQ(GameObject::findComponents<Controller>(true).size(), 1u) << "one controller object";
  EXPECT_EQ(Device::get().sleepTimeout(), SleepTimeout::NeverSleep);
  EXPECT_EQ(fake->callsStartingWith(kHelper).front(), std::string(kHelper) + ".acquireStayAwake(activity)");
  // A full apply makes both helper calls, so their counts have to stay equal.
  EXPECT_EQ(helperCalls("setAlwaysOnSessionActive"), helperCalls("acquireStayAwake"));
}

// Begins for the listed periods, then the ends in order; what the last end logged and what holds afterwards.
TEST_F(FocusAlwaysOnControllerTest, AnEndCountsOnlyWithTheHoldsOwnPeriodAndCurrentToken) {
  struct End {
    // A session of 0 names no period, which leaves the token alone to decide. A token of 0 is
    // ignored without a log line.
    int32_t session, token;
  };
  struct Case {
    const char* what;
    // Each new period takes the next token, so {5, 6} leaves period 6 bound with token 2. An end
    // is checked by period first and token second: {5, 1} is then skipped for its period, while
    // {6, 1} is rejected for its token.
    std::vector<int32_t> begins;
    std::vector<End> ends;
    std::string lastLine;  // empty: the last end logs nothing
    bool activeAfter;
    int32_t boundAfter;
  };
  const std::vector<Case> cases = {
      {"a late end of an older period",
       {5, 6},
       {{5, 1}},
       "[FocusAlwaysOn] EndForFocus SKIP token=1 reqSession=5 bound=6 active=True",
       true,
       6},
      {"the right period with a stale token",
       {5, 6},
       {{6, 1}},
       "[FocusAlwaysOn] End REJECTED req=1 active=True current=2 bound=6",
       true,
       6},
      {"the right period and token",
       {5, 6},
       {{6, 2}},
       "[FocusAlwaysOn] End OK token=2 elapsed=0.0s lateFrames=0 sleepFixes=0",
       false,
       0},
      {"no period named ends with the token alone",
       {5},
       {{0, 1}},
       "[FocusAlwaysOn] End OK token=1 elapsed=0.0s lateFrames=0 sleepFixes=0",
       false,
       0},
      {"no token is no end", {5}, {{5, 0}}, "", true, 5},
      {"a second end of the same hold",
       {5},
       {{5, 1}, {5, 1}},
       "[FocusAlwaysOn] EndForFocus SKIP token=1 reqSession=5 bound=0 active=False",
       false,
       0},
      {"a second end naming no period",
       {5},
       {{5, 1}, {0, 1}},
       "[FocusAlwaysOn] End REJECTED req=1 active=False current=1 bound=0",
       false,
       0},
      {"an end before any hold", {}, {{5, 1}}, "", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The old engine has to be gone before the new one is built; assigning directly would
    // construct the new one first.
    engine.reset();
    engine = std::make_unique<Engine>();  // a fresh controller, tokens from 1
    // A case that keeps its hold leaves NeverSleep behind, and the case without any begin expects
    // the system setting.
    Device::get().reset();
    for (int32_t id : c.begins) Controller::BeginForFocusSession(id);
    for (const End& end : c.ends) {
      // Clearing before each end leaves only the lines of the last one to compare.
      logs->clear();
      Controller::EndForFocusSession(end.session, end.token);
    }
    const auto logged = alwaysOnLines();
    // The message is evaluated only when the check fails, which is when there is a front line to
    // show.
    if (c.lastLine.empty())
      EXPECT_TRUE(logged.empty()) << logged.front();
    else
      EXPECT_EQ(logged.back(), c.lastLine);
    EXPECT_EQ(Controller::IsSessionActive(), c.activeAfter);
    EXPECT_EQ(Controller::BoundFocusSessionId(), c.boundAfter);
    EXPECT_EQ(Device::get().sleepTimeout(), c.activeAfter ? SleepTimeout::NeverSleep : SleepTimeout::SystemSetting);
  }
}

TEST_F(FocusAlwaysOnControllerTest, EndingLetsTheScreenGoAndReportsTheHoldsLife) {
  Controller::BeginForFocusSession(3);
  // The expected 150 late frames in 2.5 s mean that runFor steps at 60 frames a second by default.
  runFor(2.5);
  fake->clearCalls();
  Controller::EndForFocusSession(3, 1);
  EXPECT_EQ(alwaysOnLines().back(), "[FocusAlwaysOn] End OK token=1 elapsed=2.5s lateFrames=150 sleepFixes=0");
  EXPECT_EQ(infos("EndForFocus"), (std::vector<std::string>{"[FocusAlwaysOn] EndForFocus token=1 session=3 bound=3"}));
  EXPECT_EQ(fake->callsStartingWith(kHelper),
            (std::vector<std::string>{std::string(kHelper) + ".releaseStayAwake(activity)",
                                      std::string(kHelper) + ".setAlwaysOnSessionActive(false)"}));
  EXPECT_EQ(Device::get().sleepTimeout(), SleepTimeout::SystemSetting);
  // With no hold the current token reads 0, although the controller goes on counting: the next
  // hold does not get token 1 again.
  EXPECT_EQ(Controller::CurrentSessionToken(), 0);
  runFor(1);
  EXPECT_EQ(helperCalls("reapplyKeepScreenOn"), 0u) << "nothing is held on after the end";
}

// Marks which part of the frame a call falls in: updates and routines, or the late step after them. Made
// before the controller, so that its late step runs first.
struct FramePhase : Component {
  // Static so that the helper's handler can read it without the object. It outlives a test, so
  // SetUp sets it back.
  static inline bool late = false;
  void update() override { late = false; }
  void lateUpdate() override { late = true; }
};

class ReapplyScheduleTest : public FocusAlwaysOnControllerTest {
 protected:
  // A step of 4 ms is fine enough to tell the first waits of the schedule apart.
  static constexpr double kDt = 0.004;
  void SetUp() override {
    FocusAlwaysOnControllerTest::SetUp();
    FramePhase::late = false;
    GameObject::create("FramePhase")->addComponent<FramePhase>();
    // Full applies made by the routines (before the late step), with their real time.
    helper->setHandler("acquireStayAwake", [this](const platform::JavaArgs&) {
      // An apply made by the test itself falls between frames, when late is still true, or before
      // the first frame, which the frame count rules out. What remains comes from the routines.
      // The engine is checked because it can already be gone while a test is torn down.
      if (engine && !FramePhase::late && Time::frameCount() > 0) scheduled.push_back(Time::realtimeSinceStartup());
      return platform::JavaValue{};
    });
  }
  // Offsets after `begin` of the scheduled applies since then.
  std::vector<double> offsetsSince(double begin) const {
    std::vector<double> out;
    for (double t : scheduled)
      if (t > begin) out.push_back(t - begin);
    return out;
  }
  void expectSchedule(const std::vector<double>& offsets) {
    // The first apply comes on the frame after the begin, and the other ten at fixed times up to
    // 30 s.
    const std::array<double, 11> expected = {kDt, 0.1, 0.25, 0.5, 1, 2, 5, 10, 15, 20, 30};
    ASSERT_EQ(offsets.size(), expected.size());
    // Each wait starts at the frame of the previous apply, so an apply may come a frame late per step.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(offsets[i], expected[i], 12 * kDt) << "apply " << i;
  }
  std::vector<double> scheduled;
};

TEST_F(ReapplyScheduleTest, AHoldIsAppliedElevenTimesInItsFirstThirtySecondsOfRealTime) {
  frames(10, kDt);
  const double begin = Time::realtimeSinceStartup();
  Controller::BeginForFocusSession(5);
  // Runs 10 s past the last apply, so a twelfth one would break the count.
  runFor(40, kDt);
  expectSchedule(offsetsSince(begin));
}

TEST_F(ReapplyScheduleTest, ANewHoldStopsTheOldSchedulesAndHeartbeatsAndAnEndStopsAll) {
  Controller::BeginForFocusSession(5);
  // At 7.2 s the first hold still has its applies at 10, 15, 20 and 30 s ahead. If the new hold
  // did not stop them, they would show up as extra entries in the schedule.
  runFor(7.2, kDt);
  const double renewed = Time::realtimeSinceStartup();
  Controller::BeginForFocusSession(6);
  logs->clear();
  runFor(42, kDt);
  expectSchedule(offsetsSince(renewed));
  const auto beats = infos("HEARTBEAT");
  // In 42 s one heartbeat every 5 s gives 8, the last at 40 s. Beats left running from the first
  // hold would raise the number.
  ASSERT_EQ(beats.size(), 8u);
  for (const auto& line : beats) EXPECT_NE(line.find("session=6 token=2 "), std::string::npos) << line;

  Controller::EndForFocusSession(6, 2);
  // Cleared after the end, so anything recorded in the next 40 s would come from a routine that
  // kept running.
  scheduled.clear();
  logs->clear();
  runFor(40, kDt);
  EXPECT_TRUE(scheduled.empty());
  EXPECT_TRUE(infos("HEARTBEAT").empty());
}

TEST_F(FocusAlwaysOnControllerTest, AHeartbeatEveryFiveSecondsShowsTheHoldInTheLog) {
  Controller::BeginForFocusSession(4);
  runFor(7);
  Device::get().setSleepTimeout(
      SleepTimeout::SystemSetting);  // something lets the screen sleep; the next frame fixes it
  // This brings the total to 16 s. The beat at 5 s came before the timeout was disturbed and shows
  // fixes=0; those at 10 and 15 s show the one fix.
  runFor(9);
  EXPECT_EQ(infos("HEARTBEAT"), (std::vector<std::string>{
                                    "[FocusAlwaysOn] HEARTBEAT t=5s session=4 token=1 sleep=-1 fixes=0",
                                    "[FocusAlwaysOn] HEARTBEAT t=10s session=4 token=1 sleep=-1 fixes=1",
                                    "[FocusAlwaysOn] HEARTBEAT t=15s session=4 token=1 sleep=-1 fixes=1",
                                }));
}

TEST_F(FocusAlwaysOnControllerTest, ASleepTimeoutSetBackIsFixedAndOnlyAHoldsFirstThreeFixesAreLogged) {
  Controller::BeginForFocusSession(5);
  runFor(0.05);  // past the first frame's apply; the next one is due at 0.1 s
  Device::get().setSleepTimeout(SleepTimeout::SystemSetting);
  // A single frame ends well before the apply due at 0.1 s, so only the frame step can have made
  // this correction.
  frames(1);
  EXPECT_EQ(Device::get().sleepTimeout(), SleepTimeout::NeverSleep) << "the frame step sets it back";
  EXPECT_TRUE(warnings("sleepTimeout corrected").empty()) << "the frame step fixes quietly";

  // The quiet fix above was number 1, so these four are numbers 2 to 5. Only 2 and 3 are logged,
  // but the end reports all five.
  for (int found : {SleepTimeout::SystemSetting, 30, SleepTimeout::SystemSetting, 600}) {
    Device::get().setSleepTimeout(found);
    Controller::ReapplyIfActive();
    EXPECT_EQ(Device::get().sleepTimeout(), SleepTimeout::NeverSleep);
  }
  EXPECT_EQ(warnings("sleepTimeout corrected"),
            (std::vector<std::string>{"[FocusAlwaysOn] sleepTimeout corrected -> NeverSleep (was -2, fix #2)",
                                      "[FocusAlwaysOn] sleepTimeout corrected -> NeverSleep (was 30, fix #3)"}));
  Controller::EndForFocusSession(5, 1);
  EXPECT_NE(infos("End OK").back().find("sleepFixes=5"), std::string::npos) << infos("End OK").back();

  logs->clear();
  Controller::BeginForFocusSession(6);
  // The count restarts with the hold, so this correction is logged as fix #1 even though the last
  // hold had used up its three lines.
  Device::get().setSleepTimeout(45);
  Controller::ReapplyIfActive();
  EXPECT_EQ(warnings("sleepTimeout corrected"),
            (std::vector<std::string>{"[FocusAlwaysOn] sleepTimeout corrected -> NeverSleep (was 45, fix #1)"}))
      << "a new hold counts afresh";
}

TEST_F(FocusAlwaysOnControllerTest, TheWatchdogBringsBackALostHoldAndOnlyReappliesAKeptOne) {
  Controller::EnsureActiveForFocusSession(0);
  EXPECT_TRUE(alwaysOnLines().empty());
  EXPECT_EQ(GameObject::find(Controller::kObjectName), nullptr) << "no period, nothing made";

  Controller::EnsureActiveForFocusSession(5);
  EXPECT_EQ(warnings("Watchdog"),
            (std::vector<std::string>{"[FocusAlwaysOn] Watchdog re-Begin session=5 (was active=False bound=0)"}));
  EXPECT_EQ(Controller::CurrentSessionToken(), 1);

  logs->clear();
  const auto appliesBefore = helperCalls("acquireStayAwake");
  // The hold is already bound to period 5, so the watchdog makes one more full apply and leaves
  // the token alone.
  Controller::EnsureActiveForFocusSession(5);
  EXPECT_TRUE(alwaysOnLines().empty()) << "a kept hold is applied again without a word";
  EXPECT_EQ(helperCalls("acquireStayAwake"), appliesBefore + 1);
  EXPECT_EQ(Controller::CurrentSessionToken(), 1);

  Controller::EnsureActiveForFocusSession(6);
  EXPECT_EQ(warnings("Watchdog"),
            (std::vector<std::string>{"[FocusAlwaysOn] Watchdog re-Begin session=6 (was active=True bound=5)"}));
  EXPECT_EQ(Controller::CurrentSessionToken(), 2);
  EXPECT_EQ(Controller::BoundFocusSessionId(), 6);

  Controller::EndForFocusSession(6, 2);
  logs->clear();
  // Naming a period that has ended starts a new hold for it, so callers must stop calling the
  // watchdog once the focus is over. The token moves on to 3, so an end that still carries token 2
  // cannot match.
  Controller::EnsureActiveForFocusSession(6);
  EXPECT_EQ(warnings("Watchdog"),
            (std::vector<std::string>{"[FocusAlwaysOn] Watchdog re-Begin session=6 (was active=False bound=0)"}));
  EXPECT_EQ(Controller::CurrentSessionToken(), 3);
}

// The platform reads the window as a phone would: a dark screen is not interactive, and the window has no
// focus while the screen is dark or the user is away.
class AppEventsTest : public FocusAlwaysOnControllerTest {
 protected:
  void SetUp() override {
    FocusAlwaysOnControllerTest::SetUp();
    // Passes each app state on to the fake platform, so the controller's questions about the
    // screen and the window get answers that fit the event.
    engine->setAppStateHook([this](const AppState& s) {
      fake->setInteractive(!s.screenLocked);
      fake->setWindowFocus(s.hasFocus());
    });
  }
  void setState(bool minimized, bool screenLocked) {
    // Starts from the current state so that only these two flags change.
    AppState s = engine->appState();
    s.minimized = minimized;
    s.screenLocked = screenLocked;
    engine->setAppState(s);
  }
};

TEST_F(AppEventsTest, ADarkScreenKeepsTheHoldAppliedAndAUserWhoLeftGetsItBackOnTheReturn) {
  Controller::BeginForFocusSession(5);
  runFor(1);
  struct Step {
    const char* what;
    // The steps build on each other: each begins in the state the one before it left, as "screen
    // on" only means something after "screen off".
    bool minimized, screenLocked;
    std::vector<std::string> logged;
    // Leaving the app applies nothing because the user has gone, whereas a dark screen alone still
    // gets one apply.
    size_t applies;
    bool hasFocus;
  };
  const std::vector<Step> steps = {
      {"screen off",
       false,
       true,
       {"[FocusAlwaysOn] AppPause pause=true screenOn=False userBackground=False sleep=-1"},
       1,
       false},
      {"screen on", false, false, {"[FocusAlwaysOn] AppPause pause=false -> full reapply"}, 2, true},
      {"leave",
       true,
       false,
       {"[FocusAlwaysOn] AppPause pause=true screenOn=True userBackground=True sleep=-1"},
       0,
       false},
      {"return", false, false, {"[FocusAlwaysOn] AppPause pause=false -> full reapply"}, 2, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    logs->clear();
    const auto before = helperCalls("acquireStayAwake");
    // No frame runs between the two counts, so the applies come from the app events and not from
    // the schedule.
    setState(step.minimized, step.screenLocked);
    EXPECT_EQ(alwaysOnLines(), step.logged);
    EXPECT_EQ(helperCalls("acquireStayAwake") - before, step.applies) << "pause and focus each apply once";
    EXPECT_EQ(FocusAndroidPowerState::s_applicationHasFocus, step.hasFocus);
  }

  Controller::EndForFocusSession(5, 1);
  logs->clear();
  setState(true, false);
  setState(false, false);
  EXPECT_TRUE(alwaysOnLines().empty()) << "without a hold the app's events only note the focus";
  EXPECT_TRUE(FocusAndroidPowerState::s_applicationHasFocus);
}

TEST_F(FocusAlwaysOnControllerTest, TheControllerOutlivesSceneLoadsAndIsForgottenWithItsObject) {
  Controller::BeginForFocusSession(5);
  engine->changeScene();
  ASSERT_NE(GameObject::find(Controller::kObjectName), nullptr);
  EXPECT_TRUE(Controller::IsSessionActive());

  // The hold and its token go with the object. The old period and token then find nothing to end,
  // and the next begin counts from 1 again.
  destroyImmediate(GameObject::find(Controller::kObjectName));
  EXPECT_FALSE(Controller::IsSessionActive());
  EXPECT_EQ(Controller::CurrentSessionToken(), 0);
  logs->clear();
  Controller::EndForFocusSession(5, 1);
  Controller::ReapplyIfActive();
  EXPECT_TRUE(alwaysOnLines().empty()) << "nothing to end or apply";
  EXPECT_EQ(Controller::BeginForFocusSession(5), 1) << "a new controller on first use";
  EXPECT_EQ(GameObject::findComponents<Controller>(true).size(), 1u);
}

TEST_F(FocusAlwaysOnControllerTest, AtStartASleepTimeoutInSecondsGoesBackToTheSystemSetting) {
  // Only a timeout given in seconds, here 120 or 1, is replaced. The two named settings stay as
  // they are, and no hold is begun.
  for (auto [left, after] :
       std::vector<std::pair<int, int>>{{120, SleepTimeout::SystemSetting},
                                        {1, SleepTimeout::SystemSetting},
                                        {SleepTimeout::NeverSleep, SleepTimeout::NeverSleep},
                                        {SleepTimeout::SystemSetting, SleepTimeout::SystemSetting}}) {
    Device::get().setSleepTimeout(left);
    Controller::OnAfterFirstSceneLoad();
    EXPECT_EQ(Device::get().sleepTimeout(), after) << left;
  }
  EXPECT_FALSE(Controller::IsSessionActive());
}

}  // namespace
}  // namespace qm::test
