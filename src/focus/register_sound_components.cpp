/*
 * Binds the type names "SFXManager" and "RandomBGMPlayer" to their classes, so that templates can
 * name these components.
 */
#include "focus/register_sound_components.h"

#include "engine/template.h"
#include "focus/random_bgm_player.h"
#include "focus/sfx_manager.h"

namespace qm {

void registerSoundComponents() {
  ComponentTypes::add<SFXManager>("SFXManager");
  ComponentTypes::add<RandomBGMPlayer>("RandomBGMPlayer");
}

}  // namespace qm
