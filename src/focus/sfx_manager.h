#pragma once
// A pool of effect sources for the village's animations, one queue per kind of use. When the manager
// wakes, each kind gets its pool amount of copies of its own audio-source template, made under the
// manager's object; a sound takes the source at the front of its kind's queue and puts it back at the end,
// so the sources of one kind are reused in turn and a burst of sounds makes no new objects (the oldest one
// of the kind is cut off instead). Each frame the scene's audio listener moves to its target.
//   {"type": "SFXManager", "Listener": "@Listener", "ListenerTarget": "@/Farmer",
//    "m_Prefabs": ["Audio/PositionedSfx", "Audio/PositionedSfx", "Audio/PositionedSfx", "Audio/Sfx2D"],
//    "m_PoolAmount": [2, 2, 4, 4],
//    "DefaultSwingSound": ["Music/Sound/Tap_0", ...], "DefaultHitSound": ["Music/Sound/Knock_0", ...],
//    "DefaultItemUsedSound": "Music/Sound/Sell", "DefaultItemEquipedSound": "Music/Sound/Equip",
//    "DefaultPickupSound": "Music/Sound/Pickup"}
// m_Prefabs and m_PoolAmount hold one entry per Use value, in its order. The engine's sound is not
// positioned: a sound's position moves its source's object, and every source sounds the same on both sides.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/world/vec3.h"
#include "focus/clip_list.h"

namespace qm {

class GameObject;

class SFXManager : public Component {
 public:
  enum class Use { Player = 0, Enemies = 1, WorldSound = 2, Sound2D = 3 };
  static constexpr std::size_t kUseCount = 4;

  struct PlayData {
    std::shared_ptr<const audio::AudioClip> Clip;
    Vec3 Position{};
    float PitchMin = 1;
    float PitchMax = 1;
    float Volume = 1;
  };

  // The last manager created; none once it is destroyed.
  static inline Ref<SFXManager> Instance;
  // Every sound of the pool plays at volume 0 while set.
  static inline bool IsMute = false;

  Ref<audio::AudioListener> Listener;
  Ref<GameObject> ListenerTarget;
  ClipList DefaultSwingSound;
  ClipList DefaultHitSound;
  std::shared_ptr<const audio::AudioClip> DefaultItemUsedSound;
  std::shared_ptr<const audio::AudioClip> DefaultItemEquipedSound;
  std::shared_ptr<const audio::AudioClip> DefaultPickupSound;
  std::array<std::string, kUseCount> m_Prefabs;  // template paths
  std::array<std::int32_t, kUseCount> m_PoolAmount{};
  std::array<std::deque<Ref<audio::AudioSource>>, kUseCount> m_Instances;

  // Plays `data` on the next source of `useType` of the current manager; nothing without a manager or
  // without sources of that kind.
  static void PlaySound(Use useType, PlayData data);
  // The source at the front of the kind's queue, moved to its end; none when the kind has no sources.
  audio::AudioSource* GetSource(Use useType);
  static void CheckVol(PlayData& data);
  static void SwitchVolMute();
  // A random clip of the list; none for an empty list.
  std::shared_ptr<const audio::AudioClip> GetDefaultSwingSound() const;
  std::shared_ptr<const audio::AudioClip> GetDefaultHit() const;
  const std::shared_ptr<const audio::AudioClip>& ItemUsedSound() const { return DefaultItemUsedSound; }
  const std::shared_ptr<const audio::AudioClip>& ItemEquippedSound() const { return DefaultItemEquipedSound; }
  const std::shared_ptr<const audio::AudioClip>& PickupSound() const { return DefaultPickupSound; }

  void awake() override;
  void update() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  void FillPool(std::size_t use);
};

}  // namespace qm
