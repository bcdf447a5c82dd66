#pragma once
// The screen of a running focus period. The order popup opens it and starts the period (EnterFocusMode);
// the panel hides the village interface, counts the remaining time down against the wall clock, plays the
// focus music with its buttons, ties to-do items to the period, and offers the two switches (screen on or
// allowed to go dark; strict or relaxed about leaving the app), both kept in the preference store.
//
// The end instant is the truth while the count runs: the remaining time is end minus now, taken again each
// frame, so skipped frames and time spent with the screen dark all count. Only the strict freeze (the user
// left the app) drops the end instant and keeps the remaining time, until the welcome-back dialog restarts
// the count with a new end.
//
// One life of the panel is one period. Split over files: focus_panel.cpp (the start, the count, switches,
// music, the reward box, abandoning), focus_panel_todos.cpp (the to-do rows), focus_panel_background.cpp
// (leaving and coming back), focus_panel_completion.cpp (the end of the period). Main thread only.
//   {"type":"FocusPanel", "Content":"@...", "PrizeInfo":"@...", "countdownText":"@TMP_CountDown/Text",
//    "focusCompleteClip":"Music/Sound/focus_complete"}
#include <nlohmann/json_fwd.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dotnet/date_time.h"
#include "core/focus_flow.h"
#include "core/product.h"
#include "core/tables/table_rows.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "ui/base_panel.h"

namespace qm {

namespace audio {
class AudioClip;
}
class CanvasGroup;
class FocusCell;
class NotificationLauncher;
class Text;

enum class FocusBarTooltipKind { ScreenSleep = 0, BackgroundMode = 1 };

class FocusPanel : public BasePanel, public FocusFlow {
 public:
  static constexpr const char* kScreenSleepKey = "FocusAllowScreenSleep";
  static constexpr const char* kRelaxedBackgroundKey = "FocusRelaxedBackground";
  static constexpr const char* kCountdownEnded = "00:00:00";
  static constexpr double kWatchdogSeconds = 3.0;

  // Set on the template.
  Ref<GameObject> Content;
  Ref<GameObject> PrizeInfo;
  Ref<Text> countdownText;
  std::shared_ptr<const audio::AudioClip> focusCompleteClip;

  std::vector<Ref<GameObject>> FocusCells;
  std::vector<std::int32_t> FocusTodoDatas;
  std::optional<songData> currentSong;
  dotnet::TimeSpan countdownTimeSpan{};
  dotnet::TimeSpan FocusHMS{};
  // The ordered product: the catalogue's record, which lives for the whole run, so the reward screen may keep
  // it after this panel is gone. None before the period starts.
  const Product* CurrentProduct = nullptr;
  std::int32_t ProductAmount = 0;
  Ref<CanvasGroup> FloatingCanvas, DialogCanvas, MenuCanvas;
  Ref<NotificationLauncher> launcher;

  // ---- The period (focus_panel.cpp)
  void EnterFocusMode(dotnet::TimeSpan focusHMS, const Product& currentProduct, std::int32_t productAmount) override;
  // Abandons the period: no reward, no record.
  void ExitFocusMode();
  void SetFocusAllowScreenSleep(bool allow);
  void SetFocusRelaxedBackground(bool relaxed);
  void SetPrize(const Product& currentProduct, std::int32_t productAmount);
  void UpdateCountdownText();
  // "01:15:00" from one hour up, "59:59" below; whole seconds, the fraction dropped.
  static std::string CountdownText(dotnet::TimeSpan remaining);
  void ApplyFocusScreenSleepToSystem();
  void StartAlwaysOnWatchdog();
  void StopAlwaysOnWatchdog();
  void SyncFocusSleepEndSchedule();
  void ResumeFocusMusicIfUserHadNotPaused();
  // The switch tooltip is built elsewhere; these are the points where it is asked for.
  void ShowFocusBarTooltipBrief(FocusBarTooltipKind kind);
  void StopFocusScreenTooltip();

  bool AllowScreenSleepDuringFocus() const override { return _focusAllowScreenSleep; }
  bool RelaxedBackgroundDuringFocus() const { return _focusRelaxedBackground; }
  bool WasUserBackgroundedOnLastPause() const { return _lastPauseWasUserBackgrounded; }
  bool FocusTimerUsesWallClock() const { return !_focusStrictTimerFrozen; }
  std::optional<songData> GetCurrentSong() const override { return currentSong; }
  void SetCurrentSong(const songData& song) override { currentSong = song; }
  bool HasExited() const { return hasExited; }
  bool StrictTimerFrozen() const { return _focusStrictTimerFrozen; }
  std::optional<dotnet::DateTime> FocusEndUtc() const { return _focusEndUtc; }
  std::int32_t FocusSessionId() const { return _focusSessionId; }
  std::int32_t AlwaysOnPolicyToken() const { return _alwaysOnPolicyToken; }

  // ---- To-do rows (focus_panel_todos.cpp)
  void InitInfo() override;
  void AddFocusTodoData(const TodoData& data, bool isChoosen);
  void DeleteTodoData(const TodoData& data) override;
  bool IsFocusContains(const TodoData& data) const;
  bool AreAllFocusTodosFinished() const;
  void TryLaunchFocusTodosAllCompleteNotification();

  // ---- Leaving and coming back (focus_panel_background.cpp)
  void RouteFocusLifecycleOnPause(bool pause);
  void ApplyUserBackgroundedFocusPolicy();
  void ApplyScreenOffOnlyFocusPolicy();
  void FreezeStrictTimerOnBackground();
  void RepairStrictFreezeIfBackgroundWasMissed();
  void OnReturnedFromStrictBackgroundIfNeeded();
  void ScheduleDeferredBackgroundRecheck();
  void UnfreezeStrictTimerAfterBackgroundDialog();
  // Answers whether a welcome-back dialog is owed, and clears it.
  static bool ConsumeStrictBackgroundResumeDialog();
  static inline bool s_pendingStrictBackgroundResumeDialog = false;

  // ---- The end of the period (focus_panel_completion.cpp)
  void BeginFocusCompletion();
  void TryHandleFocusCompletionOnResume();
  void TryCompleteIfWallClockOverdue();
  void OnNativeFocusTimerCompleted() override;
  void ExitBaic();
  void PlayFocusCompleteFeedback();

  // ---- Engine and panel hooks
  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void onDisable() override;
  void onApplicationPause(bool paused) override;
  void onApplicationFocus(bool focused) override;
  void HideMe() override;
  void OnClick(const std::string& btnName) override;
  void OnValueChanged(const std::string& toggleName, bool value) override;
  void OnSliderValueChanged(const std::string& sliderName, float value) override;
  std::vector<NeededControl> neededControls() const override;

  static PropertyList declaredProperties();
  void load(const nlohmann::json& props) override;

 private:
  void ReadSwitchesFromPrefs();
  void RefreshScreenSwitchRow();
  void RefreshBackgroundSwitchRow();
  void ShowControl(const std::string& name, bool on);
  void AskToAbandon();
  bool PanelActive() const;
  // The village scene manager's object when there is one, else the panel: long routines run there.
  Component& RoutineHost();
  Routine CoFinalizeAlwaysOnAfterEnter();
  Routine CoAlwaysOnWatchdog();
  Routine CoDeferredBackgroundRecheck();
  Routine CoShowStrictResumeConfirmDialog();
  Routine CoExitBaic();

  bool _focusAllowScreenSleep = false;
  bool _focusRelaxedBackground = false;
  std::optional<dotnet::DateTime> _focusEndUtc;
  RoutineHandle _exitBaicCo, _alwaysOnWatchdogCo, _strictResumeDialogCo, _deferBackgroundCheckCo;
  Ref<Component> _watchdogHost, _exitBaicHost;
  bool _skipVibrateOnNextCompleteFeedback = false;
  bool _lastPauseWasUserBackgrounded = false;
  bool _focusMusicPausedByUser = false;
  bool _focusStrictTimerFrozen = false;
  std::int32_t _alwaysOnPolicyToken = 0;
  std::int32_t _focusSessionId = 0;
  bool hasExited = false;
};

}  // namespace qm
