#pragma once
#include "app/options.h"

namespace qm::app {

// Exit code of a start on a data folder that another running app holds.
constexpr int kExitAlreadyRunning = 4;

// Sets up folders, logging, the resource store, sound and the desktop platform, then runs the chosen
// runner. Returns the process exit code.
int run(const Options& options);

}  // namespace qm::app
