#pragma once
// The screen of an app that cannot start: the reason, in plain text on a canvas of its own.
#include <string>

namespace qm::app {

// Builds the screen in the running engine; false (nothing built) when the default font cannot be loaded.
bool showStartupProblem(const std::string& problem);

}  // namespace qm::app
