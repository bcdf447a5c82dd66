/*
 * Sorts incoming save notices into two holding places and shows them later from update. Show only
 * stores: a failed save goes into a single slot, anything else into a list that waits for a start
 * screen. update empties both, the slot into a toast and the list into one popup, and onDestroy
 * hands back what is left.
 */
#include "ui/save_notice_display.h"

#include <utility>

#include "engine/time.h"
#include "ui/popup_confirm_panel.h"
#include "ui/save_notice_texts.h"
#include "ui/toast_manager.h"
#include "ui/ui_mgr.h"

namespace qm {

SaveNoticeDisplay::SaveNoticeDisplay() : registration_(static_cast<SaveNoticePresenter&>(*this)) {
  for (const SaveNotice& notice : TakePendingSaveNotices()) Show(notice);
}

void SaveNoticeDisplay::Show(const SaveNotice& notice) {
  if (notice.kind != SaveNotice::Kind::SaveFailed) {
    waitingForStartScreen_.push_back(notice);
    return;
  }
  // A failing save repeats with every change: once a minute is enough to keep the player aware.
  const double now = Time::realtimeSinceStartup();
  // With failures at 10, 50 and 70 seconds, the first and the last are shown. The one at 50 is
  // dropped without moving the stored time, so a steady stream cannot put off the next toast.
  if (lastFailureShownAt_ && now - *lastFailureShownAt_ < kRepeatFailureSeconds) return;
  lastFailureShownAt_ = now;
  failureToShow_ = notice;
}

void SaveNoticeDisplay::update() {
  // Shown from the frame, not from inside the save that failed.
  if (failureToShow_) {
    // The text is built before the reset because it reads the stored notice.
    const SaveNoticeText text = SaveFailedText(*failureToShow_);
    failureToShow_.reset();
    ToastManager::Show(text.title, text.message, kFailureToastSeconds);
  }
  if (waitingForStartScreen_.empty() || !startScreenIsUp()) return;
  // The exchange empties the list as it is read, so the next frame does not open the popup again.
  const SaveNoticeText text = StartNoticesText(std::exchange(waitingForStartScreen_, {}));
  // The callback holds its own copy of the text, since the panel may finish loading after this
  // call has returned.
  UIMgr::GetInstance().ShowPanel<PopupConfirmPanel>(
      PopupConfirmPanel::kPanelName, E_UI_Layer::System,
      [text](PopupConfirmPanel* popup) { popup->InitInfo(text.title, text.message); });
}

void SaveNoticeDisplay::onDestroy() {
  // Unregistering comes first, so that the notices reported below do not come straight back to
  // this object.
  registration_.Reset();
  if (failureToShow_) ReportSaveNotice(*std::exchange(failureToShow_, std::nullopt));
  for (SaveNotice& notice : std::exchange(waitingForStartScreen_, {})) ReportSaveNotice(std::move(notice));
}

bool SaveNoticeDisplay::startScreenIsUp() const {
  UIMgr& ui = UIMgr::GetInstance();
  for (const char* name : kStartScreens)
    if (ui.GetPanel<BasePanel>(name)) return true;
  return false;
}

}  // namespace qm
