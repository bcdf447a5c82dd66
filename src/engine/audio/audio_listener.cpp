/*
 * Forwards the listener's static pause and volume to the one mixer of the audio system, so no
 * listener instance holds either value.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"

namespace qm::audio {

void AudioListener::setPause(bool paused) { audioSystem().mixer().setListenerPaused(paused); }
bool AudioListener::pause() { return audioSystem().mixer().listenerPaused(); }
void AudioListener::setVolume(float volume) { audioSystem().mixer().setListenerVolume(volume); }
float AudioListener::volume() { return audioSystem().mixer().listenerVolume(); }

}  // namespace qm::audio
