/*
 * Makes an in-memory renderer by forwarding to SdlRenderer::createOffscreen.
 */
#include "engine/render/offscreen.h"

namespace qm {

std::unique_ptr<SdlRenderer> makeOffscreenRenderer(int width, int height, std::string& error) {
  return SdlRenderer::createOffscreen(width, height, error);
}

}  // namespace qm
