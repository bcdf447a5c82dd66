#pragma once
// The backpack dialog: one row per product kind held, the "empty" row when nothing is held. Its window
// opens from the open button and closes from the close button or the shade behind it. One scene instance.
//   {"type":"InventoryDialog", "dialog":"@Window", "slotTemplate":"@Window/EmptyRow",
//    "inventoryRoot":"@Window/Scroll/Viewport/Grid", "openButton":"@/Hud/Button_Inventory",
//    "closeButton":"@Window/Button_Close", "BKCloseButton":"@BKCloseButton"}
// The rows are copies of SlotTemplate::kTemplatePath named "Slot_<Item>" under inventoryRoot, in Item
// order; slotTemplate is the row shown while the backpack is empty.
#include <vector>

#include "core/singleton_mono.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace qm {

class Button;
class SlotTemplate;

class InventoryDialog : public SingletonMono<InventoryDialog> {
 public:
  Ref<GameObject> dialog;
  Ref<GameObject> slotTemplate;
  Ref<GameObject> inventoryRoot;
  Ref<Button> openButton;
  Ref<Button> closeButton;
  Ref<Button> BKCloseButton;
  // Indexed by Item value.
  std::vector<Ref<SlotTemplate>> mSlots;

  // Every row's amount from the backpack; the empty row exactly while nothing is held.
  void OnBackpackUpdated();

  void awake() override;
  static PropertyList declaredProperties();
};

}  // namespace qm
