// On the desktop host a keep-awake hold keeps the screen saver off through the keep-awake class's stand-in,
// until the hold ends or the app quits; and the window's states answer the background questions as a
// phone's would.
#include <gtest/gtest.h>

#include <optional>

#include "app/platform_states.h"
#include "engine/device.h"
#include "focus/focus_always_on_controller.h"
#include "focus/focus_android_power_state.h"
#include "focus/focus_screen_keep_awake.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/desktop/focus_screen_keep_awake_standin.h"
#include "platform/test_temp_folder.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

using platform::DesktopPlatform;
using platform::FocusScreenKeepAwakeStandin;
using platform::JavaException;
using platform::RunningAppProcessInfo;

// Each test gets a new DesktopPlatform, installed as the platform that the focus code calls. What
// that code keeps in statics, and the Device, outlive a single test, so they are reset both before
// and after it.
class FocusKeepAwakeDesktopTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    reset();
    platform::DesktopSettings settings;
    settings.dataDir = dir.path();
    // Each environment lookup reports the variable as unset, so the machine running the test
    // cannot change the host's settings.
    settings.getenv = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    host = std::make_shared<DesktopPlatform>(settings);
    platform::install(host);
  }
  void TearDown() override {
    // The engine is torn down while the host is still installed. Only then is the host uninstalled
    // and released, and the statics are cleared last.
    EngineTest::TearDown();
    platform::install(nullptr);
    host.reset();
    reset();
  }
  static void reset() {
    FocusScreenKeepAwake::ResetForTesting();
    FocusAndroidPowerState::ResetForTesting();
    Device::get().reset();
  }
  std::shared_ptr<FocusScreenKeepAwakeStandin> standin() const {
    // Gives null when the host has no such class or offers one of another type, which the first
    // test checks before it relies on the pointer.
    return std::dynamic_pointer_cast<FocusScreenKeepAwakeStandin>(
        host->findClass(FocusScreenKeepAwakeStandin::kJavaName));
  }

  TempFolder dir;
  std::shared_ptr<DesktopPlatform> host;
};

TEST_F(FocusKeepAwakeDesktopTest, AHoldKeepsTheScreenSaverOffUntilItEndsOrTheAppQuits) {
  ASSERT_NE(standin(), nullptr) << "the desktop build has the keep-awake class";
  EXPECT_FALSE(host->wantsScreenOn());

  // The token has to come back with the same session id, 1, to end this hold.
  const int32_t token = FocusAlwaysOnController::BeginForFocusSession(1);
  EXPECT_TRUE(host->wantsScreenOn());
  EXPECT_EQ(host->windowFlags(), 0) << "held by the keep-awake class, not the window flag";
  EXPECT_TRUE(standin()->sessionActive());
  runFor(4);
  EXPECT_TRUE(host->wantsScreenOn()) << "still held after the frames' reapplies";
  // Minimising only suspends the hold: restoring the window brings it back without a second Begin
  // call.
  host->setMinimized(true);
  EXPECT_FALSE(host->wantsScreenOn()) << "a window out of sight holds nothing, as on a phone";
  host->setMinimized(false);
  EXPECT_TRUE(host->wantsScreenOn());

  FocusAlwaysOnController::EndForFocusSession(1, token);
  EXPECT_FALSE(host->wantsScreenOn());
  EXPECT_FALSE(standin()->sessionActive());
  // Frames reapply a live hold, so some must run after the end to show that none of them brings it
  // back.
  runFor(1);
  EXPECT_FALSE(host->wantsScreenOn());

  // The token is not kept, because this hold is to end by the quit and not by an End call.
  FocusAlwaysOnController::BeginForFocusSession(2);
  frames(2);
  EXPECT_TRUE(host->wantsScreenOn());
  engine->applicationQuit();
  EXPECT_FALSE(host->wantsScreenOn()) << "a quitting app lets the screen go";

  FocusAlwaysOnController::BeginForFocusSession(3);
  EXPECT_TRUE(host->wantsScreenOn());
  engine.reset();
  EXPECT_FALSE(host->wantsScreenOn()) << "nor does an app whose scene is gone keep it";
  // The engine was destroyed to end the third hold, so the fixture gets a new one before its
  // teardown.
  engine = std::make_unique<Engine>();
}

TEST_F(FocusKeepAwakeDesktopTest, TheStandInAnswersBadCallsAsTheJavaClassWould) {
  auto activity = host->currentActivity();
  struct Case {
    const char* method;
    platform::JavaArgs args;
    const char* javaClass;
  };
  // A null activity gives NullPointerException both as a typed empty pointer and as an empty
  // JavaValue. An argument of the wrong type gives ClassCastException, while a missing argument or
  // an unknown method gives NoSuchMethodError.
  const std::vector<Case> cases = {
      {"acquireStayAwake", {std::shared_ptr<platform::Activity>()}, "java.lang.NullPointerException"},
      {"releaseStayAwake", {platform::JavaValue{}}, "java.lang.NullPointerException"},
      {"reapplyKeepScreenOn", {std::string("activity")}, "java.lang.ClassCastException"},
      {"acquireStayAwake", {}, "java.lang.NoSuchMethodError"},
      {"setAlwaysOnSessionActive", {std::int32_t{1}}, "java.lang.ClassCastException"},
      {"keepScreenOnForever", {activity}, "java.lang.NoSuchMethodError"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    try {
      standin()->callStatic(c.method, c.args);
      ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
      EXPECT_EQ(e.javaClass(), c.javaClass) << e.what();
    }
  }
  // The refused calls, two of them to acquireStayAwake, must not have left a hold behind. The
  // valid calls below then show that reapplying alone can start one.
  EXPECT_FALSE(host->wantsScreenOn());
  standin()->callStatic("reapplyKeepScreenOn", {activity});
  EXPECT_TRUE(host->wantsScreenOn());
  standin()->callStatic("releaseStayAwake", {activity});
  EXPECT_FALSE(host->wantsScreenOn());
}

// What the background rules see for each window state and process importance a script can set.
TEST_F(FocusKeepAwakeDesktopTest, TheWindowsStatesAnswerTheBackgroundQuestions) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> states;  // platform KEY VALUE, in order
    // The expected answers, in order, of IsScreenInteractive, HasActivityWindowFocus and
    // IsAppInUserBackground.
    bool interactive, windowFocus, left;
  };
  // Importance 400 counts as background even for a focused window, while 200 does not. A locked
  // screen is not background even at 500, and a minimised window is background even at 100.
  const std::vector<Case> cases = {
      {"in front", {}, true, true, false},
      {"minimised", {{"minimized", "on"}}, true, false, true},
      {"another window in front", {{"focus", "off"}}, true, false, true},
      {"screen locked", {{"screen-locked", "on"}}, false, false, false},
      {"in front with a background importance", {{"importance", "400"}}, true, true, true},
      {"in front with a visible importance", {{"importance", "200"}}, true, true, false},
      {"locked with a background importance", {{"importance", "500"}, {"screen-locked", "on"}}, false, false, false},
      {"minimised though the importance says foreground",
       {{"importance", "100"}, {"minimized", "on"}},
       true,
       false,
       true},
      {"importance back to the window's", {{"importance", "400"}, {"importance", "default"}}, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one host, so each starts from a focused, visible, unlocked window with no
    // importance set by hand.
    host->setWindowFocused(true);
    host->setMinimized(false);
    host->setScreenLocked(false);
    host->setProcessImportance(std::nullopt);
    for (const auto& [key, value] : c.states) {
      std::string error;
      ASSERT_TRUE(app::setDesktopPlatformState(*host, key, value, error)) << error;
    }
    EXPECT_EQ(FocusAndroidPowerState::IsScreenInteractive(), c.interactive);
    EXPECT_EQ(FocusAndroidPowerState::HasActivityWindowFocus(), c.windowFocus);
    EXPECT_EQ(FocusAndroidPowerState::IsAppInUserBackground(), c.left);
  }
  int32_t importance = 0;
  // The last case ended with the importance back at its default, so the value read here comes from
  // the minimised window itself.
  host->setMinimized(true);
  ASSERT_TRUE(FocusAndroidPowerState::TryGetProcessImportance(importance));
  EXPECT_EQ(importance, RunningAppProcessInfo::IMPORTANCE_CACHED) << "this process's own entry";
  EXPECT_TRUE(logs->records().empty());

  // "4OO" is spelt with two letters O: a value that merely starts with a digit must be refused
  // whole, not read as 4.
  for (const char* bad : {"high", "-1", "4OO", ""}) {
    std::string error;
    EXPECT_FALSE(app::setDesktopPlatformState(*host, "importance", bad, error)) << bad;
    EXPECT_NE(error.find("platform importance"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace qm::test
