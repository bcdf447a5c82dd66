#pragma once
// Taps and drags for scripts, fed through the same pointer input as the window's mouse and spread over frames
// as a finger makes them: the UI sees the press, the moves and the release, and what polls the pointer each
// frame (the farmer's tap to walk) sees it held for a frame.
#include <string>

#include "engine/render/types.h"

namespace qm {

class ScriptHost;

// Whether a point lies on the 1080x1920 canvas, where a finger can touch.
bool onCanvas(Vec2 point);

// Pressed in one frame, released in the next.
void tapAt(ScriptHost& host, Vec2 point);
// Pressed at `from` for a frame, moved each frame along the line so that it reaches `to` after `seconds` of
// the script's clock, held there for a frame and released.
void dragAlong(ScriptHost& host, Vec2 from, Vec2 to, double seconds);

// Where the world camera shows the active object `name` (its own WorldTransform's position); false with the
// error when there is no camera, no such world object, or it stands off screen.
bool whereCameraShows(const std::string& name, Vec2& point, std::string& error);

}  // namespace qm
