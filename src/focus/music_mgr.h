#pragma once
// The one music player, which plays the village music or, during a focus period, a focus song, and the
// short sound effects. While the screen is dark the focus song is handed to the native media service (the
// app's player goes on muted) and taken back when the screen lights. Volumes: bkValue is what the music
// player plays at, soundValue what the effects play at; the stored volumes live in the player record and
// are applied by the callers.
#include <functional>
#include <memory>
#include <optional>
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
  static constexpr const char* kFocusFolderPrefix = "Music/Focus/";
  static constexpr const char* kSoundFolderPrefix = "Music/Sound/";
  static constexpr const char* kBkObjectName = "BkMusic";
  static constexpr const char* kSoundObjectName = "Sound";

  // The music player: made on first use, kept across scene loads.
  Ref<audio::AudioSource> bkMusic;
  float bkValue = 1.0f;
  // The native player has the focus song and the app's player is muted.
  bool _androidFocusSleepNative = false;
  // Absolute path of the current focus song's WAV copy; none when there is no usable copy.
  std::optional<std::string> _cachedFocusWavPath;
  // The village music to return to after the focus period, and its position in seconds.
  std::shared_ptr<const audio::AudioClip> _savedGameBkClip;
  float _savedGameBkTime = 0;
  // Focus music has replaced the village music.
  bool _inFocusSession = false;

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

  // Focus music. The first song of a period and every later choice go through PlayFocusMusicForFocusPanel:
  // the song plays in the app's player, its WAV copy is written and, when the screen may go dark, the
  // foreground service starts with it.
  void PlayFocusMusicForFocusPanel(const std::string& name, bool allowScreenSleep);
  void PlayFocusMusic(const std::string& name);
  void PreCacheFocusWavForNativePlayback(const std::optional<std::string>& songNameOrNull);
  // At the end of every period: the focus music stops and the village music comes back at the clip and
  // position it had, unless the village music is off.
  void EndFocusSessionAndResumeGameBgm();

  // Hand-over to the native player while the screen is dark, and back.
  void OnFocusSleepAllowedTurnedOn(const std::optional<std::string>& songNameOrNull);
  void OnFocusAppPausedForSleepMode(const std::optional<std::string>& songNameOrNull);
  void OnFocusAppMovedToBackground();
  void OnFocusAppResumedFromScreenOff();
  void ExitAndroidFocusSleepNativeMode();
  // The user went back to keeping the screen on: the native side stops; the app's player is left as it is.
  void StopAndroidFocusNativePlaybackOnly();

  // Shared steps.
  void EnsureBkMusicSource();
  // Remembers the village clip and its position, once per focus period.
  void SaveGameBkSnapshotIfNeeded();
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
  // The app's player takes the song back from the native one, from its own position.
  void HandoffNativeBgmToApp();
  // Destroys the effects that have finished, from the last to the first.
  void Update();
};

}  // namespace qm
