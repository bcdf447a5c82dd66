/*
 * Opens confirmation popups through the UI manager, taps their buttons and checks the texts shown,
 * how often the work ran and when the popup closed. A popup arrives some time after the call that
 * asks for it, so the tests wait for its set-up callback or for GetPanel before they touch it.
 * Hiding takes it out of the manager at once while its object lives on for about a tenth of a
 * second; tests that open several popups therefore let ten frames pass in between. Work that
 * belongs to a component is wrapped in whileAlive, so it drops out when that component is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "ui/popup_confirm_panel.h"
#include "ui/ui_mgr.h"
#include "ui_fixture.h"

namespace qm::test {
namespace {

class PopupTest : public AppUiTest {
 protected:
  // The callback hands the texts to the panel when it arrives, and framesUntil runs the engine
  // until then. On a timeout the EXPECT records the failure and null is returned, which is why
  // callers assert before they use the result.
  PopupConfirmPanel* open(const std::string& title, const std::string& info, std::function<void()> work,
                          const std::string& confirm, const std::string& cancel) {
    PopupConfirmPanel* popup = nullptr;
    ui().ShowPanel<PopupConfirmPanel>("PopupConfirmPanel", E_UI_Layer::System, [&](PopupConfirmPanel* p) {
      popup = p;
      p->InitInfo(title, info, work, confirm, cancel);
    });
    EXPECT_TRUE(framesUntil([&] { return popup != nullptr; }));
    return popup;
  }
  std::string caption(PopupConfirmPanel& p, const std::string& button) {
    return p.GetControl<Button>(button)->gameObject().getComponentInChildren<Text>(true)->text();
  }
  void tapControl(PopupConfirmPanel& p, const std::string& button) { tap(p.GetControl<Button>(button)->gameObject()); }
};

// The labels passed in and the captions expected from them. An empty label keeps the template's
// own caption: 好的 on confirm, 算了 on cancel.
struct LabelCase {
  const char* confirm;
  const char* cancel;
  const char* shownConfirm;
  const char* shownCancel;
};

TEST_F(PopupTest, GivenLabelsReplaceTheCaptionsAndEmptyOnesKeepTheTemplates) {
  const LabelCase cases[] = {
      {"确认", "取消", "确认", "取消"},
      {"", "", "好的", "算了"},
      {"确认", "", "确认", "算了"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("labels '") + c.confirm + "' '" + c.cancel + "'");
    PopupConfirmPanel* p = open("提示", "确定吗？", {}, c.confirm, c.cancel);
    ASSERT_NE(p, nullptr);
    // Covers the popup's own two-frame refresh, so the captions read are the final ones.
    frames(3);
    EXPECT_EQ(caption(*p, "Button_ Red"), c.shownConfirm);
    EXPECT_EQ(caption(*p, "Button_ Blue"), c.shownCancel);
    ui().HidePanel("PopupConfirmPanel");
    // Lets the hidden popup be destroyed before the next row opens another of the same name.
    frames(10);
  }
}

TEST_F(PopupTest, TitleAndInfoShowExactlyWhatWasPassedAfterTheTextPass) {
  // With this row in the table, a text pass that reached the title would turn it into "Notice", so
  // the check below can fail.
  addTranslation("提示", "Notice");
  PopupConfirmPanel* p = open("提示", "金币不足", {}, "", "");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetControl<Text>("TMP_Title")->text(), "提示") << "the pass must not translate the caller's text";
  p->GetControl<Text>("TMP_Title")->setText("changed by a late layout");
  frames(2);
  EXPECT_EQ(p->GetControl<Text>("TMP_Title")->text(), "提示") << "the two-frame refresh puts it back";
  EXPECT_EQ(p->GetControl<Text>("TMP_Info")->text(), "金币不足");
}

TEST_F(PopupTest, ConfirmRunsTheWorkOnceThenClosesAndTheOtherButtonsOnlyClose) {
  int runs = 0;
  PopupConfirmPanel* p = open("提示", "出售？", [&] { ++runs; }, "", "");
  ASSERT_NE(p, nullptr);
  tapControl(*p, "Button_ Red");
  EXPECT_EQ(runs, 1);
  // No frame has run since the tap: the panel leaves the manager within the tap itself.
  EXPECT_EQ(ui().GetPanel<PopupConfirmPanel>("PopupConfirmPanel"), nullptr);
  frames(10);

  // The count stands at 1 from the confirm tap. These popups carry the same work, so a button that
  // wrongly ran it would leave 2 or 3 at the end.
  for (const char* button : {"Button_ Blue", "Button_Close"}) {
    SCOPED_TRACE(button);
    p = open("提示", "出售？", [&] { ++runs; }, "", "");
    ASSERT_NE(p, nullptr);
    tapControl(*p, button);
    EXPECT_EQ(ui().GetPanel<PopupConfirmPanel>("PopupConfirmPanel"), nullptr);
    frames(10);
  }
  EXPECT_EQ(runs, 1);
}

TEST_F(PopupTest, ConfirmWithoutWorkJustCloses) {
  PopupConfirmPanel* p = open("提示", "好", {}, "", "");
  ASSERT_NE(p, nullptr);
  Ref<PopupConfirmPanel> ref(p);
  tapControl(*p, "Button_ Red");
  EXPECT_EQ(ui().GetPanel<PopupConfirmPanel>("PopupConfirmPanel"), nullptr);
  frames(10);
  EXPECT_FALSE(ref);
}

TEST_F(PopupTest, TwoTapsOnConfirmBeforeThePopupIsGoneRunTheWorkOnce) {
  int runs = 0;
  PopupConfirmPanel* p = open("提示", "出售？", [&] { ++runs; }, "", "");
  ASSERT_NE(p, nullptr);
  Ref<PopupConfirmPanel> popup(p);
  // Taken before the first tap, because the manager gives null for the popup afterwards.
  GameObject& confirm = p->GetControl<Button>("Button_ Red")->gameObject();
  tap(confirm);
  frames(1);
  ASSERT_TRUE(popup) << "still on screen for a tenth of a second";
  tap(confirm);
  EXPECT_EQ(runs, 1);
}

// A village dialog that asks before it sells.
class SellDialog : public Component {
 public:
  // Two guards, as the two callables run at different times: the outer one when the popup arrives,
  // the inner one when confirm is tapped. The dialog can go before either, and both use its
  // members.
  void AskToSell() {
    UIMgr::GetInstance().ShowPanel<PopupConfirmPanel>(
        PopupConfirmPanel::kPanelName, E_UI_Layer::System, whileAlive(*this, [this](PopupConfirmPanel* p) {
          p->InitInfo(title, "出售？", whileAlive(*this, [this] { ++sold; }));
        }));
  }
  std::string title = "提示";
  int sold = 0;
};

TEST_F(PopupTest, AnAskerThatIsGoneIsNotCalledWhenThePopupArrivesOrIsConfirmed) {
  // Gone before the popup has loaded: its set-up is dropped, the popup opens empty.
  auto* early = GameObject::create("SellDialog")->addComponent<SellDialog>();
  early->AskToSell();
  destroy(&early->gameObject());
  frames(1);
  // The popup still arrives without its asker: only the set-up callback was tied to the dialog,
  // not the request.
  ASSERT_TRUE(framesUntil([&] { return ui().GetPanel<PopupConfirmPanel>(PopupConfirmPanel::kPanelName); }));
  ui().HidePanel(PopupConfirmPanel::kPanelName);
  frames(10);

  // Gone while the popup is open: confirming only closes it.
  auto* late = GameObject::create("SellDialog")->addComponent<SellDialog>();
  late->AskToSell();
  ASSERT_TRUE(framesUntil([&] { return ui().GetPanel<PopupConfirmPanel>(PopupConfirmPanel::kPanelName); }));
  destroy(&late->gameObject());
  frames(1);
  tapControl(*ui().GetPanel<PopupConfirmPanel>(PopupConfirmPanel::kPanelName), "Button_ Red");
  EXPECT_EQ(ui().GetPanel<PopupConfirmPanel>(PopupConfirmPanel::kPanelName), nullptr);
}

}  // namespace
}  // namespace qm::test
