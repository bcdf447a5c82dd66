#pragma once
// A scene component that plays one clip through the engine's mixer: the game's music players and effects.
// Sound is not positioned: every source plays the same on both sides.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/component.h"

namespace qm::audio {

class AudioSource : public qm::Component {
 public:
  AudioSource();
  ~AudioSource() override;

  // A new clip stops the source and rewinds it.
  void setClip(std::shared_ptr<const AudioClip> clip);
  std::shared_ptr<const AudioClip> clip() const;
  void setLoop(bool loop);
  bool loop() const;
  void setVolume(float volume);  // 0..1
  float volume() const;
  // Muted, the source goes on playing unheard.
  void setMute(bool mute);
  bool mute() const;
  void setPitch(float pitch);  // 0..3, also the playback speed
  float pitch() const;
  // Plays through the listener's global pause.
  void setIgnoreListenerPause(bool ignore);
  bool ignoreListenerPause() const;
  // Starts the clip each time the component is enabled.
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }
  bool playOnAwake() const { return playOnAwake_; }

  // Position in seconds; settable whether playing or not, clamped to the clip.
  float time() const;
  void setTime(float seconds);
  bool isPlaying() const;

  // Plays from the current position: the start after stop() or the clip's end, where it was after pause().
  void play();
  void playFrom(float seconds);
  void pause();
  void unPause();
  // Stops and rewinds.
  void stop();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  // "clip" (a resource path), "loop", "volume", "mute", "pitch", "playOnAwake", "ignoreListenerPause".
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  std::shared_ptr<Mixer> mixer_;  // shared so a source destroyed after the audio system still finds it
  VoiceId voice_;
  bool playOnAwake_ = true;
};

}  // namespace qm::audio
