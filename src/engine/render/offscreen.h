#pragma once
// A renderer that draws into memory, for headless runs (screenshots) and tests.
#include <memory>
#include <string>

#include "engine/render/sdl_renderer.h"

namespace qm {

// Null, with the reason in `error`, when SDL cannot make the surface or its renderer.
std::unique_ptr<SdlRenderer> makeOffscreenRenderer(int width, int height, std::string& error);

}  // namespace qm
