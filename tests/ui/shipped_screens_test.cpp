// The shipped templates as a user first meets them: the home panel under the menu canvas, and the
// confirmation popup, in each language, drawn offscreen at the reference size and saved as pictures for
// review ("<build>/screenshots/<screen>-<language>.png").
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "core/player_data_mgr.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/render/offscreen.h"
#include "engine/render/render_assets.h"
#include "engine/resources.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "core/res_mgr.h"
#include "support/player_data_fixture.h"
#include "ui/menu_canvas_controller.h"
#include "ui/notification_launcher.h"
#include "ui/popup_confirm_panel.h"
#include "ui/register_ui_components.h"
#include "ui/ui_mgr.h"

namespace qm::test {
namespace {

// One language of the run: `stored` is the value put into the player record, `file` an ASCII name
// for tests and pictures, and the captions are what the screens must show in that language.
struct Language {
  const char* stored;
  const char* file;
  const char* todoCaption;
  const char* confirmCaption;
  const char* settingsCaption;
};

const Language kLanguages[] = {
    {"English", "english", "To-do", "OK", "Settings"},
    {"简体中文", "simplified", "待办", "确认", "设置"},
    {"繁體中文", "traditional", "待辦", "確認", "設定"},
};

class ShippedScreens : public LoadedPlayerDataTest, public ::testing::WithParamInterface<Language> {
 protected:
  // Unlike AppUiTest this keeps the loaded translation table and uses the staged assets, so the
  // real texts and templates are tested together. Store and component types are in place before a
  // test loads its first template, which needs both.
  void SetUp() override {
    LoadedPlayerDataTest::SetUp();
    auto store = std::make_shared<Resources>(QUILLMERE_STAGED_ASSETS);
    registerRenderAssets(*store);
    setResources(store);
    registerAppUiComponents();
    // The input object is shared by the whole process, so a pointer left down by an earlier test
    // is cleared here, and again in TearDown.
    Input::get().reset();
    installUiInput();
    mgr().SetLanguage(GetParam().stored, true);
  }
  void TearDown() override {
    // Printed before the base tear-down, while the fixture's log records are still there.
    if (HasFailure())
      for (const auto& r : logs->records()) std::cerr << log::levelPrefix(r.level) << r.text << "\n";
    Input::get().reset();
    LoadedPlayerDataTest::TearDown();
    setResources(nullptr);
  }

  // An object by its path from a root object: "HomePanel/Button_Todo".
  static GameObject* at(const std::string& path) {
    // Splits at the first slash only: "MenuCanvas/TopBar/CoinBar/TMP_Coin" looks up the root
    // "MenuCanvas" and hands "TopBar/CoinBar/TMP_Coin" to findChild in one piece. Without a slash
    // the whole path names the root. A missing root gives null, and inactive roots are found as
    // well.
    const auto slash = path.find('/');
    GameObject* root = GameObject::findIncludingInactive(path.substr(0, slash));
    return root && slash != std::string::npos ? root->findChild(path.substr(slash + 1)) : root;
  }
  // A missing object or text gives a readable message instead of null, so the caller's comparison
  // fails with the path in it and the test carries on.
  static std::string textOf(const char* path) {
    GameObject* o = at(path);
    Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text() : "(no text at " + std::string(path) + ")";
  }

  // Draws whatever the UI holds at this moment, so callers first run the frames their screen needs
  // to settle. Returns void because the ASSERT macros need it; a failed one leaves this function
  // but not the test that called it.
  void save(const std::string& screen) {
    std::string error;
    auto renderer = makeOffscreenRenderer(1080, 1920, error);
    ASSERT_TRUE(renderer) << error;
    renderer->beginFrame(Color::rgba8(150, 190, 120));  // the village's meadow green, for contrast
    drawUi(*renderer);
    renderer->endFrame();
    const auto folder = std::filesystem::path(QUILLMERE_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    // For example "home-english.png".
    const auto file = folder / (screen + "-" + GetParam().file + ".png");
    ASSERT_TRUE(renderer->savePng(file.string())) << file;
  }
};

TEST_P(ShippedScreens, HomeUnderTheMenuCanvas) {
  UIMgr::GetInstance().ShowPanel<BasePanel>("HomePanel", E_UI_Layer::Mid);
  // This load returns the finished object from the call itself, while the panel requested above
  // arrives later; the wait below is for the panel alone.
  GameObject* menu = ResMgr::GetInstance().Load<GameObject>("UI/MenuCanvas");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(framesUntil([] { return UIMgr::GetInstance().GetPanel<BasePanel>("HomePanel") != nullptr; }));
  ASSERT_NE(MenuCanvasController::GetInstance(), nullptr);
  // The test itself tells the menu that the translations are ready; the captions are read one
  // frame later.
  MenuCanvasController::GetInstance()->OnGameLocalizationReady();
  frames(1);

  EXPECT_EQ(textOf("HomePanel/Button_Todo/Text (TMP)"), GetParam().todoCaption);
  EXPECT_EQ(textOf("MenuCanvas/TopBar/Button_Settings/Text (TMP)"), GetParam().settingsCaption);
  EXPECT_EQ(textOf("MenuCanvas/TopBar/CoinBar/TMP_Coin"), "100") << "number labels stay as they are";
  // The sign must exist and be hidden. Without this check a missing object would be dereferenced
  // on the next line.
  ASSERT_NE(at("MenuCanvas/TopBar/CookingSign"), nullptr);
  EXPECT_FALSE(at("MenuCanvas/TopBar/CookingSign")->activeInHierarchy());
  save("home");
}

TEST_P(ShippedScreens, AConfirmationPopupOverTheHomePanel) {
  UIMgr& ui = UIMgr::GetInstance();
  ui.ShowPanel<BasePanel>("HomePanel", E_UI_Layer::Mid);
  ASSERT_TRUE(framesUntil([&ui] { return ui.GetPanel<BasePanel>("HomePanel") != nullptr; }));
  PlayerDataMgr& m = mgr();
  // The popup shows its texts exactly as passed, so translating them is the caller's job.
  ui.ShowPanel<PopupConfirmPanel>("PopupConfirmPanel", E_UI_Layer::System, [&m](PopupConfirmPanel* popup) {
    // The placeholders are filled after translation: {0} takes the translated weekday, {1} the
    // translated word for coins followed by "*140". Each part is translated on its own before it
    // goes in.
    popup->InitInfo(m.GetTranslation("提示"), m.GetTranslation("是否花费2晶石补领取{0}的{1}奖励？",
                                                                  m.GetTranslation("周三"),
                                                                  m.GetTranslation("Coin") + "*140"),
                    {}, m.GetTranslation("确认"), m.GetTranslation("取消"));
  });
  ASSERT_TRUE(framesUntil([&ui] { return ui.GetPanel<PopupConfirmPanel>("PopupConfirmPanel") != nullptr; }));
  frames(3);  // the popup's own two-frame refresh
  // Asked for again to make sure the popup is still open after its refresh.
  ASSERT_NE(ui.GetPanel<PopupConfirmPanel>("PopupConfirmPanel"), nullptr);
  EXPECT_EQ(textOf("PopupConfirmPanel/Window/Button_ Red/Text (TMP)"), GetParam().confirmCaption);
  EXPECT_EQ(textOf("PopupConfirmPanel/Window/Header/TMP_Title"), m.GetTranslation("提示"));
  save("popup");
}

TEST_P(ShippedScreens, BothNotificationsShowTheirTexts) {
  UIMgr::GetInstance();  // the canvas the notifications go on
  auto* launcher = GameObject::create("Launcher")->addComponent<NotificationLauncher>();
  // No frame runs between the two launches, so both notifications end up in the one picture.
  for (NotificationStyle style : {NotificationStyle::Clear, NotificationStyle::Complete}) {
    GameObject* shown = launcher->launch(mgr().GetTranslation("提示"), mgr().GetTranslation("确认"), style);
    // A missing template would give null here and send the text to a toast instead.
    ASSERT_NE(shown, nullptr) << "the shipped template loads";
    Text* title = shown->findChild("Title") ? shown->findChild("Title")->getComponent<Text>() : nullptr;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), mgr().GetTranslation("提示"));
  }
  frames(1);
  save("notifications");
}

// Names each run after `file`, as in HomeUnderTheMenuCanvas/english. GoogleTest accepts only ASCII
// letters, digits and underscores in such a suffix, so `stored` could not be used.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedScreens, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.file); });

}  // namespace
}  // namespace qm::test
