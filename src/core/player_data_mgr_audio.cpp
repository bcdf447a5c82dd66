// The three stored volumes. Values outside 0..1 (or not numbers) are pulled into range so that a bad
// slider value can never reach the record.
#include <cmath>

#include "core/player_data_mgr.h"

namespace qm {

namespace {
float clampVolume(float value) {
  if (std::isnan(value)) return 0.0f;
  return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}
}  // namespace

void PlayerDataMgr::SetGameMusic(float value) {
  playerData.gameMusic = clampVolume(value);
  SaveData();
}

void PlayerDataMgr::SetFoucusMusic(float value) {
  playerData.focusMusic = clampVolume(value);
  SaveData();
}

void PlayerDataMgr::SetGameSound(float value) {
  playerData.gameSound = clampVolume(value);
  SaveData();
}

}  // namespace qm
