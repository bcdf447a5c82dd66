#pragma once
// Our own software mixer: voices that play clips, a listener pause and volume, and stereo float output.
// Game code sets and reads voice state on the main thread; a sound device pulls mixed frames on its own
// thread. One mutex guards everything; the pulling side never allocates or frees while holding it. An
// observer (the sound device) hears when the mix falls silent or sounds again, so it can rest meanwhile.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace qm::audio {

using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

class Mixer {
 public:
  static constexpr int kOutputChannels = 2;

  class ActivityObserver {
   public:
    virtual ~ActivityObserver() = default;
    // A change made through this mixer's setters has made active() flip. Called on the changing thread
    // with no lock of the mixer held; a voice that ends while mixing is told by mix()'s result instead.
    virtual void activityChanged() = 0;
  };

  Mixer();

  // One observer at a time, or none. Returns once a call to the one before has finished, so the observer
  // that was replaced may go; never call it from within activityChanged().
  void setActivityObserver(ActivityObserver* observer);

  // Voices live until destroyed; an unknown id reads as a silent, stopped voice and ignores changes.
  VoiceId createVoice();
  void destroyVoice(VoiceId id);
  bool hasVoice(VoiceId id) const;
  std::size_t voiceCount() const;

  // A new clip stops the voice and rewinds it.
  void setClip(VoiceId id, std::shared_ptr<const AudioClip> clip);
  std::shared_ptr<const AudioClip> clip(VoiceId id) const;
  void setLoop(VoiceId id, bool loop);
  bool loop(VoiceId id) const;
  void setVolume(VoiceId id, float volume);  // clamped to 0..1
  float volume(VoiceId id) const;
  // A muted voice goes on moving, unheard.
  void setMute(VoiceId id, bool mute);
  bool mute(VoiceId id) const;
  // Playback speed, which also shifts the pitch; clamped to 0..3, 0 holds the voice still.
  void setPitch(VoiceId id, float pitch);
  float pitch(VoiceId id) const;
  // The voice goes on while the listener is paused.
  void setIgnoreListenerPause(VoiceId id, bool ignore);
  bool ignoreListenerPause(VoiceId id) const;

  // Starts from the current position: the start after stop, the end of the clip or a new clip; where it
  // was after pause.
  void play(VoiceId id);
  void playFrom(VoiceId id, double seconds);
  void pause(VoiceId id);
  // Goes on only when the voice was paused.
  void unpause(VoiceId id);
  // Stops and rewinds.
  void stop(VoiceId id);
  // Playing and not paused; the listener's pause does not change it.
  bool isPlaying(VoiceId id) const;
  bool isPaused(VoiceId id) const;

  // Position in frames of the clip, and the same read as seconds. Setting clamps to the clip.
  double positionFrames(VoiceId id) const;
  void setPositionFrames(VoiceId id, double frames);
  double time(VoiceId id) const;
  void setTime(VoiceId id, double seconds);

  // The listener: its pause holds every voice that does not ignore it; its volume scales everything.
  void setListenerPaused(bool paused);
  bool listenerPaused() const;
  void setListenerVolume(float volume);  // clamped to 0..1
  float listenerVolume() const;

  // Some voice moves: it plays, has a clip, and is not held by the listener's pause. A muted voice moves.
  bool active() const;

  // Overwrites out (interleaved stereo, out.size() / 2 frames) with the mix at outputRate and moves the
  // voices by that much time. Converts each clip's rate linearly and plays mono on both sides. Returns
  // active() after the mix: false once the last moving voice has ended.
  bool mix(std::span<float> out, int outputRate);
  // Moves the voices by that much time without producing sound, as mixing it would.
  void advance(double seconds);

 private:
  enum class State { Stopped, Playing, Paused };
  struct Voice {
    VoiceId id = kNoVoice;
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1;
    bool mute = false;
    float pitch = 1;
    bool ignoreListenerPause = false;
    State state = State::Stopped;
    double position = 0;  // in frames of the clip; fractional while rates differ
  };

  // Runs `apply` under the lock, then tells the observer when it made active() flip.
  template <class Apply>
  void change(Apply&& apply);
  // With the lock held: brings `active_` up to date; true when it flipped.
  bool updateActive();
  bool anyMoving() const;

  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;
  bool moving(const Voice& v) const;
  static void move(Voice& v, double frames);
  void mixVoice(Voice& v, std::span<float> out, int outputRate) const;
  static void clampPosition(Voice& v, double frames);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  bool listenerPaused_ = false;
  float listenerVolume_ = 1;
  bool active_ = false;  // as last told or returned

  // Held while the observer is called, so that replacing it waits the call out. Taken before mutex_.
  std::mutex observerMutex_;
  ActivityObserver* observer_ = nullptr;
};

}  // namespace qm::audio
