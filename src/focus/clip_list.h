#pragma once
// Clips named in a template by resource path ("Music/Sound/Coin"), loaded when the component reads its
// properties. The template loader has checked that every path names a sound file.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace qm {

using ClipList = std::vector<std::shared_ptr<const audio::AudioClip>>;

// None for a file that cannot be decoded (the decoder logs why).
std::shared_ptr<const audio::AudioClip> LoadClip(const std::string& path);
// The clips of an array of paths, in order; one that cannot be decoded is left out, so a draw from the
// list always gives a clip.
ClipList LoadClips(const nlohmann::json& paths);
// A uniformly random clip of the list, drawn from the app's random source; none for an empty list.
std::shared_ptr<const audio::AudioClip> RandomClip(const ClipList& clips);

}  // namespace qm
