/*
 * Gives a scene component one voice in the shared mixer, created with the component and destroyed
 * with it. Playback calls and settings pass straight to that voice by its id, so the mixer holds
 * the state and only playOnAwake_ lives here. Enabling may start the voice, while disabling or
 * destroying the component stops and rewinds it.
 */
#include "engine/audio/audio_source.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace qm::audio {

// Relies on mixer_ being declared before voice_, since the voice is created through it.
AudioSource::AudioSource() : mixer_(audioSystem().sharedMixer()), voice_(mixer_->createVoice()) {}

AudioSource::~AudioSource() { mixer_->destroyVoice(voice_); }

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) { mixer_->setClip(voice_, std::move(clip)); }
std::shared_ptr<const AudioClip> AudioSource::clip() const { return mixer_->clip(voice_); }
void AudioSource::setLoop(bool loop) { mixer_->setLoop(voice_, loop); }
bool AudioSource::loop() const { return mixer_->loop(voice_); }
void AudioSource::setVolume(float volume) { mixer_->setVolume(voice_, volume); }
float AudioSource::volume() const { return mixer_->volume(voice_); }
void AudioSource::setMute(bool mute) { mixer_->setMute(voice_, mute); }
bool AudioSource::mute() const { return mixer_->mute(voice_); }
void AudioSource::setPitch(float pitch) { mixer_->setPitch(voice_, pitch); }
float AudioSource::pitch() const { return mixer_->pitch(voice_); }
void AudioSource::setIgnoreListenerPause(bool ignore) { mixer_->setIgnoreListenerPause(voice_, ignore); }
bool AudioSource::ignoreListenerPause() const { return mixer_->ignoreListenerPause(voice_); }

float AudioSource::time() const { return static_cast<float>(mixer_->time(voice_)); }
void AudioSource::setTime(float seconds) { mixer_->setTime(voice_, seconds); }
bool AudioSource::isPlaying() const { return mixer_->isPlaying(voice_); }

void AudioSource::play() { mixer_->play(voice_); }
void AudioSource::playFrom(float seconds) { mixer_->playFrom(voice_, seconds); }
void AudioSource::pause() { mixer_->pause(voice_); }
void AudioSource::unPause() { mixer_->unpause(voice_); }
void AudioSource::stop() { mixer_->stop(voice_); }

void AudioSource::onEnable() {
  // Because onDisable() rewinds, re-enabling starts the clip from its beginning rather than where
  // it left off.
  if (playOnAwake_ && clip()) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

PropertyList AudioSource::declaredProperties() {
  return {prop::boolean("loop"),        prop::number("volume"),
          prop::boolean("mute"),        prop::number("pitch"),
          prop::boolean("playOnAwake"), prop::boolean("ignoreListenerPause"),
          prop::asset<AudioClip>("clip")};
}

// A property that is absent or of the wrong JSON type is skipped and keeps its current value, so a
// partial set of properties is fine.
void AudioSource::load(const nlohmann::json& props) {
  if (auto it = props.find("loop"); it != props.end() && it->is_boolean()) setLoop(it->get<bool>());
  if (auto it = props.find("volume"); it != props.end() && it->is_number()) setVolume(it->get<float>());
  if (auto it = props.find("mute"); it != props.end() && it->is_boolean()) setMute(it->get<bool>());
  if (auto it = props.find("pitch"); it != props.end() && it->is_number()) setPitch(it->get<float>());
  if (auto it = props.find("playOnAwake"); it != props.end() && it->is_boolean()) playOnAwake_ = it->get<bool>();
  if (auto it = props.find("ignoreListenerPause"); it != props.end() && it->is_boolean())
    setIgnoreListenerPause(it->get<bool>());
  if (auto it = props.find("clip"); it != props.end() && it->is_string()) {
    const auto path = it->get<std::string>();
    auto loaded = qm::resources().load<AudioClip>(path);
    if (!loaded) qm::log::warning("[AudioSource] clip not found: " + path);
    // This runs after a failed load too: the null clip replaces the previous one, and play() then
    // does nothing until another clip is set.
    setClip(std::move(loaded));
  }
}

}  // namespace qm::audio
