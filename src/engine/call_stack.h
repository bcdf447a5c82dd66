#pragma once
// The calling thread's stack as text, one frame a line as the C library names them, for diagnostics that
// want to show where they were called from. Not cheap: for debug lines only.
#include <string>

namespace qm {

// Frames above this call, the innermost first; `skip` leaves out that many more of the innermost.
std::string callStack(int skip = 0);

}  // namespace qm
