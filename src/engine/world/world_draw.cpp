// The world's picture: what the main camera sees, in drawing order, and whether it changed since drawn.
#include <algorithm>
#include <span>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/render/canvas_transform.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/world/depth_of_field.h"
#include "engine/world/ground_layer.h"
#include "engine/world/world.h"
#include "engine/world/world_sprite.h"

namespace qm {

namespace {

const Rect kCanvasRect{0, 0, kCanvasReferenceSize.x, kCanvasReferenceSize.y};

// Flat pieces lie on the ground in layers, in the order they came (the scene file's); standing ones are
// drawn farther first.
bool drawnBefore(const WorldDrawItem& a, const WorldDrawItem& b) {
  if (a.order != b.order) return a.order < b.order;
  if (a.flat != b.flat) return a.flat;
  if (!a.flat && a.depth != b.depth) return a.depth > b.depth;
  return a.serial < b.serial;
}

uint32_t packed(Color c) {
  return static_cast<uint32_t>(toByte(c.r)) << 24 | static_cast<uint32_t>(toByte(c.g)) << 16 |
         static_cast<uint32_t>(toByte(c.b)) << 8 | static_cast<uint32_t>(toByte(c.a));
}

DepthOfField* activeDepthOfField(const WorldCamera& camera) {
  auto* dof = camera.gameObject().getComponent<DepthOfField>();
  return dof && dof->isActiveAndEnabled() && dof->target() ? dof : nullptr;
}

}  // namespace

std::vector<WorldDrawItem> World::drawItems() {
  std::vector<WorldDrawItem> items;
  WorldCamera* camera = WorldCamera::main();
  if (!camera) return items;
  CameraView view = camera->view();
  items.reserve(sprites_.size());
  for (WorldSprite* s : sprites_) {
    auto item = s->drawItem(view);
    if (item && item->tint.a > 0 && !item->rect.intersect(kCanvasRect).empty()) items.push_back(*item);
  }
  std::sort(items.begin(), items.end(), drawnBefore);
  return items;
}

WorldPictureKey World::keyOf(const std::vector<WorldDrawItem>& items, const CanvasTransform& output) const {
  WorldPictureKey key;
  WorldCamera* camera = WorldCamera::main();
  DepthOfField* dof = camera ? activeDepthOfField(*camera) : nullptr;
  std::vector<WorldDrawItem> behind, front;
  if (dof) dof->split(items, camera->view(), behind, front);
  // Behind the depth of field only what shows in its blurred picture counts.
  const auto& sharp = dof ? front : items;
  key.pieces.reserve(items.size());
  for (const auto& item : sharp) key.pieces.push_back(pictureKeyPiece(item, output.scale(), output.offset()));
  if (camera) key.background = packed(camera->background());
  if (dof) {
    WorldPictureKey layer = dof->layerKey(behind, output.outputSize(), camera->background());
    key.pieces.insert(key.pieces.begin(), layer.pieces.begin(), layer.pieces.end());
    key.effect = layer.effect;
  }
  return key;
}

WorldPictureKey::Piece pictureKeyPiece(const WorldDrawItem& item, float scale, Vec2 offset) {
  // Whole output pixels, rounded as the renderer rounds edges.
  int x0 = static_cast<int>(std::lround(offset.x + item.rect.x * scale));
  int y0 = static_cast<int>(std::lround(offset.y + item.rect.y * scale));
  int x1 = static_cast<int>(std::lround(offset.x + item.rect.right() * scale));
  int y1 = static_cast<int>(std::lround(offset.y + item.rect.bottom() * scale));
  return {item.sprite->id(), x0, y0, x1 - x0, y1 - y0, packed(item.tint), item.flipX};
}

void drawWorldItem(Renderer& renderer, const WorldDrawItem& item) {
  SpriteDrawOptions options;
  options.tint = item.tint;
  options.flipX = item.flipX;
  if (item.tilesX == 1 && item.tilesY == 1) {
    renderer.drawSprite(*item.sprite, item.rect, options);
    return;
  }
  // Each tile's edges from the same sums as its neighbours', so they meet without a seam.
  auto edge = [](float start, float length, int count, int i) { return start + length * static_cast<float>(i) / count; };
  for (int j = 0; j < item.tilesY; ++j) {
    const float y0 = edge(item.rect.y, item.rect.h, item.tilesY, j), y1 = edge(item.rect.y, item.rect.h, item.tilesY, j + 1);
    if (y1 < 0 || y0 > kCanvasRect.h) continue;
    for (int i = 0; i < item.tilesX; ++i) {
      const float x0 = edge(item.rect.x, item.rect.w, item.tilesX, i), x1 = edge(item.rect.x, item.rect.w, item.tilesX, i + 1);
      if (x1 < 0 || x0 > kCanvasRect.w) continue;
      renderer.drawSprite(*item.sprite, {x0, y0, x1 - x0, y1 - y0}, options);
    }
  }
}

void World::lateFrame() {
  if (cameras_.empty() && drawn_.pieces.empty()) return;
  Engine& engine = Engine::require();
  // A picture that will be drawn anyway needs no comparing (and where none is ever taken, headless, the
  // comparing would run every frame for nothing).
  if (engine.redrawPending()) return;
  if (keyOf(drawItems(), output_) == drawn_) return;
  WorldCamera* camera = WorldCamera::main();
  const double interval = stillPictureInterval();
  const double due = drawnAt_ + interval - engine.realtimeSinceStartup();
  if (interval > 0 && drawnView_ && camera->view() == *drawnView_ && due > 0) {
    engine.requestFrameWithin(due);  // to look again when the next picture is due
    return;
  }
  engine.requestRedraw();
}

double World::stillPictureInterval() const {
  WorldCamera* camera = WorldCamera::main();
  const int still = camera ? camera->stillFrameRate() : 0;
  return still > 0 ? 1.0 / still : 0;
}

void World::draw(Renderer& renderer) {
  WorldCamera* camera = WorldCamera::main();
  output_ = renderer.canvas();
  std::vector<WorldDrawItem> items = drawItems();
  drawn_ = keyOf(items, output_);
  drawnAt_ = Engine::require().realtimeSinceStartup();
  drawnView_.reset();
  if (!camera) return;
  drawnView_ = camera->view();
  Color background = camera->background();
  DepthOfField* dof = activeDepthOfField(*camera);
  if (!dof && background.a >= 1) {
    // The flat pieces drawn before anything upright lie under all of it: the ground layer.
    const auto firstUpright = std::find_if(items.begin(), items.end(), [](const WorldDrawItem& i) { return !i.flat; });
    const auto flat = static_cast<size_t>(firstUpright - items.begin());
    ground_->draw(renderer, std::span<const WorldDrawItem>(items.data(), flat), background);
    for (auto it = firstUpright; it != items.end(); ++it) drawWorldItem(renderer, *it);
    return;
  }
  if (background.a > 0) renderer.fillRect(kCanvasRect, background);
  if (!dof) {
    for (const auto& item : items) drawWorldItem(renderer, item);
    return;
  }
  std::vector<WorldDrawItem> behind, front;
  dof->split(items, camera->view(), behind, front);
  dof->drawBehind(renderer, behind, background);
  for (const auto& item : front) drawWorldItem(renderer, item);
}

}  // namespace qm
