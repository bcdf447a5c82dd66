#pragma once
// How long the window runner waits before its next frame. After a frame that did work the next one follows
// at the frame pace; after one that did not, the runner waits for input, or until the first timed work falls
// due, so that an idle screen costs next to nothing.
namespace qm {

// How long a paused runner sleeps at most between looks at its script and limits.
constexpr double kPausedWake = 0.25;
// The longest idle wait: whatever polls without asking for frames still sees one now and then.
constexpr double kIdleWakeLimit = 1.0;

struct FramePace {
  bool first = false;       // no frame has run yet
  bool paused = false;      // the app is away
  bool scripted = false;    // a script drives the frames: they keep the pace, so its waits take their time
  double sinceLast = 0;     // real seconds since the last frame began
  double interval = 1.0 / 60;
  double idle = 0;          // how long the next frame may wait for input (Engine::idleSeconds)
};

struct FrameWait {
  double seconds = 0;       // before the next frame; 0 is at once
  bool untilInput = false;  // input, or a wake from another thread, ends the wait early
};

// The first frame runs at once; a paused app waits for the window system; otherwise the longer of the rest
// of the frame interval and the idle time, the latter ended early by input.
FrameWait nextFrameWait(const FramePace& pace);

}  // namespace qm
