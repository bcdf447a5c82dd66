#include "app/goods_script_commands.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_mgr.h"
#include "core/item.h"
#include "core/player_data_mgr.h"
#include "engine/script/script.h"
#include "village/backpack.h"
#include "village/storage.h"

namespace qm::app {

namespace {

std::optional<int> count(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

bool goodsCheck(const std::vector<std::string>& args, std::string& error) {
  const bool add = !args.empty() && args[0] == "add" && args.size() == 3;
  const bool shuttle = !args.empty() && args[0] == "shuttle" && args.size() == 4;
  if (!add && !shuttle) return error = "goods needs: add ITEM AMOUNT, or shuttle ITEM AMOUNT TIMES", false;
  if (!ParseItem(args[1])) return error = "goods: no product kind named " + args[1], false;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (!count(args[i])) return error = "goods: " + args[i] + " is no count", false;
  }
  return true;
}

// Up to `amount` from the backpack onto the shelf stock (or back): one change of both files, one save.
void move(PlayerDataMgr& data, Item item, int amount, bool toShelf) {
  const PlayerDataMgr::SaveHold hold = data.HoldSaves();
  if (toShelf) {
    const int taken = std::min(amount, data.GetBackpack(item));
    data.AddBackpack(item, -taken);
    data.AddStorage(item, taken);
  } else {
    data.AddBackpack(item, data.RemoveStorage(item, amount));
  }
}

bool goodsCommand(const std::vector<std::string>& args, std::string& error) {
  // Before the start-up has loaded the player's data, a move would save an empty record over it.
  if (!GameMgr::GetInstance()) return error = "goods: the player's data is not loaded yet", false;
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  const Item item = *ParseItem(args[1]);
  const int amount = *count(args[2]);
  if (args[0] == "add") {
    data.AddBackpack(item, amount);
  } else {
    const int times = *count(args[3]);
    for (int i = 0; i < times; ++i) move(data, item, amount, i % 2 == 0);
    Storage::OnUpdated();
  }
  // The views of the goods (the backpack dialog, the shelves) follow the facades' events.
  Backpack::NotifyUpdated();
  return true;
}

}  // namespace

void registerGoodsScriptCommands() {
  ScriptRunner::addCommand("goods",
                           "goods add ITEM AMOUNT       put AMOUNT of a product kind into the backpack\n"
                           "  goods shuttle ITEM AMOUNT TIMES\n"
                           "                              move AMOUNT between the backpack and the shelf stock, TIMES moves",
                           goodsCommand, goodsCheck);
}

}  // namespace qm::app
