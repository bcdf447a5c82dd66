/*
 * Keeps the popup's texts, labels and work in members, so that InitInfo may come before or after
 * ShowMe and either one can put the stored words on the controls. ShowMe also starts a routine
 * that writes title and message again on the next two frames. Button presses end in OnClick, which
 * runs the stored work where there is some and closes through UIMgr; OnBack and OnConfirm only
 * choose which button to press.
 */
#include "ui/popup_confirm_panel.h"

#include <utility>

#include "core/player_data_mgr.h"
#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "ui/ui_mgr.h"

namespace qm {

void PopupConfirmPanel::InitInfo(const std::string& title, const std::string& info, std::function<void()> work,
                                 const std::string& confirmButtonText, const std::string& cancelButtonText) {
  returnWork = std::move(work);
  _cachedTitle = title;
  _cachedInfo = info;
  if (auto* t = GetControl<Text>("TMP_Title")) t->setText(title);
  if (auto* t = GetControl<Text>("TMP_Info")) t->setText(info);
  _pendingConfirmLabel = confirmButtonText;
  _pendingCancelLabel = cancelButtonText;
  ApplyButtonLabels();
}

void PopupConfirmPanel::ShowMe() {
  BasePanel::ShowMe();
  ApplyButtonLabels();
  RefreshTitleAndInfo();
  // Showing an open popup again would otherwise leave two refresh routines running side by side.
  stopRoutine(_deferredTmpRefresh);
  _deferredTmpRefresh = startRoutine(DeferredTmpRefresh());
}

void PopupConfirmPanel::ApplyButtonLabels() {
  // The space after the underscore is part of the control's name; lookup and OnClick compare the
  // exact string.
  if (!_pendingConfirmLabel.empty()) SetButtonCaption(*this, "Button_ Red", _pendingConfirmLabel);
  if (!_pendingCancelLabel.empty()) SetButtonCaption(*this, "Button_ Blue", _pendingCancelLabel);
}

void PopupConfirmPanel::SetButtonCaption(BasePanel& panel, const std::string& buttonName, const std::string& caption) {
  auto* button = panel.GetControl<Button>(buttonName);
  if (!button) return;
  if (auto* text = button->gameObject().getComponentInChildren<Text>(true)) text->setText(caption);
}

void PopupConfirmPanel::RefreshTitleAndInfo() {
  auto* title = GetControl<Text>("TMP_Title");
  auto* info = GetControl<Text>("TMP_Info");
  // Both labels must be there: if one is missing, neither is touched.
  if (!title || !info) return;
  // With no font for the language, the labels keep the one they have and still get their texts.
  if (auto font = PlayerDataMgr::GetInstance().GetCurrentLanguageFont()) {
    title->setFont(font);
    info->setFont(font);
  }
  title->setText(_cachedTitle);
  info->setText(_cachedInfo);
}

Routine PopupConfirmPanel::DeferredTmpRefresh() {
  co_await nextFrame();
  RefreshTitleAndInfo();
  co_await nextFrame();
  RefreshTitleAndInfo();
}

void PopupConfirmPanel::OnClick(const std::string& btnName) {
  if (btnName == "Button_ Red") {
    // The work may open another popup and set new work; run the one this click confirmed.
    auto work = returnWork;
    // An empty function would throw when called; a popup without work goes straight to closing.
    if (work) work();
    UIMgr::GetInstance().HidePanel(kPanelName);
  } else if (btnName == "Button_ Blue" || btnName == "Button_Close") {
    UIMgr::GetInstance().HidePanel(kPanelName);
  }
}

// These names must stay the same as the strings used in GetControl, OnClick, OnBack and OnConfirm.
std::vector<BasePanel::NeededControl> PopupConfirmPanel::neededControls() const {
  return {{"Button_ Red", ControlKind::Button},  {"Button_ Blue", ControlKind::Button},
          {"Button_Close", ControlKind::Button}, {"TMP_Title", ControlKind::Text},
          {"TMP_Info", ControlKind::Text}};
}

// The second button is tried only when pressing the first returned false.
bool PopupConfirmPanel::OnBack() { return PressButton("Button_Close") || PressButton("Button_ Blue"); }

// The stored work is tested first, so while there is some the red button is not pressed and the
// result is false.
bool PopupConfirmPanel::OnConfirm() { return !returnWork && PressButton("Button_ Red"); }

}  // namespace qm
