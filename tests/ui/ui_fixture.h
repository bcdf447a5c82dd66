#pragma once
// A loaded player record, the UI test templates as the resource store, every UI component type registered
// and the pointer routed through the UI hit test. English is the language; translation rows are added per
// test with addTranslation.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "core/player_data_mgr.h"
#include "engine/input.h"
#include "engine/render/offscreen.h"
#include "engine/render/render_assets.h"
#include "engine/resources.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "support/player_data_fixture.h"
#include "support/review_screenshot.h"
#include "ui/register_ui_components.h"
#include "ui/ui_mgr.h"

namespace qm::test {

class AppUiTest : public LoadedPlayerDataTest {
 protected:
  void SetUp() override {
    LoadedPlayerDataTest::SetUp();
    registerUiComponents();
    registerAppUiComponents();
    Input::get().reset();
    installUiInput();
    mgr().playerData.language = "English";
    mgr().translateDatas.clear();
    mgr().translateDatas_CN.clear();
    mgr().translateDatas_TC.clear();
    mgr().translateDatas_EN.clear();
    useStore(QUILLMERE_TEST_FIXTURES "/ui");
  }
  void TearDown() override {
    // A failing case shows what the UI logged on the way.
    if (HasFailure())
      for (const auto& r : logs->records()) std::cerr << log::levelPrefix(r.level) << r.text << "\n";
    Input::get().reset();
    LoadedPlayerDataTest::TearDown();
    setResources(nullptr);
  }

  void useStore(const std::string& dir) {
    auto store = std::make_shared<Resources>(dir);
    registerRenderAssets(*store);
    setResources(store);
  }

  void addTranslation(const std::string& source, const std::string& english) {
    translateData row;
    row.TextInfo = source;
    row.简体中文 = source;
    row.English = english;
    mgr().translateDatas.set(source, row);
    mgr().translateDatas_CN.set(source, row);
    mgr().translateDatas_EN.set(english, row);
  }

  UIMgr& ui() { return UIMgr::GetInstance(); }

  // Draws the UI offscreen and keeps the picture for review as <build>/screenshots/<file>.
  void drawForReview(const std::string& file) { drawUiForReview(file); }

  // A tap as a finger gives it: down and up at the centre of the object's box.
  void tap(GameObject& o) {
    Rect r = RectTransform::boxOf(o);
    Input::get().pointerDown(r.x + r.w / 2, r.y + r.h / 2);
    Input::get().pointerUp(r.x + r.w / 2, r.y + r.h / 2);
  }
  void pressAt(GameObject& o) {
    Rect r = RectTransform::boxOf(o);
    Input::get().pointerDown(r.x + r.w / 2, r.y + r.h / 2);
  }
  void releaseAt(GameObject& o) {
    Rect r = RectTransform::boxOf(o);
    Input::get().pointerUp(r.x + r.w / 2, r.y + r.h / 2);
  }
};

}  // namespace qm::test
