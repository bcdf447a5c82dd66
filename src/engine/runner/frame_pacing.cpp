/*
 * Tests first, paused and idle in that order to pick the wait; a frame already late gets zero, not
 * less.
 */
#include "engine/runner/frame_pacing.h"

#include <algorithm>

namespace qm {

FrameWait nextFrameWait(const FramePace& pace) {
  if (pace.first) return {};
  if (pace.paused) return {std::max(0.0, kPausedWake - pace.sinceLast), true};
  const double paced = std::max(0.0, pace.interval - pace.sinceLast);
  if (!pace.scripted && pace.idle > paced) return {pace.idle, true};
  return {paced, false};
}

}  // namespace qm
