/*
 * Runs the order popup: choosing a product and an amount, unlocking kinds with materials and
 * starting the focus period. Visible stores the position, the list and the callback, and
 * lateUpdate does the placing. A click on an unlocked row, or a successful Unlock, leads to
 * SelectProduct; that and the amount buttons meet in UpdateFocusTime, which works out the minutes
 * Pick hands to FocusFlow. FocusMins is derived from CurrentProduct and ProductAmount, so a change
 * to either must be followed by UpdateFocusTime.
 */
#include "village/order_popup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "core/dotnet/date_time.h"
#include "core/focus_flow.h"
#include "core/player_data_mgr.h"
#include "core/product.h"
#include "engine/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui/source_text_lookup.h"
#include "ui/toast_manager.h"
#include "ui/ui_mgr.h"
#include "village/backpack.h"
#include "village/bind_reference.h"
#include "village/product_template.h"
#include "village/slot_template.h"

namespace qm {

namespace {

// The upgrade button's colour when the materials are there, and when they are not.
constexpr Color kUpgradeReady = Color::rgba8(96, 163, 148);
constexpr Color kUpgradeShort = Color::rgba8(200, 200, 200);

// Hides and destroys every child of `parent` but `keep`: the copies a list made last time. Hidden at once,
// so the layout no longer counts them in the frame they wait for their end.
void clearCopies(GameObject* parent, const GameObject* keep) {
  if (!parent) return;
  // Walks its own copy of the list, so hiding and destroying children cannot disturb the loop.
  const auto children = parent->children();
  for (const auto& child : children) {
    if (child.get() == keep) continue;
    child->setActive(false);
    destroy(child.get());
  }
}

std::string translated(const char* source) { return PlayerDataMgr::GetInstance().GetTranslation(source); }

}  // namespace

PropertyList OrderPopup::declaredProperties() {
  return {prop::object("canvas"),         prop::object("pickButton"),     prop::object("upgradeButton"),
          prop::object("rectDialog"),     prop::object("changeToggle"),   prop::object("selectedImage"),
          prop::object("nameText"),       prop::object("TMP_FocusTime"),  prop::object("timeText"),
          prop::object("namePanel"),      prop::object("selectionPanel"), prop::object("upgradePanel"),
          prop::object("productTemplate"), prop::object("slotTemplate"),  prop::object("Button_Minus"),
          prop::object("Button_Plus"),    prop::object("OptionLabel"),    prop::padding("screenMargins")};
}

// Without the property screenMargins_ stays unset, and lateUpdate then leaves the popup at its
// projected point even where it overlaps the canvas edge. A single number applies to all four
// sides.
void OrderPopup::load(const nlohmann::json& props) {
  // The template's checks already took the value as four numbers or one.
  if (!props.contains("screenMargins")) return;
  const auto& m = props["screenMargins"];
  if (m.is_number()) {
    const float v = m.get<float>();
    screenMargins_ = Padding{v, v, v, v};
  } else {
    screenMargins_ = Padding{m[0].get<float>(), m[1].get<float>(), m[2].get<float>(), m[3].get<float>()};
  }
}

void OrderPopup::awake() {
  bindReference(*this, "canvas", canvas);
  bindReference(*this, "pickButton", pickButton);
  bindReference(*this, "upgradeButton", upgradeButton);
  bindReference(*this, "rectDialog", rectDialog);
  bindReference(*this, "changeToggle", changeToggle);
  bindReference(*this, "selectedImage", selectedImage);
  bindReference(*this, "nameText", nameText);
  bindReference(*this, "TMP_FocusTime", TMP_FocusTime);
  bindReference(*this, "timeText", timeText);
  bindReference(*this, "namePanel", namePanel);
  bindReference(*this, "selectionPanel", selectionPanel);
  bindReference(*this, "upgradePanel", upgradePanel);
  bindReference(*this, "productTemplate", productTemplate);
  bindReference(*this, "slotTemplate", slotTemplate);
  bindReference(*this, "Button_Minus", Button_Minus);
  bindReference(*this, "Button_Plus", Button_Plus);
  bindReference(*this, "OptionLabel", OptionLabel);

  // Starting values for the time before a product is chosen; the first SelectProduct keeps this
  // amount and replaces the time text with one worked out from the product.
  _unlocked.fill(false);
  ProductAmount = 1;
  FocusMins = 1;
  if (Text* t = TMP_FocusTime.get()) t->setText("1");
  ShowAmount();
  if (Button* b = Button_Plus.get()) b->onClick.add(*this, [this] { AddFocusTime(); });
  if (Button* b = Button_Minus.get()) b->onClick.add(*this, [this] { ReduceFocusTime(); });
  if (Button* b = pickButton.get()) b->onClick.add(*this, [this] { Pick(); });
  if (Toggle* t = changeToggle.get()) t->onValueChanged.add(*this, [this](bool on) { ShowSelection(on); });
  Hide();
}

// Follows the target by projecting its world position anew in each late update. Nothing moves
// until a projector is set.
void OrderPopup::lateUpdate() {
  if (!projector_) return;
  const Vec2 at = projector_(_targetPosition);
  if (placedAt_ == at) return;  // unmoved: nothing to redraw
  if (auto* box = gameObject().getComponent<RectTransform>()) {
    // Placed at the bare point first, because the shift is measured from the popup's rectangle as
    // it lies now. Measuring it where an earlier shift had left it would give a wrong correction.
    box->setWorldPosition(at);
    if (screenMargins_) {
      const Vec2 shift = shiftOntoCanvas(RectTransform::uiBoxOf(gameObject()).canvasRect());
      box->setWorldPosition({at.x + shift.x, at.y + shift.y});
    }
  }
  // Keeps the projected point, not the shifted one, so the comparison above holds while the popup
  // rests against an edge.
  placedAt_ = at;
}

Vec2 OrderPopup::shiftOntoCanvas(const Rect& r) const {
  const Rect canvas = UiBox::canvas().layout;
  const Padding& m = *screenMargins_;
  // Left and top win where the popup is wider or taller than the room: its title and list stay in view.
  auto shift = [](float low, float high, float minLow, float maxHigh) {
    // With room from 20 to 380, a popup from 300 to 420 moves by -40. One from 30 to 430 is too
    // wide: -50 would fit its right side but push its left out, so the larger value, -10, is taken
    // and it starts at 20.
    if (low < minLow) return minLow - low;
    if (high > maxHigh) return std::max(maxHigh - high, minLow - low);
    return 0.f;
  };
  return {shift(r.x, r.right(), canvas.x + m.left, canvas.right() - m.right),
          shift(r.y, r.bottom(), canvas.y + m.top, canvas.bottom() - m.bottom)};
}

// Opens the popup for an area. Without a current product it returns before touching anything, so
// the popup stays as it was. The position is only stored here; lateUpdate moves the popup.
void OrderPopup::Visible(const WorldPoint& position, const Product* currentProduct,
                         std::vector<const Product*> products, OnSelected onSelected) {
  if (!currentProduct) return;
  // Set quietly, because the ShowSelection(false) below already does what the toggle's handler
  // would do.
  if (Toggle* t = changeToggle.get()) t->setIsOnWithoutNotify(false);
  if (GameObject* c = canvas.get()) c->setActive(true);
  ShowSelection(false);
  SelectProduct(*currentProduct);
  _targetPosition = position;
  _products = std::move(products);
  _onSelected = std::move(onSelected);
}

void OrderPopup::Hide() {
  if (GameObject* c = canvas.get()) c->setActive(false);
}

// Shows either the name panel or the product list, never both, and closes the upgrade panel in
// both cases, so the materials of an earlier click do not linger.
void OrderPopup::ShowSelection(bool value) {
  if (GameObject* p = upgradePanel.get()) p->setActive(false);
  if (GameObject* p = selectionPanel.get()) p->setActive(value);
  if (GameObject* p = namePanel.get()) p->setActive(!value);
  if (!value) return;
  // A load still running would go on adding its rows between those of the new one. The new load
  // also clears the rows already made.
  stopRoutine(listRoutine_);
  listRoutine_ = startRoutine(LoadProducts(_products, _onSelected));
}

void OrderPopup::SelectProduct(const Product& product) {
  const std::string name = ItemName(product.Type);
  if (Text* t = nameText.get()) {
    t->setText(translated(name.c_str()));
    // A language change translates the name from the kind shown now, not from what the label first held.
    updateSourceText(*t, name);
  }
  if (Image* image = selectedImage.get()) image->setSprite(name);
  // Notifies on purpose: if the list was open, the toggle's handler calls ShowSelection(false) and
  // closes it.
  if (Toggle* t = changeToggle.get()) t->setIsOn(false);
  // Must come before CurrentProduct is replaced, as it compares the old kind with the new one.
  // Choosing the same kind again keeps the amount.
  if (CurrentProduct && CurrentProduct->Type != product.Type) ProductAmount = kMinAmount;
  CurrentProduct = &product;
  UpdateFocusTime();
}

void OrderPopup::AddFocusTime() {
  ProductAmount = std::clamp(ProductAmount + 1, kMinAmount, kMaxAmount);
  UpdateFocusTime();
}

void OrderPopup::ReduceFocusTime() {
  ProductAmount = std::clamp(ProductAmount - 1, kMinAmount, kMaxAmount);
  UpdateFocusTime();
}

// Derives FocusMins and its label from the product's time and the amount. The fraction is dropped
// per unit, before multiplying: 25.8 minutes times 3 gives 75, shown as 1 and 15 with the
// translated units, not 77.
void OrderPopup::UpdateFocusTime() {
  if (!CurrentProduct) return;
  // Whole minutes per unit, truncated toward zero; a value that is no number counts as none.
  const float perUnit = CurrentProduct->ProduceTime;
  const double whole = std::isfinite(perUnit) ? std::trunc(static_cast<double>(perUnit)) : 0.0;
  // Bounded while still a double, since converting a value outside the integer's range is
  // undefined.
  const auto minutes = static_cast<std::int64_t>(std::clamp(whole * ProductAmount, -1e9, 1e9));
  const std::string mins = translated("mins");
  std::string text;
  // A product with no whole minute per unit, such as 0.5, still takes one minute, whatever the
  // amount.
  if (minutes <= 0) {
    FocusMins = 1;
    text = "1" + mins;
  } else {
    FocusMins = static_cast<std::int32_t>(std::min<std::int64_t>(minutes, std::numeric_limits<std::int32_t>::max()));
    if (minutes < 60) {
      text = std::to_string(minutes) + mins;
    } else {
      // Full hours drop the minutes part: 120 shows just 2 hours, 135 shows 2 hours and 15
      // minutes.
      text = std::to_string(minutes / 60) + translated("h");
      if (minutes % 60 != 0) text += std::to_string(minutes % 60) + mins;
    }
  }
  FocusMinsText = text;
  if (Text* t = TMP_FocusTime.get()) t->setText(text);
  ShowAmount();
}

void OrderPopup::ShowAmount() {
  if (Text* t = OptionLabel.get()) t->setText(std::to_string(ProductAmount));
}

// True for a product that lists no materials, which makes its unlock free. A material without a
// product can never be met, so it blocks the unlock.
bool OrderPopup::IsEnough(const Product& product) {
  for (const Ingredient& material : product.upgradeItems)
    if (!material.product || Backpack::Get(material.product->Type) < material.amount) return false;
  return true;
}

// Checks the whole list before taking anything, so a shortage of the last material does not cost
// the first ones. The check also rules out null products, which the loop below relies on.
bool OrderPopup::Upgrade(const Product& product) {
  if (!IsEnough(product)) return false;
  for (const Ingredient& material : product.upgradeItems) Backpack::Add(material.product->Type, -material.amount);
  return true;
}

// Any one of three is enough: unlocked through this popup, not locked by its own data, or recorded
// in the player data under the product's name.
bool OrderPopup::IsUnlocked(const Product& product) const {
  const auto value = static_cast<std::size_t>(product.Type);
  return (value < _unlocked.size() && _unlocked[value]) || !product.isLocked ||
         PlayerDataMgr::GetInstance().IsUnlocked(product.name);
}

// Builds the list over several frames. The products and the callback are taken by value because
// the routine outlives the call, and Visible may replace the members meanwhile.
Routine OrderPopup::LoadProducts(std::vector<const Product*> products, OnSelected onSelected) {
  ProductTemplate* tpl = productTemplate.get();
  if (!tpl) co_return;
  GameObject* parent = tpl->gameObject().parent();
  tpl->gameObject().setActive(false);
  clearCopies(parent, &tpl->gameObject());
  for (const Product* product : products) {
    if (!product) continue;
    GameObject* copy = resources().instantiate(ProductTemplate::kTemplatePath, parent);
    ProductTemplate* row = copy ? copy->getComponent<ProductTemplate>() : nullptr;
    if (!row) continue;
    const std::string name = ItemName(product->Type);
    copy->setName("Product_" + name);
    const bool unlocked = IsUnlocked(*product);
    row->SetLock(!unlocked);
    row->SetTimeShow(unlocked, product->ProduceTime);
    if (Image* icon = row->icon()) icon->setSprite(name);
    if (Button* b = row->selectButton()) {
      // The row is held by reference object, not by pointer, because reopening the list destroys
      // the rows; a click whose row is gone does nothing.
      b->onClick.add(*row, [this, product, rowRef = Ref<ProductTemplate>(row), onSelected] {
        if (ProductTemplate* r = rowRef.get()) OnRowClicked(*product, *r, onSelected);
      });
    }
    copy->setActive(true);
    co_await qm::endOfFrame();  // one row a frame
  }
}

// An unlocked row is chosen at once and reported to the callback. A locked one only opens the
// upgrade panel with its materials and makes the upgrade button unlock this product.
void OrderPopup::OnRowClicked(const Product& product, ProductTemplate& row, const OnSelected& onSelected) {
  if (!row.IsLocked) {
    SelectProduct(product);
    if (onSelected) onSelected(product);
    return;
  }
  stopRoutine(upgradeRoutine_);
  upgradeRoutine_ = startRoutine(LoadUpgradeProducts(&product));
  if (Button* b = upgradeButton.get()) {
    // This row's unlock replaces the one of the row clicked before.
    unlockHandler_ = b->onClick.subscribe(
        whileAlive(*this, [this, &product, rowRef = Ref<ProductTemplate>(&row), onSelected] {
          if (ProductTemplate* r = rowRef.get()) Unlock(product, *r, onSelected);
        }));
  }
  if (GameObject* p = upgradePanel.get()) p->setActive(true);
}

// The button's colour is only a hint taken when the panel opens; Unlock checks the backpack again.
// It is set before the template check, so it shows even when no material rows can be made.
Routine OrderPopup::LoadUpgradeProducts(const Product* product) {
  if (Button* b = upgradeButton.get())
    if (auto* image = b->gameObject().getComponent<Image>()) image->setColor(IsEnough(*product) ? kUpgradeReady : kUpgradeShort);
  SlotTemplate* tpl = slotTemplate.get();
  if (!tpl) co_return;
  GameObject* parent = tpl->gameObject().parent();
  tpl->gameObject().setActive(false);
  clearCopies(parent, &tpl->gameObject());
  for (const Ingredient& material : product->upgradeItems) {
    if (!material.product) continue;
    GameObject* copy = resources().instantiate(SlotTemplate::kTemplatePath, parent);
    SlotTemplate* slot = copy ? copy->getComponent<SlotTemplate>() : nullptr;
    if (!slot) continue;
    const std::string name = ItemName(material.product->Type);
    copy->setName("Material_" + name);
    slot->SetName(name);
    slot->SetAmount(material.amount);
    slot->SetColor(Backpack::Get(material.product->Type) >= material.amount);
    copy->setActive(true);
    co_await qm::endOfFrame();
  }
}

// Pays the materials and unlocks the product, or shows a toast and changes nothing. Afterwards the
// product becomes the current one just as after a click on an unlocked row, which also closes the
// list.
void OrderPopup::Unlock(const Product& product, ProductTemplate& row, const OnSelected& onSelected) {
  if (!IsEnough(product)) {
    ToastManager::Show(translated(kUnlockRefusedTitle), translated(kUnlockRefusedMessage));
    return;
  }
  {
    // The materials paid and the unlock land together, or neither does.
    auto hold = PlayerDataMgr::GetInstance().HoldSaves();
    // Leaves before either unlock mark is written if the materials could not be taken.
    if (!Upgrade(product)) return;
    _unlocked[static_cast<std::size_t>(product.Type)] = true;
    PlayerDataMgr::GetInstance().AddUnlocked(product.name);
  }
  row.SetLock(false);
  SelectProduct(product);
  if (onSelected) onSelected(product);
}

// Opens the focus panel and starts the period once the panel is handed over. The callback reads
// the product, minutes and amount at that moment, so it checks CurrentProduct again, and it is
// tied to this popup's lifetime.
void OrderPopup::Pick() {
  if (!CurrentProduct) return;
  UIMgr::GetInstance().ShowPanel<BasePanel>(FocusFlow::kPanelName, E_UI_Layer::Mid,
                                            whileAlive(*this, [this](BasePanel* panel) {
                                              auto* flow = dynamic_cast<FocusFlow*>(panel);
                                              if (!flow || !CurrentProduct) return;
                                              // FocusMins already covers the whole order, so it is
                                              // not multiplied by the amount again: 3 units of 25
                                              // minutes arrive as 75 minutes and an amount of 3.
                                              const dotnet::TimeSpan duration{FocusMins * dotnet::kTicksPerMinute};
                                              flow->EnterFocusMode(duration, *CurrentProduct, ProductAmount);
                                            }));
}

// Rewrites the translated name and, through UpdateFocusTime, the time units; the chosen product
// and amount stay. Before a first choice there is nothing to translate.
void OrderPopup::ApplyLocalization() {
  if (!CurrentProduct) return;
  if (Text* t = nameText.get()) t->setText(translated(ItemName(CurrentProduct->Type).c_str()));
  UpdateFocusTime();
}

}  // namespace qm
