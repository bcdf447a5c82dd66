#pragma once
// The player's experience as the village sees it. The experience itself is changed through the player
// data's level operations; the vault only tells the listeners (the level check) that it changed.
#include <cstdint>

#include "engine/event.h"

namespace qm {

class Vault {
 public:
  Vault() = delete;

  // Raised by SetEXP; the level check listens to it.
  static Event<> OnExpChanged;

  // The experience within the current level.
  static std::int32_t EXP();
  // Announces a change of the experience: raises OnExpChanged and nothing else. The value is not
  // stored; change the experience beforehand with PlayerDataMgr::AddEXP or SetEXP.
  static void SetEXP(std::int32_t value);
};

}  // namespace qm
