/*
 * Draws a sprite, or a plain or rounded rect without one, into the box the caller gives. The
 * setters skip equal values and otherwise go through lookChanged, so a redraw is asked for when
 * the look really differs. At draw time the box is first shrunk to the sprite's aspect, then cut
 * by the fill amount, and the resulting rect and source area go to the renderer together.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/resources.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_json.h"

namespace qm {

void Image::setSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  lookChanged();
}

bool Image::setSprite(const std::string& resourcePath) {
  std::shared_ptr<Sprite> s = hasResources() ? resources().load<Sprite>(resourcePath) : nullptr;
  if (!s) log::warning("[UI] no sprite \"" + resourcePath + "\" for " + (gameObject().name()));
  setSprite(std::move(s));
  return sprite_ != nullptr;
}

void Image::setSliced(bool on) {
  if (on == sliced_) return;
  sliced_ = on;
  lookChanged();
}
void Image::setRadius(float r) {
  if (r == radius_) return;
  radius_ = r;
  lookChanged();
}
void Image::setPreserveAspect(bool on) {
  if (on == preserveAspect_) return;
  preserveAspect_ = on;
  lookChanged();
}
void Image::setFillAmount(float amount) {
  amount = std::clamp(amount, 0.f, 1.f);
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  lookChanged();
}
void Image::setFillMethod(ImageFill m) {
  if (m == fillMethod_) return;
  fillMethod_ = m;
  lookChanged();
}

Vec2 Image::nativeSize() const {
  if (!sprite_) return {};
  float k = Sprite::kDefaultPixelsPerUnit / sprite_->pixelsPerUnit();
  return {static_cast<float>(sprite_->width()) * k, static_cast<float>(sprite_->height()) * k};
}

void Image::setNativeSize() {
  if (auto* rt = gameObject().getComponent<RectTransform>(); rt && sprite_) rt->setSize(nativeSize());
}

void Image::draw(Renderer& renderer, const Rect& box, float alpha) {
  Color c = drawColor(alpha);
  if (c.a <= 0 || box.empty() || fillAmount_ <= 0) return;
  Rect dst = box;
  // Takes the largest rect of the sprite's shape that fits, centred: a square sprite in a 200 x
  // 100 box gets w = min(200, 100) = 100 and h = 100, and moves right by 50. The size checks keep
  // both divisions from meeting zero.
  if (preserveAspect_ && sprite_ && sprite_->width() > 0 && sprite_->height() > 0) {
    float aspect = static_cast<float>(sprite_->width()) / static_cast<float>(sprite_->height());
    float w = std::min(dst.w, dst.h * aspect);
    float h = w / aspect;
    dst = {dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
  }
  std::optional<Rect> source;
  if (fillAmount_ < 1) {
    float sw = sprite_ ? static_cast<float>(sprite_->width()) : 0.f;
    float sh = sprite_ ? static_cast<float>(sprite_->height()) : 0.f;
    if (fillMethod_ == ImageFill::Horizontal) {
      dst.w *= fillAmount_;
      source = Rect{0, 0, sw * fillAmount_, sh};
    } else {
      // Filling from the bottom moves the top edge down: amount 0.25 of a box 80 high cuts 60 and
      // leaves the lowest 20. The source takes the lowest quarter of the sprite to match, so the
      // picture is cut and not squeezed.
      float cut = dst.h * (1 - fillAmount_);
      dst.y += cut;
      dst.h -= cut;
      source = Rect{0, sh * (1 - fillAmount_), sw, sh * fillAmount_};
    }
  }
  if (!sprite_) {
    if (radius_ > 0) renderer.drawRoundedRect(dst, radius_, c);
    else renderer.fillRect(dst, c);
    return;
  }
  SpriteDrawOptions options;
  options.tint = c;
  options.sliced = sliced_ && !source;  // a partly filled frame draws plainly
  options.source = source;
  if (auto* rt = gameObject().getComponent<RectTransform>()) options.rotation = rt->localRotation();
  renderer.drawSprite(*sprite_, dst, options);
}

PropertyList Image::declaredProperties() {
  return Graphic::declaredProperties() +
         PropertyList{prop::asset<Sprite>("sprite"), prop::boolean("sliced"), prop::number("radius"),
                      prop::boolean("preserveAspect"), prop::number("fillAmount"),
                      prop::oneOf("fillMethod", {"horizontal", "vertical"})};
}

void Image::load(const nlohmann::json& props) {
  Graphic::load(props);
  std::string path;
  uijson::read(props, "sprite", path);
  if (!path.empty()) setSprite(path);
  uijson::read(props, "sliced", sliced_);
  uijson::read(props, "radius", radius_);
  uijson::read(props, "preserveAspect", preserveAspect_);
  uijson::read(props, "fillAmount", fillAmount_);
  // Reading straight into the field passes by setFillAmount, so its clamp to 0..1 is repeated
  // here.
  fillAmount_ = std::clamp(fillAmount_, 0.f, 1.f);
  std::string method;
  uijson::read(props, "fillMethod", method);
  if (method == "vertical") fillMethod_ = ImageFill::Vertical;
  else if (method == "horizontal") fillMethod_ = ImageFill::Horizontal;
}

}  // namespace qm
