#pragma once
// The one place where points cross between the world and the navigation library: both put x and z on the
// ground and y up, and both turn 0 degrees towards +z and 90 towards +x, so a point or a facing crosses
// unchanged.
#include "engine/nav/vec3.h"
#include "engine/world/vec3.h"

namespace qm {

inline nav::Vec3 toNav(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromNav(nav::Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace qm
