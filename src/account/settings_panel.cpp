/*
 * Moves settings between the player record and the controls. Showing copies the record into the
 * drop-down, sliders and switch buttons without firing their handlers. User input goes the other
 * way: a handler applies the change to the music manager or the language, stores it in the record,
 * and then refreshes what is shown. The sound and music switches are pairs of buttons of which one
 * is visible, chosen by whether the volume is above 0.
 */
#include "account/settings_panel.h"

#include "account/privacy_policy_config.h"
#include "core/game_flow.h"
#include "core/player_data_mgr.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "focus/music_mgr.h"
#include "ui/ui_mgr.h"

namespace qm {

namespace {
constexpr float kDefaultVolumeWhenSwitchedOn = 0.5f;
}  // namespace

std::vector<BasePanel::NeededControl> SettingsPanel::neededControls() const {
  return {{kDropdownName, ControlKind::Dropdown},    {"Slider_Sound", ControlKind::Slider},
          {"Slider_Music", ControlKind::Slider},     {"Button_SoundOn", ControlKind::Button},
          {"Button_SoundOff", ControlKind::Button},  {"Button_MusicOn", ControlKind::Button},
          {"Button_MusicOff", ControlKind::Button},  {"Button_Watch", ControlKind::Button},
          {"Button_Close", ControlKind::Button},     {"BKcloseButton", ControlKind::Button}};
}

void SettingsPanel::awake() {
  BasePanel::awake();
  // Drop-downs are not part of the base registry; this one is connected by hand.
  for (Dropdown* d : gameObject().getComponentsInChildren<Dropdown>(true)) {
    // Inactive drop-downs are searched too, and only the first with this name is connected.
    // Changes arriving while the panel's input is closed are dropped.
    if (d->objectName() != kDropdownName) continue;
    dropdown = d;
    d->onValueChanged.add(*this, [this](int value) {
      if (!inputClosed()) OnDropDownValueChanged(kDropdownName, value);
    });
    break;
  }
}

void SettingsPanel::ShowMe() {
  BasePanel::ShowMe();
  InitInfo();
}

void SettingsPanel::InitInfo() {
  const PlayerData& data = PlayerDataMgr::GetInstance().playerData;
  // Filling must not count as the user's change: no handler runs, nothing is saved.
  if (dropdown) {
    dropdown->setValueWithoutNotify(DropdownIndexFromCanonicalLanguage(data.language.value_or(std::string())));
    // The silent setter is followed by an explicit refresh, so that the caption shows the chosen
    // entry.
    dropdown->refreshShownValue();
  }
  if (auto* s = GetControl<Slider>("Slider_Sound")) s->setValueWithoutNotify(data.gameSound);
  if (auto* s = GetControl<Slider>("Slider_Music")) s->setValueWithoutNotify(data.gameMusic);
  RefreshSoundMusicButtonState(data.gameSound, data.gameMusic);
}

void SettingsPanel::RefreshSoundMusicButtonState(float sound, float music) {
  auto show = [this](const char* name, bool on) {
    if (auto* b = GetControl<Button>(name)) b->gameObject().setActive(on);
  };
  // A volume of 0.3 shows the "On" button and hides "Off"; exactly 0 does the reverse.
  show("Button_SoundOn", sound > 0);
  show("Button_SoundOff", sound <= 0);
  show("Button_MusicOn", music > 0);
  show("Button_MusicOff", music <= 0);
}

// An index outside 1 and 2 gives English.
std::string SettingsPanel::LanguageCodeFromDropdownIndex(int index) {
  if (index == 2) return LangZhHant;
  if (index == 1) return LangZhHans;
  return "English";
}

int SettingsPanel::DropdownIndexFromCanonicalLanguage(const std::string& canonical) {
  // Normalised first, so the comparisons need only the canonical names; a language matching none
  // of them selects entry 0, English.
  const std::string language = PlayerDataMgr::NormalizeLanguage(canonical);
  if (language == "English") return 0;
  if (language == LangZhHans) return 1;
  if (language == LangZhHant) return 2;
  return 0;
}

void SettingsPanel::ChangeLanguage(int value) {
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  const std::string code = LanguageCodeFromDropdownIndex(value);
  // Choosing the language already in use neither saves nor redraws anything.
  if (code == PlayerDataMgr::NormalizeLanguage(data.playerData.language)) return;
  log::info("ChangeLanguage index=" + std::to_string(value) + " -> " + code);
  // The record has to change first, because ShowMe translates the panel's texts and selects the
  // drop-down entry from it. That selection is silent, so it does not lead back here. The canvas
  // is updated last, and only when a game flow is running.
  data.SetLanguage(code, true);
  ShowMe();
  if (GameFlow* flow = GameFlow::Current()) flow->UpdateCanvasLanguage();
}

void SettingsPanel::OnDropDownValueChanged(const std::string& dropDownName, int value) {
  if (dropDownName == kDropdownName) ChangeLanguage(value);
}

namespace {
// The slider's value, or 0.5 (and the slider moved there) when it is at 0: switching on never means silence.
float volumeForSwitchingOn(Slider* slider) {
  // A missing slider counts as 0 and so gives 0.5, while a slider at 0.3 gives 0.3. The slider is
  // moved silently because the caller applies and stores the volume itself.
  float v = slider ? slider->value() : 0.0f;
  if (v <= 0) {
    v = kDefaultVolumeWhenSwitchedOn;
    if (slider) slider->setValueWithoutNotify(v);
  }
  return v;
}
}  // namespace

void SettingsPanel::OnClick(const std::string& btnName) {
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  MusicMgr& music = MusicMgr::GetInstance();
  // The button names the current state, so pressing "On" switches the sound off. The slider stays
  // where it was: at 0.3, switching back on restores 0.3. Once the panel has been shown again the
  // slider is filled with the stored 0, and switching on gives 0.5.
  if (btnName == "Button_SoundOn") {
    music.ChangeSoundValue(0);
    data.SetGameSound(0);
    RefreshSoundMusicButtonState(0, data.playerData.gameMusic);
  } else if (btnName == "Button_SoundOff") {
    const float v = volumeForSwitchingOn(GetControl<Slider>("Slider_Sound"));
    music.ChangeSoundValue(v);
    data.SetGameSound(v);
    RefreshSoundMusicButtonState(data.playerData.gameSound, data.playerData.gameMusic);
  } else if (btnName == "Button_MusicOn") {
    music.ChangeBKValue(0);
    music.StopBKMusic();
    data.SetGameMusic(0);
    RefreshSoundMusicButtonState(data.playerData.gameSound, 0);
  } else if (btnName == "Button_MusicOff") {
    const float v = volumeForSwitchingOn(GetControl<Slider>("Slider_Music"));
    data.SetGameMusic(v);
    // Switching off stopped the music, so a track has to be started again; setting the volume
    // alone would not do that.
    music.PlayRandomBackgroundMusic();
    music.ChangeBKValue(v);
    RefreshSoundMusicButtonState(data.playerData.gameSound, data.playerData.gameMusic);
  } else if (btnName == "Button_Watch") {
    OpenPrivacyPolicyInBrowser();
  } else if (btnName == "BKcloseButton" || btnName == "Button_Close") {
    UIMgr::GetInstance().HidePanel(kPanelName);
  }
}

// The second button is tried only when pressing the first fails; the result is false when neither
// could be pressed.
bool SettingsPanel::OnBack() { return PressButton("Button_Close") || PressButton("BKcloseButton"); }

void SettingsPanel::OnSliderValueChanged(const std::string& sliderName, float value) {
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  MusicMgr& music = MusicMgr::GetInstance();
  if (sliderName == "Slider_Sound") {
    music.ChangeSoundValue(value);
    data.SetGameSound(value);
  } else if (sliderName == "Slider_Music") {
    if (value <= 0) music.StopBKMusic();
    else music.ChangeBKValue(value);
    data.SetGameMusic(value);
  } else {
    // An unknown slider changes nothing, so the buttons need no refresh.
    return;
  }
  // Read back from the record after storing, so a drag to 0 flips the switch to "Off" and a drag
  // above 0 flips it to "On".
  RefreshSoundMusicButtonState(data.playerData.gameSound, data.playerData.gameMusic);
}

}  // namespace qm
