#pragma once
// The clips of one folder of the built-in resource store, for players that pick from whatever the folder
// holds (village music, the focus songs when the song table is missing).
#include <string>
#include <vector>

namespace qm {

// The clip names of `folder` ("Music/BK"): one per sound file name without extension, ordered by that
// name. Nothing is decoded, so a caller loads only the clips it plays. Empty when the folder is missing or
// there is no resource store.
std::vector<std::string> ClipNames(const std::string& folder);

}  // namespace qm
