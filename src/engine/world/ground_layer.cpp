/*
 * Draws the ground either from a kept picture of the output's size or piece by piece, choosing
 * anew each frame. The choice rests on two stored keys: what the previous frame showed and what
 * the kept picture shows. A picture is made once two frames in a row have the same key, and
 * dropped as soon as a frame no longer matches it.
 */
#include "engine/world/ground_layer.h"

#include "engine/log.h"
#include "engine/render/canvas_transform.h"
#include "engine/render/offscreen.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace qm {

namespace {

const Rect kCanvasRect{0, 0, kCanvasReferenceSize.x, kCanvasReferenceSize.y};

std::unique_ptr<Renderer> offscreenLayer(PixelSize size) {
  std::string error;
  auto r = makeOffscreenRenderer(size.width, size.height, error);
  if (!r) log::warning("[World] no offscreen picture for the ground: " + error);
  return r;
}

}  // namespace

GroundLayer::GroundLayer() : factory_(offscreenLayer) {}
GroundLayer::~GroundLayer() = default;

void GroundLayer::draw(Renderer& out, std::span<const WorldDrawItem> ground, Color background) {
  const CanvasTransform& canvas = out.canvas();
  WorldPictureKey key;
  key.pieces.reserve(ground.size());
  for (const auto& item : ground) key.pieces.push_back(pictureKeyPiece(item, canvas.scale(), canvas.offset()));
  key.background = static_cast<uint32_t>(toByte(background.r)) << 16 |
                   static_cast<uint32_t>(toByte(background.g)) << 8 | static_cast<uint32_t>(toByte(background.b));
  const PixelSize size = out.outputSize();
  key.effect = static_cast<uint64_t>(size.width) << 32 | static_cast<uint64_t>(size.height);

  // For a ground that stays the same, the first frame draws directly, the second makes the picture
  // and shows it, and the third only copies it.
  const bool keptFits = kept_ && key == keptKey_;
  const bool steady = key == lastKey_;
  lastKey_ = key;
  // The key may be moved away here, which is why the check below uses lastKey_. If render fails,
  // keptKey_ is unchanged, the check fails too and the frame is drawn directly.
  if (!keptFits && steady && render(out, ground, background)) keptKey_ = std::move(key);
  if (kept_ && keptKey_ == lastKey_) {
    SpriteDrawOptions options;
    options.source = canvas.viewport();
    out.drawSprite(*kept_, kCanvasRect, options);
    return;
  }
  // The kept picture shows another ground, so the output lets go of it before it is released.
  if (kept_) {
    out.forgetSprite(*kept_);
    kept_.reset();
  }
  out.fillRect(kCanvasRect, background);
  for (const auto& item : ground) drawWorldItem(out, item);
}

bool GroundLayer::render(Renderer& out, std::span<const WorldDrawItem> ground, Color background) {
  const PixelSize size = out.outputSize();
  if (size.width <= 0 || size.height <= 0) return false;
  if (!layer_ || layerSize_ != size) {
    layer_ = factory_ ? factory_(size) : nullptr;
    layerSize_ = size;
  }
  if (!layer_) return false;
  layer_->beginFrame(background.withAlpha(1));
  for (const auto& item : ground) drawWorldItem(*layer_, item);
  layer_->endFrame();
  RgbaImage image{size.width, size.height, layer_->readPixels()};
  // Checked before the old picture is replaced, so an incomplete read never becomes the kept one.
  if (image.pixels.size() != static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4) return false;
  if (kept_) out.forgetSprite(*kept_);
  kept_ = std::make_shared<Sprite>(std::move(image));
  ++renders_;
  return true;
}

}  // namespace qm
