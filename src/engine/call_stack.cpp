/*
 * Captures at most 64 frames and joins their symbol texts with newlines.
 */
#include "engine/call_stack.h"

#include <execinfo.h>

#include <algorithm>
#include <cstdlib>

namespace qm {

std::string callStack(int skip) {
  constexpr int kMaxFrames = 64;
  void* frames[kMaxFrames];
  const int count = ::backtrace(frames, kMaxFrames);
  char** names = ::backtrace_symbols(frames, count);
  if (!names) return "(no call stack)";
  std::string text;
  // Frame 0 is this function itself; a negative skip counts as 0.
  for (int i = 1 + std::max(0, skip); i < count; ++i) {
    if (!text.empty()) text += '\n';
    text += names[i];
  }
  // One block holds all the strings.
  std::free(names);
  return text;
}

}  // namespace qm
