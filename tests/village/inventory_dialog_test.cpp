// The backpack dialog and the coins bar as the player meets them: the rows of the kinds held, the empty row
// while nothing is held, the rows following every change of the backpack, the window's buttons, and the
// coins following every change at the next physics step.
#include <gtest/gtest.h>

#include "village/backpack.h"
#include "village/inventory_dialog.h"
#include "village/slot_template.h"
#include "village/village_ui_fixture.h"

namespace qm::test {
namespace {

constexpr const char* kDialog = "InventoryDialog/Dialog";
constexpr const char* kGrid = "InventoryDialog/Dialog/Window/Scroll/Viewport/Grid";
constexpr const char* kEmpty = "InventoryDialog/Dialog/Window/EmptyRow";

std::string slot(Item item) { return std::string(kGrid) + "/Slot_" + ItemName(item); }

using InventoryDialogTest = VillageUiTest;

TEST_F(InventoryDialogTest, ShowsTheSavedBackpackAndFollowsEveryChange) {
  mgr().AddBackpack(Item::Carrot, 4);  // held before the village exists, as the saves are read first
  village();
  tap("Hud/Button_Inventory");
  ASSERT_TRUE(shown(kDialog));
  ASSERT_EQ(component<InventoryDialog>("InventoryDialog")->mSlots.size(), static_cast<std::size_t>(kItemCount));
  EXPECT_EQ(at(kGrid)->childCount(), static_cast<std::size_t>(kItemCount)) << "one row per kind, in Item order";
  EXPECT_EQ(at(kGrid)->child(4)->name(), "Slot_Carrot");
  EXPECT_TRUE(shown(slot(Item::Carrot)));
  EXPECT_EQ(textAt(slot(Item::Carrot) + "/TMP_Amount"), "4");
  EXPECT_EQ(textAt(slot(Item::Carrot) + "/TMP_Name"), "Carrot");
  EXPECT_FALSE(shown(slot(Item::Milk)));
  EXPECT_FALSE(shown(kEmpty));

  Backpack::Add(Item::Milk, 2);
  EXPECT_TRUE(shown(slot(Item::Milk)));
  EXPECT_EQ(textAt(slot(Item::Milk) + "/TMP_Amount"), "2");
  Backpack::Add(Item::Carrot, -4);  // the entry stays with 0: its row goes
  Backpack::Remove(Item::Milk);
  EXPECT_FALSE(shown(slot(Item::Carrot)));
  EXPECT_FALSE(shown(slot(Item::Milk)));
  EXPECT_TRUE(shown(kEmpty));
}

TEST_F(InventoryDialogTest, TheWindowClosesFromItsButtonAndFromTheShadeAroundIt) {
  village();
  EXPECT_FALSE(shown(kDialog));
  tap("Hud/Button_Inventory");
  EXPECT_TRUE(shown(kDialog));
  EXPECT_TRUE(shown(kEmpty)) << "nothing is held";
  tap("InventoryDialog/Dialog/Window/Button_CloseInventory");
  EXPECT_FALSE(shown(kDialog));
  tap("Hud/Button_Inventory");
  Input::get().pointerDown(540, 1600);  // the shade, below the window
  Input::get().pointerUp(540, 1600);
  frames(1);
  EXPECT_FALSE(shown(kDialog));
}

TEST_F(InventoryDialogTest, TheCoinsBarFollowsTheCoinsAtThePhysicsStep) {
  village();
  tap("Hud/Button_Inventory");
  const std::string coins = "InventoryDialog/Dialog/Window/CoinsBar/TMP_Coins";
  EXPECT_EQ(textAt(coins), "100");
  mgr().ChangeCoin(-130);  // no event tells of coins
  EXPECT_EQ(textAt(coins), "100");
  frames(2);  // at least one physics step of 0.02 s
  EXPECT_EQ(textAt(coins), "-30");
}

}  // namespace
}  // namespace qm::test
