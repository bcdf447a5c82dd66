#pragma once
// A scene's own pick of background music: CheckMusicPlay gives the object's audio source a random clip of
// `clips` without starting it (the source's own settings decide when it plays), and with an empty list
// removes this component. Nothing in the app calls it; a call set up on a scene object does.
//   {"type": "RandomBGMPlayer", "clips": ["Music/BK/VillageMorning", "Music/BK/MarketDay"]}
#include <nlohmann/json_fwd.hpp>

#include "core/singleton_mono.h"
#include "engine/audio/audio_source.h"
#include "engine/ref.h"
#include "focus/clip_list.h"

namespace qm {

class RandomBGMPlayer : public SingletonMono<RandomBGMPlayer> {
 public:
  ClipList clips;
  Ref<audio::AudioSource> source;

  void CheckMusicPlay();

  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();
};

}  // namespace qm
