#pragma once
// A production area (a field, a pen, the workshop): a trigger zone on its object, the product kinds it
// produces with one display model each, and the anchor above it where the order popup floats and towards
// which the farmer turns to work. The first product is current from the start.
//   {"type":"Area", "products":["Wheat","Rice"], "displays":["@Displays/Wheat","@Displays/Rice"],
//    "AttachedPoint":"@AttachedPoint"}
// "products" are asset names of the product catalogue; "displays" go with them in the same order.
#include <optional>
#include <string>
#include <vector>

#include "core/item.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/world/triggers.h"
#include "engine/world/vec3.h"

namespace qm {

struct Product;

class Area : public Component, public TriggerListener {
 public:
  static constexpr const char* kTag = "[Area]";

  // The entering body, the area's products and its current product.
  Event<const TriggerContact&, const std::vector<const Product*>&, const Product*> OnEnter;
  Event<const TriggerContact&> OnExit;

  std::vector<const Product*> products;
  std::vector<Ref<GameObject>> displays;
  Ref<GameObject> AttachedPoint;
  const Product* mCurrentProduct = nullptr;
  float mProduceTime = 0;

  float ProducTime() const { return mProduceTime; }
  // The kind of the current product; none in an area without products.
  std::optional<Item> ProductType() const;
  // Where the anchor stands (the area's own position without one).
  Vec3 AnchorPosition() const;
  void SetCurrentProduct(const Product& product);
  // Shows the display of the current product (the first when it is not one of the area's) and hides the
  // others.
  void ChangeDisplay();

  void awake() override;
  void onTriggerEnter(const TriggerContact& contact) override;
  void onTriggerExit(const TriggerContact& contact) override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  std::vector<std::string> productNames_;
  bool bound_ = false;
};

}  // namespace qm
