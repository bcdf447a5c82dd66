/*
 * Plays taps and drags by setting the pointer on Input and then letting the script host run a
 * frame, so that each press, move or release gets a frame of its own. Tap points named by an
 * object come from whereCameraShows, which reports why it has none.
 */
#include "engine/script/pointer_gestures.h"

#include <algorithm>
#include <cstdio>

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/render/canvas_transform.h"
#include "engine/script/script.h"
#include "engine/world/world_camera.h"
#include "engine/world/world_transform.h"

namespace qm {

namespace {

Vec2 between(Vec2 a, Vec2 b, double t) {
  const auto f = static_cast<float>(t);
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

std::string pointText(Vec2 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.x, p.y);
  return text;
}

}  // namespace

// The edges count as on the canvas; a NaN coordinate fails the comparisons.
bool onCanvas(Vec2 p) {
  return p.x >= 0 && p.y >= 0 && p.x <= kCanvasReferenceSize.x && p.y <= kCanvasReferenceSize.y;
}

void tapAt(ScriptHost& host, Vec2 point) {
  Input::get().pointerDown(point.x, point.y);
  host.frames(1);
  Input::get().pointerUp(point.x, point.y);
  host.frames(1);
}

void dragAlong(ScriptHost& host, Vec2 from, Vec2 to, double seconds) {
  Input& input = Input::get();
  // Read before the press, so the press frame counts towards the time: 0.05 s at 1/60 s a frame
  // gives moves to one third, two thirds and the end.
  const double start = host.clock().monotonicSeconds();
  input.pointerDown(from.x, from.y);
  host.frames(1);
  double before = start;
  for (;;) {
    const double now = host.clock().monotonicSeconds();
    // A clock that stood still over a frame would never reach the end: the finger goes there at once.
    const bool arrived = seconds <= 0 || now - start + 1e-9 >= seconds || now <= before;
    before = now;
    const Vec2 at = arrived ? to : between(from, to, (now - start) / seconds);
    input.pointerMove(at.x, at.y);
    host.frames(1);
    if (arrived) break;
  }
  input.pointerUp(to.x, to.y);
  host.frames(1);
}

bool whereCameraShows(const std::string& name, Vec2& point, std::string& error) {
  WorldCamera* camera = WorldCamera::main();
  if (!camera) return error = "tap at: no world camera is showing the world", false;
  GameObject* o = GameObject::find(name);
  if (!o) return error = "tap at: no active object named \"" + name + "\"", false;
  auto* place = o->getComponent<WorldTransform>();
  if (!place) return error = "tap at: \"" + name + "\" has no place in the world (no WorldTransform)", false;
  // Written even when the point turns out to be off the canvas, so callers must test the result
  // first.
  point = camera->worldToScreen(place->position());
  if (!onCanvas(point))
    return error = "tap at: \"" + name + "\" is off screen, at " + pointText(point) + " of the 1080x1920 canvas", false;
  return true;
}

}  // namespace qm
