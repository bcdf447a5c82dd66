#pragma once
// A depth-of-field effect of a camera (a component on the camera's object): while it is enabled and has a
// target, everything behind the target (all flat sprites, and upright ones farther along the view that
// are not the target or part of it) is drawn into a smaller picture, blurred and scaled up under the rest.
// That picture is kept while it would come out the same: it is made again only when something behind
// moves by one of its pixels, changes its look, comes or goes, or the camera moves.
//   {"type": "DepthOfField", "target": "@/Farmer", "downscale": 4, "blurRadius": 2}
// "downscale" divides the output's size for the blurred picture; "blurRadius" is in its pixels.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/component.h"
#include "engine/render/types.h"
#include "engine/world/world.h"

namespace qm {

class Renderer;
class Sprite;

class DepthOfField : public Component {
 public:
  DepthOfField();
  ~DepthOfField() override;

  // What stays sharp: set here, else the template's "target".
  GameObject* target() const;
  void setTarget(GameObject* target) { target_ = Ref<GameObject>(target); }
  int downscale() const { return downscale_; }
  void setDownscale(int d) { downscale_ = d; }
  float blurRadius() const { return blurRadius_; }
  void setBlurRadius(float r) { blurRadius_ = r; }

  // Makes the renderer the blurred picture is drawn with (an offscreen one by default).
  using LayerFactory = std::function<std::unique_ptr<Renderer>(PixelSize size)>;
  void setLayerFactory(LayerFactory factory) { factory_ = std::move(factory); }

  // Divides items in drawing order into those behind the target and the rest.
  void split(const std::vector<WorldDrawItem>& items, const CameraView& view, std::vector<WorldDrawItem>& behind,
             std::vector<WorldDrawItem>& front) const;
  // Draws the blurred picture of `behind` over the whole canvas, made again only when it changed.
  void drawBehind(Renderer& out, const std::vector<WorldDrawItem>& behind, Color background);
  // What the blurred picture of `behind` shows, for an output of `output` pixels: equal keys, equal pictures.
  WorldPictureKey layerKey(const std::vector<WorldDrawItem>& behind, PixelSize output, Color background) const;
  // What of the effect's settings shapes the picture.
  uint64_t stateKey() const;
  // How many times the blurred picture was made.
  int layerRenders() const { return renders_; }

  void onDisable() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  PixelSize layerSizeFor(PixelSize output) const;
  bool renderLayer(Renderer& out, const std::vector<WorldDrawItem>& behind, Color background, PixelSize size);

  Ref<GameObject> target_;
  int downscale_ = 4;
  float blurRadius_ = 2;
  LayerFactory factory_;
  std::unique_ptr<Renderer> layer_;
  PixelSize layerSize_{};
  std::shared_ptr<Sprite> cached_;
  WorldPictureKey cachedKey_;
  int renders_ = 0;
};

}  // namespace qm
