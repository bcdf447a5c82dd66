// The player's level, the experience within it and the claim flag of each level's reward.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/player_data_mgr.h"
#include "core/saturated_sum.h"
#include "engine/log.h"

namespace qm {
namespace {

// Whether `level` names a reward flag; a level table longer than the flags, or a stray index, must
// not reach past the end.
bool isFlagIndex(const std::vector<std::int32_t>& flags, std::int32_t level, std::string_view operation) {
  if (level >= 0 && static_cast<std::size_t>(level) < flags.size()) return true;
  log::warning("[PlayerDataMgr] " + std::string(operation) + ": no reward flag for level index " +
               std::to_string(level));
  return false;
}

}  // namespace

void PlayerDataMgr::Up1Level() {
  playerData.level = saturatedSum(playerData.level, 1);
  SaveData();
}

void PlayerDataMgr::SetEXP(std::int32_t value) {
  playerData.experience = value;
  SaveData();
}

void PlayerDataMgr::AddEXP(std::int32_t value) {
  playerData.experience = saturatedSum(playerData.experience, value);
  SaveData();
}

void PlayerDataMgr::SetLevelRewardIsOKReceived(std::int32_t level, bool flag) {
  if (!isFlagIndex(playerData.levelIsReceived, level, "SetLevelRewardIsOKReceived")) return;
  playerData.levelIsReceived[static_cast<std::size_t>(level)] = flag ? 1 : 0;
  SaveData();
}

bool PlayerDataMgr::GetLevelRewardIsOKReceived(std::int32_t level) const {
  if (!isFlagIndex(playerData.levelIsReceived, level, "GetLevelRewardIsOKReceived")) return false;
  return playerData.levelIsReceived[static_cast<std::size_t>(level)] != 0;
}

}  // namespace qm
