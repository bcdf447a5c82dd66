#pragma once
// Components that draw on top of their object's subtree (a text box's caret over its text).
namespace qm {

class Renderer;

class OverlayDrawer {
 public:
  virtual ~OverlayDrawer() = default;
  // Called after the object's children, with the alpha of the canvas groups above.
  virtual void drawOverlay(Renderer& renderer, float alpha) = 0;
};

}  // namespace qm
