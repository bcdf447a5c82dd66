#pragma once
// The consent screen shown before anything that collects data starts: a fixed Chinese summary of what the
// SDKs collect (in a vertical scroll view), a link that opens the full policy in the browser, and a single
// accept button. There is no way past it without accepting; accepting records consent in the player
// record and in the Android copy, closes the screen and lets start-up go on.
#include <string>

#include "engine/render/types.h"
#include "engine/routine.h"
#include "ui/base_panel.h"

namespace qm {

class GameObject;
class Text;

class PrivacyPolicyPanel : public BasePanel {
 public:
  static constexpr const char* kPanelName = "PrivacyPolicyPanel";
  // The dialog's paper colour, RGB 247, 247, 236.
  static constexpr Color DialogBeige{0.9686275f, 0.9686275f, 0.9254902f, 1.0f};

  // The fixed summary of what the SDKs collect, with this engine's name in the first heading.
  static std::string SummaryText();

  void ShowMe() override;
  void OnClick(const std::string& btnName) override;
  std::vector<NeededControl> neededControls() const override {
    return {{"Button_Watch", ControlKind::Button},
            {"Button_Agree", ControlKind::Button},
            {"Description", ControlKind::Image},
            {"Info", ControlKind::Text}};
  }

  // The title and the two button captions (fixed texts, not translated).
  void ApplyPrivacyLabels();
  // Places the dialog's parts, styles the summary and fits the scroll area; without "Description" or a
  // summary text it stops there.
  void ApplyLayoutAndSummary();
  // Gives "Description" a clip mask and a vertical scroll view over the summary, sized to the measured
  // text; scrolling only when the text is taller than the view. Starts at the top.
  void EnsureScrollableSummary(GameObject& description, Text& info);
  // Fits again one frame later, once the layout has settled.
  void RefreshSummaryScrollNextFrame();

  // Any descendant of `root` by name, depth first, inactive ones included; none for a missing root.
  static GameObject* FindDeepChild(GameObject* root, const std::string& name);
  // Does nothing for a missing label; a text with "查看" (the link) is underlined.
  static void SetLabelText(Text* label, const std::string& text);
  // The first text under the button of that name, inactive ones included; none when either is missing.
  Text* FindButtonLabel(const std::string& buttonName) const;

 private:
  Routine RefitAfterFrame();
  // The summary text: the control "Info", else the first text inside "Description".
  Text* FindSummaryText(GameObject& description) const;

  RoutineHandle _refreshRoutine;
  bool _agreed = false;
};

}  // namespace qm
