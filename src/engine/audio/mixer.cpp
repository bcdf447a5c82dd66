/*
 * Mixes the voices into stereo float output and keeps their playback state. Game code changes
 * voices by id under mutex_, while a backend moves them through mix() or advance(). Changes that
 * can start or stop movement go through change(), which tells the observer when the mixer turns
 * active or idle. An unknown id is harmless: setters do nothing and getters return a default.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qm::audio {

namespace {
constexpr float kMaxPitch = 3;
}

Mixer::Mixer() {
  // Room for the music player and a crowd of effects, so creating a voice rarely reallocates while the
  // device thread waits on the lock.
  voices_.reserve(64);
}

bool Mixer::active() const {
  std::lock_guard lock(mutex_);
  return anyMoving();
}

bool Mixer::anyMoving() const {
  return std::any_of(voices_.begin(), voices_.end(), [this](const Voice& v) { return moving(v); });
}

// Needs mutex_ held. True only when the state flips: starting a second voice while one is moving
// returns false, so the observer is not called again.
bool Mixer::updateActive() {
  const bool now = anyMoving();
  if (now == active_) return false;
  active_ = now;
  return true;
}

// Runs one edit under mutex_ and then reports a flip between active and idle. Early returns inside
// `apply` leave only the edit, so the activity check still runs.
template <class Apply>
void Mixer::change(Apply&& apply) {
  {
    std::lock_guard lock(mutex_);
    apply();
    if (!updateActive()) return;
  }
  // mutex_ is released by now and must be: the observer takes the device's lock and then asks
  // active(), while a pull holds the device's lock and waits for mutex_. Holding both here could
  // deadlock.
  std::lock_guard lock(observerMutex_);
  if (observer_) observer_->activityChanged();
}

// Notifications run under the same lock, so clearing the observer waits for a call in progress,
// and none reaches the old observer once this returns.
void Mixer::setActivityObserver(ActivityObserver* observer) {
  std::lock_guard lock(observerMutex_);
  observer_ = observer;
}

Mixer::Voice* Mixer::find(VoiceId id) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  return it == voices_.end() ? nullptr : &*it;
}

const Mixer::Voice* Mixer::find(VoiceId id) const { return const_cast<Mixer*>(this)->find(id); }

VoiceId Mixer::createVoice() {
  std::lock_guard lock(mutex_);
  Voice v;
  v.id = nextId_++;
  // Steps over kNoVoice when the counter reaches it, so no voice is handed that id.
  if (nextId_ == kNoVoice) ++nextId_;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void Mixer::destroyVoice(VoiceId id) {
  std::shared_ptr<const AudioClip> released;  // freed after unlocking, off the device's critical path
  change([&] {
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    released = std::move(it->clip);
    // Fills the gap with the last voice instead of shifting the rest, which changes the order in
    // voices_. Pointers from find() therefore must not be kept past the lock; ids stay valid. The
    // test avoids moving the last voice onto itself.
    if (it != voices_.end() - 1) *it = std::move(voices_.back());
    voices_.pop_back();
  });
}

bool Mixer::hasVoice(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return find(id) != nullptr;
}

std::size_t Mixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void Mixer::setClip(VoiceId id, std::shared_ptr<const AudioClip> clip) {
  change([&] {
    if (Voice* v = find(id)) {
      std::swap(v->clip, clip);  // the old clip leaves with the parameter, after the lock is released
      v->state = State::Stopped;
      v->position = 0;
    }
  });
}

std::shared_ptr<const AudioClip> Mixer::clip(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(id);
  return v ? v->clip : nullptr;
}

void Mixer::setLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(id)) v->loop = loop;
}

bool Mixer::loop(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(id);
  return v && v->loop;
}

void Mixer::setVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(id)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::volume(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(id);
  return v ? v->volume : 0.0f;
}

void Mixer::setMute(VoiceId id, bool mute) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(id)) v->mute = mute;
}

bool Mixer::mute(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(id);
  return v && v->mute;
}

// Does not go through change(), since moving() ignores pitch: a voice at pitch 0 stands still but
// still counts as active.
void Mixer::setPitch(VoiceId id, float pitch) {
  std::lock_guard lock(mutex_);
  if (Voice* v = find(id)) v->pitch = std::clamp(pitch, 0.0f, kMaxPitch);
}

float Mixer::pitch(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(id);
  return v ? v->pitch : 1.0f;
}

void Mixer::setIgnoreListenerPause(VoiceId id, bool ignore) {
  change([&] {
    if (Voice* v = find(id)) v->ignoreListenerPause = ignore;
  });
}

bool Mixer::ignoreListenerPause(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(id);
  return v && v->ignoreListenerPause;
}

void Mixer::play(VoiceId id) {
  change([&] {
    Voice* v = find(id);
    if (v && v->clip) v->state = State::Playing;
  });
}

void Mixer::playFrom(VoiceId id, double seconds) {
  change([&] {
    Voice* v = find(id);
    if (!v || !v->clip) return;
    clampPosition(*v, seconds * v->clip->frequency());
    v->state = State::Playing;
  });
}

void Mixer::pause(VoiceId id) {
  change([&] {
    Voice* v = find(id);
    if (v && v->state == State::Playing) v->state = State::Paused;
  });
}

// Acts on a paused voice only, so a stopped one is not started by it.
void Mixer::unpause(VoiceId id) {
  change([&] {
    Voice* v = find(id);
    if (v && v->state == State::Paused) v->state = State::Playing;
  });
}

void Mixer::stop(VoiceId id) {
  change([&] {
    if (Voice* v = find(id)) {
      v->state = State::Stopped;
      v->position = 0;
    }
  });
}

bool Mixer::isPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(id);
  return v && v->state == State::Playing;
}

bool Mixer::isPaused(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(id);
  return v && v->state == State::Paused;
}

double Mixer::positionFrames(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(id);
  return v ? v->position : 0.0;
}

void Mixer::setPositionFrames(VoiceId id, double frames) {
  std::lock_guard lock(mutex_);
  Voice* v = find(id);
  if (v && v->clip) clampPosition(*v, frames);
}

double Mixer::time(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(id);
  return v && v->clip ? v->position / v->clip->frequency() : 0.0;
}

void Mixer::setTime(VoiceId id, double seconds) {
  std::lock_guard lock(mutex_);
  Voice* v = find(id);
  if (v && v->clip) clampPosition(*v, seconds * v->clip->frequency());
}

// The caller makes sure there is a clip. The end itself is allowed: a voice played from there
// stops at the next mix, or wraps to the start if it loops. NaN and infinity become 0.
void Mixer::clampPosition(Voice& v, double frames) {
  const double end = static_cast<double>(v.clip->frames());
  v.position = std::isfinite(frames) ? std::clamp(frames, 0.0, end) : 0.0;
}

void Mixer::setListenerPaused(bool paused) {
  change([&] { listenerPaused_ = paused; });
}

bool Mixer::listenerPaused() const {
  std::lock_guard lock(mutex_);
  return listenerPaused_;
}

void Mixer::setListenerVolume(float volume) {
  std::lock_guard lock(mutex_);
  listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::listenerVolume() const {
  std::lock_guard lock(mutex_);
  return listenerVolume_;
}

bool Mixer::moving(const Voice& v) const {
  return v.state == State::Playing && v.clip && (!listenerPaused_ || v.ignoreListenerPause);
}

// Moves a playing voice on by some frames of its clip: wraps a loop, stops and rewinds at the end otherwise.
void Mixer::move(Voice& v, double frames) {
  const double end = static_cast<double>(v.clip->frames());
  v.position += frames;
  if (v.position < end) return;
  if (v.loop && end > 0) {
    // Keeps the overshoot so loops stay in time: 105 in a clip of 100 frames goes on at 5, and 250
    // at 50.
    v.position = std::fmod(v.position, end);
  } else {
    v.state = State::Stopped;
    v.position = 0;
  }
}

void Mixer::mixVoice(Voice& v, std::span<float> out, int outputRate) const {
  const AudioClip& clip = *v.clip;
  if (clip.frames() == 0) {
    // A clip without frames is at its end already, so this stops the voice even when it loops.
    move(v, 0);
    return;
  }
  const std::size_t frames = out.size() / kOutputChannels;
  // Clip frames per output frame: a 24000 Hz clip at pitch 1 into 48000 Hz steps by 0.5, and at
  // pitch 2 by 1.
  const double step = clip.frequency() * static_cast<double>(v.pitch) / outputRate;
  const float gain = v.mute ? 0.0f : v.volume * listenerVolume_;
  // An unheard voice skips the sample work but advances as far as a heard one, so it is in the
  // right place when unmuted.
  if (gain == 0.0f || step == 0.0) {
    move(v, step * static_cast<double>(frames));
    return;
  }

  const std::size_t count = clip.frames();
  const double end = static_cast<double>(count);
  const std::size_t channels = static_cast<std::size_t>(clip.channels());
  const float* data = clip.samples().data();
  float* o = out.data();
  for (std::size_t f = 0; f < frames; ++f) {
    // Checked before each read because a step may pass the end, and a position can also start out
    // there. It keeps i0 inside the clip.
    if (v.position >= end) {
      if (!v.loop) break;
      v.position = std::fmod(v.position, end);
    }
    const auto i0 = static_cast<std::size_t>(v.position);
    // Linear interpolation: position 2.25 takes frame 2 plus a quarter of the way to frame 3.
    const auto frac = static_cast<float>(v.position - static_cast<double>(i0));
    // Past the last frame a loop blends into its start; a one-shot holds its last value.
    const std::size_t i1 = i0 + 1 < count ? i0 + 1 : (v.loop ? 0 : i0);
    const float* a = data + i0 * channels;
    const float* b = data + i1 * channels;
    const float left = a[0] + (b[0] - a[0]) * frac;
    // A mono clip feeds both sides; from clips with more than two channels only the first two are
    // heard.
    const float right = channels == 1 ? left : a[1] + (b[1] - a[1]) * frac;
    o[2 * f] += gain * left;
    o[2 * f + 1] += gain * right;
    v.position += step;
  }
  move(v, 0);  // settles the end: wrap or stop
}

// Overwrites `out` and returns whether anything still moves. With a rate of 0 or less the output
// is silence and the voices stand still.
bool Mixer::mix(std::span<float> out, int outputRate) {
  std::fill(out.begin(), out.end(), 0.0f);
  std::lock_guard lock(mutex_);
  if (outputRate > 0) {
    for (Voice& v : voices_)
      if (moving(v)) mixVoice(v, out, outputRate);
    // Limits the finished sum, not each voice: 0.8 and 0.7 add up to 1.5 and come out as 1.
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
  }
  // The observer is not called from here; the caller learns of the last voice's end from the
  // return value.
  updateActive();
  return active_;
}

void Mixer::advance(double seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!(seconds > 0)) return;
  change([&] {
    for (Voice& v : voices_)
      if (moving(v)) move(v, seconds * v.clip->frequency() * static_cast<double>(v.pitch));
  });
}

}  // namespace qm::audio
