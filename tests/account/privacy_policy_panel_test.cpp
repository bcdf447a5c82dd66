// The consent screen from the shipped template: its fixed texts, where its parts go, the scrolling
// summary, and what its two buttons do.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "account/privacy_policy_config.h"
#include "account/privacy_policy_panel.h"
#include "account/register_privacy_components.h"
#include "core/game_flow.h"
#include "engine/render/font.h"
#include "engine/render/offscreen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "support/recording_game_flow.h"
#include "ui/ui_fixture.h"

namespace qm::test {
namespace {

// Runs the consent screen from the staged assets on the fake platform, with helpers that show it,
// find its parts by name, tap its buttons and swap its summary. The layout tests change something,
// let the screen fit itself again and measure the rectangles once the layout has been updated. The
// button tests follow a tap to the started activity, the player record, the Android flag and the
// current GameFlow. GameFlow and the kept policy address are static, so teardown resets both. A
// second fixture builds a bare screen by hand to try it with parts absent.
class PrivacyPanelTest : public AppUiTest {
 protected:
  void SetUp() override {
    AppUiTest::SetUp();
    useStore(QUILLMERE_STAGED_ASSETS);
    // The components have to be known before the first open(), which builds the screen from the
    // template.
    registerPrivacyComponents();
    PrivacyPolicyConfig::Reload();
  }
  void TearDown() override {
    // Some tests set a flow that is a local of their body and is gone by now, so the pointer is
    // cleared before the rest of the teardown runs.
    GameFlow::SetCurrent(nullptr);
    PrivacyPolicyConfig::Reload();
    AppUiTest::TearDown();
  }

  PrivacyPolicyPanel* open() {
    ui().ShowPanel<PrivacyPolicyPanel>(PrivacyPolicyPanel::kPanelName, E_UI_Layer::System);
    // The panel may not be there when ShowPanel returns, so frames run until GetPanel finds it.
    // ASSERT macros cannot be used in a function that returns a value, so callers check the
    // returned pointer themselves.
    EXPECT_TRUE(framesUntil([&] { return panel() != nullptr; }));
    frames(2);  // the refit one frame after showing
    return panel();
  }
  PrivacyPolicyPanel* panel() { return ui().GetPanel<PrivacyPolicyPanel>(PrivacyPolicyPanel::kPanelName); }
  // Needs an open panel. Throwing lets the callers use a reference without a check, and GoogleTest
  // reports the exception as a failure. Parts that are switched off are found too: the layout test
  // looks up Info after switching Description off.
  GameObject& part(const std::string& name) {
    GameObject* o = PrivacyPolicyPanel::FindDeepChild(&panel()->gameObject(), name);
    if (!o) throw std::runtime_error("no " + name + " in the screen");
    return *o;
  }
  RectTransform& rectOf(const std::string& name) { return *part(name).getComponent<RectTransform>(); }
  Text& summary() { return *part("Info").getComponent<Text>(); }
  ScrollRect& scroll() { return *part("Description").getComponent<ScrollRect>(); }
  void tapButton(const std::string& name) { tap(panel()->GetControl<Button>(name)->gameObject()); }
  // An absent key and a stored false both count as not accepted.
  bool nativeAccepted() {
    auto values = fake->sharedPreferenceValues("FocusPrivacy");
    auto it = values.find("privacy_accepted");
    return it != values.end() && it->second == platform::SharedPreferences::Value(true);
  }
  // Refits the summary with another text, as a longer or shorter policy would come.
  void refitWith(const std::string& text) {
    // The text goes in before the fit, which measures it. ApplyLayoutAndSummary would not do here,
    // because it puts the fixed summary text back.
    summary().setText(text);
    panel()->EnsureScrollableSummary(part("Description"), summary());
  }
  static std::string lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "第" + std::to_string(i + 1) + "行：用于说明收集的信息。\n";
    return s;
  }
};

TEST_F(PrivacyPanelTest, ShowsTheFixedChineseLabelsWithTheLinkUnderlinedInEveryLanguage) {
  // A translation for the labels must not be used: they are fixed texts.
  addTranslation("隐私政策", "Privacy policy");
  addTranslation("查看隐私政策", "View the privacy policy");
  ASSERT_NE(open(), nullptr);

  EXPECT_EQ(part("Text (TMP): Title").getComponent<Text>()->text(), "隐私政策");
  Text* watch = panel()->FindButtonLabel("Button_Watch");
  ASSERT_NE(watch, nullptr);
  // text() keeps the markup while plainText() is what remains without the tags, so the underline
  // must not change the words shown.
  EXPECT_EQ(watch->text(), "<u>查看隐私政策</u>");
  EXPECT_EQ(watch->plainText(), "查看隐私政策");
  // Without this the loop below would pass on a label that has no spans at all.
  ASSERT_FALSE(watch->spans().empty());
  for (const auto& span : watch->spans()) EXPECT_TRUE(span.underline) << span.text;
  Text* agree = panel()->FindButtonLabel("Button_Agree");
  ASSERT_NE(agree, nullptr);
  EXPECT_EQ(agree->text(), "同意隐私政策") << "only the link is underlined";
}

TEST_F(PrivacyPanelTest, SetLabelTextSkipsAMissingLabelAndFindsHiddenButtonCaptions) {
  ASSERT_NE(open(), nullptr);
  EXPECT_NO_THROW(PrivacyPolicyPanel::SetLabelText(nullptr, "查看隐私政策"));
  // An unknown button gives null, which SetLabelText accepts as the line above shows, so the two
  // can be chained without a check.
  EXPECT_EQ(panel()->FindButtonLabel("Button_Missing"), nullptr);

  // A caption that is switched off is still the button's label.
  Text* agree = panel()->FindButtonLabel("Button_Agree");
  agree->gameObject().setActive(false);
  EXPECT_EQ(panel()->FindButtonLabel("Button_Agree"), agree);
  PrivacyPolicyPanel::SetLabelText(agree, "去查看");
  // The underline comes with SetLabelText and not with the link button: even the agree caption
  // gets it for this wording.
  EXPECT_EQ(agree->text(), "<u>去查看</u>");
}

TEST_F(PrivacyPanelTest, PlacesTheDialogPartsWhateverTheTemplateSaid) {
  ASSERT_NE(open(), nullptr);
  // Spoil what the template set, so only the screen's own layout can put it back.
  rectOf("Dialog").setSizeDelta({980, 900});
  rectOf("Dialog").setAnchoredPosition({120, -300});
  rectOf("Title").setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rectOf("Title").setSizeDelta({100, 40});
  rectOf("Setting").setAnchoredPosition({0, -200});
  rectOf("Description").stretchToParent();
  part("Description").setActive(false);
  // Both the view and the text inside it are switched off, so the screen has to switch on each of
  // them and not only the outer one.
  part("Info").setActive(false);
  auto* group = part("Setting").getComponent<VerticalLayoutGroup>();
  group->setSpacing(0);
  group->setPadding({});
  group->setChildAlignment(TextAnchor::UpperLeft);
  group->setControlChildHeight(true);

  panel()->ApplyLayoutAndSummary();
  // Rectangles are worked out by the layout pass, so it has to run before anything is measured.
  updateUiLayout();

  // Centred on (540, 960) and 1800 high, the dialog reaches from y 60 to y 1860, with y growing
  // downwards. The positions below follow from these two edges.
  const Rect dialog = rectOf("Dialog").rect();
  EXPECT_FLOAT_EQ(dialog.h, 1800);
  EXPECT_FLOAT_EQ(dialog.x + dialog.w / 2, 540) << "centred";
  EXPECT_FLOAT_EQ(dialog.y + dialog.h / 2, 960);

  // The title is a strip 120 high over the full width at the top, from y 60 to 180.
  const Rect title = rectOf("Title").rect();
  EXPECT_FLOAT_EQ(title.x, dialog.x);
  EXPECT_FLOAT_EQ(title.y, dialog.y);
  EXPECT_FLOAT_EQ(title.w, dialog.w);
  EXPECT_FLOAT_EQ(title.h, 120);

  const Rect setting = rectOf("Setting").rect();
  EXPECT_FLOAT_EQ(setting.w, dialog.w);
  EXPECT_FLOAT_EQ(setting.h, 300);
  // The button area ends 12 above the dialog's lower edge: 300 high, it runs from y 1548 to 1848.
  EXPECT_FLOAT_EQ(setting.y + setting.h, dialog.y + dialog.h - 12);
  EXPECT_FLOAT_EQ(group->spacing(), 16);
  EXPECT_FLOAT_EQ(group->padding().left, 40);
  EXPECT_FLOAT_EQ(group->padding().right, 40);
  EXPECT_FLOAT_EQ(group->padding().top, 4);
  EXPECT_FLOAT_EQ(group->padding().bottom, 4);
  EXPECT_EQ(group->childAlignment(), TextAnchor::MiddleCenter);
  // The spoiled template had the group set the height of its children; with this off it leaves
  // their heights alone.
  EXPECT_FALSE(group->controlChildHeight());

  EXPECT_TRUE(part("Description").activeSelf());
  // The view runs from 60 + 132 = 192 to 1860 - 320 = 1540. That is 1348 high and leaves 12 below
  // the title and 8 above the button area.
  const Rect description = rectOf("Description").rect();
  EXPECT_FLOAT_EQ(description.x, dialog.x + 28);
  EXPECT_FLOAT_EQ(description.w, dialog.w - 56);
  EXPECT_FLOAT_EQ(description.y, dialog.y + 132) << "below the title";
  EXPECT_FLOAT_EQ(description.y + description.h, dialog.y + dialog.h - 320) << "above the buttons";
  // The buttons draw over the summary, never under it.
  EXPECT_LT(part("Description").siblingIndex(), part("Setting").siblingIndex());

  Text& info = summary();
  EXPECT_TRUE(info.gameObject().activeSelf());
  EXPECT_EQ(info.gameObject().parent(), &part("Description"));
  EXPECT_EQ(info.text(), PrivacyPolicyPanel::SummaryText());
  EXPECT_FLOAT_EQ(info.fontSize(), 42);
  EXPECT_EQ(info.color(), (Color{0.18f, 0.18f, 0.18f, 1}));
  EXPECT_TRUE(info.wrap());
  EXPECT_EQ(info.overflow(), TextOverflow::Overflow);
  EXPECT_EQ(info.alignment(), HAlign::Left);
  EXPECT_EQ(info.verticalAlignment(), VAlign::Top);
  EXPECT_FALSE(info.raycastTarget()) << "drags must reach the paper behind it";

  Image* paper = part("Description").getComponent<Image>();
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->color(), PrivacyPolicyPanel::DialogBeige);
  EXPECT_TRUE(paper->raycastTarget());
  // The text is set to overflow its box, so the mask is what keeps lines scrolled out of the view
  // from being drawn over the title and the buttons.
  EXPECT_NE(part("Description").getComponent<RectMask>(), nullptr);
}

TEST_F(PrivacyPanelTest, TheSummaryNamesOurEngineAndKeepsItsFixedWording) {
  const std::string text = PrivacyPolicyPanel::SummaryText();
  EXPECT_EQ(text.rfind("欢迎使用Quillmere。使用本游戏前，请仔细阅读并同意隐私政策。\n\n", 0), 0u);
  // Each searched piece runs across a heading and its neighbours, so it pins their order and the
  // blank line between them as well as the words.
  EXPECT_NE(text.find("相关SDK将收集如下信息：\n\n一、Quillmere自研引擎\n1. Android ID："), std::string::npos);
  EXPECT_NE(text.find("保障游戏正常运行与交互体验。\n\n二、TapTap（含登录及相关服务）\n1. 设备传感器："), std::string::npos);
  const std::string ending = "详细规则请点击下方查看隐私政策。若您不同意，将无法进入游戏。";
  // Compares the end in bytes, which is exact for UTF-8 text. A summary shorter than the ending
  // would make the subtraction wrap and substr throw, and that fails the test too.
  EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
}

TEST_F(PrivacyPanelTest, ALongSummaryScrollsVerticallyFromTheTop) {
  ASSERT_NE(open(), nullptr);
  // The view is 1348 high, so sixty lines at size 42 do not fit.
  refitWith(lines(60));
  updateUiLayout();

  ScrollRect& s = scroll();
  const Rect view = rectOf("Description").rect();
  const Rect content = summary().gameObject().getComponent<RectTransform>()->rect();
  EXPECT_TRUE(s.vertical());
  EXPECT_FALSE(s.horizontal());
  EXPECT_FLOAT_EQ(s.scrollSensitivity(), 40);
  EXPECT_GT(content.h, view.h);
  EXPECT_FLOAT_EQ(content.y, view.y) << "starts at the top";
  // 1 stands for the top of the content, in agreement with the position checked just before.
  EXPECT_FLOAT_EQ(s.verticalNormalizedPosition(), 1);
  // The text is 32 narrower than the view. The same 32 has to go into any measurement of its
  // wrapped height.
  EXPECT_FLOAT_EQ(content.w, view.w - 32);

  // One wheel notch down moves the text up by the sensitivity; far past the end it stops at the last line.
  Input::get().scroll(view.x + view.w / 2, view.y + view.h / 2, -1);
  // The notch takes effect when a frame runs, so the position is read only afterwards.
  frames(1);
  EXPECT_FLOAT_EQ(summary().gameObject().getComponent<RectTransform>()->rect().y, view.y - 40);
  // Together these notches ask for 200 * 40 = 8000 units in a single frame, so the stop at the end
  // has to hold against a large jump too.
  for (int i = 0; i < 200; ++i) Input::get().scroll(view.x + view.w / 2, view.y + view.h / 2, -1);
  frames(1);
  const Rect end = summary().gameObject().getComponent<RectTransform>()->rect();
  EXPECT_FLOAT_EQ(end.y + end.h, view.y + view.h);

  // A refit (the one a frame after showing) goes back to the top.
  panel()->RefreshSummaryScrollNextFrame();
  // The refit is only scheduled by the call above and happens in the frame run here.
  frames(1);
  EXPECT_FLOAT_EQ(summary().gameObject().getComponent<RectTransform>()->rect().y, view.y);
}

TEST_F(PrivacyPanelTest, AShortSummaryFillsTheViewAndDoesNotScroll) {
  ASSERT_NE(open(), nullptr);
  refitWith("若您不同意，将无法进入游戏。");
  updateUiLayout();

  const Rect view = rectOf("Description").rect();
  const Rect content = summary().gameObject().getComponent<RectTransform>()->rect();
  EXPECT_FALSE(scroll().vertical());
  // The content takes the view's height when the text needs less, so a short text still begins at
  // the top.
  EXPECT_FLOAT_EQ(content.h, view.h) << "never shorter than the view";
  Input::get().scroll(view.x + view.w / 2, view.y + view.h / 2, -1);
  frames(1);
  // Content exactly as high as the view has nowhere to go, so the wheel leaves it in place.
  EXPECT_FLOAT_EQ(summary().gameObject().getComponent<RectTransform>()->rect().y, view.y);
}

TEST_F(PrivacyPanelTest, TheScrollDecisionFollowsTheMeasuredHeight) {
  ASSERT_NE(open(), nullptr);
  Text& info = summary();
  // Read once before the loop, since the view is sized from the dialog and not from the text in
  // it.
  const Rect view = rectOf("Description").rect();
  // Grow the text a line at a time: it scrolls exactly once its height (plus the room below it) passes
  // the view's.
  bool scrolled = false;
  for (int n = 1; n <= 60; ++n) {
    refitWith(lines(n));
    const float needed =
        measureText(*info.font(), info.fontSize(), info.plainText(), view.w - 32, info.lineSpacing()).y + 40;
    SCOPED_TRACE(n);
    // Half a unit of tolerance keeps a text that just fits from scrolling. With the view at 1348,
    // a measured 1308 needs 1348 and stays still, while 1309 needs 1349 and scrolls.
    EXPECT_EQ(scroll().vertical(), needed > view.h + 0.5f);
    scrolled = scrolled || scroll().vertical();
  }
  // Makes sure the loop has passed the limit; otherwise a screen that never scrolls could agree
  // with a limit that was never reached.
  EXPECT_TRUE(scrolled);
}

TEST_F(PrivacyPanelTest, WatchOpensThePolicyAndLeavesTheScreenOpen) {
  RecordingFlow flow;
  GameFlow::SetCurrent(&flow);
  ASSERT_NE(open(), nullptr);
  tapButton("Button_Watch");
  // Gives a screen that was wrongly closing time to go before it is looked for.
  frames(10);

  auto started = fake->startedActivities();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].action, platform::Intent::ACTION_VIEW);
  EXPECT_EQ(started[0].data, "https://quillmere.app/privacy");
  EXPECT_NE(panel(), nullptr);
  // Reading the policy is not consent: neither the record nor the Android flag changes, and the
  // start sequence does not go on.
  EXPECT_FALSE(mgr().playerData.privacyPolicyAccepted);
  EXPECT_FALSE(nativeAccepted());
  EXPECT_TRUE(flow.calls.empty());
}

TEST_F(PrivacyPanelTest, AgreeRecordsConsentClosesTheScreenAndContinuesTheStartOnce) {
  RecordingFlow flow;
  GameFlow::SetCurrent(&flow);
  ASSERT_NE(open(), nullptr);
  // Taken before the first tap, because after it GetPanel gives null and the button could no
  // longer be looked up for the second.
  GameObject& agree = panel()->GetControl<Button>("Button_Agree")->gameObject();
  tap(agree);
  tap(agree);  // a second tap while the screen fades out
  // The whole list is compared, so each step runs once despite two taps, and the SDKs are started
  // before the login gate.
  EXPECT_EQ(flow.calls, (std::vector<std::string>{"InitSdksAfterPrivacyConsent", "BeginLoginGate"}));
  // The manager gives the panel up at once, while its object lives on until the fade ends; the
  // thirty frames below wait for that.
  EXPECT_EQ(panel(), nullptr);
  EXPECT_TRUE(mgr().playerData.privacyPolicyAccepted);
  EXPECT_TRUE(nativeAccepted());
  EXPECT_TRUE(fake->startedActivities().empty());
  frames(30);
  EXPECT_EQ(GameObject::findIncludingInactive(PrivacyPolicyPanel::kPanelName), nullptr);

  GameFlow::SetCurrent(nullptr);
  PlayerDataMgr& next = restart();
  // Reads the record through a new manager, so consent that was only held in memory would be lost
  // here.
  next.InitData();
  EXPECT_TRUE(next.playerData.privacyPolicyAccepted) << "saved, not only set";
}

// No GameFlow is set in this test, so agreeing must not depend on there being one.
TEST_F(PrivacyPanelTest, AgreeWithoutAStartSequenceStillRecordsAndCloses) {
  ASSERT_NE(open(), nullptr);
  tapButton("Button_Agree");
  EXPECT_EQ(panel(), nullptr);
  EXPECT_TRUE(mgr().playerData.privacyPolicyAccepted);
  EXPECT_TRUE(nativeAccepted());
}

TEST_F(PrivacyPanelTest, DrawsForReview) {
  ASSERT_NE(open(), nullptr);
  drawForReview("privacy.png");
}

// A screen put together by hand, to show that missing parts are skipped one by one.
class PrivacyPanelPartsTest : public AppUiTest {
 protected:
  // A null parent makes a root object. Each part starts out filling its parent, so it has a real
  // size before the screen places anything.
  static GameObject* add(const std::string& name, GameObject* parent) {
    GameObject* o = GameObject::create(name, parent);
    o->addComponent<RectTransform>()->stretchToParent();
    return o;
  }
};

TEST_F(PrivacyPanelPartsTest, WithoutDescriptionNothingIsLaidOutAndWithoutATextNoScrollView) {
  GameObject* screenRoot = add("PrivacyPolicyPanel", nullptr);
  GameObject* dialog = add("Dialog", screenRoot);
  GameObject* title = add("Title", dialog);
  auto* screen = screenRoot->addComponent<PrivacyPolicyPanel>();

  // The screen is built outside the UI manager, so the test makes the call that showing it would
  // otherwise make.
  EXPECT_NO_THROW(screen->ShowMe());
  EXPECT_EQ(title->getComponent<RectTransform>()->anchorMax(), (Vec2{1, 1})) << "left as it was";

  GameObject* description = add("Description", dialog);
  description->setActive(false);
  screen->ApplyLayoutAndSummary();
  // Description is switched on before any text is known, so a hidden view does not stay hidden for
  // want of a summary.
  EXPECT_TRUE(description->activeSelf());
  EXPECT_FLOAT_EQ(title->getComponent<RectTransform>()->rect().h, 120) << "the parts present are placed";
  EXPECT_EQ(description->getComponent<ScrollRect>(), nullptr) << "no text, no scroll view";

  // The first text inside, even a hidden one deeper down, is the summary.
  GameObject* holder = add("Holder", description);
  GameObject* hidden = add("Body", holder);
  auto* text = hidden->addComponent<Text>();
  hidden->setActive(false);
  screen->ApplyLayoutAndSummary();
  EXPECT_TRUE(hidden->activeSelf());
  // The text has been lifted out of Holder, since the scroll view's content sits directly under
  // Description.
  EXPECT_EQ(hidden->parent(), description);
  EXPECT_EQ(text->text(), PrivacyPolicyPanel::SummaryText());
  EXPECT_NE(description->getComponent<ScrollRect>(), nullptr);
  EXPECT_NE(description->getComponent<RectMask>(), nullptr);

  // Fitting twice adds nothing twice.
  screen->ApplyLayoutAndSummary();
  // Passing true counts switched-off objects as well, so a hidden second scroll view would show
  // too.
  EXPECT_EQ(description->getComponentsInChildren<ScrollRect>(true).size(), 1u);
  // Made by hand as a root object, so the test takes it away itself.
  destroyImmediate(screenRoot);
}

}  // namespace
}  // namespace qm::test
