/*
 * Binds the type names used in the village's templates to the component classes that implement
 * them. It must run before a template naming one of these types is instantiated.
 */
#include "village/register_village_components.h"

#include "engine/template.h"
#include "village/area.h"
#include "village/camera_controller.h"
#include "village/coins_bar.h"
#include "village/farmer.h"
#include "village/framerate.h"
#include "village/game_manager.h"
#include "village/highlight_button.h"
#include "village/inventory_dialog.h"
#include "village/level_dialog.h"
#include "village/order_popup.h"
#include "village/product_template.h"
#include "village/reward_template.h"
#include "village/slot_template.h"
#include "village/villager.h"

namespace qm {

void registerVillageComponents() {
  // The string is what a template writes as its "type" and is independent of the class name:
  // renaming a class leaves the templates working, while changing a string here breaks those that
  // use it.
  ComponentTypes::add<SlotTemplate>("SlotTemplate");
  ComponentTypes::add<InventoryDialog>("InventoryDialog");
  ComponentTypes::add<CoinsBar>("CoinsBar");
  ComponentTypes::add<RewardTemplate>("RewardTemplate");
  ComponentTypes::add<LevelDialog>("LevelDialog");
  ComponentTypes::add<ProductTemplate>("ProductTemplate");
  ComponentTypes::add<OrderPopup>("OrderPopup");
  ComponentTypes::add<HighlightButton>("HighlightButton");
  ComponentTypes::add<Framerate>("Framerate");
  ComponentTypes::add<Area>("Area");
  ComponentTypes::add<Farmer>("Farmer");
  ComponentTypes::add<Villager>("Villager");
  ComponentTypes::add<CameraController>("CameraController");
  ComponentTypes::add<GameManager>("GameManager");
}

}  // namespace qm
