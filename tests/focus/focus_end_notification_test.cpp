// The desktop notice at the end of a period: only with the window out of front, naming the product and
// quantity in the player's language; a platform that fails to take it does not stop the period's end.
#include "focus/focus_end_notification.h"

#include <gtest/gtest.h>

#include "core/product.h"
#include "support/player_data_fixture.h"

namespace qm {
namespace {

// Checks when NotifyFocusPeriodEnded hands a notice to the platform and what it returns. setWindow
// feeds the engine an AppState, the call under test then decides from it, and the fake platform
// records the notices it receives. The return value tells whether a notice was shown, so it is
// false both with the window in front and when the platform throws.
class FocusEndNotificationTest : public test::LoadedPlayerDataTest {
 protected:
  void SetUp() override {
    LoadedPlayerDataTest::SetUp();
    carrot.name = "Carrot";
    carrot.Type = Item::Carrot;
  }
  void setWindow(bool focused, bool minimized, bool locked) {
    AppState state;
    state.focused = focused;
    state.minimized = minimized;
    state.screenLocked = locked;
    engine->setAppState(state);
  }
  Product carrot;
};

TEST_F(FocusEndNotificationTest, SentOnlyWhenTheWindowIsNotInFront) {
  struct Case {
    const char* what;
    bool focused, minimized, locked;
    bool sent;
  } cases[] = {
      {"in front", true, false, false, false},
      {"another window has the focus", false, false, false, true},
      {"minimised", false, true, false, true},
      {"the session is locked", false, false, true, true},
  };
  mgr().SetLanguage("English", true);
  for (const auto& c : cases) {
    // Cleared for each case, so the count is 0 or 1 for that case alone and not a running total.
    fake->clearCalls();
    setWindow(c.focused, c.minimized, c.locked);
    EXPECT_EQ(NotifyFocusPeriodEnded(carrot, 3), c.sent) << c.what;
    EXPECT_EQ(fake->countCalls("Desktop.showNotification"), c.sent ? 1u : 0u) << c.what;
  }
  // Puts the window back in front, since the last case left the session locked.
  setWindow(true, false, false);
}

TEST_F(FocusEndNotificationTest, TheTextNamesTheProductAndQuantityInThePlayersLanguage) {
  struct Language {
    const char* stored;
    platform::DesktopNotification shown;
  } languages[] = {
      {"English", {"Quillmere", "Focus complete", "Carrot × 3 ready. Come back to collect them"}},
      {"简体中文", {"Quillmere", "专注完成", "胡萝卜 × 3 已备好，回来领取吧"}},
      {"繁體中文", {"Quillmere", "專注完成", "胡蘿蔔 × 3 已備好，回來領取吧"}},
  };
  setWindow(false, true, false);
  for (const auto& language : languages) {
    mgr().SetLanguage(language.stored, true);
    ASSERT_TRUE(NotifyFocusPeriodEnded(carrot, 3));
    // Nothing is cleared between languages, so the newest notice is the last one in the record.
    EXPECT_EQ(fake->desktopNotifications().back(), language.shown) << language.stored;
  }
  // The first recorded call is the English one; it shows the order in which the fields reach the
  // platform: product name, title, body.
  EXPECT_EQ(fake->callsStartingWith("Desktop.showNotification").front(),
            "Desktop.showNotification(Quillmere|Focus complete|Carrot × 3 ready. Come back to collect them)");
  setWindow(true, false, false);
}

TEST_F(FocusEndNotificationTest, APlatformThatFailsToTakeItIsLoggedAndTheEndGoesOn) {
  setWindow(false, true, false);
  fake->throwOn("Desktop.showNotification", "no notification area");
  // The platform's exception must not escape: it turns into a false result and one warning.
  EXPECT_FALSE(NotifyFocusPeriodEnded(carrot, 1));
  EXPECT_EQ(logs->count(log::Level::Warning, "[FocusEndNotification] not shown: "), 1u);
  setWindow(true, false, false);
}

}  // namespace
}  // namespace qm
