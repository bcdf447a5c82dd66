#pragma once
// The shared confirmation popup: a title, a message, a confirm button "Button_ Red" that runs the caller's
// work and closes, and "Button_ Blue" / "Button_Close" that only close. Callers pass translated texts.
#include <functional>
#include <string>

#include "engine/routine.h"
#include "ui/base_panel.h"

namespace qm {

class PopupConfirmPanel : public BasePanel {
 public:
  static constexpr const char* kPanelName = "PopupConfirmPanel";

  std::function<void()> returnWork;

  // Stores the work and the texts and shows them; empty labels leave the template's captions. Work that calls
  // into the asking object is tied to it with whileAlive, so that confirming after the asker is gone only closes.
  void InitInfo(const std::string& title, const std::string& info, std::function<void()> work = {},
                const std::string& confirmButtonText = "", const std::string& cancelButtonText = "");

  void ShowMe() override;
  void OnClick(const std::string& btnName) override;
  // Escape closes as the cross does, running no work. Enter closes a plain message as its confirm button
  // does; a popup that would run work on confirming waits for a tap, since that work may give something up.
  bool OnBack() override;
  bool OnConfirm() override;
  std::vector<NeededControl> neededControls() const override;

 private:
  void ApplyButtonLabels();
  static void SetButtonCaption(BasePanel& panel, const std::string& buttonName, const std::string& caption);
  // Puts the stored title and info back, in the current language's font: a text pass must not leave them
  // translated a second time.
  void RefreshTitleAndInfo();
  Routine DeferredTmpRefresh();

  std::string _pendingConfirmLabel, _pendingCancelLabel;
  std::string _cachedTitle, _cachedInfo;
  RoutineHandle _deferredTmpRefresh;
};

}  // namespace qm
