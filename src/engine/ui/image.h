#pragma once
// A picture, or a plain (rounded) rect when it has no sprite.
//   {"type":"Image", "sprite":"UI/Sprites/panel", "color":"#FFF8EE", "sliced":true, "radius":24,
//    "raycastTarget":true, "preserveAspect":false, "fillAmount":1, "fillMethod":"horizontal"}
// "sliced" stretches only the middle of a sprite with a border (rounded panels); "radius" rounds the corners
// of the plain rect drawn without a sprite. fillAmount (0..1) draws only that part of the box, from the left
// ("horizontal") or from the bottom ("vertical"), for progress bars.
#include <memory>
#include <string>

#include "engine/ui/graphic.h"

namespace qm {

class Sprite;

enum class ImageFill { Horizontal, Vertical };

class Image : public Graphic {
 public:
  Image() : Graphic(true) {}

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> sprite);
  // Loads from the resource store; false (sprite cleared, with a warning) when it is missing.
  bool setSprite(const std::string& resourcePath);

  bool sliced() const { return sliced_; }
  void setSliced(bool on);
  float radius() const { return radius_; }
  void setRadius(float r);
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool on);
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);
  ImageFill fillMethod() const { return fillMethod_; }
  void setFillMethod(ImageFill m);

  // The sprite's size in canvas pixels (0,0 without one).
  Vec2 nativeSize() const;
  // Sets the box's size to nativeSize().
  void setNativeSize();

  void draw(Renderer& renderer, const Rect& box, float alpha) override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  std::shared_ptr<Sprite> sprite_;
  bool sliced_ = false;
  float radius_ = 0;
  bool preserveAspect_ = false;
  float fillAmount_ = 1;
  ImageFill fillMethod_ = ImageFill::Horizontal;
};

}  // namespace qm
