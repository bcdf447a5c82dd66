#pragma once
#include "app/options.h"

namespace qm::app {

// Sets up folders, logging, the resource store, sound and the desktop platform, then runs the chosen
// runner. Returns the process exit code.
int run(const Options& options);

}  // namespace qm::app
