// The end of a focus period, whichever way it is reached: the count finding the end instant passed, the
// check on every return to the app, or the native service's end message. hasExited is set first, so the
// period completes once.
#include <exception>

#include "core/village_flow.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/ui/text.h"
#include "focus/focus_android_audio_wake_lock.h"
#include "focus/focus_media_foreground_service_android.h"
#include "focus/focus_panel.h"
#include "focus/focus_screen_wake.h"
#include "focus/music_mgr.h"
#include "focus/song_list_panel.h"
#include "ui/ui_mgr.h"

namespace qm {

namespace {

constexpr const char* kFocusWinPanel = "FocusWinPanel";
constexpr double kFeedbackWaitWithoutClip = 0.35;
constexpr double kFeedbackWaitAfterClip = 0.15;
constexpr double kCompleteAudioLinger = 0.25;

bool endInstantPassed(const std::optional<dotnet::DateTime>& end) {
  return end && (*end - dotnet::DateTime::UtcNow()).ticks <= 0;
}

}  // namespace

void FocusPanel::BeginFocusCompletion() {
  s_pendingStrictBackgroundResumeDialog = false;
  _focusStrictTimerFrozen = false;
  countdownTimeSpan = {};
  if (Text* text = countdownText.get()) text->setText(kCountdownEnded);
  hasExited = true;
  StopAlwaysOnWatchdog();
  FocusMediaForegroundServiceAndroid::CancelScheduledFocusEnd();
  try {
    ExitBaic();
  } catch (const std::exception& e) {
    log::error(std::string("FocusPanel.ExitBaic failed: ") + e.what());
  }
}

void FocusPanel::TryHandleFocusCompletionOnResume() {
  if (hasExited) return;
  if (FocusMediaForegroundServiceAndroid::ConsumeCompletionPending()) {
    _skipVibrateOnNextCompleteFeedback = true;
    BeginFocusCompletion();
    return;
  }
  TryCompleteIfWallClockOverdue();
}

void FocusPanel::TryCompleteIfWallClockOverdue() {
  if (hasExited || _focusStrictTimerFrozen || !_focusEndUtc) return;
  if (endInstantPassed(_focusEndUtc)) BeginFocusCompletion();
}

void FocusPanel::OnNativeFocusTimerCompleted() {
  // A message that arrives early, twice, or after the period ended is ignored.
  if (hasExited || _focusStrictTimerFrozen || !endInstantPassed(_focusEndUtc)) return;
  _skipVibrateOnNextCompleteFeedback = true;
  BeginFocusCompletion();
}

void FocusPanel::ExitBaic() {
  if (_exitBaicCo.valid()) {
    if (Component* host = _exitBaicHost.get()) host->stopRoutine(_exitBaicCo);
    _exitBaicCo = {};
  }
  Component& host = RoutineHost();
  _exitBaicHost = Ref<Component>(&host);
  _exitBaicCo = host.startRoutine(CoExitBaic());
}

Routine FocusPanel::CoExitBaic() {
  // Runs on the village scene manager when there is one; the panel's own deactivation stops it there.
  MusicMgr::GetInstance().StopBKMusic();
  FocusAndroidAudioWakeLock::Release();
  PlayFocusCompleteFeedback();
  const double wait = focusCompleteClip ? focusCompleteClip->length() + kFeedbackWaitAfterClip : kFeedbackWaitWithoutClip;
  co_await waitRealSeconds(wait);

  if (VillageFlow* village = VillageFlow::Current()) village->SetCameraFocus(false);
  UIMgr& ui = UIMgr::GetInstance();
  ui.HidePanel("TodoListPanel");
  ui.HidePanel(SongListPanel::kPanelName);
  // The reward screen fills itself from the period and takes over what must be undone when it closes.
  ui.ShowPanel<BasePanel>(kFocusWinPanel, E_UI_Layer::Mid);
  _exitBaicCo = {};
  _exitBaicHost = {};
  ui.HidePanel(kPanelName);
}

void FocusPanel::PlayFocusCompleteFeedback() {
  audio::AudioListener::setPause(false);
  FocusScreenWake::RequestTurnScreenOn();
  if (!_skipVibrateOnNextCompleteFeedback) Device::get().vibrate();
  _skipVibrateOnNextCompleteFeedback = false;
  if (!focusCompleteClip) return;
  GameObject* sound = GameObject::create("FocusCompleteAudio");
  auto* source = sound->addComponent<audio::AudioSource>();
  source->setPlayOnAwake(false);
  source->setVolume(1);
  source->setIgnoreListenerPause(true);
  source->setClip(focusCompleteClip);
  source->play();
  destroy(sound, focusCompleteClip->length() + kCompleteAudioLinger);
}

}  // namespace qm
