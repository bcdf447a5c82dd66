#pragma once
// The always-present menu canvas over the village: hidden until the start sequence has set the language,
// re-translated at every language change, with the cooking sign and the coin fly-in shown when goods sell.
//   {"type":"MenuCanvasController", "cookingProcessSign":"CookingSign", "coinPos":"CoinIcon",
//    "coinDisplay":"CoinFly"}
// The three references name objects below the canvas (a path), else anywhere in the scene.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "core/singleton_mono.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "ui/tween.h"

namespace qm {

class CanvasGroup;

class MenuCanvasController : public SingletonMono<MenuCanvasController> {
 public:
  static constexpr float kCoinStartScale = 1.5f;
  static constexpr double kCoinScaleSeconds = 0.8;
  static constexpr double kCoinMoveSeconds = 0.4;
  // The button below the canvas that opens the settings.
  static constexpr const char* kSettingsButton = "Button_Settings";

  Ref<GameObject> CookingProcessSign;
  bool IsOnProcess = false;
  Ref<GameObject> CoinPos;
  Ref<GameObject> CoinDisplay;

  // Whether the cooking dialog has a dish in progress; installed by the dialog. Without it nothing reports
  // the end of cooking and the sign stays as it was set.
  static void SetCookingInProgressQuery(std::function<bool()> query);

  // After every language update: re-translates, and the first time makes the canvas visible.
  void OnGameLocalizationReady();
  void ApplyLocalization();
  void SetCookingProcessSign(bool isOnProcess);
  void OpenPanel_Settings();
  void SellAnimation(GameObject* sellButton);

  bool localizationReady() const { return _localizationReady; }

  void awake() override;
  void start() override;
  void update() override;
  // The scene's objects, as "@path" references: cookingProcessSign, coinPos, coinDisplay.
  static PropertyList declaredProperties();

 private:

  Ref<CanvasGroup> _canvasGroup;
  bool _localizationReady = false;
  TweenHandle coinScale_, coinMove_;
};

}  // namespace qm
