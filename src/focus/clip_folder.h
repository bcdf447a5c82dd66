#pragma once
// Every clip of one folder of the built-in resource store, for players that pick from whatever the folder
// holds (village music, the focus songs when the song table is missing).
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace qm {

// The clips of `folder` ("Music/BK"), one per file name without extension, ordered by that name. A file
// that cannot be decoded gives a null entry, so callers see it and skip it. Empty when the folder is
// missing or there is no resource store.
std::vector<std::shared_ptr<audio::AudioClip>> LoadAllClips(const std::string& folder);

}  // namespace qm
