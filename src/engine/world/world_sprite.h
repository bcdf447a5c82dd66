#pragma once
// A picture standing in the world (a figure, a tree, a house) or lying on the ground (the ground, a field,
// a shadow), placed by its object's WorldTransform.
//   {"type": "WorldSprite", "sprite": "Village/Figures/Farmer/idle_0", "size": [1, 1.5], "pivot": [0.5, 1],
//    "color": "#FFFFFF", "flipX": false, "flipByRotation": true, "flat": false, "order": 0, "tiles": [1, 1]}
// An upright sprite faces the camera: its height runs up the screen, undistorted, so art drawn for the
// view looks as drawn. A flat one ("flat": true) lies on the ground, square to the camera: its height runs
// along z and shows foreshortened. "size" is in world units (width, height), scaled with the transform;
// without it the sprite's own pixels count, at its pixelsPerUnit (100 pixels a unit by default). "pivot"
// is the point of the picture that stands on the object's position, as fractions from its top-left
// corner: the feet by default, the middle for flat sprites.
// Art faces right: with "flipByRotation" the picture mirrors while the object's facing points to the left
// of the screen (looking straight up or down the screen keeps the side it had). "flipX" mirrors it besides.
// "tiles" repeats the picture across and down its size (a seamless ground texture over a whole field), as
// one piece of the world.
// Drawing order: by "order", then flat before upright; flat sprites of one order in the order they came
// (a field after the ground it lies on), upright ones farther first.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "engine/component.h"
#include "engine/render/types.h"
#include "engine/world/vec3.h"

namespace qm {

class Sprite;
struct CameraView;
struct WorldDrawItem;

class WorldSprite : public Component {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  // From the resource store; false (sprite cleared, with a warning) when it is missing.
  bool setSprite(const std::string& resourcePath);

  // Size in world units; none: from the sprite's pixels.
  std::optional<Vec2> size() const { return size_; }
  void setSize(std::optional<Vec2> s) { size_ = s; }
  Vec2 pivot() const;
  void setPivot(Vec2 p) { pivot_ = p; }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  bool flipX() const { return flipX_; }
  void setFlipX(bool on) { flipX_ = on; }
  bool flipByRotation() const { return flipByRotation_; }
  void setFlipByRotation(bool on) { flipByRotation_ = on; }
  bool flat() const { return flat_; }
  void setFlat(bool on) { flat_ = on; }
  int order() const { return order_; }
  void setOrder(int o) { order_ = o; }
  // How often the picture repeats across and down; at least 1 each.
  Vec2 tiles() const { return {static_cast<float>(tilesX_), static_cast<float>(tilesY_)}; }
  void setTiles(int across, int down);

  // How it would be drawn through `view`; none without a sprite.
  std::optional<WorldDrawItem> drawItem(const CameraView& view);
  // Whether the picture faces left now (mirrored from the art), as the last drawItem found.
  bool facingLeft() const { return facingLeft_; }

  void onEnable() override;
  void onDisable() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  std::shared_ptr<Sprite> sprite_;
  std::optional<Vec2> size_;
  std::optional<Vec2> pivot_;
  Color color_ = Color::white();
  bool flipX_ = false;
  bool flipByRotation_ = false;
  bool flat_ = false;
  bool facingLeft_ = false;
  int order_ = 0;
  int tilesX_ = 1, tilesY_ = 1;
  uint64_t serial_ = 0;
};

}  // namespace qm
