/*
 * Keeps a list of options and a chosen index, mirrors the choice in a caption text, and builds a
 * temporary list of buttons while open. show() creates that list from the current options under
 * the topmost canvas; an item's click goes through pick(), which sets the value and closes, while
 * a press on the blocker closes without choosing. list_ is the record of an open list, and value_
 * must be a valid index, or 0 without options, before the caption is refreshed.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/render/canvas_transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_json.h"

namespace qm {

namespace {

// Draw order of open lists: above every ordinary canvas.
constexpr int kListSortOrder = 30000;

// Covers the canvas under an open list: a press anywhere but on the list closes it.
class DropdownBlocker : public Component, public PointerHandler {
 public:
  Ref<Dropdown> owner;
  bool onPointerDown(const PointerEvent&) override {
    if (auto* d = owner.get()) d->hide();
    return true;
  }
  bool onPointerClick(const PointerEvent&) override { return true; }
  bool onScroll(const PointerEvent&, float) override { return true; }
};

// The walk goes on to the top, so the outermost canvas wins over nested ones. Hanging the list
// there keeps it outside scroll masks that lie between that canvas and the control.
GameObject* topCanvasObject(GameObject& from) {
  GameObject* top = nullptr;
  for (GameObject* o = &from; o; o = o->parent())
    if (o->getComponent<Canvas>()) top = o;
  return top ? top : from.root();
}

}  // namespace

void Dropdown::setOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  // A shorter list can move the choice: index 4 with three new options becomes 2. onValueChanged
  // does not run for this.
  value_ = clampIndex(value_);
  refreshShownValue();
}

// Appending leaves existing indexes valid, so value_ needs no clamping. On an empty dropdown the
// first added option becomes the shown one.
void Dropdown::addOptions(const std::vector<std::string>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  refreshShownValue();
}

void Dropdown::clearOptions() {
  options_.clear();
  value_ = 0;
  refreshShownValue();
}

// Gives 0 for an empty list too, so callers must still check for emptiness before indexing
// options_.
int Dropdown::clampIndex(int v) const {
  if (options_.empty()) return 0;
  return std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::setValue(int v) {
  // Clamping comes before the comparison: with three options and index 2 chosen, setValue(9)
  // changes nothing and notifies nobody.
  v = clampIndex(v);
  if (v == value_) return;
  value_ = v;
  refreshShownValue();
  // Called last, so listeners find the new value and caption in place.
  onValueChanged(value_);
}

void Dropdown::setValueWithoutNotify(int v) {
  value_ = clampIndex(v);
  refreshShownValue();
}

Text* Dropdown::captionText() const { return caption_.get(); }
void Dropdown::setCaptionText(Text* t) {
  caption_ = Ref<Text>(t);
  refreshShownValue();
}

void Dropdown::refreshShownValue() {
  if (auto* t = caption_.get()) t->setText(options_.empty() ? std::string() : options_[static_cast<size_t>(value_)]);
}

bool Dropdown::isExpanded() const { return list_.get() != nullptr && list_->activeSelf(); }
GameObject* Dropdown::listObject() const { return isExpanded() ? list_.get() : nullptr; }

void Dropdown::show() {
  if (isExpanded() || !isInteractable() || options_.empty()) return;
  GameObject* root = topCanvasObject(gameObject());
  Rect r = RectTransform::boxOf(gameObject());
  float itemH = itemHeight_ > 0 ? itemHeight_ : r.h;
  // For example, a control at y 1700 with height 80 and three options needs 240 below 1780. That
  // reaches 2020, past 1920, so the list goes above, at 1460. The lower limit of 0 keeps the first
  // rows on the canvas when the list is taller than the space above.
  float listH = itemH * static_cast<float>(options_.size());
  // Below the control, or above it when the canvas ends first.
  float top = r.bottom() + listH <= kCanvasReferenceSize.y ? r.bottom() : std::max(0.f, r.y - listH);

  GameObject* list = GameObject::create("Dropdown List", root);
  list->addComponent<RectTransform>()->stretchToParent();
  auto* canvas = list->addComponent<Canvas>();
  canvas->setOverrideSorting(true);
  canvas->setSortOrder(kListSortOrder);

  // Created before the panel, since later siblings draw on top: the items must lie over the
  // blocker to be clickable.
  GameObject* blocker = GameObject::create("Blocker", list);
  auto* brt = blocker->addComponent<RectTransform>();
  brt->setAnchors({0, 0}, {0, 0});
  brt->setPivot({0, 0});
  brt->setAnchoredPosition({0, 0});
  brt->setSizeDelta(kCanvasReferenceSize);
  blocker->addComponent<Image>()->setColor(Color::clear());
  blocker->addComponent<DropdownBlocker>()->owner = Ref<Dropdown>(this);

  GameObject* panel = GameObject::create("Items", list);
  auto* prt = panel->addComponent<RectTransform>();
  prt->setAnchors({0, 0}, {0, 0});
  prt->setPivot({0, 0});
  prt->setAnchoredPosition({r.x, top});
  prt->setSizeDelta({r.w, listH});
  panel->addComponent<Image>()->setColor(listColor_);

  Text* caption = caption_.get();
  for (size_t i = 0; i < options_.size(); ++i) {
    GameObject* item = GameObject::create("Item " + std::to_string(i), panel);
    auto* irt = item->addComponent<RectTransform>();
    // Anchored across the panel's width with no extra width, so each row is as wide as the panel.
    // Rows stack downward: at height 80, item 2 starts at 160.
    irt->setAnchors({0, 0}, {1, 0});
    irt->setPivot({0, 0});
    irt->setAnchoredPosition({0, itemH * static_cast<float>(i)});
    irt->setSizeDelta({0, itemH});
    item->addComponent<Image>()->setColor(static_cast<int>(i) == value_ ? selectedColor_ : itemColor_);
    auto* button = item->addComponent<Button>();
    // Captured by value, because each button needs its own row number after the loop has moved on.
    int index = static_cast<int>(i);
    button->onClick.add(*this, [this, index] { pick(index); });
    GameObject* label = GameObject::create("Text", item);
    auto* lrt = label->addComponent<RectTransform>();
    lrt->stretchToParent();
    lrt->setOffsetMin({20, 0});
    lrt->setOffsetMax({-20, 0});
    auto* text = label->addComponent<Text>();
    // Option strings are shown literally, so markup characters in them stay visible.
    text->setRichText(false);
    text->setText(options_[i]);
    text->setColor(itemTextColor_);
    text->setVerticalAlignment(VAlign::Middle);
    text->setWrap(false);
    text->setOverflow(TextOverflow::Ellipsis);
    if (caption) {
      text->setFont(caption->font());
      text->setFontSize(caption->fontSize());
    }
  }
  list_ = Ref<GameObject>(list);
}

void Dropdown::hide() {
  GameObject* list = list_.get();
  if (!list) return;
  // Cleared before the list is deactivated, so isExpanded() is already false and a nested hide()
  // returns at once.
  list_.reset();
  // Gone from drawing and hits at once; destroyed at the end of the frame, as the press that closed it may
  // still be on its way up through the list's objects.
  list->setActive(false);
  destroy(list);
}

// Listeners of onValueChanged run while the list is still open. Picking the current option just
// closes it.
void Dropdown::pick(int index) {
  setValue(index);
  hide();
}

// Takes the click even when the control refuses input, whereas scriptClick() reports the refusal
// as false.
bool Dropdown::onPointerClick(const PointerEvent&) {
  if (isInteractable()) isExpanded() ? hide() : show();
  return true;
}

bool Dropdown::scriptClick() {
  if (!isInteractable()) return false;
  isExpanded() ? hide() : show();
  return true;
}

// Chooses by index, rounded to the nearest: 1.6 picks option 2. An index outside the list is
// refused, not clamped as in setValue().
bool Dropdown::scriptSlide(double v) {
  if (!isInteractable()) return false;
  long i = std::lround(v);
  if (i < 0 || i >= static_cast<long>(options_.size())) return false;
  pick(static_cast<int>(i));
  return true;
}

std::optional<std::string> Dropdown::scriptText() const {
  if (options_.empty()) return std::string();
  return options_[static_cast<size_t>(value_)];
}

// The caption reference is looked up here and not in load(), because references resolve only once
// the whole tree is built. load() also stores the index as written, so it is brought into range
// before the caption first uses it.
void Dropdown::awake() {
  Selectable::awake();
  if (GameObject* o = reference("captionText")) caption_ = Ref<Text>(o->getComponent<Text>());
  value_ = clampIndex(value_);
  refreshShownValue();
}

// The list hangs under the canvas and not under this object, so disabling the control would
// otherwise leave it open. onDestroy() closes it for the same reason.
void Dropdown::onDisable() {
  Selectable::onDisable();
  hide();
}

void Dropdown::onDestroy() { hide(); }

PropertyList Dropdown::declaredProperties() {
  return Selectable::declaredProperties() +
         PropertyList{prop::strings("options"),     prop::integer("value"),     prop::object("captionText"),
                      prop::number("itemHeight"),   prop::color("listColor"),   prop::color("itemColor"),
                      prop::color("selectedColor"), prop::color("itemTextColor")};
}

void Dropdown::load(const nlohmann::json& props) {
  Selectable::load(props);
  // A given array replaces the earlier options; without one they stay. Entries that are not
  // strings are skipped and take no index, so in ["A", 5, "B"] the "B" is option 1.
  if (props.contains("options") && props["options"].is_array()) {
    options_.clear();
    for (auto& o : props["options"])
      if (o.is_string()) options_.push_back(o.get<std::string>());
  }
  uijson::read(props, "value", value_);
  uijson::read(props, "itemHeight", itemHeight_);
  uijson::read(props, "listColor", listColor_);
  uijson::read(props, "itemColor", itemColor_);
  uijson::read(props, "selectedColor", selectedColor_);
  uijson::read(props, "itemTextColor", itemTextColor_);
}

}  // namespace qm
