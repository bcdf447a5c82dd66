/*
 * Carries the state of a finished focus period over to the moment its reward screen is dismissed.
 * CaptureForWinDismiss must run first, as RunWinDismissed relies on the canvases, token and
 * session id it stores in statics. The dismissal compares that session with the latest one to
 * decide between full cleanup and restoring the canvases alone; both ways end in
 * RestoreCanvasesOnly.
 */
#include "focus/focus_session_exit_state.h"

#include "core/focus_flow.h"
#include "core/village_flow.h"
#include "focus/focus_always_on_controller.h"
#include "focus/focus_always_on_log.h"
#include "focus/focus_android_audio_wake_lock.h"
#include "focus/music_mgr.h"
#include "ui/ui_layer.h"
#include "ui/ui_mgr.h"

namespace qm {

void FocusSessionExitState::CaptureForWinDismiss(CanvasGroup* floatingCanvas, CanvasGroup* dialogCanvas,
                                                 CanvasGroup* menuCanvas, std::int32_t alwaysOnToken,
                                                 std::int32_t focusSessionId) {
  s_floatingCanvas = Ref<CanvasGroup>(floatingCanvas);
  s_dialogCanvas = Ref<CanvasGroup>(dialogCanvas);
  s_menuCanvas = Ref<CanvasGroup>(menuCanvas);
  s_alwaysOnToken = alwaysOnToken;
  s_winDismissFocusSessionId = focusSessionId;
  FocusAlwaysOnLog::Info(FocusAlwaysOnLog::Format("WinCapture session={0} token={1} latest={2}",
                                                  {focusSessionId, alwaysOnToken, FocusFlow::LatestFocusSessionId()}));
}

void FocusSessionExitState::RunWinDismissed() {
  const std::int32_t latest = FocusFlow::LatestFocusSessionId();
  UIMgr& ui = UIMgr::GetInstance();
  const bool open = ui.GetPanel<BasePanel>(FocusFlow::kPanelName) != nullptr;
  FocusAlwaysOnLog::Info(
      FocusAlwaysOnLog::Format("WinDismiss capturedSession={0} capturedToken={1} latest={2} panelActive={3}",
                               {s_winDismissFocusSessionId, s_alwaysOnToken, latest, open}));
  if (open) {
    FocusAlwaysOnLog::Info("WinDismiss -> skip (new FocusPanel active)");
    RestoreCanvasesOnly();
    return;
  }
  if (s_winDismissFocusSessionId > 0) {
    // Session ids are compared by size: a captured 3 with a latest of 4 means a newer period owns
    // the hold and the music. An id of 0 skips this test and the hold's release, but the rest of
    // the cleanup still runs.
    if (s_winDismissFocusSessionId < latest) {
      FocusAlwaysOnLog::Info("WinDismiss -> skip End (stale win, newer focus session exists)");
      RestoreCanvasesOnly();
      return;
    }
    if (s_winDismissFocusSessionId == latest && s_alwaysOnToken > 0)
      FocusAlwaysOnController::EndForFocusSession(latest, s_alwaysOnToken);
  }
  // Cleared so that a second dismissal cannot end the same hold again.
  s_alwaysOnToken = 0;
  s_winDismissFocusSessionId = 0;
  FocusAndroidAudioWakeLock::Release();
  MusicMgr::GetInstance().EndFocusSessionAndResumeGameBgm();
  if (VillageFlow* village = VillageFlow::Current()) village->HideOrderPopup();
  ui.ShowPanel<BasePanel>("HomePanel", E_UI_Layer::Mid);
  RestoreCanvasesOnly();
}

void FocusSessionExitState::RestoreCanvasesOnly() {
  for (Ref<CanvasGroup>* canvas : {&s_floatingCanvas, &s_dialogCanvas, &s_menuCanvas}) {
    // A canvas destroyed since the capture gives null and is just forgotten.
    if (CanvasGroup* group = canvas->get()) group->setAlpha(1);
    *canvas = {};
  }
}

void FocusSessionExitState::ResetForTesting() {
  s_floatingCanvas = {};
  s_dialogCanvas = {};
  s_menuCanvas = {};
  s_alwaysOnToken = 0;
  s_winDismissFocusSessionId = 0;
}

}  // namespace qm
