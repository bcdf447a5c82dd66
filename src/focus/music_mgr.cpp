#include "focus/music_mgr.h"

#include <cstddef>
#include <utility>

#include "core/random.h"
#include "core/res_mgr.h"
#include "engine/log.h"
#include "focus/clip_folder.h"

namespace qm {

namespace {
const char* const kBkNameHint =
    "the name must equal a file name in Music/BK without its extension; paths on devices are case-sensitive";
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
    // The native player has the song: the app's player stays silent. The native volume is set through
    // the media-service bridge here once the screen-off hand-over exists.
    bkMusic->setVolume(0);
    return;
  }
  bkMusic->setVolume(v);
}

void MusicMgr::PauseBKMusic() {
  if (bkMusic) bkMusic->pause();
  // With the native player holding the song, its pause through the media-service bridge goes here.
}

void MusicMgr::ReplayBKMusic() {
  if (bkMusic) bkMusic->play();  // from where it was paused
  // With the native player holding the song, its resume through the media-service bridge goes here.
}

void MusicMgr::StopBKMusic() {
  _androidFocusSleepNative = false;
  // The media-service bridge's ForceStopAll (the native service and its end alarm) and the release of the
  // partial wake lock go here once those exist.
  if (!bkMusic) return;
  bkMusic->stop();
  bkMusic->setIgnoreListenerPause(false);
  bkMusic->setVolume(bkValue);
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
