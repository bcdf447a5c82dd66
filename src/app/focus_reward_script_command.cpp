/*
 * Adds the "reward" script command, split into a check of the arguments and a handler that opens
 * the reward screen. The handler parses the same arguments again and dereferences the results
 * unchecked, so it relies on the check having passed first. What depends on the running game, the
 * loaded player data and the catalogue, is tested only in the handler.
 */
#include "app/focus_reward_script_command.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_mgr.h"
#include "core/item.h"
#include "core/product_catalog.h"
#include "engine/script/script.h"
#include "focus/focus_session_exit_state.h"
#include "focus/focus_win_panel.h"
#include "ui/ui_mgr.h"

namespace qm::app {

namespace {

std::optional<int> count(std::string_view text, int min, int max) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number within the range: "12x" stops early at the x, "-3" parses
  // but falls below the minimum, and a value too large for int sets the error code.
  if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
  return value;
}

bool rewardCheck(const std::vector<std::string>& args, std::string& error) {
  // The comma expression stores the message, then returns false.
  if (args.size() != 4 || args[0] != "show") return error = "usage: reward show ITEM QUANTITY MINUTES", false;
  if (!ParseItem(args[1])) return error = "reward: no product kind named " + args[1], false;
  if (!count(args[2], 1, 9)) return error = "reward: the quantity is 1 to 9, not " + args[2], false;
  if (!count(args[3], 1, 24 * 60)) return error = "reward: the minutes are 1 to 1440, not " + args[3], false;
  return true;
}

bool rewardCommand(const std::vector<std::string>& args, std::string& error) {
  // Before the start-up has loaded the player's data, the screen's saves would write an empty record over it.
  if (!GameMgr::GetInstance()) return error = "reward: the player's data is not loaded yet", false;
  const Product* product = ProductCatalog::GetInstance().Find(*ParseItem(args[1]));
  // A name can parse as an item and still have no catalogue entry.
  if (!product) return error = "reward: the product catalogue has no " + args[1], false;
  const int quantity = *count(args[2], 1, 9);
  const dotnet::TimeSpan focusHMS{*count(args[3], 1, 24 * 60) * dotnet::kTicksPerMinute};
  // No period ran: nothing of the village was hidden and no keep-awake hold is to end.
  FocusSessionExitState::CaptureForWinDismiss(nullptr, nullptr, nullptr, 0, 0);
  // The panel's callback holds a pointer to the catalogue's product, so that entry must still
  // exist when the callback runs.
  UIMgr::GetInstance().ShowPanel<FocusWinPanel>(
      FocusWinPanel::kPanelName, E_UI_Layer::Mid, [product, quantity, focusHMS](FocusWinPanel* panel) {
        panel->InitInfo(focusHMS, *product, quantity, &FocusSessionExitState::RunWinDismissed);
      });
  return true;
}

}  // namespace

void registerFocusRewardScriptCommand() {
  static bool registered = false;
  // Later calls stop here, so the command is added once per process.
  if (registered) return;
  registered = true;
  ScriptRunner::addCommand("reward",
                           "reward show ITEM QUANTITY MINUTES\n"
                           "                              the focus reward screen of a finished period on QUANTITY of ITEM",
                           rewardCommand, rewardCheck);
}

}  // namespace qm::app
