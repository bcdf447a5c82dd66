/*
 * Puts the consent screen in its final shape in code each time it is shown, then handles its two
 * buttons. Showing sets the fixed captions, places the dialog's parts, writes the summary and fits
 * a scroll view around it, and a routine repeats the fitting one frame later. The fitting step can
 * run repeatedly on the same objects, because it adds components only when they are missing.
 * Accepting is a one-way step: consent is stored first, and only then does the running game flow
 * start the SDKs and the login gate.
 */
#include "account/privacy_policy_panel.h"

#include <algorithm>
#include <string>

#include "account/android_privacy_consent.h"
#include "account/privacy_policy_config.h"
#include "core/game_flow.h"
#include "core/player_data_mgr.h"
#include "engine/object.h"
#include "engine/render/font.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "ui/ui_mgr.h"

namespace qm {

namespace {

// The engine this app runs on, as the summary names it to the user.
constexpr const char* kEngineName = "Quillmere自研";

constexpr float kDialogHeight = 1800;
constexpr float kTitleHeight = 120;
constexpr float kSettingHeight = 300;
constexpr float kSettingBottomGap = 12;
constexpr float kSettingSpacing = 16;
constexpr Padding kSettingPadding{40, 4, 40, 4};  // left, top, right, bottom
constexpr float kDescriptionSideInset = 28;
// The button strip reaches 300 + 12 = 312 up from the bottom, so 320 leaves 8 free above it. The
// title is 120 high, so the top inset of 132 leaves 12 below it. Change these insets together with
// the strip and title heights.
constexpr float kDescriptionBottomInset = 320;  // keeps the button area clear
constexpr float kDescriptionTopInset = 132;     // keeps the title clear

constexpr float kSummaryFontSize = 42;
constexpr Color kSummaryColor{0.18f, 0.18f, 0.18f, 1.f};
// Twelve hundredths of an em of extra leading between lines, as a multiple of the line height.
constexpr float kSummaryLineSpacing = 1.12f;

constexpr float kSummaryHorizontalMargin = 32;  // the text is this much narrower than the view
constexpr float kMinMeasureWidth = 50;          // narrower than this, the view has not been laid out yet
// 28 + 28 + 32 = 88; it has to follow when the side inset or the text margin changes.
constexpr float kParentMeasureMargin = 88;      // the dialog's width less both insets and the text margin
constexpr float kFallbackMeasureWidth = 800;
constexpr float kSummaryBottomRoom = 40;        // room below the last line when scrolled to the end
constexpr float kScrollThreshold = 0.5f;        // a sub-pixel excess is rounding, not something to scroll
constexpr float kScrollSensitivity = 40;

constexpr const char* kUnderlineMarker = "查看";

// Passes a missing object through as null, so callers cover a missing object and a missing rect
// with one test.
RectTransform* rectOf(GameObject* o) { return o ? o->getComponent<RectTransform>() : nullptr; }

// For objects that must have a rect: adds one when there is none, so the result can be used
// unchecked.
RectTransform& ensureRect(GameObject& o) {
  if (auto* rt = o.getComponent<RectTransform>()) return *rt;
  return *o.addComponent<RectTransform>();
}

// Later siblings draw over earlier ones, so the last index puts the object on top. An object
// without a parent is left as it is.
void drawLast(GameObject& o) {
  if (GameObject* parent = o.parent()) o.setSiblingIndex(parent->childCount() - 1);
}

}  // namespace

std::string PrivacyPolicyPanel::SummaryText() {
  std::string text =
      "欢迎使用Quillmere。使用本游戏前，请仔细阅读并同意隐私政策。\n\n"
      "为向您提供登录、安全防护、统计分析与广告等服务，在您同意本政策后，相关SDK将收集如下信息：\n\n";
  // The std::string is needed: a literal and a char pointer cannot be joined with +.
  text += std::string("一、") + kEngineName + "引擎\n";
  text +=
      "1. Android ID：用于设备识别、保障账号与运行安全、排查崩溃与兼容性问题。\n"
      "2. 设备传感器（如加速度计、陀螺仪等）：用于适配设备姿态与画面方向，保障游戏正常运行与交互体验。\n\n";
  text +=
      "二、TapTap（含登录及相关服务）\n"
      "1. 设备传感器：用于登录与安全风控、异常行为识别及服务稳定性保障。\n"
      "2. IP地址：用于网络安全、防作弊、区域合规与服务调度。\n\n"
      "详细规则请点击下方查看隐私政策。若您不同意，将无法进入游戏。";
  return text;
}

// The base class goes first, so the fixed captions and summary are written over whatever it leaves
// in those texts. The first fit may see a view without its final size, which is why another is
// scheduled.
void PrivacyPolicyPanel::ShowMe() {
  BasePanel::ShowMe();
  ApplyPrivacyLabels();
  ApplyLayoutAndSummary();
  RefreshSummaryScrollNextFrame();
}

void PrivacyPolicyPanel::ApplyPrivacyLabels() {
  GameObject* title = FindDeepChild(&gameObject(), "Text (TMP): Title");
  // The title's text must sit on the named object itself, while button captions are searched for
  // below their button.
  SetLabelText(title ? title->getComponent<Text>() : nullptr, "隐私政策");
  SetLabelText(FindButtonLabel("Button_Watch"), "查看隐私政策");
  SetLabelText(FindButtonLabel("Button_Agree"), "同意隐私政策");
}

void PrivacyPolicyPanel::ApplyLayoutAndSummary() {
  GameObject* root = &gameObject();
  GameObject* dialog = FindDeepChild(root, "Dialog");
  GameObject* title = FindDeepChild(root, "Title");
  GameObject* setting = FindDeepChild(root, "Setting");
  GameObject* description = FindDeepChild(root, "Description");
  // Leaves before anything is placed, so the dialog, title and buttons keep their template layout.
  // A missing dialog, title or button strip is merely skipped further down.
  if (!description) return;

  description->setActive(true);

  if (auto* rt = rectOf(dialog)) {
    // Only the height is forced; the width is read back from the current layout because setSize
    // takes both.
    rt->setSize({rt->layoutRect().w, kDialogHeight});
    rt->setAnchoredPosition({0, 0});
  }

  // Boxes measure from the top left, y down: "across the top" anchors at y = 0.
  if (auto* rt = rectOf(title)) {
    rt->setAnchors({0, 0}, {1, 0});
    rt->setPivot({0.5f, 0});
    rt->setAnchoredPosition({0, 0});
    rt->setSizeDelta({0, kTitleHeight});
    drawLast(*title);
  }

  if (auto* rt = rectOf(setting)) {
    // Anchored across the bottom with the pivot on the lower edge. As y grows downwards, the
    // negative offset lifts the strip 12 above the parent's bottom.
    rt->setAnchors({0, 1}, {1, 1});
    rt->setPivot({0.5f, 1});
    rt->setAnchoredPosition({0, -kSettingBottomGap});
    rt->setSizeDelta({0, kSettingHeight});
    drawLast(*setting);
    if (auto* group = setting->getComponent<VerticalLayoutGroup>()) {
      group->setSpacing(kSettingSpacing);
      group->setPadding(kSettingPadding);
      group->setChildAlignment(TextAnchor::MiddleCenter);
      group->setControlChildHeight(false);
    }
  }

  RectTransform& descriptionRect = ensureRect(*description);
  descriptionRect.setAnchors({0, 0}, {1, 1});
  descriptionRect.setPivot({0.5f, 0.5f});
  // Stretched over the parent, so the offsets act as insets: the minimum is left and top, the
  // negated maximum right and bottom. In a parent 1800 high the view becomes 1800 - 132 - 320 =
  // 1348 high.
  descriptionRect.setOffsetMin({kDescriptionSideInset, kDescriptionTopInset});
  descriptionRect.setOffsetMax({-kDescriptionSideInset, -kDescriptionBottomInset});
  if (title) description->setSiblingIndex(title->siblingIndex());

  Text* info = FindSummaryText(*description);
  if (!info) return;
  info->gameObject().setActive(true);
  info->setWrap(true);
  info->setOverflow(TextOverflow::Overflow);
  info->setAlignment(HAlign::Left);
  info->setVerticalAlignment(VAlign::Top);
  info->setFontSize(kSummaryFontSize);
  info->setColor(kSummaryColor);
  info->setLineSpacing(kSummaryLineSpacing);
  info->setRaycastTarget(false);
  info->setText(SummaryText());

  // The paper behind the text takes the drags that scroll it.
  if (auto* background = description->getComponent<Image>()) {
    background->setColor(DialogBeige);
    background->setRaycastTarget(true);
  }

  // Must come after the styling above, since the measurement reads the font size, line spacing and
  // text from the label.
  EnsureScrollableSummary(*description, *info);
}

void PrivacyPolicyPanel::EnsureScrollableSummary(GameObject& description, Text& info) {
  if (!description.getComponent<RectMask>()) description.addComponent<RectMask>();
  auto* scroll = description.getComponent<ScrollRect>();
  if (!scroll) scroll = description.addComponent<ScrollRect>();
  RectTransform& view = ensureRect(description);

  GameObject& text = info.gameObject();
  // Scrolling moves the text inside the mask, so it has to be a direct child of the view. A
  // fallback summary text may come from deeper down.
  if (text.parent() != &description) text.setParent(&description);
  RectTransform& content = ensureRect(text);
  content.setAnchors({0, 0}, {1, 0});
  content.setPivot({0.5f, 0});
  content.setAnchoredPosition({0, 0});

  // The text is measured at the width it will really have, so the line breaks agree. A view 900
  // wide gives 868. If the view is not laid out yet, a parent 956 wide gives the same 956 - 88 =
  // 868, and with no usable parent width 800 is assumed.
  const Rect viewBox = view.layoutRect();
  float measureWidth = viewBox.w - kSummaryHorizontalMargin;
  if (measureWidth < kMinMeasureWidth) {
    const float parentWidth = description.parent() ? RectTransform::boxOf(*description.parent()).w : 0.f;
    measureWidth = parentWidth > kMinMeasureWidth ? parentWidth - kParentMeasureMargin : kFallbackMeasureWidth;
  }

  // Without a font only the bottom room counts, so the content normally just fills the view.
  float measured = kSummaryBottomRoom;
  if (auto font = info.font())
    measured += measureText(*font, info.fontSize(), info.plainText(), measureWidth, info.lineSpacing()).y;
  // A view without height yet is taken to be as tall as the text, which keeps scrolling off until
  // a later fit.
  const float viewHeight = viewBox.h < 1 ? measured : viewBox.h;
  const float contentHeight = std::max(measured, viewHeight);
  // The content is never shorter than the view. With a view of 1348, text of 1400 measures 1440
  // with its bottom room and scrolls; text of 1300 measures 1340, so the content becomes 1348 and
  // stays still. The negative width is relative to the stretched anchors, leaving 16 free on each
  // side.
  content.setSizeDelta({-kSummaryHorizontalMargin, contentHeight});

  scroll->setContent(&content);
  scroll->setViewport(&view);
  scroll->setHorizontal(false);
  scroll->setVertical(measured > viewHeight + kScrollThreshold);
  scroll->setScrollSensitivity(kScrollSensitivity);
  // Content and viewport must both be set before the position is clamped. Position 1 is the top,
  // so each fit, including the delayed one, returns the reader to the start.
  scroll->clampContent();
  scroll->setVerticalNormalizedPosition(1);
}

void PrivacyPolicyPanel::RefreshSummaryScrollNextFrame() {
  // Drops a refit still waiting from an earlier show, so that only the latest one runs.
  stopRoutine(_refreshRoutine);
  _refreshRoutine = startRoutine(RefitAfterFrame());
}

Routine PrivacyPolicyPanel::RefitAfterFrame() {
  co_await nextFrame();
  // Brings the boxes up to date before they are measured. The objects are looked up again after
  // the wait instead of keeping pointers across it.
  updateUiLayout();
  GameObject* description = FindDeepChild(&gameObject(), "Description");
  if (!description) co_return;
  if (Text* info = FindSummaryText(*description)) EnsureScrollableSummary(*description, *info);
}

GameObject* PrivacyPolicyPanel::FindDeepChild(GameObject* root, const std::string& name) {
  return root ? root->findDescendant(name) : nullptr;
}

void PrivacyPolicyPanel::SetLabelText(Text* label, const std::string& text) {
  if (!label) return;
  // "查看隐私政策" contains the marker and gets underline tags, which need rich text switched on;
  // "同意隐私政策" does not and is set as it is.
  if (text.find(kUnderlineMarker) != std::string::npos) {
    label->setRichText(true);
    label->setText("<u>" + text + "</u>");
  } else {
    label->setText(text);
  }
}

Text* PrivacyPolicyPanel::FindButtonLabel(const std::string& buttonName) const {
  GameObject* button = nullptr;
  // The panel's own controls are asked first; the search by name covers a button they do not
  // include.
  if (auto* control = GetControl<Button>(buttonName)) button = &control->gameObject();
  else button = FindDeepChild(&gameObject(), buttonName);
  return button ? button->getComponentInChildren<Text>(true) : nullptr;
}

Text* PrivacyPolicyPanel::FindSummaryText(GameObject& description) const {
  if (auto* info = GetControl<Text>("Info")) return info;
  return description.getComponentInChildren<Text>(true);
}

void PrivacyPolicyPanel::OnClick(const std::string& btnName) {
  if (btnName == "Button_Watch") {
    OpenPrivacyPolicyInBrowser();
  } else if (btnName == "Button_Agree") {
    // The panel lingers for a moment after it is hidden; a second tap must not start everything twice.
    if (_agreed) return;
    // Set before any other work and not reset in this class, so one panel instance accepts once.
    _agreed = true;
    // Both copies of the consent are written before the SDKs are started below, so that nothing
    // starts ahead of the record.
    PlayerDataMgr::GetInstance().SetPrivacyPolicyAccepted();
    AndroidPrivacyConsent::SetAcceptedOnNative(true);
    UIMgr::GetInstance().HidePanel(kPanelName);
    // Without a running flow the consent is still stored and the panel hidden; only the start-up
    // steps are skipped.
    if (GameFlow* flow = GameFlow::Current()) {
      flow->InitSdksAfterPrivacyConsent();
      flow->BeginLoginGate();
    }
  }
}

}  // namespace qm
