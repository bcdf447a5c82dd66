#pragma once
// The settings screen: display language, volumes of the effects and the village music with a switch for
// each, and the privacy policy. Holds no state of its own: everything is read from and written to the
// player record at once.
#include <string>

#include "ui/base_panel.h"

namespace qm {

class Dropdown;

class SettingsPanel : public BasePanel {
 public:
  static constexpr const char* kPanelName = "SettingsPanel";
  static constexpr const char* kDropdownName = "Dropdown_Language";
  static constexpr const char* LangZhHans = "简体中文";
  static constexpr const char* LangZhHant = "繁體中文";

  // The language drop-down: 0 English, 1 Simplified Chinese, 2 Traditional Chinese.
  Dropdown* dropdown = nullptr;

  void awake() override;
  // Shows (translating the texts), then fills the controls from the player record.
  void ShowMe() override;
  void InitInfo();
  // Shows the button that names the current state of each: the "On" one for a volume above 0.
  void RefreshSoundMusicButtonState(float sound, float music);
  // The drop-down's value change.
  void ChangeLanguage(int value);

  static std::string LanguageCodeFromDropdownIndex(int index);
  static int DropdownIndexFromCanonicalLanguage(const std::string& canonical);

  void OnClick(const std::string& btnName) override;
  void OnDropDownValueChanged(const std::string& dropDownName, int value) override;
  void OnSliderValueChanged(const std::string& sliderName, float value) override;
  std::vector<NeededControl> neededControls() const override;
  // Escape closes the screen as its close button does; every change is saved already.
  bool OnBack() override;
};

}  // namespace qm
