/*
 * Fills and shows the backpack window. awake resolves the scene references, ties the buttons to
 * the window, makes a row for each Item value and subscribes to backpack changes; after that a
 * change runs OnBackpackUpdated, which copies the held amounts into the rows. A row's position in
 * mSlots is its Item value, so the two must keep the same order.
 */
#include "village/inventory_dialog.h"

#include "core/item.h"
#include "core/player_data_mgr.h"
#include "engine/resources.h"
#include "engine/ui/button.h"
#include "village/backpack.h"
#include "village/bind_reference.h"
#include "village/slot_template.h"

namespace qm {

PropertyList InventoryDialog::declaredProperties() {
  return {prop::object("dialog"),     prop::object("slotTemplate"), prop::object("inventoryRoot"),
          prop::object("openButton"), prop::object("closeButton"),  prop::object("BKCloseButton")};
}

void InventoryDialog::awake() {
  SingletonMono<InventoryDialog>::awake();
  bindReference(*this, "dialog", dialog);
  bindReference(*this, "slotTemplate", slotTemplate);
  bindReference(*this, "inventoryRoot", inventoryRoot);
  bindReference(*this, "openButton", openButton);
  bindReference(*this, "closeButton", closeButton);
  bindReference(*this, "BKCloseButton", BKCloseButton);

  auto show = [this](bool on) {
    if (GameObject* window = dialog.get()) window->setActive(on);
  };
  if (Button* b = openButton.get()) b->onClick.add(*this, [show] { show(true); });
  for (Button* b : {closeButton.get(), BKCloseButton.get()})
    if (b) b->onClick.add(*this, [show] { show(false); });
  show(false);

  // Sized for all kinds up front: a row that cannot be made leaves an empty reference at its
  // place, so the kinds after it keep their index.
  mSlots.assign(kItemCount, Ref<SlotTemplate>());
  if (GameObject* root = inventoryRoot.get()) {
    for (int value = 0; value < kItemCount; ++value) {
      GameObject* copy = resources().instantiate(SlotTemplate::kTemplatePath, root);
      SlotTemplate* slot = copy ? copy->getComponent<SlotTemplate>() : nullptr;
      if (!slot) continue;
      const std::string name = ItemName(static_cast<Item>(value));
      copy->setName("Slot_" + name);
      slot->SetName(name);
      slot->SetAmount(0);
      mSlots[static_cast<std::size_t>(value)] = Ref<SlotTemplate>(slot);
    }
  }
  Backpack::OnUpdated.add(*this, [this] { OnBackpackUpdated(); });
  // The saves are read before the village exists, so the rows show them now; a later reload of the saves
  // refreshes the dialog through the player data (nothing once the dialog is gone).
  PlayerDataMgr::SetInventoryDialogRefresh([] {
    if (InventoryDialog* d = GetInstance()) d->OnBackpackUpdated();
  });
  OnBackpackUpdated();
}

// Reads the amounts anew instead of applying a difference, so repeated calls give the same
// display. Places in mSlots without a row are skipped, and before awake has filled mSlots there
// are no rows to write.
void InventoryDialog::OnBackpackUpdated() {
  for (std::size_t value = 0; value < mSlots.size(); ++value)
    if (SlotTemplate* slot = mSlots[value].get()) slot->SetAmount(Backpack::Get(static_cast<Item>(value)));
  if (GameObject* empty = slotTemplate.get()) empty->setActive(Backpack::IsEmpty());
}

}  // namespace qm
