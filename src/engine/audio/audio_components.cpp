/*
 * Registers the two audio components under the type names that templates use for them, one call
 * each.
 */
#include "engine/audio/audio_components.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/template.h"

namespace qm::audio {

void registerAudioComponents() {
  ComponentTypes::add<AudioSource>("AudioSource");
  ComponentTypes::add<AudioListener>("AudioListener");
}

}  // namespace qm::audio
