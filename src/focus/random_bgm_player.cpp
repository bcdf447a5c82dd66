/*
 * Picks one of the configured clips and sets it on the AudioSource of the same object, without
 * starting playback here.
 */
#include "focus/random_bgm_player.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/object.h"

namespace qm {

PropertyList RandomBGMPlayer::declaredProperties() { return {prop::assets<audio::AudioClip>("clips")}; }

void RandomBGMPlayer::load(const nlohmann::json& props) {
  // Without the key, clips stays as it was; if it is empty, CheckMusicPlay destroys the component.
  if (auto it = props.find("clips"); it != props.end()) clips = LoadClips(*it);
}

void RandomBGMPlayer::CheckMusicPlay() {
  if (clips.empty()) {
    destroy(this);
    return;
  }
  source = Ref<audio::AudioSource>(gameObject().getComponent<audio::AudioSource>());
  if (!source) {
    log::warning("[RandomBGMPlayer] " + objectName() + " has no AudioSource; no music is picked.");
    return;
  }
  source->setClip(RandomClip(clips));
}

}  // namespace qm
