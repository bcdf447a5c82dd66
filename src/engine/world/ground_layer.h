#pragma once
// The ground of the world's picture kept as one picture: the flat pieces that lie under everything else
// (meadow, paths, fields) are drawn once into a picture of the output's size and copied from then on,
// as long as they would come out the same (the camera stands still). While they change from one frame to
// the next (the camera follows a walk) they are drawn directly, as a picture made for one frame only would
// cost more than it saves.
#include <functional>
#include <memory>
#include <span>

#include "engine/render/types.h"
#include "engine/world/world.h"

namespace qm {

class Renderer;
class Sprite;

class GroundLayer {
 public:
  using LayerFactory = std::function<std::unique_ptr<Renderer>(PixelSize size)>;
  GroundLayer();
  ~GroundLayer();
  void setLayerFactory(LayerFactory factory) { factory_ = std::move(factory); }

  // Fills the canvas with `background` (opaque) and draws `ground` over it.
  void draw(Renderer& out, std::span<const WorldDrawItem> ground, Color background);
  // How many times the kept picture was made.
  int renders() const { return renders_; }

 private:
  bool render(Renderer& out, std::span<const WorldDrawItem> ground, Color background);

  LayerFactory factory_;
  std::unique_ptr<Renderer> layer_;
  PixelSize layerSize_{};
  std::shared_ptr<Sprite> kept_;
  WorldPictureKey keptKey_;
  WorldPictureKey lastKey_;  // what the last frame drew
  int renders_ = 0;
};

}  // namespace qm
