#pragma once
// The scene until the app's own screens exist: one canvas object with a title, drawn through the engine's
// renderer in all three of the app's fonts.
namespace qm {
class Renderer;
}

namespace qm::app {

void buildPlaceholderScene();
void drawPlaceholderScene(Renderer& renderer);

}  // namespace qm::app
