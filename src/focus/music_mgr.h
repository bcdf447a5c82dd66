#pragma once
// The one music player (village music now; focus songs come through the same player) and the short sound
// effects. Volumes: bkValue is what the music player plays at, soundValue what the effects play at; the
// stored volumes live in the player record and are applied by the callers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base_manager.h"
#include "core/mono_mgr.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace qm {

class MusicMgr : public BaseManager<MusicMgr> {
 public:
  static constexpr const char* kBkFolder = "Music/BK";
  static constexpr const char* kBkFolderPrefix = "Music/BK/";
  static constexpr const char* kSoundFolderPrefix = "Music/Sound/";
  static constexpr const char* kBkObjectName = "BkMusic";
  static constexpr const char* kSoundObjectName = "Sound";

  // The music player: made on first use, kept across scene loads.
  Ref<audio::AudioSource> bkMusic;
  float bkValue = 1.0f;
  // The native player has the focus song and the app's player is muted; never set until the screen-off
  // hand-over exists.
  bool _androidFocusSleepNative = false;

  Ref<GameObject> soundObj;
  std::vector<Ref<audio::AudioSource>> soundList;
  float soundValue = 1.0f;

  // Village music.
  void PlayRandomBackgroundMusic();
  void PlayBkMusic(const std::string& name);
  void StopBKMusic();
  void ChangeBKValue(float v);
  void PauseBKMusic();
  void ReplayBKMusic();

  // Shared steps.
  void EnsureBkMusicSource();
  void PlayClipAsLoopingBk(std::shared_ptr<const audio::AudioClip> clip, bool ignoreListenerPause);
  void PlayBkMusicFromFolder(const std::string& name, const std::string& resourcesFolder,
                             const std::string& nameMismatchHint, bool ignoreListenerPause);

  // Effects. The clip loads in the background; `callBack` gets the new source once it plays.
  void PlaySound(const std::string& name, bool isLoop, std::function<void(audio::AudioSource*)> callBack = {});
  void StopSound(audio::AudioSource* source);
  void ChangeSoundValue(float value);

 private:
  friend class BaseManager<MusicMgr>;
  MusicMgr();
  // Destroys the effects that have finished, from the last to the first.
  void Update();
};

}  // namespace qm
