#pragma once
// The village's interface as the scene creates it: the shipped "UI/Village/VillageCanvas" over a loaded
// player record (English), built from the staged assets. Controls are tapped where they are drawn, as a
// finger does.
#include <gtest/gtest.h>

#include <string>

#include "core/player_data_mgr.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "support/review_screenshot.h"
#include "ui/text_rules.h"
#include "village/level_dialog.h"
#include "support/shipped_assets_fixture.h"

namespace qm::test {

class VillageUiTest : public ShippedAssetsTest {
 protected:
  static constexpr const char* kCanvas = "UI/Village/VillageCanvas";

  void SetUp() override {
    ShippedAssetsTest::SetUp();
    mgr().SetLanguage("English", true);
    logs->clear();
  }

  // The village canvas, awake; its dialogs start on the next frame.
  GameObject& village() {
    if (!village_) village_ = resources().instantiate(kCanvas);
    EXPECT_NE(village_, nullptr);
    return *village_;
  }
  // An object by its path below the village canvas ("LevelDialog/Dialog/Window").
  GameObject* at(const std::string& path) { return village().findChild(path); }
  template <class T>
  T* component(const std::string& path) {
    GameObject* o = at(path);
    return o ? o->getComponent<T>() : nullptr;
  }
  std::string textAt(const std::string& path) {
    Text* t = component<Text>(path);
    return t ? t->text() : "(no text at " + path + ")";
  }
  bool shown(const std::string& path) {
    GameObject* o = at(path);
    return o && o->activeInHierarchy();
  }
  // A tap at the centre of the object's box, then a frame.
  void tap(const std::string& path) {
    GameObject* o = at(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path << " is not on screen";
    updateUiLayout();  // where the rows of a list stand now
    const Rect r = RectTransform::boxOf(*o);
    Input::get().pointerDown(r.x + r.w / 2, r.y + r.h / 2);
    Input::get().pointerUp(r.x + r.w / 2, r.y + r.h / 2);
    frames(1);
  }
  void drawForReview(const std::string& file) { drawUiForReview(file); }
  // The language pass of the start-up over the village's texts.
  void translateVillage() {
    for (Text* t : village().getComponentsInChildren<Text>(true))
      if (!isRunTimeNumberLabel(t->text())) t->setText(mgr().GetTranslation(t->text()));
    LevelDialog::GetInstance()->OnGameLocalizationReady();
  }

 private:
  GameObject* village_ = nullptr;
};

}  // namespace qm::test
