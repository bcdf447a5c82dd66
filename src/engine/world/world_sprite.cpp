/*
 * Turns a picture's settings and its object's placement into a WorldDrawItem. onEnable registers
 * the sprite with the current World and onDisable takes it out again. drawItem works everything
 * out afresh from the transform and the camera on each call; the side the figure faces is what it
 * carries from one call to the next. load fills the same fields as the setters.
 */
#include "engine/world/world_sprite.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/sprite.h"
#include "engine/resources.h"
#include "engine/world/world.h"
#include "engine/world/world_json.h"
#include "engine/world/world_transform.h"

namespace qm {

namespace {
// Below this the facing runs up or down the screen and keeps the side it had, so a figure walking
// straight up does not flicker between its two mirror images.
constexpr float kFacingDeadZone = 0.05f;

uint64_t nextSerial() {
  // Counting starts at 1 because onEnable reads a serial of 0 as not yet given.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}
}  // namespace

bool WorldSprite::setSprite(const std::string& resourcePath) {
  auto s = resources().load<Sprite>(resourcePath);
  if (!s) log::warning("[WorldSprite] no sprite \"" + resourcePath + "\" for " + objectName());
  sprite_ = std::move(s);
  return sprite_ != nullptr;
}

// The default is chosen at each call, so setFlat also moves the pivot of a sprite that has none of
// its own.
Vec2 WorldSprite::pivot() const { return pivot_.value_or(flat_ ? Vec2{0.5f, 0.5f} : Vec2{0.5f, 1.f}); }

std::optional<WorldDrawItem> WorldSprite::drawItem(const CameraView& view) {
  if (!sprite_) return std::nullopt;
  const auto* own = gameObject().getComponent<WorldTransform>();
  // Without a transform of its own the sprite stands where its nearest placed ancestor does; with
  // none at all, at the origin in scale 1.
  const WorldTransform* placed = own ? own : WorldTransform::parentOf(gameObject());
  Vec3 at = placed ? placed->position() : Vec3{};
  float scale = placed ? placed->scale() : 1.f;
  Vec2 units = size_.value_or(Vec2{static_cast<float>(sprite_->width()) / sprite_->pixelsPerUnit(),
                                   static_cast<float>(sprite_->height()) / sprite_->pixelsPerUnit()});
  float w = units.x * scale * view.pixelsPerUnit;
  float h = units.y * scale * view.pixelsPerUnit * (flat_ ? view.sinPitch : 1.f);
  Vec2 p = pivot();
  Vec2 anchor = view.toScreen(at);
  if (flipByRotation_ && placed) {
    float across = placed->forward().dot(view.right);
    if (across > kFacingDeadZone) facingLeft_ = false;
    if (across < -kFacingDeadZone) facingLeft_ = true;
  }
  // The two flips cancel out: a figure facing left with flipX on is drawn unmirrored.
  bool mirrored = facingLeft_ != flipX_;
  // A mirrored picture turns about its pivot, so the feet stay where they stand.
  float px = mirrored ? 1.f - p.x : p.x;
  WorldDrawItem item;
  item.source = this;
  // A borrowed pointer: sprite_ owns the picture, so the item must not outlive it.
  item.sprite = sprite_.get();
  // With the anchor at (400, 300), a size of 100 by 200 and pivot (0.25, 1), the corner is (375,
  // 100); mirrored, px is 0.75 and the corner (325, 100).
  item.rect = {anchor.x - px * w, anchor.y - p.y * h, w, h};
  item.tint = color_;
  item.flipX = mirrored;
  item.flat = flat_;
  item.order = order_;
  item.depth = view.depth(at);
  item.serial = serial_;
  item.tilesX = tilesX_;
  item.tilesY = tilesY_;
  return item;
}

void WorldSprite::setTiles(int across, int down) {
  tilesX_ = std::max(1, across);
  tilesY_ = std::max(1, down);
}

void WorldSprite::onEnable() {
  // Given once and kept through disabling and enabling, so the sprite does not change its place
  // among flat ones of the same order.
  if (serial_ == 0) serial_ = nextSerial();
  World::current().add(this);
}

void WorldSprite::onDisable() { World::current().remove(this); }

PropertyList WorldSprite::declaredProperties() {
  return {prop::asset<Sprite>("sprite"), prop::vec2("size"),     prop::vec2("pivot"),
          prop::color("color"),          prop::boolean("flipX"), prop::boolean("flipByRotation"),
          prop::boolean("flat"),         prop::integer("order"),  prop::vec2("tiles")};
}

void WorldSprite::load(const nlohmann::json& props) {
  std::string path;
  worldjson::read(props, "sprite", path);
  if (!path.empty() && hasResources()) setSprite(path);
  Vec2 v;
  if (worldjson::read(props, "size", v)) size_ = v;
  if (worldjson::read(props, "pivot", v)) pivot_ = v;
  worldjson::read(props, "color", color_);
  worldjson::read(props, "flipX", flipX_);
  worldjson::read(props, "flipByRotation", flipByRotation_);
  worldjson::read(props, "flat", flat_);
  worldjson::read(props, "order", order_);
  // Rounded to whole repeats, 2.6 to 3; setTiles then raises anything below 1 to 1.
  if (worldjson::read(props, "tiles", v)) setTiles(static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)));
}

}  // namespace qm
