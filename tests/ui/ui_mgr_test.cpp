/*
 * Drives the UI manager through a panel's whole life: request, load, callback, ShowMe, hiding and
 * delayed destruction, along with the canvas and its layers, the routing of control events and the
 * text pass. A recording panel writes each call into a shared trace, and the tests compare that
 * trace with the expected order. The order differs by case: a new panel gets its callback before
 * ShowMe, an open one after it. New panels arrive by way of the engine's frames, so tests wait
 * with framesUntil before they use one.
 */
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/template.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/slider.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "ui/popup_confirm_panel.h"
#include "ui/home_panel.h"
#include "ui_fixture.h"

namespace qm::test {
namespace {

// Shared by all recording panels, since the manager creates them and a test cannot hand them a
// list of its own. SetUp empties it, and tests empty it again just before the part they check.
std::vector<std::string> trace;

// Writes what happens to it into `trace`.
struct RecordingPanel : BasePanel {
  void ShowMe() override {
    // The base call does the text pass, which the translation test relies on.
    BasePanel::ShowMe();
    trace.push_back("ShowMe");
  }
  void HideMe() override { trace.push_back("HideMe"); }
  void OnClick(const std::string& name) override { trace.push_back("click " + name); }
  void OnValueChanged(const std::string& name, bool v) override {
    trace.push_back("toggle " + name + (v ? " on" : " off"));
  }
  void OnSliderValueChanged(const std::string& name, float v) override {
    // Written as a whole percentage, so 0.5 becomes "50" and the trace needs no decimals.
    trace.push_back("slide " + name + " " + std::to_string(static_cast<int>(v * 100)));
  }
  using BasePanel::controlDic;
};

// A list row that translates its own texts.
struct RowCell : BasePanel {
  // Makes the text pass of the panel around it skip the texts inside this row; they change when
  // the row's own ShowMe runs.
  bool isTextPassCell() const override { return true; }
};

class UiMgrTest : public AppUiTest {
 protected:
  void SetUp() override {
    AppUiTest::SetUp();
    // Registered before a test loads its first panel, so that templates naming these types can be
    // built.
    ComponentTypes::add<RecordingPanel>("Tests.RecordingPanel");
    ComponentTypes::add<RowCell>("Tests.RowCell");
    trace.clear();
  }
  // Searches all roots and everything below them. Objects already marked as destroyed but not yet
  // removed are left out, so the result is the number of live ones.
  int objectsNamed(const std::string& name) {
    int n = 0;
    for (const auto& top : engine->roots())
      top->visit([&](GameObject& o) { n += o.name() == name && !o.destroyed() ? 1 : 0; });
    return n;
  }
};

TEST_F(UiMgrTest, FirstUseBuildsTheKeptCanvasWithItsFourLayersInDrawingOrder) {
  UIMgr& m = ui();
  ASSERT_NE(m.canvas.get(), nullptr);
  EXPECT_EQ(m.canvas->name(), "Canvas");
  EXPECT_TRUE(m.canvas->keptAcrossScenes());
  const char* names[] = {"Bot", "Mid", "Top", "System"};
  // The index is used as the enum value, the place in the name list and the sibling position, so
  // all three orders must agree: 0 is Bot at the back, 3 is System in front. A new or moved layer
  // has to be changed in each.
  for (int i = 0; i < 4; ++i) {
    GameObject* layer = m.GetLayerFather(static_cast<E_UI_Layer>(i));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->name(), names[i]);
    EXPECT_EQ(layer->parent(), m.canvas.get());
    EXPECT_EQ(layer->siblingIndex(), static_cast<size_t>(i));
  }
  ASSERT_NE(GameObject::find("EventSystem"), nullptr);
  EXPECT_TRUE(GameObject::find("EventSystem")->keptAcrossScenes());
  // A scene change removes objects that are not marked as kept; the canvas has to come through it.
  engine->changeScene();
  EXPECT_NE(GameObject::find("Canvas"), nullptr);
}

TEST_F(UiMgrTest, MissingCanvasTemplateGivesAPlainCanvasAndSaysSo) {
  // Has to come before the first ui() call, because that call builds the canvas from the current
  // store.
  useStore(QUILLMERE_TEST_FIXTURES "/assets");  // a store without UI templates
  UIMgr& m = ui();
  ASSERT_NE(m.canvas.get(), nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_NE(m.GetLayerFather(static_cast<E_UI_Layer>(i)), nullptr);
  // One error per missing template, and a plain object is made in its place each time.
  EXPECT_EQ(logs->count(log::Level::Error, "UI/Canvas"), 1u);
  EXPECT_EQ(logs->count(log::Level::Error, "UI/EventSystem"), 1u);
  EXPECT_NE(GameObject::find("EventSystem"), nullptr);
}

TEST_F(UiMgrTest, ANewPanelLoadsOnALaterFrameAndSeesItsCallbackBeforeShowMe) {
  RecordingPanel* seen = nullptr;
  ui().ShowPanel<RecordingPanel>("RecordingPanel", E_UI_Layer::Top, [&](RecordingPanel* p) {
    seen = p;
    trace.push_back("callback");
  });
  EXPECT_EQ(ui().GetPanel<RecordingPanel>("RecordingPanel"), nullptr) << "still loading";
  ASSERT_TRUE(framesUntil([&] { return seen != nullptr; }));
  // The callback comes first so that data it sets on the panel is there when ShowMe runs.
  EXPECT_THAT(trace, ::testing::ElementsAre("callback", "ShowMe"));
  EXPECT_EQ(ui().GetPanel<RecordingPanel>("RecordingPanel"), seen);
  // Asking for an open panel as the wrong type gives null, not a miscast pointer.
  EXPECT_EQ(ui().GetPanel<PopupConfirmPanel>("RecordingPanel"), nullptr) << "not of that kind";
  EXPECT_EQ(seen->gameObject().parent(), ui().GetLayerFather(E_UI_Layer::Top));
  // Anchors at opposite corners, no offsets and a scale of 1: together they make the panel fill
  // its layer.
  auto* box = seen->gameObject().getComponent<RectTransform>();
  EXPECT_EQ(box->anchorMin(), (Vec2{0, 0}));
  EXPECT_EQ(box->anchorMax(), (Vec2{1, 1}));
  EXPECT_EQ(box->offsetMin(), (Vec2{0, 0}));
  EXPECT_EQ(box->offsetMax(), (Vec2{0, 0}));
  EXPECT_EQ(box->localScale(), (Vec2{1, 1}));
}

TEST_F(UiMgrTest, TwoRequestsInOneFrameKeepOneInstanceAndBothCallbacksGetIt) {
  std::vector<RecordingPanel*> got;
  // Used for both requests, so `got` shows which instance each of them was given.
  auto cb = [&](RecordingPanel* p) {
    got.push_back(p);
    trace.push_back("callback");
  };
  ui().ShowPanel<RecordingPanel>("RecordingPanel", E_UI_Layer::Mid, cb);
  ui().ShowPanel<RecordingPanel>("RecordingPanel", E_UI_Layer::Mid, cb);
  ASSERT_TRUE(framesUntil([&] { return got.size() == 2; }));
  frames(1);  // the duplicate goes at the end of the frame it was made in
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(ui().GetPanel<RecordingPanel>("RecordingPanel"), got[0]);
  // Both requests produce an instance, but the later one finds the name taken and its copy is
  // thrown away.
  EXPECT_EQ(objectsNamed("RecordingPanel"), 1);
  // The second, late request calls back first and then shows the panel that stays.
  EXPECT_THAT(trace, ::testing::ElementsAre("callback", "ShowMe", "callback", "ShowMe"));
}

// Asks for something from its frame, as the app's screens and routines do.
struct Asker : Component {
  std::function<void()> ask;
  void update() override {
    // The function is taken out of `ask` before it is called, so each request runs once, and a new
    // one set during the call is kept for the next frame.
    if (auto a = std::exchange(ask, nullptr)) a();
  }
};

TEST_F(UiMgrTest, APanelWhoseTemplateIsInMemoryOpensInTheFrameItIsAskedFor) {
  // Two ways for a template to get into memory; the panel must open equally fast after either.
  struct Case {
    const char* how;
    std::function<void()> bringIntoMemory;
  };
  const Case cases[] = {
      {"shown and hidden before",
       [this] {
         ui().ShowPanel<RecordingPanel>("RecordingPanel");
         ASSERT_TRUE(framesUntil([&] { return ui().GetPanel<RecordingPanel>("RecordingPanel") != nullptr; }));
         ui().HidePanel("RecordingPanel");
       }},
      {"preloaded", [this] { ui().PreloadPanel("RecordingPanel"); }},
  };
  for (const auto& c : cases) {
    c.bringIntoMemory();
    // With the template in the cache, the request below has nothing left to load.
    ASSERT_TRUE(framesUntil([] { return resources().loaded<TemplateData>("UI/Panel/RecordingPanel") != nullptr; }));
    frames(10);  // a hidden one is gone by now
    trace.clear();
    auto* asker = GameObject::create("Asker")->addComponent<Asker>();
    // Passes with an empty `ask`, so the single frame below is the one in which the request is
    // made.
    frames(1);
    RecordingPanel* got = nullptr;
    asker->ask = [&] {
      ui().ShowPanel<RecordingPanel>("RecordingPanel", E_UI_Layer::Mid, [&](RecordingPanel* p) {
        got = p;
        trace.push_back("callback");
      });
      // Written after ShowPanel returns. A callback made inside that call would land before it in
      // the trace.
      trace.push_back("asked");
    };
    frames(1);
    ASSERT_NE(got, nullptr) << c.how << ": open after the frame it was asked for in";
    EXPECT_EQ(ui().GetPanel<RecordingPanel>("RecordingPanel"), got) << c.how;
    EXPECT_THAT(trace, ::testing::ElementsAre("asked", "callback", "ShowMe"))
        << c.how << ": the asking code runs to its end first; a new panel sees its callback before ShowMe";
    ui().HidePanel("RecordingPanel");
    destroy(&asker->gameObject());
    // Otherwise the second case would find the template left by the first and prove nothing about
    // preloading.
    resources().clearCache();
  }
}

TEST_F(UiMgrTest, ShowingAnOpenPanelRunsShowMeBeforeTheCallbackAndKeepsItsPlace) {
  RecordingPanel* first = nullptr;
  ui().ShowPanel<RecordingPanel>("RecordingPanel", E_UI_Layer::Bot, [&](RecordingPanel* p) { first = p; });
  ASSERT_TRUE(framesUntil([&] { return first != nullptr; }));
  trace.clear();
  RecordingPanel* again = nullptr;
  ui().ShowPanel<RecordingPanel>("RecordingPanel", E_UI_Layer::System, [&](RecordingPanel* p) {
    again = p;
    trace.push_back("callback");
  });
  // No frame has run since the request. For an open panel everything happens inside the call, and
  // ShowMe comes before the callback, the reverse of a new panel, so a callback cannot count on
  // running first.
  EXPECT_EQ(again, first) << "an open panel calls back at once";
  EXPECT_THAT(trace, ::testing::ElementsAre("ShowMe", "callback"));
  EXPECT_EQ(first->gameObject().parent(), ui().GetLayerFather(E_UI_Layer::Bot)) << "the layer of a later call is ignored";
}

TEST_F(UiMgrTest, HideThenShowGivesAFreshInstanceAndTheOldOneGoesAfterATenthOfASecond) {
  PopupConfirmPanel* first = nullptr;
  ui().ShowPanel<PopupConfirmPanel>("PopupConfirmPanel", E_UI_Layer::System, [&](PopupConfirmPanel* p) { first = p; });
  ASSERT_TRUE(framesUntil([&] { return first != nullptr; }));
  // Watches the first popup after it has left the manager, when only the object itself can tell
  // whether it still exists.
  Ref<PopupConfirmPanel> old(first);
  ui().HidePanel("PopupConfirmPanel");
  EXPECT_EQ(ui().GetPanel<PopupConfirmPanel>("PopupConfirmPanel"), nullptr) << "out of the map at once";
  PopupConfirmPanel* second = nullptr;
  ui().ShowPanel<PopupConfirmPanel>("PopupConfirmPanel", E_UI_Layer::System, [&](PopupConfirmPanel* p) { second = p; });
  frames(3, 0.02);  // 0.06 s
  EXPECT_TRUE(old) << "the old popup is still there before 0.1 s";
  ASSERT_TRUE(framesUntil([&] { return second != nullptr; }));
  EXPECT_NE(second, old.get());
  // Another 0.1 s on top of the 0.06 s above brings the total to at least 0.16 s, past the delay.
  frames(5, 0.02);
  EXPECT_FALSE(old) << "the old popup is gone after 0.1 s";
  EXPECT_EQ(ui().GetPanel<PopupConfirmPanel>("PopupConfirmPanel"), second);
}

TEST_F(UiMgrTest, HidingAPanelThatIsNotOpenOrStillLoadingDoesNothing) {
  // Nothing has been opened under this name yet, so there is nothing to hide.
  ui().HidePanel("RecordingPanel");
  RecordingPanel* got = nullptr;
  ui().ShowPanel<RecordingPanel>("RecordingPanel", E_UI_Layer::Mid, [&](RecordingPanel* p) { got = p; });
  // The panel is not in the manager's map while it loads, so this call finds nothing and does not
  // cancel the request.
  ui().HidePanel("RecordingPanel");
  ASSERT_TRUE(framesUntil([&] { return got != nullptr; }));
  EXPECT_EQ(ui().GetPanel<RecordingPanel>("RecordingPanel"), got) << "a loading panel is shown when it arrives";
  EXPECT_THAT(trace, ::testing::Not(::testing::Contains("HideMe")));
  ui().HidePanel("RecordingPanel");
  EXPECT_THAT(trace, ::testing::Contains("HideMe"));
}

TEST_F(UiMgrTest, AMissingPanelTemplateCallsNothingBackAndOpensNothing) {
  bool called = false;
  ui().ShowPanel<BasePanel>("TodoListPanel", E_UI_Layer::Mid, [&](BasePanel*) { called = true; });
  // A fixed number of frames, as there is no event to wait for when a load fails.
  frames(10);
  EXPECT_FALSE(called);
  // The failed request must not leave an empty entry behind under the panel's name.
  EXPECT_TRUE(ui().panelDic.empty());
  EXPECT_EQ(ui().GetLayerFather(E_UI_Layer::Mid)->childCount(), 0u);
  EXPECT_EQ(logs->count(log::Level::Error, "UI/Panel/TodoListPanel"), 1u);
}

TEST_F(UiMgrTest, HomeTodoButtonOpensTheListThroughItsSetUpAndSurvivesItsAbsence) {
  HomePanel* home = nullptr;
  ui().ShowPanel<HomePanel>("HomePanel", E_UI_Layer::Mid, [&](HomePanel* p) { home = p; });
  ASSERT_TRUE(framesUntil([&] { return home != nullptr; }));
  int setUps = 0;
  // The set-up belongs to the HomePanel class and not to one panel, so it would outlast this test.
  HomePanel::SetTodoListSetUp([&](BasePanel&) { ++setUps; });
  tap(home->GetControl<Button>("Button_Todo")->gameObject());
  frames(10);
  EXPECT_EQ(setUps, 0) << "the list's template does not exist yet";
  EXPECT_EQ(ui().GetPanel<BasePanel>("TodoListPanel"), nullptr);
  EXPECT_EQ(logs->count(log::Level::Error, "UI/Panel/TodoListPanel"), 1u) << "the tap asked for it";
  // Cleared because the function holds a reference to the local `setUps`, which ends with the
  // test.
  HomePanel::SetTodoListSetUp({});
}

TEST_F(UiMgrTest, ControlsAreRegisteredByNameAndKindAndRouteTheirEvents) {
  RecordingPanel* p = nullptr;
  ui().ShowPanel<RecordingPanel>("RecordingPanel", E_UI_Layer::Mid, [&](RecordingPanel* got) { p = got; });
  ASSERT_TRUE(framesUntil([&] { return p != nullptr; }));
  EXPECT_NE(p->GetControl<Toggle>("Toggle_Music"), nullptr) << "inactive objects are registered";
  // One object can carry several controls: the same name gives the Image or the Toggle, depending
  // on the type asked for.
  EXPECT_NE(p->GetControl<Image>("Toggle_Music"), nullptr);
  EXPECT_EQ(p->GetControl<Slider>("Toggle_Music"), nullptr) << "wrong kind";
  EXPECT_EQ(p->GetControl<Button>("Nobody"), nullptr) << "unknown name";
  ASSERT_NE(p->GetControl<Button>("Button_Row"), nullptr) << "controls of nested rows count too";
  // Images are registered before toggles.
  auto& list = p->controlDic.at("Toggle_Music");
  ASSERT_EQ(list.size(), 2u);
  // The order matters to code that walks this list and takes the first control it finds.
  EXPECT_NE(dynamic_cast<Image*>(list[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<Toggle*>(list[1].get()), nullptr);

  trace.clear();
  // Setting the value in code raises the same change event the panel listens to. The three calls
  // must reach the panel's handlers with the control's object name, one entry each and in this
  // order.
  p->GetControl<Toggle>("Toggle_Music")->setIsOn(true);
  p->GetControl<Slider>("Slider_Volume")->setValue(0.5f);
  p->GetControl<Button>("Button_Row")->onClick();
  EXPECT_THAT(trace, ::testing::ElementsAre("toggle Toggle_Music on", "slide Slider_Volume 50", "click Button_Row"));
}

TEST_F(UiMgrTest, AHiddenPanelTakesNoMoreInputWhileItWaitsToBeDestroyed) {
  RecordingPanel* p = nullptr;
  ui().ShowPanel<RecordingPanel>("RecordingPanel", E_UI_Layer::Mid, [&](RecordingPanel* got) { p = got; });
  ASSERT_TRUE(framesUntil([&] { return p != nullptr; }));
  Ref<RecordingPanel> panel(p);
  ui().HidePanel("RecordingPanel");
  // Emptied after the hide, so the HideMe entry is not mistaken for input.
  trace.clear();
  // The pointer can still be used because no frame has run since the hide, so the 0.1 s delay has
  // not passed.
  p->GetControl<Toggle>("Toggle_Music")->setIsOn(true);
  p->GetControl<Slider>("Slider_Volume")->setValue(0.5f);
  p->GetControl<Button>("Button_Row")->onClick();
  EXPECT_TRUE(panel) << "not destroyed yet";
  EXPECT_THAT(trace, ::testing::IsEmpty());
}

TEST_F(UiMgrTest, TheTextPassTranslatesThePanelButLeavesTextsOfRowsToTheRows) {
  // Has to be there before the panel is shown, as the texts are translated during ShowMe.
  addTranslation("金币", "Coins");
  RecordingPanel* p = nullptr;
  ui().ShowPanel<RecordingPanel>("RecordingPanel", E_UI_Layer::Mid, [&](RecordingPanel* got) { p = got; });
  ASSERT_TRUE(framesUntil([&] { return p != nullptr; }));
  EXPECT_EQ(p->GetControl<Text>("TMP_Greeting")->text(), "Coins");
  // The panel registers the row's text as its own control although its text pass skips it.
  Text* rowText = p->GetControl<Text>("TMP_RowName");
  EXPECT_EQ(rowText->text(), "金币") << "inside a row, the row's own pass translates";
  // Called by hand: showing the panel does not translate the row, only the row's own ShowMe does.
  rowText->gameObject().parent()->getComponent<RowCell>()->ShowMe();
  EXPECT_EQ(rowText->text(), "Coins");
  // Switching the language translates the already translated text again.
  mgr().playerData.language = "简体中文";
  // The label reads "Coins" at this point, not its source text. addTranslation files the row under
  // the English text as well as the Chinese one, so the pass can get from "Coins" back to 金币.
  p->ShowMe();
  EXPECT_EQ(p->GetControl<Text>("TMP_Greeting")->text(), "金币");
}

}  // namespace
}  // namespace qm::test
