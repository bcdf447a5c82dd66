// Dismissing the reward screen: the finished period's hold ends and the village comes back, unless a newer
// period is on screen or has started since, in which case only the hidden canvases come back.
#include <gtest/gtest.h>

#include <string>

#include "core/focus_flow.h"
#include "engine/ui/canvas.h"
#include "focus/focus_session_exit_state.h"
#include "focus/focus_win_fixture.h"
#include "focus/keep_awake_fixture.h"

namespace qm::test {
namespace {

// Plays the dismissal of a reward screen: capture stores the three canvases, the keep-awake token
// and the session number in static state, and RunWinDismissed later compares that session with the
// latest one and looks for a focus panel. The outcome is read from the log lines, the canvas
// alphas, the remaining static state and whether HomePanel opens. The session counter is static as
// well, so it is reset on both sides of a test.
class FocusSessionExitStateTest : public FocusWinTest {
 protected:
  void SetUp() override {
    FocusWinTest::SetUp();
    FocusFlow::s_nextFocusSessionId = 0;
    // The order matters: capture passes these by index as the floating, dialog and menu canvas.
    for (const char* name : {"Floating Canvas", "Dialog Canvas", "Menu Canvas"}) {
      auto* group = GameObject::create(name)->addComponent<CanvasGroup>();
      group->setAlpha(0);  // hidden by the focus period
      canvases.push_back(Ref<CanvasGroup>(group));
    }
  }
  void TearDown() override {
    FocusFlow::s_nextFocusSessionId = 0;
    FocusWinTest::TearDown();
  }
  void capture(std::int32_t token, std::int32_t session) {
    FocusSessionExitState::CaptureForWinDismiss(canvases[0].get(), canvases[1].get(), canvases[2].get(), token, session);
  }
  bool alwaysOnLine(const std::string& text) const { return hasLine(log::Level::Info, "[FocusAlwaysOn] " + text); }
  bool allShown() const {
    for (const auto& c : canvases)
      if (c->alpha() != 1) return false;
    return true;
  }
  // Runs frames until HomePanel exists or the limit is reached, so a test that expects false goes
  // through the whole wait.
  bool homeOpens() {
    return framesUntil([] { return UIMgr::GetInstance().GetPanel<BasePanel>("HomePanel") != nullptr; },
                       std::chrono::seconds(5));
  }
  std::vector<Ref<CanvasGroup>> canvases;
};

// Captured session 2 equals the latest 2 and no focus panel is open, so the full ending runs and
// the capture is cleared.
TEST_F(FocusSessionExitStateTest, TheLatestPeriodEndsItsHoldAndTheVillageComesBack) {
  FocusFlow::s_nextFocusSessionId = 2;
  capture(5, 2);
  EXPECT_TRUE(alwaysOnLine("WinCapture session=2 token=5 latest=2"));

  FocusSessionExitState::RunWinDismissed();

  EXPECT_TRUE(alwaysOnLine("WinDismiss capturedSession=2 capturedToken=5 latest=2 panelActive=False"));
  EXPECT_TRUE(allShown());
  EXPECT_EQ(FocusSessionExitState::s_alwaysOnToken, 0);
  EXPECT_EQ(FocusSessionExitState::s_winDismissFocusSessionId, 0);
  EXPECT_EQ(FocusSessionExitState::s_menuCanvas.get(), nullptr);
  EXPECT_TRUE(homeOpens());
}

TEST_F(FocusSessionExitStateTest, AStaleWinLeavesTheNewerPeriodAlone) {
  // A period numbered 3 has started since session 2 was captured, which makes this win stale.
  FocusFlow::s_nextFocusSessionId = 3;
  capture(5, 2);

  FocusSessionExitState::RunWinDismissed();

  EXPECT_TRUE(alwaysOnLine("WinDismiss -> skip End (stale win, newer focus session exists)"));
  EXPECT_TRUE(allShown());
  EXPECT_FALSE(homeOpens());
}

TEST_F(FocusSessionExitStateTest, AFocusPanelOnScreenKeepsEverythingButTheCanvases) {
  // Captured and latest session are equal here, so the panel on screen is the sole reason to skip.
  FocusFlow::s_nextFocusSessionId = 2;
  capture(5, 2);
  GameObject* object = GameObject::create(FocusFlow::kPanelName, UIMgr::GetInstance().GetLayerFather(E_UI_Layer::Mid));
  // Entered straight into the manager's dictionary, which makes the panel count as shown without
  // loading a template.
  UIMgr::GetInstance().panelDic[FocusFlow::kPanelName] = Ref<BasePanel>(object->addComponent<KeepAwakeTestPanel>());

  FocusSessionExitState::RunWinDismissed();

  EXPECT_TRUE(alwaysOnLine("WinDismiss capturedSession=2 capturedToken=5 latest=2 panelActive=True"));
  EXPECT_TRUE(alwaysOnLine("WinDismiss -> skip (new FocusPanel active)"));
  EXPECT_TRUE(allShown());
  EXPECT_EQ(FocusSessionExitState::s_alwaysOnToken, 5) << "the capture stays for the newer panel's own end";
  EXPECT_FALSE(homeOpens());
}

TEST_F(FocusSessionExitStateTest, ACanvasDestroyedMeanwhileIsSkipped) {
  capture(0, 1);
  // Destroyed between capture and restore; the stored reference then reads as null, and the
  // canvases on either side of it must still be restored.
  destroyImmediate(&canvases[1]->gameObject());
  FocusSessionExitState::RestoreCanvasesOnly();
  EXPECT_EQ(canvases[0]->alpha(), 1);
  EXPECT_EQ(canvases[2]->alpha(), 1);
  EXPECT_EQ(FocusSessionExitState::s_dialogCanvas.get(), nullptr);
}

}  // namespace
}  // namespace qm::test
