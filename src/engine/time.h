#pragma once
// The frame clock: game time with a speed, unscaled and smoothed frame times, the fixed step.
#include <cstdint>

namespace qm {

struct TimeState {
  double timeScale = 1.0;          // 0 stops game time, 1 is normal
  double deltaTime = 0;            // game seconds of this frame (or of the fixed step inside fixedUpdate)
  double unscaledDeltaTime = 0;    // real seconds of this frame
  double smoothDeltaTime = 0;      // deltaTime smoothed over recent frames
  double time = 0;                 // game seconds since start
  double unscaledTime = 0;         // real seconds since start, as of this frame
  double fixedDeltaTime = 0.02;    // the physics step: 50 Hz
  double fixedTime = 0;            // game time of the last fixed step
  double maximumDeltaTime = 1.0 / 3.0;  // a long stall advances game time by this much at most
  int maximumFixedStepsPerFrame = 1000;  // a huge game speed drops fixed steps beyond this, or a frame never ends
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

// The current engine's frame clock (static style, as game code expects).
namespace Time {
const TimeState& state();
double deltaTime();
double unscaledDeltaTime();
double smoothDeltaTime();
double time();
double unscaledTime();
double fixedDeltaTime();
double timeScale();
void setTimeScale(double scale);
int64_t frameCount();
// Read live from the clock, not frozen at the frame start.
double realtimeSinceStartup();
}  // namespace Time

}  // namespace qm
