#include "focus/music_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/player_data_mgr.h"
#include "core/random.h"
#include "core/res_mgr.h"
#include "engine/log.h"
#include "focus/clip_folder.h"
#include "focus/focus_android_audio_wake_lock.h"
#include "focus/focus_bgm_wav_export.h"
#include "focus/focus_media_foreground_service_android.h"

namespace qm {

namespace {
const char* const kBkNameHint =
    "the name must equal a file name in Music/BK without its extension; paths on devices are case-sensitive";
const char* const kFocusNameHint =
    "the song name must equal a file name in Music/Focus without its extension; paths on devices are "
    "case-sensitive";
using NativeMedia = FocusMediaForegroundServiceAndroid;
}  // namespace

MusicMgr::MusicMgr() {
  // The manager lives for the whole run; the check covers the reset between tests.
  MonoMgr::GetInstance().AddUpdateListener([] {
    if (instance) instance->Update();
  });
}

// ---------------------------------------------------------------------------------------------------------
// The music player
// ---------------------------------------------------------------------------------------------------------

void MusicMgr::EnsureBkMusicSource() {
  if (bkMusic) return;
  GameObject* holder = GameObject::create(kBkObjectName);
  holder->dontDestroyOnLoad();
  auto* source = holder->addComponent<audio::AudioSource>();
  source->setPlayOnAwake(false);
  bkMusic = Ref<audio::AudioSource>(source);
}

void MusicMgr::PlayClipAsLoopingBk(std::shared_ptr<const audio::AudioClip> clip, bool ignoreListenerPause) {
  if (!clip) return;
  EnsureBkMusicSource();
  audio::AudioSource& player = *bkMusic;
  player.stop();
  player.setClip(std::move(clip));
  player.setLoop(true);
  player.setIgnoreListenerPause(ignoreListenerPause);
  player.setVolume(bkValue);
  player.playFrom(0);
}

void MusicMgr::PlayBkMusicFromFolder(const std::string& name, const std::string& resourcesFolder,
                                     const std::string& nameMismatchHint, bool ignoreListenerPause) {
  if (name.empty()) return;
  const std::string path = resourcesFolder + name;
  auto clip = ResMgr::GetInstance().Load<audio::AudioClip>(path);
  if (!clip) {
    log::warning("MusicMgr: clip not found at Resources/" + path + " (" + nameMismatchHint + ")");
    return;
  }
  PlayClipAsLoopingBk(std::move(clip), ignoreListenerPause);
}

void MusicMgr::PlayBkMusic(const std::string& name) { PlayBkMusicFromFolder(name, kBkFolderPrefix, kBkNameHint, false); }

void MusicMgr::PlayRandomBackgroundMusic() {
  std::vector<std::string> names = ClipNames(kBkFolder);
  if (names.empty()) {
    log::warning(std::string("MusicMgr: the village music folder Resources/") + kBkFolder + " is empty.");
    return;
  }
  // Only the drawn track is decoded. One that cannot be decoded leaves the draw, which is repeated among the
  // rest: still a uniform pick among the usable tracks, without holding the others in memory.
  while (!names.empty()) {
    const auto pick = static_cast<std::size_t>(Random::Shared().Range(0, static_cast<std::int32_t>(names.size())));
    if (auto clip = ResMgr::GetInstance().Load<audio::AudioClip>(kBkFolderPrefix + names[pick])) {
      PlayClipAsLoopingBk(std::move(clip), false);
      return;
    }
    names.erase(names.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  log::warning(std::string("MusicMgr: Resources/") + kBkFolder + " holds no usable clip.");
}

void MusicMgr::ChangeBKValue(float v) {
  bkValue = v;
  if (!bkMusic) return;
  if (_androidFocusSleepNative) {
    // The native player has the song: the app's player stays silent and the native one takes the volume.
    bkMusic->setVolume(0);
    NativeMedia::SetNativeBgmVolume(v);
    return;
  }
  bkMusic->setVolume(v);
}

void MusicMgr::PauseBKMusic() {
  if (bkMusic) bkMusic->pause();
  if (_androidFocusSleepNative) NativeMedia::PauseNativeBgm();
}

void MusicMgr::ReplayBKMusic() {
  if (bkMusic) bkMusic->play();  // from where it was paused
  if (_androidFocusSleepNative) NativeMedia::ResumeNativeBgm();
}

void MusicMgr::StopBKMusic() {
  _cachedFocusWavPath.reset();
  _androidFocusSleepNative = false;
  // The native service and its end alarm stop with the music, and nothing keeps the processor awake.
  NativeMedia::ForceStopAll();
  FocusAndroidAudioWakeLock::Release();
  if (!bkMusic) return;
  bkMusic->stop();
  bkMusic->setIgnoreListenerPause(false);
  bkMusic->setVolume(bkValue);
}

// ---------------------------------------------------------------------------------------------------------
// Focus music
// ---------------------------------------------------------------------------------------------------------

void MusicMgr::SaveGameBkSnapshotIfNeeded() {
  // Only the first focus song of a period replaces the village music: later songs leave the snapshot.
  if (_inFocusSession || !bkMusic || !bkMusic->clip()) return;
  _savedGameBkClip = bkMusic->clip();
  _savedGameBkTime = bkMusic->time();
}

void MusicMgr::PlayFocusMusic(const std::string& name) {
  SaveGameBkSnapshotIfNeeded();
  _inFocusSession = true;
  // Focus songs play through the global audio pause.
  PlayBkMusicFromFolder(name, kFocusFolderPrefix, kFocusNameHint, true);
}

void MusicMgr::PreCacheFocusWavForNativePlayback(const std::optional<std::string>& songNameOrNull) {
  _cachedFocusWavPath.reset();
  if (!songNameOrNull || songNameOrNull->empty()) return;
  std::optional<std::string> path;
  if (FocusBgmWavExport::TryExportResourcesClipToWav(kFocusFolderPrefix + *songNameOrNull, path))
    _cachedFocusWavPath = std::move(path);
}

void MusicMgr::PlayFocusMusicForFocusPanel(const std::string& name, bool allowScreenSleep) {
  if (_androidFocusSleepNative) HandoffNativeBgmToApp();
  PlayFocusMusic(name);
  // The new song's copy is written now, so it is ready when the screen goes dark.
  PreCacheFocusWavForNativePlayback(name);
  if (allowScreenSleep) NativeMedia::StartForFocusSleepMode(_cachedFocusWavPath);
}

void MusicMgr::EndFocusSessionAndResumeGameBgm() {
  _inFocusSession = false;
  StopBKMusic();
  std::shared_ptr<const audio::AudioClip> clip = std::exchange(_savedGameBkClip, nullptr);
  const float time = std::exchange(_savedGameBkTime, 0.0f);
  const float gameMusic = PlayerDataMgr::GetInstance().playerData.gameMusic;
  if (!(gameMusic > 0)) return;  // the village music is off and stays off

  if (clip) {
    PlayClipAsLoopingBk(clip, false);
    if (bkMusic && bkMusic->clip() == clip) {
      const double length = clip->length();
      const double last = length - 0.01;
      bkMusic->setTime(length <= 0 ? 0.0f : static_cast<float>(std::clamp<double>(time, 0.0, std::max(0.0, last))));
    }
  } else {
    PlayRandomBackgroundMusic();
  }
  ChangeBKValue(gameMusic);
}

// ---------------------------------------------------------------------------------------------------------
// The native player while the screen is dark
// ---------------------------------------------------------------------------------------------------------

void MusicMgr::OnFocusSleepAllowedTurnedOn(const std::optional<std::string>& songNameOrNull) {
  if (_androidFocusSleepNative) HandoffNativeBgmToApp();
  PreCacheFocusWavForNativePlayback(songNameOrNull);
  // The service starts now; the song is handed over when the screen goes dark.
  NativeMedia::StartForFocusSleepMode(std::nullopt);
}

void MusicMgr::OnFocusAppPausedForSleepMode(const std::optional<std::string>& songNameOrNull) {
  if (_androidFocusSleepNative) return;
  if (!_cachedFocusWavPath && songNameOrNull && !songNameOrNull->empty())
    PreCacheFocusWavForNativePlayback(songNameOrNull);
  if (!_cachedFocusWavPath) {
    log::warning(
        "[MusicMgr] No WAV copy of the focus song for playback with the screen off; the song stays with the app's "
        "player. Check the focus songs in Resources/Music/Focus.");
    return;
  }
  const std::string path = *_cachedFocusWavPath;
  std::int32_t seekMs = 0;
  if (bkMusic && bkMusic->clip()) {
    const double ms = std::floor(static_cast<double>(bkMusic->time()) * 1000.0);
    seekMs = ms > 0 ? static_cast<std::int32_t>(std::min(ms, 2147483647.0)) : 0;
  }
  NativeMedia::StartForFocusSleepMode(path);
  NativeMedia::SetNativeBgmVolume(bkValue);
  NativeMedia::PlayNativeBgmAtSeek(path, seekMs);
  // The app's player goes on unheard, so it can take the song back from where it is.
  if (bkMusic) bkMusic->setVolume(0);
  _androidFocusSleepNative = true;
}

void MusicMgr::OnFocusAppMovedToBackground() {
  if (_androidFocusSleepNative) {
    NativeMedia::ParkNativeBgm();
    _androidFocusSleepNative = false;
  }
  if (!bkMusic) return;
  bkMusic->pause();
  bkMusic->setVolume(bkValue);
}

void MusicMgr::OnFocusAppResumedFromScreenOff() {
  if (!_androidFocusSleepNative) return;
  NativeMedia::ParkNativeBgm();
  HandoffNativeBgmToApp();
}

void MusicMgr::HandoffNativeBgmToApp() {
  _androidFocusSleepNative = false;
  if (!bkMusic) return;
  bkMusic->setVolume(bkValue);
  if (!bkMusic->isPlaying() && bkMusic->clip()) bkMusic->play();
}

void MusicMgr::ExitAndroidFocusSleepNativeMode() { HandoffNativeBgmToApp(); }

void MusicMgr::StopAndroidFocusNativePlaybackOnly() {
  _cachedFocusWavPath.reset();
  _androidFocusSleepNative = false;
  NativeMedia::ForceStopAll();
  FocusAndroidAudioWakeLock::Release();
}

// ---------------------------------------------------------------------------------------------------------
// Effects
// ---------------------------------------------------------------------------------------------------------

void MusicMgr::PlaySound(const std::string& name, bool isLoop, std::function<void(audio::AudioSource*)> callBack) {
  if (!soundObj) {
    GameObject* holder = GameObject::create(kSoundObjectName);
    holder->dontDestroyOnLoad();
    soundObj = Ref<GameObject>(holder);
  }
  const std::string path = kSoundFolderPrefix + name;
  ResMgr::GetInstance().LoadAsync<audio::AudioClip>(
      path, [path, isLoop, callBack = std::move(callBack)](std::shared_ptr<audio::AudioClip> clip) {
        if (!instance) return;
        MusicMgr& self = *instance;
        if (!clip) {
          log::warning("MusicMgr: sound effect not found at Resources/" + path);
          return;
        }
        // The holder may have gone with a scene teardown while the clip loaded.
        if (!self.soundObj) {
          GameObject* holder = GameObject::create(kSoundObjectName);
          holder->dontDestroyOnLoad();
          self.soundObj = Ref<GameObject>(holder);
        }
        auto* source = self.soundObj->addComponent<audio::AudioSource>();
        source->setPlayOnAwake(false);
        source->setClip(std::move(clip));
        source->setLoop(isLoop);
        source->setVolume(self.soundValue);
        source->play();
        self.soundList.emplace_back(source);
        if (callBack) callBack(source);
      });
}

void MusicMgr::StopSound(audio::AudioSource* source) {
  if (!source) return;
  for (auto it = soundList.begin(); it != soundList.end(); ++it) {
    if (it->get() != source) continue;
    soundList.erase(it);
    source->stop();
    destroy(source);
    return;
  }
}

void MusicMgr::ChangeSoundValue(float value) {
  soundValue = value;
  for (const auto& source : soundList)
    if (source) source->setVolume(value);
}

void MusicMgr::Update() {
  // From the end, so that a removal does not skip the entry after it.
  for (std::size_t i = soundList.size(); i-- > 0;) {
    audio::AudioSource* source = soundList[i].get();
    if (source && source->isPlaying()) continue;
    if (source) destroy(source);
    soundList.erase(soundList.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace qm
