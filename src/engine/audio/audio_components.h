#pragma once
// Makes the audio components known to templates: "AudioSource" and "AudioListener". Calling it again
// changes nothing.
namespace qm::audio {

void registerAudioComponents();

}  // namespace qm::audio
