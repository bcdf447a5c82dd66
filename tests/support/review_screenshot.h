#pragma once
// Pictures of the UI kept for review: the UI drawn offscreen at the reference size over the village's
// meadow green (or over the world, when a camera shows one), saved as <build>/screenshots/<file>.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/offscreen.h"
#include "engine/ui/ui_system.h"
#include "engine/world/world.h"

namespace qm::test {

inline void drawUiForReview(const std::string& file) {
  std::string error;
  auto renderer = makeOffscreenRenderer(1080, 1920, error);
  ASSERT_TRUE(renderer) << error;
  renderer->beginFrame(Color::rgba8(150, 190, 120));
  drawWorld(*renderer);
  drawUi(*renderer);
  renderer->endFrame();
  const auto folder = std::filesystem::path(QUILLMERE_BUILD_DIR) / "screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(renderer->savePng((folder / file).string()));
}

}  // namespace qm::test
