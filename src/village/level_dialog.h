#pragma once
// The level dialog: the player's level, the experience against the level's requirement with a bar, and a
// row per level reward, claimable once the level is reached. It runs the level check whenever the
// experience changes (Vault::OnExpChanged) and hands out the experience of sales and focus periods. Its
// window opens from its button once the texts are translated, and once by itself after start-up when the
// privacy policy has been accepted (else when the home screen is reached after the login). One scene
// instance; the village scene manager forwards VillagePayout::GenerateExp to it.
//   {"type":"LevelDialog", "minExp":2, "maxExp":6, "levelData":"Levels/LevelTable",
//    "toastTitle":"升级啦", "toastMessage":"...", "dialog":"@Window", "levelText":"@/Hud/Button_Level/TMP_Level",
//    "levelInfoText":"@Window/TMP_LevelInfo", "expText":"@Window/TMP_Exp", "openButton":"@/Hud/Button_Level",
//    "closeButton":"@Window/Button_Close", "expSlider":"@Window/Slider_Exp",
//    "notification":"@/Hud/Button_Level/Notification", "rewardTemplate":"@Window/Scroll/Viewport/List/RewardTemplate"}
// levelData is the level table's resource path (see level_table.h); toastTitle and toastMessage are the
// source texts of the toast shown at a level up.
#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/singleton_mono.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "village/level_table.h"

namespace qm {

class Button;
class RewardTemplate;
class Slider;
class Text;

class LevelDialog : public SingletonMono<LevelDialog> {
 public:
  std::int32_t minExp = 0;
  std::int32_t maxExp = 0;
  Ref<GameObject> dialog;
  Ref<Text> levelText;
  Ref<Text> levelInfoText;
  Ref<Text> expText;
  Ref<Button> openButton;
  Ref<Button> closeButton;
  Ref<Slider> expSlider;
  Ref<GameObject> notification;
  Ref<RewardTemplate> rewardTemplate;
  std::vector<LevelData> levelData;
  // Level number to its reward row.
  std::map<std::int32_t, Ref<RewardTemplate>> _rewards;
  std::string toastTitle;
  std::string toastMessage;

  // The experience of one sale: a whole number from minExp to maxExp - 1 (minExp when the range is empty),
  // added at once with the level check. Returns it.
  std::int32_t GenerateExp();
  std::int32_t GenerateExp(std::int32_t min, std::int32_t max);
  // The level check (as many levels as the experience reaches), then the display.
  void SetLevel();
  // After the texts are loaded or changed: translates the dialog, and the first time opens it when the
  // privacy policy is accepted, or holds the opening back until OpenIfDeferredForPrivacy.
  void OnGameLocalizationReady();
  void OpenIfDeferredForPrivacy();

  bool localizationReady() const { return _localizationReady; }
  bool deferredOpenUntilPrivacy() const { return _deferredOpenUntilPrivacy; }

  void awake() override;
  void start() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  // One step of the check: levels up once (or, at the last level, takes its requirement off once) when the
  // experience reaches the requirement; false when it does not.
  bool LevelUpOnce();
  void ShowLevel();
  void SetRewards();
  void ShowDialog(bool on);
  void TranslateTexts();
  // The table entry of the current level: the last one for a level beyond the table.
  const LevelData* CurrentEntry() const;

  std::string levelDataPath_;
  bool _localizationReady = false;
  bool _deferredOpenUntilPrivacy = false;
  bool checking_ = false;
};

}  // namespace qm
