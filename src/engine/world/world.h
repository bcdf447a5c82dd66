#pragma once
// The world of one engine: the registries of its cameras, colliders, bodies and sprites (each joins while
// it is active and enabled), the trigger contacts of the fixed steps, and its picture: the world is drawn
// under the UI, farther things first, and a new picture is asked for only when the one it would draw
// differs from the one it drew last (a figure moved by a whole output pixel, a clip showed its next frame,
// the camera moved, something appeared or went).
//
// Split by job: world.cpp (registries, hooks), triggers.cpp (zones and bodies), world_draw.cpp (the
// picture).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/canvas_transform.h"
#include "engine/render/types.h"
#include "engine/world/world_camera.h"

namespace qm {

class Collider;
class Engine;
class GroundLayer;
class PhysicsBody;
class Renderer;
class Sprite;
class WorldSprite;

// One sprite as the world would draw it this frame.
struct WorldDrawItem {
  WorldSprite* source = nullptr;
  const Sprite* sprite = nullptr;
  Rect rect;  // canvas pixels
  Color tint;
  bool flipX = false;
  bool flat = false;
  int order = 0;
  float depth = 0;  // along the view; larger is farther
  uint64_t serial = 0;
  int tilesX = 1, tilesY = 1;  // the sprite repeated this often across and down the rect
};

// What one picture showed, at whole output pixels: two frames whose pictures are equal look the same.
struct WorldPictureKey {
  struct Piece {
    uint64_t sprite = 0;
    int x = 0, y = 0, w = 0, h = 0;
    uint32_t tint = 0;
    bool flipX = false;
    friend bool operator==(const Piece&, const Piece&) = default;
  };
  std::vector<Piece> pieces;
  uint32_t background = 0;
  uint64_t effect = 0;  // the depth of field's state, when it shapes the picture
  friend bool operator==(const WorldPictureKey&, const WorldPictureKey&) = default;
};

// One piece of a picture key: the item's rect at whole output pixels for a canvas placed at `scale` and
// `offset` on the output.
WorldPictureKey::Piece pictureKeyPiece(const WorldDrawItem& item, float scale, Vec2 offset);
// Draws one item (each of its tiles that lies on the canvas).
void drawWorldItem(Renderer& renderer, const WorldDrawItem& item);

class World {
 public:
  explicit World(Engine& engine);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world of the current engine, made on first use.
  static World& current();

  void add(WorldCamera* c) { cameras_.push_back(c); }
  void remove(WorldCamera* c);
  void add(Collider* c) { colliders_.push_back(c); }
  void remove(Collider* c);
  void add(PhysicsBody* b) { bodies_.push_back(b); }
  void remove(PhysicsBody* b);
  void add(WorldSprite* s) { sprites_.push_back(s); }
  void remove(WorldSprite* s);

  const std::vector<WorldCamera*>& cameras() const { return cameras_; }
  const std::vector<Collider*>& colliders() const { return colliders_; }
  const std::vector<PhysicsBody*>& bodies() const { return bodies_; }
  const std::vector<WorldSprite*>& sprites() const { return sprites_; }

  // The sprites the main camera would draw now, in drawing order (empty without a camera).
  std::vector<WorldDrawItem> drawItems();
  // Draws the world as the main camera sees it; nothing without a camera. Call after beginFrame, before
  // the UI. The flat ground under everything is copied from a kept picture while it stands still.
  void draw(Renderer& renderer);
  GroundLayer& groundLayer() { return *ground_; }
  // How often a figure moving in a still view is shown, in real seconds: 1 / the main camera's still
  // frame rate, or 0 when every frame shows it. Movers step at least this often and need no more.
  double stillPictureInterval() const;

  // Trigger zones: the bodies each holds now.
  bool inContact(const Collider& zone, const PhysicsBody& body) const;

 private:
  struct Contact {
    Collider* zone;
    PhysicsBody* body;
  };
  void fixedStep();
  void lateFrame();
  void endContacts(const Collider* zone, const PhysicsBody* body);
  void deliver(const Contact& c, bool entered);
  WorldPictureKey keyOf(const std::vector<WorldDrawItem>& items, const CanvasTransform& output) const;

  std::vector<WorldCamera*> cameras_;
  std::vector<Collider*> colliders_;
  std::vector<PhysicsBody*> bodies_;
  std::vector<WorldSprite*> sprites_;
  std::vector<Contact> contacts_;
  // The last picture drawn, and how the canvas lay on the output then.
  WorldPictureKey drawn_;
  CanvasTransform output_;
  std::optional<CameraView> drawnView_;
  double drawnAt_ = 0;  // real seconds since start
  std::unique_ptr<GroundLayer> ground_;
};

// Registers the world's component types for templates ("WorldTransform", "WorldCamera", "BoxCollider",
// "CircleCollider", "PolygonCollider", "PhysicsBody", "WorldSprite", "Animator", "DepthOfField",
// "NavigationSurface", "NavMeshAgent"). Safe to
// call more than once.
void registerWorldComponents();

// Draws the current engine's world, if it has one with a camera.
void drawWorld(Renderer& renderer);

}  // namespace qm
