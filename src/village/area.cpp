/*
 * Resolves the template's product names into catalogue entries and passes trigger contacts on to
 * listeners. load keeps only the names; awake looks them up, makes the first product current and
 * shows its display. Contacts go out unfiltered, so the listener decides which bodies matter.
 * SetCurrentProduct does not touch the models: a new choice shows once ChangeDisplay runs.
 */
#include "village/area.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/product.h"
#include "core/product_catalog.h"
#include "engine/asset_problems.h"
#include "engine/world/world_transform.h"
#include "village/bind_reference.h"

namespace qm {

std::optional<Item> Area::ProductType() const {
  if (!mCurrentProduct) return std::nullopt;
  return mCurrentProduct->Type;
}

Vec3 Area::AnchorPosition() const {
  return WorldTransform::positionOf(AttachedPoint ? *AttachedPoint.get() : gameObject());
}

void Area::SetCurrentProduct(const Product& product) {
  // Only the address is kept, so the product must live as long as it is current.
  mCurrentProduct = &product;
  mProduceTime = product.ProduceTime;
}

void Area::ChangeDisplay() {
  const auto found = std::find(products.begin(), products.end(), mCurrentProduct);
  // With products Wheat and Rice and Rice current, shown is 1 and only the second display is
  // active. A null current product is not found and gives 0.
  const size_t shown = found == products.end() ? 0 : static_cast<size_t>(found - products.begin());
  for (size_t i = 0; i < displays.size(); ++i)
    if (GameObject* d = displays[i].get()) d->setActive(i == shown);
}

void Area::awake() {
  if (bound_) return;
  bound_ = true;
  bindReference(*this, "AttachedPoint", AttachedPoint);
  for (GameObject* d : references("displays")) displays.emplace_back(d);
  const auto& catalog = ProductCatalog::GetInstance();
  for (const auto& name : productNames_) {
    // An unknown name adds no entry, so the list filled here holds no null.
    if (const Product* p = catalog.Find(name)) products.push_back(p);
    else reportAssetProblem(kTag, objectName() + ": \"products\": no product \"" + name + "\" in " + ProductCatalog::kPath);
  }
  if (!displays.empty() && displays.size() != products.size())
    reportAssetProblem(kTag, objectName() + ": " + std::to_string(products.size()) + " products but " +
                                 std::to_string(displays.size()) + " displays");
  if (!products.empty()) SetCurrentProduct(*products.front());
  ChangeDisplay();
}

void Area::onTriggerEnter(const TriggerContact& contact) { OnEnter(contact, products, mCurrentProduct); }

void Area::onTriggerExit(const TriggerContact& contact) { OnExit(contact); }

void Area::load(const nlohmann::json& props) {
  if (props.contains("products")) productNames_ = props["products"].get<std::vector<std::string>>();
}

PropertyList Area::declaredProperties() {
  return {prop::strings("products"), prop::objects("displays"), prop::object("AttachedPoint")};
}

}  // namespace qm
