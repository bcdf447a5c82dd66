/*
 * Sorts a frame's draw items into those behind the target and the rest, then renders the ones
 * behind at reduced size, blurs their pixels and stretches the result over the canvas. drawBehind
 * compares a key made of the items, background and settings with the key of the sprite it holds.
 * Only on a difference does renderLayer draw into the offscreen renderer, read the pixels back and
 * wrap them in a new sprite. The offscreen renderer is reused from picture to picture until the
 * layer size changes.
 */
#include "engine/world/depth_of_field.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/canvas_transform.h"
#include "engine/render/offscreen.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/world/blur.h"
#include "engine/world/world_json.h"
#include "engine/world/world_sprite.h"
#include "engine/world/world_transform.h"

namespace qm {

namespace {

std::unique_ptr<Renderer> offscreenLayer(PixelSize size) {
  std::string error;
  auto r = makeOffscreenRenderer(size.width, size.height, error);
  if (!r) log::warning("[DepthOfField] no offscreen picture: " + error);
  return r;
}

bool partOf(const WorldDrawItem& item, const GameObject* target) {
  const GameObject& o = item.source->gameObject();
  return &o == target || o.isDescendantOf(target);
}

}  // namespace

DepthOfField::DepthOfField() : factory_(offscreenLayer) {}
DepthOfField::~DepthOfField() = default;

GameObject* DepthOfField::target() const {
  if (GameObject* t = target_.get()) return t;
  return reference("target");
}

void DepthOfField::split(const std::vector<WorldDrawItem>& items, const CameraView& view,
                         std::vector<WorldDrawItem>& behind, std::vector<WorldDrawItem>& front) const {
  // Without a target nothing is behind, so the focus of 0 is never compared. With the focus at 10,
  // an upright item at depth 10 stays in front and one at 10.5 goes behind. Both lists keep the
  // drawing order of `items`.
  const GameObject* t = target();
  const float focus = t ? view.depth(WorldTransform::positionOf(*t)) : 0.f;
  for (const auto& item : items) {
    bool isBehind = t && !partOf(item, t) && (item.flat || item.depth > focus);
    (isBehind ? behind : front).push_back(item);
  }
}

// The radius goes in by its exact bits, in bits 8 to 39, and the downscale starts at bit 40, so
// the two settings do not overlap each other.
uint64_t DepthOfField::stateKey() const {
  return std::hash<const void*>()(target()) ^ (static_cast<uint64_t>(downscale_) << 40) ^
         (static_cast<uint64_t>(std::bit_cast<uint32_t>(blurRadius_)) << 8);
}

PixelSize DepthOfField::layerSizeFor(PixelSize output) const {
  // A downscale below 1 counts as 1, which also avoids dividing by zero. The division rounds up:
  // 1921 pixels at downscale 4 give (1921 + 3) / 4 = 481, and a 1 pixel output still gets a 1
  // pixel layer.
  const int d = std::max(1, downscale_);
  return {(output.width + d - 1) / d, (output.height + d - 1) / d};
}

WorldPictureKey DepthOfField::layerKey(const std::vector<WorldDrawItem>& behind, PixelSize output,
                                       Color background) const {
  const PixelSize size = layerSizeFor(output);
  // Pieces are keyed at the small layer's scale, since that is the picture being compared, not the
  // full output.
  const CanvasTransform small(kCanvasReferenceSize, size);
  WorldPictureKey key;
  key.pieces.reserve(behind.size());
  for (const auto& item : behind) key.pieces.push_back(pictureKeyPiece(item, small.scale(), small.offset()));
  key.background = static_cast<uint32_t>(toByte(background.r)) << 16 |
                   static_cast<uint32_t>(toByte(background.g)) << 8 | static_cast<uint32_t>(toByte(background.b));
  key.effect = stateKey() ^ (static_cast<uint64_t>(size.width) << 32) ^ static_cast<uint64_t>(size.height);
  return key;
}

void DepthOfField::drawBehind(Renderer& out, const std::vector<WorldDrawItem>& behind, Color background) {
  const PixelSize size = layerSizeFor(out.outputSize());
  if (size.width <= 0 || size.height <= 0) return;
  WorldPictureKey key = layerKey(behind, out.outputSize(), background);
  if (!cached_ || key != cachedKey_) {
    if (!renderLayer(out, behind, background, size)) {
      for (const auto& item : behind) drawWorldItem(out, item);  // sharp rather than missing
      return;
    }
    // Stored only after a successful render, so the key keeps describing the sprite in cached_
    // when a render fails.
    cachedKey_ = std::move(key);
  }
  SpriteDrawOptions options;
  // The canvas need not fill the small picture, so only its viewport is stretched over the canvas.
  options.source = CanvasTransform(kCanvasReferenceSize, size).viewport();
  out.drawSprite(*cached_, Rect{0, 0, kCanvasReferenceSize.x, kCanvasReferenceSize.y}, options);
}

bool DepthOfField::renderLayer(Renderer& out, const std::vector<WorldDrawItem>& behind, Color background,
                               PixelSize size) {
  if (!layer_ || layerSize_ != size) {
    layer_ = factory_ ? factory_(size) : nullptr;
    layerSize_ = size;
  }
  if (!layer_) return false;
  layer_->beginFrame(background.a > 0 ? background.withAlpha(1) : Color::black());
  for (const auto& item : behind) drawWorldItem(*layer_, item);
  layer_->endFrame();
  RgbaImage image{size.width, size.height, layer_->readPixels()};
  // Four bytes per pixel are expected, so a 480 by 270 layer needs 518400. Any other size counts
  // as a failure and leaves the previous sprite in place.
  if (image.pixels.size() != static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4) return false;
  // A negative radius means no blur, and fractions round to the nearest whole pixel: 2.4 blurs by
  // 2, 2.5 by 3.
  boxBlur(image, static_cast<int>(std::lround(std::max(0.f, blurRadius_))));
  // Must come before the assignment below, while the old sprite is still held here.
  if (cached_) out.forgetSprite(*cached_);
  cached_ = std::make_shared<Sprite>(std::move(image));
  ++renders_;
  return true;
}

void DepthOfField::onDisable() {
  // The picture is made again when the effect comes back: the world will have changed meanwhile.
  cached_.reset();
  layer_.reset();
}

PropertyList DepthOfField::declaredProperties() {
  return {prop::object("target"), prop::integer("downscale"), prop::number("blurRadius")};
}

// The values are stored as read and limited where they are used. "target" is not read here;
// target() looks it up on demand.
void DepthOfField::load(const nlohmann::json& props) {
  worldjson::read(props, "downscale", downscale_);
  worldjson::read(props, "blurRadius", blurRadius_);
}

}  // namespace qm
