#pragma once
// The production order: shown above a production area while the farmer stands in it, with the area's
// current product, the other kinds the area can produce (locked ones unlocked here with materials from the
// backpack), a quantity of 1 to 9 and the focus time the order costs. The pick button opens the focus
// panel and starts the period. One scene instance, found by the village scene manager.
//   {"type":"OrderPopup", "canvas":"@Popup", "pickButton":"@Popup/Button_Pick", ...}
// (every field below that is an object or a control is an "@path" property of the same name). The list
// rows are copies of ProductTemplate::kTemplatePath, the materials rows of SlotTemplate::kTemplatePath,
// each made under the parent of its template row.
//
// The popup floats above a point of the world: each frame its object is placed at the canvas point the
// projector gives for that point. Without a projector it stays where it is. With "screenMargins"
// ([left, top, right, bottom] in canvas units) it is moved as little as needed to lie wholly that far inside
// the canvas's edges, so a popup over an area at the edge, or under the coin bar, is still read whole.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/item.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/render/types.h"
#include "engine/routine.h"
#include "engine/subscription.h"
#include "engine/ui/layout_group.h"

namespace qm {

class Button;
class Image;
class ProductTemplate;
class SlotTemplate;
class Text;
class Toggle;
struct Product;

// A point of the village world: x and z on the ground, y up.
struct WorldPoint {
  float x = 0, y = 0, z = 0;
  bool operator==(const WorldPoint&) const = default;
};

class OrderPopup : public Component {
 public:
  // The translation keys of the refusal shown when the materials of an unlock are short.
  static constexpr const char* kUnlockRefusedTitle = "解锁失败";
  static constexpr const char* kUnlockRefusedMessage = "材料不足，无法解锁";
  static constexpr std::int32_t kMinAmount = 1;
  static constexpr std::int32_t kMaxAmount = 9;

  using OnSelected = std::function<void(const Product&)>;
  // The canvas point above a world point (the main camera's screen point of it).
  using Projector = std::function<Vec2(const WorldPoint&)>;

  Ref<GameObject> canvas;
  Ref<Button> pickButton;
  Ref<Button> upgradeButton;
  Ref<GameObject> rectDialog;
  Ref<Toggle> changeToggle;
  Ref<Image> selectedImage;
  Ref<Text> nameText;
  Ref<Text> TMP_FocusTime;
  Ref<Text> timeText;
  Ref<GameObject> namePanel;
  Ref<GameObject> selectionPanel;
  Ref<GameObject> upgradePanel;
  Ref<ProductTemplate> productTemplate;
  Ref<SlotTemplate> slotTemplate;
  WorldPoint _targetPosition;
  std::vector<const Product*> _products;
  OnSelected _onSelected;
  // Kinds unlocked here since the popup was created, by Item value; not saved.
  std::array<bool, kItemCount> _unlocked{};
  const Product* CurrentProduct = nullptr;
  Ref<Button> Button_Minus;
  Ref<Button> Button_Plus;
  Ref<Text> OptionLabel;
  std::int32_t ProductAmount = 1;
  std::int32_t FocusMins = 1;
  std::string FocusMinsText;

  void SetProjector(Projector projector) { projector_ = std::move(projector); }

  // Shows the popup over `position` with the area's current product and product list; `onSelected` is told
  // of every switch to another kind. Nothing happens without a current product.
  void Visible(const WorldPoint& position, const Product* currentProduct, std::vector<const Product*> products,
               OnSelected onSelected);
  void Hide();
  // The product list (true) or the current product (false); the toggle's handler.
  void ShowSelection(bool value);
  void SelectProduct(const Product& product);
  void AddFocusTime();
  void ReduceFocusTime();
  void UpdateFocusTime();
  // Whether the backpack holds every material of the unlock.
  static bool IsEnough(const Product& product);
  // Takes every material from the backpack, or nothing when one is short (false).
  static bool Upgrade(const Product& product);
  // Whether the kind can be ordered: not locked, unlocked in the saves, or unlocked here.
  bool IsUnlocked(const Product& product) const;
  // After a language change: the product name and the focus time again, in the new language.
  void ApplyLocalization();

  void awake() override;
  void lateUpdate() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  Routine LoadProducts(std::vector<const Product*> products, OnSelected onSelected);
  Routine LoadUpgradeProducts(const Product* product);
  void OnRowClicked(const Product& product, ProductTemplate& row, const OnSelected& onSelected);
  void Unlock(const Product& product, ProductTemplate& row, const OnSelected& onSelected);
  void Pick();
  void ShowAmount();

  Vec2 shiftOntoCanvas(const Rect& placed) const;

  Projector projector_;
  std::optional<Padding> screenMargins_;
  std::optional<Vec2> placedAt_;
  RoutineHandle listRoutine_;
  RoutineHandle upgradeRoutine_;
  Subscription unlockHandler_;
};

}  // namespace qm
