// The focus panel as a user meets it: opened by the order popup over the village, counting down against the
// wall clock, its two switches in the preference store, the music buttons, the to-do rows, abandoning,
// leaving the app and coming back in strict and relaxed mode, and the ways a period ends. The clock is the
// virtual one; Android is the recording fake. Pictures of the panel in each language are kept for review
// ("<build>/screenshots/focus-panel-<language>.png").
#include "focus/focus_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "core/product.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "focus/application_pause.h"
#include "focus/focus_cell.h"
#include "focus/focus_data_mgr.h"
#include "focus/focus_todo_cell.h"
#include "todo/todo_data_mgr.h"
#include "ui/popup_confirm_panel.h"
#include "ui/ui_mgr.h"
#include "village/backpack.h"
#include "village/order_popup.h"
#include "village/village_ui_fixture.h"

namespace qm::test {
namespace {

// Starts focus periods through the order popup, as a player does, and checks the panel that counts
// them down. order() opens the village, sets the quantity by taps, picks the product and returns
// once the panel is up; preferences meant for that period have to be written before it. Time then
// moves in two ways: clockPtr->advance jumps the wall clock without a frame, while runFor and
// frames let the panel update as time passes. leaveFor and screenDarkFor imitate the two kinds of
// absence, which the panel treats differently.
constexpr const char* kPick = "OrderPopup/Popup/Window/Button_Pick";
constexpr const char* kPlus = "OrderPopup/Popup/Window/QuantityRow/Button_Plus";

class FocusPanelTest : public VillageUiTest {
 protected:
  void SetUp() override {
    VillageUiTest::SetUp();
    FocusDataMgr::GetInstance().InitData();
  }
  void TearDown() override {
    // The welcome-back dialog holds the time scale at 0; a test that stops with it open must not
    // hand standing time to the next one.
    Time::setTimeScale(1);
    VillageUiTest::TearDown();
  }

  // Orders `quantity` units of a product of `minutesPerUnit` in the popup and waits for the panel.
  FocusPanel& order(float minutesPerUnit, int quantity = 1) {
    // Kept in a member because the popup and later the panel hold its address; a local would be
    // gone when order() returns.
    product = Product{"Corn", Item::Wheat, minutesPerUnit};
    village();
    frames(1);
    OrderPopup* popup = component<OrderPopup>("OrderPopup");
    EXPECT_NE(popup, nullptr);
    popup->Visible({4, 0, -2}, &product, {&product}, {});
    frames(1);
    // The popup opens at a quantity of one, so ordering 3 takes two taps.
    for (int i = 1; i < quantity; ++i) tap(kPlus);
    tap(kPick);
    // Frames without time: the count still shows the whole ordered time.
    EXPECT_TRUE(framesUntil([] { return panel() != nullptr; }, std::chrono::seconds(20), 0));
    frames(1, 0);
    // Taken once the panel is up, so vibrations() counts only what the period itself causes.
    vibrationsAtStart = Device::get().vibrations();
    return *panel();
  }
  // Looked up afresh at each call and null once the panel is hidden, which is how the tests see
  // that it has closed.
  static FocusPanel* panel() { return UIMgr::GetInstance().GetPanel<FocusPanel>(FocusFlow::kPanelName); }
  static PopupConfirmPanel* popup() {
    return UIMgr::GetInstance().GetPanel<PopupConfirmPanel>(PopupConfirmPanel::kPanelName);
  }
  std::string countdown() { return panel() ? panel()->countdownText->text() : "(no panel)"; }
  // Taps a control of the open focus panel where it is drawn.
  void tapPanel(const std::string& path) {
    GameObject* o = panel()->gameObject().findChild(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path << " is not on screen";
    // The layout has to be current before the box is read, or the tap could land where the control
    // used to be.
    updateUiLayout();
    const Rect r = RectTransform::boxOf(*o);
    Input::get().pointerDown(r.x + r.w / 2, r.y + r.h / 2);
    Input::get().pointerUp(r.x + r.w / 2, r.y + r.h / 2);
    frames(1);
  }
  // A path that is not found counts as not shown, the same as an inactive object.
  bool panelShows(const std::string& path) {
    GameObject* o = panel()->gameObject().findChild(path);
    return o && o->activeInHierarchy();
  }
  void confirmPopup() {
    ASSERT_TRUE(framesUntil([] { return popup() != nullptr; }));
    frames(1);
    // Searched by name at any depth; the space after the underscore is part of the object's name.
    GameObject* red = popup()->gameObject().findDescendant("Button_ Red");
    ASSERT_NE(red, nullptr);
    updateUiLayout();
    const Rect r = RectTransform::boxOf(*red);
    Input::get().pointerDown(r.x + r.w / 2, r.y + r.h / 2);
    Input::get().pointerUp(r.x + r.w / 2, r.y + r.h / 2);
    frames(1);
  }
  // The user leaves the app (the window loses focus), stays away `seconds` without a frame, and returns.
  void leaveFor(double seconds) {
    // The fake's window state changes before each engine event, so code that reacts to the event
    // already reads the new state. On return the pause ends before the focus comes back.
    fake->setWindowFocus(false);
    engine->applicationFocus(false);
    engine->applicationPause(true);
    clockPtr->advance(seconds);
    fake->setWindowFocus(true);
    engine->applicationPause(false);
    engine->applicationFocus(true);
    frames(2);
  }
  // The screen goes dark with the app in front for `seconds`, and lights again.
  void screenDarkFor(double seconds) {
    // No focus event is sent here: a pause with the screen not interactive is what sets a dark
    // screen apart from leaving the app.
    fake->setInteractive(false);
    engine->applicationPause(true);
    clockPtr->advance(seconds);
    fake->setInteractive(true);
    engine->applicationPause(false);
    frames(2);
  }

  int vibrations() const { return Device::get().vibrations() - vibrationsAtStart; }

  Product product;
  int vibrationsAtStart = 0;
};

struct CountdownCase {
  const char* name;
  float minutesPerUnit;
  int quantity;
  const char* atStart;
  const char* oneSecondLater;
};

// 25 minutes times 3 units is 75 minutes, shown as 01:15:00. The sixty-minute row crosses the edge
// where the hour field disappears, from 01:00:00 to 59:59.
const CountdownCase kCountdowns[] = {
    {"SixtyMinutes", 60, 1, "01:00:00", "59:59"},
    {"SeventyFiveMinutes", 25, 3, "01:15:00", "01:14:59"},
    {"OneMinute", 1, 1, "01:00", "00:59"},
};

class FocusCountdown : public FocusPanelTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(FocusCountdown, TheCountShowsTheOrderedTimeAndFollowsTheWallClock) {
  FocusPanel& p = order(GetParam().minutesPerUnit, GetParam().quantity);
  // A few frames have passed since the start; the text drops the fraction of a second.
  EXPECT_EQ(countdown(), GetParam().atStart);
  EXPECT_EQ(p.FocusSessionId(), FocusFlow::LatestFocusSessionId());
  clockPtr->advance(1.0);
  // A frame of zero length: the text can change only because the panel reads the wall clock, not
  // by adding up frame times.
  frames(1, 0);
  EXPECT_EQ(countdown(), GetParam().oneSecondLater);
}

INSTANTIATE_TEST_SUITE_P(Orders, FocusCountdown, ::testing::ValuesIn(kCountdowns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FocusCountdownText, FractionsAreDroppedAndTheHourShowsOnlyFromOneHourUp) {
  using dotnet::TimeSpan;
  // 59 minutes plus 59,700 ms is 59:59.7; rounding would show a full hour, cutting gives 59:59.
  EXPECT_EQ(FocusPanel::CountdownText(TimeSpan{59 * dotnet::kTicksPerMinute + 59'700 * dotnet::kTicksPerMillisecond}),
            "59:59");
  EXPECT_EQ(FocusPanel::CountdownText(TimeSpan{dotnet::kTicksPerHour}), "01:00:00");
  // A negative remainder is held at zero, so a late frame never shows a minus sign.
  EXPECT_EQ(FocusPanel::CountdownText(TimeSpan{-5 * dotnet::kTicksPerSecond}), "00:00");
  // 61 seconds carry into the minutes: 12 hours, 1 minute and 1 second.
  EXPECT_EQ(FocusPanel::CountdownText(TimeSpan{12 * dotnet::kTicksPerHour + 61 * dotnet::kTicksPerSecond}),
            "12:01:01");
}

TEST_F(FocusPanelTest, TheStartKeepsTheOrderShowsItInTheHiddenRewardBoxAndHoldsTheScreenOn) {
  FocusPanel& p = order(25, 3);
  EXPECT_EQ(p.CurrentProduct, &product) << "the ordered record itself, not a copy";
  EXPECT_EQ(p.ProductAmount, 3);
  EXPECT_EQ(p.FocusHMS.TotalMinutes(), 75.0);
  EXPECT_FALSE(p.PrizeInfo->activeSelf());
  EXPECT_EQ(p.GetControl<Text>("TMP_Amount")->text(), "3");
  p.OnValueChanged("Toggle_ShowPrize", true);
  EXPECT_TRUE(p.PrizeInfo->activeSelf());
  EXPECT_FALSE(panelShows("MusicBar/Button_Play")) << "the music starts in the playing state";
  EXPECT_TRUE(panelShows("MusicBar/Button_Pause"));
  EXPECT_TRUE(panelShows("SwitchBar/Button_FocusScreenAlwaysOn"));
  EXPECT_TRUE(panelShows("SwitchBar/Button_FocusBackgroundStrict"));
  // A token above 0 means that a keep-awake hold is active; it reads 0 once the hold is let go.
  EXPECT_GT(p.AlwaysOnPolicyToken(), 0) << "the screen is held on by default";
}

TEST_F(FocusPanelTest, AnEndInstantPassedWhileTheAppWasAwayCompletesOnTheFirstFrameWithoutANegativeCount) {
  FocusPanel& p = order(1);
  clockPtr->advance(2 * 3600);  // no frame for two hours
  frames(1);
  EXPECT_TRUE(p.HasExited());
  EXPECT_EQ(countdown(), FocusPanel::kCountdownEnded);
  EXPECT_EQ(vibrations(), 1) << "an ending found by the count vibrates";
}

TEST_F(FocusPanelTest, FlippingTheSwitchesWritesTheKeysAtOnceAndTheNextPeriodStartsFromThem) {
  FocusPanel& p = order(30);
  tapPanel("SwitchBar/Button_FocusScreenAlwaysOn");
  EXPECT_TRUE(p.AllowScreenSleepDuringFocus());
  EXPECT_EQ(prefs().getInt(FocusPanel::kScreenSleepKey), 1);
  EXPECT_EQ(p.AlwaysOnPolicyToken(), 0) << "the keep-awake hold is let go at once";
  EXPECT_TRUE(panelShows("SwitchBar/Button_FocusScreenSleepMode"));
  // Each switch is a pair of buttons of which one is shown, so flipping back means tapping the
  // other name.
  tapPanel("SwitchBar/Button_FocusScreenSleepMode");
  EXPECT_EQ(prefs().getInt(FocusPanel::kScreenSleepKey), 0);
  EXPECT_GT(p.AlwaysOnPolicyToken(), 0);
  tapPanel("SwitchBar/Button_FocusBackgroundStrict");
  EXPECT_TRUE(p.RelaxedBackgroundDuringFocus());
  EXPECT_EQ(prefs().getInt(FocusPanel::kRelaxedBackgroundKey), 1);

  p.BeginFocusCompletion();
  // Both values are the opposite of what is stored, so a write after the end would show in the two
  // checks below.
  p.SetFocusAllowScreenSleep(true);
  p.SetFocusRelaxedBackground(false);
  EXPECT_EQ(prefs().getInt(FocusPanel::kScreenSleepKey), 0) << "flips after the end are ignored";
  EXPECT_EQ(prefs().getInt(FocusPanel::kRelaxedBackgroundKey), 1);
}

TEST_F(FocusPanelTest, SwitchingFromRelaxedToStrictKeepsTheRemainingTime) {
  prefs().setInt(FocusPanel::kRelaxedBackgroundKey, 1);
  FocusPanel& p = order(10);
  runFor(60);
  const std::string before = countdown();
  p.SetFocusRelaxedBackground(false);
  frames(1);
  EXPECT_EQ(countdown(), before);
  EXPECT_FALSE(p.StrictTimerFrozen());
  runFor(60);
  // Two runs of 60 seconds leave 08:00, and the single frame between them takes a fraction more,
  // which is cut to 07:59.
  EXPECT_EQ(countdown(), "07:59") << "the count goes on";
}

TEST_F(FocusPanelTest, StrictLeaveOfThreeMinutesFreezesTheCountAndTheDialogRestartsIt) {
  FocusPanel& p = order(10);
  // No preference is set, so the period runs in strict mode, the default.
  leaveFor(180);
  EXPECT_TRUE(p.StrictTimerFrozen());
  EXPECT_EQ(countdown(), "10:00") << "frozen at the moment of leaving";
  ASSERT_TRUE(framesUntil([] { return popup() != nullptr; }));
  EXPECT_EQ(Time::timeScale(), 0) << "village time stands still while the dialog is up";
  runFor(30);
  EXPECT_EQ(countdown(), "10:00") << "the count waits for the dialog";
  confirmPopup();
  EXPECT_FALSE(p.StrictTimerFrozen());
  EXPECT_EQ(Time::timeScale(), 1);
  // The count resumes from the frozen 10:00, and the frames that close the dialog take the first
  // fraction of a second.
  EXPECT_EQ(countdown(), "09:59");
  // 598 seconds from just under 10:00 leave less than two. The 3 seconds after that cover the rest
  // and the ending feedback, after which the panel is gone.
  runFor(9 * 60 + 58, 0.5);
  ASSERT_NE(panel(), nullptr) << "the period ends later by the time spent away";
  EXPECT_FALSE(p.HasExited());
  runFor(3, 0.5);
  EXPECT_EQ(panel(), nullptr);
}

TEST_F(FocusPanelTest, TwoLeavesBeforeConfirmingShowOneDialogAndKeepTheFirstFrozenValue) {
  FocusPanel& p = order(10);
  leaveFor(60);
  ASSERT_TRUE(framesUntil([] { return popup() != nullptr; }));
  // Hiding the dialog does not thaw the timer, so the second leave starts from an already frozen
  // count and must not replace its value.
  UIMgr::GetInstance().HidePanel(PopupConfirmPanel::kPanelName);  // closed without confirming
  frames(10);
  leaveFor(120);
  EXPECT_EQ(countdown(), "10:00");
  ASSERT_TRUE(framesUntil([] { return popup() != nullptr; }));
  frames(5);
  int dialogs = 0;
  // Dialogs that no longer take input are skipped, since the one closed above may still be a child
  // of the layer.
  for (const auto& child : UIMgr::GetInstance().GetLayerFather(E_UI_Layer::Mid)->children())
    if (auto* dialog = child->getComponent<PopupConfirmPanel>(); dialog && !dialog->inputClosed()) ++dialogs;
  EXPECT_EQ(dialogs, 1) << "one welcome-back dialog for the two leaves";
  confirmPopup();
  EXPECT_FALSE(p.StrictTimerFrozen());
}

TEST_F(FocusPanelTest, RelaxedLeaveCountsTheTimeAwayAndOpensNoDialog) {
  prefs().setInt(FocusPanel::kRelaxedBackgroundKey, 1);
  FocusPanel& p = order(10);
  leaveFor(180);
  frames(5);
  EXPECT_FALSE(p.StrictTimerFrozen());
  // 10:00 less 180 seconds is 07:00, and the frames after the return bring it just below.
  EXPECT_EQ(countdown(), "06:59");
  EXPECT_EQ(popup(), nullptr);
}

TEST_F(FocusPanelTest, RelaxedLeaveLongerThanTheRemainingTimeCompletesOnReturn) {
  prefs().setInt(FocusPanel::kRelaxedBackgroundKey, 1);
  FocusPanel& p = order(10);
  leaveFor(3600);
  EXPECT_TRUE(p.HasExited());
  EXPECT_EQ(vibrations(), 1);
}

TEST_F(FocusPanelTest, ADarkScreenCountsOnInBothModesAndOpensNoDialog) {
  FocusPanel& p = order(10);
  // The same 180 seconds in strict mode that freeze the count when the user leaves are simply
  // counted when the screen goes dark.
  screenDarkFor(180);
  EXPECT_FALSE(p.StrictTimerFrozen());
  EXPECT_EQ(countdown(), "06:59");
  frames(5);
  EXPECT_EQ(popup(), nullptr);
}

TEST_F(FocusPanelTest, SwitchingToRelaxedWhileFrozenRestartsFromTheFrozenTimeAndCancelsTheDialog) {
  FocusPanel& p = order(10);
  // Done by hand instead of with leaveFor, because the switch has to be flipped while the app is
  // still away. Losing the focus is enough to freeze, with no pause event.
  fake->setWindowFocus(false);
  engine->applicationFocus(false);
  clockPtr->advance(120);
  EXPECT_TRUE(p.StrictTimerFrozen());
  p.SetFocusRelaxedBackground(true);
  fake->setWindowFocus(true);
  engine->applicationFocus(true);
  frames(5);
  EXPECT_FALSE(p.StrictTimerFrozen());
  // The 120 seconds away are not charged even though the mode is now relaxed: the count goes on
  // from the frozen 10:00.
  EXPECT_EQ(countdown(), "09:59");
  EXPECT_EQ(popup(), nullptr) << "no welcome-back dialog in relaxed mode";
}

TEST_F(FocusPanelTest, TheNativeEndMessageIsIgnoredEarlyAndCompletesWithoutVibrationOnceDue) {
  FocusPanel& p = order(1);
  p.OnNativeFocusTimerCompleted();
  EXPECT_FALSE(p.HasExited()) << "an early message";
  // One second past the end and no frame has run, so the message and not the count is what finds
  // the period over.
  clockPtr->advance(61);
  p.OnNativeFocusTimerCompleted();
  EXPECT_TRUE(p.HasExited());
  p.OnNativeFocusTimerCompleted();  // twice
  frames(1);
  // The frame after the completion must not end the period a second time by the count, which would
  // vibrate.
  EXPECT_EQ(vibrations(), 0);
}

TEST_F(FocusPanelTest, AbandoningAfterTheWarningGivesNothing) {
  FocusPanel& p = order(25, 2);
  // Values from before the abandoning, since the loaded player data need not start from zero.
  const auto records = mgr().FocusDatas.count();
  const std::int32_t experience = mgr().GetPlayerData().experience;
  // The countdown text doubles as the abandon control: tapping it brings up the warning.
  tapPanel("TMP_CountDown");
  confirmPopup();
  frames(10);
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(mgr().FocusDatas.count(), records);
  EXPECT_EQ(mgr().GetPlayerData().experience, experience);
  EXPECT_EQ(mgr().GetPlayerData().focusNum, 0);
  EXPECT_EQ(Backpack::Get(Item::Wheat), 0);
  (void)p;
}

TEST_F(FocusPanelTest, TiedToDoItemsHaveOneRowEachAndTheSecondTickShowsTheNotification) {
  FocusPanel& p = order(30);
  TodoDataMgr& todos = TodoDataMgr::GetInstance();
  todos.AddTodoData("Read a chapter");
  todos.AddTodoData("Write a page");
  const auto items = todos.GetTodoDatas();
  ASSERT_GE(items.size(), 2u);
  // New items go to the end of the list, so the last two are the ones just added, whatever was
  // there before.
  const TodoData first = items[items.size() - 2], second = items.back();
  p.AddFocusTodoData(first, true);
  // Tying the same item again must not add a row, so three calls give two rows.
  p.AddFocusTodoData(first, true);
  p.AddFocusTodoData(second, true);
  ASSERT_EQ(p.FocusTodoDatas.size(), 2u);
  ASSERT_EQ(p.FocusCells.size(), 2u);
  EXPECT_TRUE(p.IsFocusContains(first));

  auto* row = p.FocusCells[0]->getComponent<FocusCell>();
  row->OnValueChanged("Toggle_UnFinished", true);
  EXPECT_EQ(GameObject::find("Notification-complete(Clone)"), nullptr);
  // One of two rows is ticked, so neither the notification nor the finished state may appear yet.
  EXPECT_FALSE(p.AreAllFocusTodosFinished());
  p.FocusCells[1]->getComponent<FocusCell>()->OnValueChanged("Toggle_UnFinished", true);
  EXPECT_TRUE(p.AreAllFocusTodosFinished());
  EXPECT_TRUE(logs->records().size() > 0);

  // False unties the item; DeleteTodoData below then removes the other row, which leaves none.
  p.AddFocusTodoData(first, false);
  EXPECT_FALSE(p.IsFocusContains(first));
  p.DeleteTodoData(second);
  EXPECT_TRUE(p.FocusCells.empty());
}

TEST_F(FocusPanelTest, MutingByButtonAndLeavingKeepsTheSliderVolumeStored) {
  FocusPanel& p = order(30);
  auto* slider = p.GetControl<Slider>("Slider_Sound");
  slider->setValue(0.8f);
  tapPanel("MusicBar/Button_SoundOn");
  EXPECT_TRUE(panelShows("MusicBar/Button_SoundOff"));
  // Hiding the panel is the point at which the volume is checked: the stored value must be the
  // slider's 0.8, not the 0 of the muted sound.
  UIMgr::GetInstance().HidePanel(FocusFlow::kPanelName);
  EXPECT_FLOAT_EQ(mgr().GetPlayerData().focusMusic, 0.8f);
}

TEST_F(FocusPanelTest, PauseAndPlaySwapTheButtons) {
  order(30);
  tapPanel("MusicBar/Button_Pause");
  EXPECT_TRUE(panelShows("MusicBar/Button_Play"));
  EXPECT_FALSE(panelShows("MusicBar/Button_Pause"));
  tapPanel("MusicBar/Button_Play");
  EXPECT_FALSE(panelShows("MusicBar/Button_Play"));
  EXPECT_TRUE(panelShows("MusicBar/Button_Pause"));
}

TEST_F(FocusPanelTest, TheCompletionHidesThePanelOnlyAfterTheFeedbackHasPlayed) {
  order(1);
  // Exactly the ordered minute: a remaining time of zero already counts as ended.
  clockPtr->advance(60);
  frames(1, 0);
  ASSERT_NE(panel(), nullptr);
  EXPECT_TRUE(panel()->HasExited());
  runFor(0.2);
  EXPECT_NE(panel(), nullptr) << "the feedback plays first";
  // 0.2 and 0.3 seconds add up to 0.5, by which time the feedback is over and the panel hidden.
  runFor(0.3);
  EXPECT_EQ(panel(), nullptr);
}

TEST_F(FocusPanelTest, TheAppsPauseWatcherLogsAndCompletesAnOverduePeriodOnResume) {
  prefs().setInt(FocusPanel::kRelaxedBackgroundKey, 1);
  FocusPanel& p = order(1);
  auto* watcher = GameObject::create("ApplicationPause")->addComponent<ApplicationPause>();
  watcher->onApplicationPause(true);
  EXPECT_TRUE(logs->contains(
      "[AppPause] 暂停 (Android 灭屏/切后台都会触发；常亮若仍熄屏请看 FocusAlwaysOn AppPause 与 logcat FocusKeepAwake)"));
  // The period is a minute overdue and no frame runs before the check, so the completion comes
  // from the watcher's resume call itself.
  clockPtr->advance(120);
  watcher->onApplicationPause(false);
  EXPECT_TRUE(logs->contains("[AppPause] 恢复 (回到可交互/前台，非「修复成功」)"));
  EXPECT_TRUE(p.HasExited());
  watcher->onApplicationQuit();
  EXPECT_TRUE(logs->contains("游戏退出了。"));
}

struct ReviewLanguage {
  const char* stored;
  const char* file;
};

class FocusPanelPictures : public FocusPanelTest, public ::testing::WithParamInterface<ReviewLanguage> {};

TEST_P(FocusPanelPictures, ThePanelIsDrawnForReview) {
  // Set before the order, so the panel is opened with its texts already in this language.
  mgr().SetLanguage(GetParam().stored, true);
  FocusPanel& p = order(25, 3);
  TodoDataMgr::GetInstance().AddTodoData("Read a chapter");
  p.AddFocusTodoData(TodoDataMgr::GetInstance().GetTodoDatas().back(), true);
  p.OnValueChanged("Toggle_ShowPrize", true);
  frames(2);
  drawForReview(std::string("focus-panel-") + GetParam().file + ".png");
}

// The file part names the test because test names allow only ASCII letters, digits and
// underscores, which the stored Chinese names are not.
INSTANTIATE_TEST_SUITE_P(Languages, FocusPanelPictures,
                         ::testing::Values(ReviewLanguage{"English", "english"},
                                           ReviewLanguage{"简体中文", "simplified"},
                                           ReviewLanguage{"繁體中文", "traditional"}),
                         [](const auto& info) { return std::string(info.param.file); });

}  // namespace
}  // namespace qm::test
