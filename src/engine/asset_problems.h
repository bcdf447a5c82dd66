#pragma once
// Mistakes found in the app's data files (templates, the scene, the palette, panels missing a control):
// each is logged as a warning with its file and place, and kept until taken, so a check over every
// shipped file can fail on them. Safe from any thread: templates may be decoded on a loader thread.
#include <string>
#include <vector>

namespace qm {

// Logs "<tag> <text>" as a warning and keeps `text`.
void reportAssetProblem(const std::string& tag, const std::string& text);
// Everything reported since the last take, in order.
std::vector<std::string> takeAssetProblems();

}  // namespace qm
