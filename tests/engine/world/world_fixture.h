#pragma once
// A fresh engine with helpers that stand things in the world: objects at a position, a camera, plain
// coloured sprites, and a renderer that only notes what it is asked to draw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/world/world.h"
#include "engine/world/world_camera.h"
#include "engine/world/world_sprite.h"
#include "engine/world/world_transform.h"
#include "support/engine_fixture.h"

namespace qm::test {

// Notes every sprite drawn, in order; reads back a picture of one colour.
class RecordingRenderer : public Renderer {
 public:
  struct Draw {
    const Sprite* sprite;
    Rect dst;
    SpriteDrawOptions options;
  };
  explicit RecordingRenderer(PixelSize size = {540, 960}) : size_(size), canvas_(kCanvasReferenceSize, size) {}

  void beginFrame(Color) override {
    draws.clear();
    ++frames;
  }
  void endFrame() override {}
  void fillRect(const Rect&, Color) override { ++fills; }
  void drawRoundedRect(const Rect&, float, Color) override {}
  void strokeRoundedRect(const Rect&, float, float, Color) override {}
  void drawSprite(const Sprite& sprite, const Rect& dst, const SpriteDrawOptions& options) override {
    draws.push_back({&sprite, dst, options});
  }
  void drawTextSpans(const Font&, float, std::span<const TextSpan>, const Rect&, Color, const TextOptions&) override {}
  void pushClip(const Rect&) override {}
  void popClip() override {}
  const CanvasTransform& canvas() const override { return canvas_; }
  PixelSize outputSize() const override { return size_; }
  std::vector<std::uint8_t> readPixels() override {
    return std::vector<std::uint8_t>(static_cast<size_t>(size_.width) * static_cast<size_t>(size_.height) * 4, 128);
  }
  bool savePng(const std::string&) override { return false; }
  void forgetSprite(const Sprite&) override { ++forgotten; }

  std::vector<Draw> draws;
  int frames = 0;
  int fills = 0;
  int forgotten = 0;

 private:
  PixelSize size_;
  CanvasTransform canvas_;
};

class WorldTest : public EngineTest {
 protected:
  // An object standing at `at` (in its parent's space), turned `yaw` degrees.
  static GameObject* thing(const std::string& name, Vec3 at, GameObject* parent = nullptr, float yaw = 0) {
    GameObject* o = GameObject::create(name, parent);
    auto* t = o->addComponent<WorldTransform>();
    t->setLocalPosition(at);
    t->setLocalYaw(yaw);
    return o;
  }
  static WorldCamera* camera(Vec3 at, float pitch = 50, float fieldOfView = 30, float yaw = 0) {
    auto* c = thing("Camera", at, nullptr, yaw)->addComponent<WorldCamera>();
    c->setPitch(pitch);
    c->setFieldOfView(fieldOfView);
    return c;
  }
  static std::shared_ptr<Sprite> solid(int width, int height, Color color = Color::white()) {
    RgbaImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i)
      for (int c : {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)})
        image.pixels.push_back(static_cast<std::uint8_t>(c));
    return std::make_shared<Sprite>(std::move(image));
  }
  // An upright sprite of `size` world units standing at `at`.
  static WorldSprite* figure(const std::string& name, Vec3 at, Vec2 size = {1, 2},
                             std::shared_ptr<Sprite> picture = solid(4, 8)) {
    auto* s = thing(name, at)->addComponent<WorldSprite>();
    s->setSprite(std::move(picture));
    s->setSize(size);
    return s;
  }
  static WorldTransform& transformOf(GameObject* o) { return *o->getComponent<WorldTransform>(); }
  static WorldTransform& transformOf(Component* c) { return transformOf(&c->gameObject()); }

  // Draws the world as the window would and takes the redraw request the frame left.
  void drawNow(Renderer& r) {
    r.beginFrame();
    drawWorld(r);
    r.endFrame();
    engine->takeRedraw();
  }
  // Runs one frame and says whether it asked for a new picture.
  bool frameAsksRedraw() {
    engine->takeRedraw();
    frames(1);
    return engine->takeRedraw();
  }
};

}  // namespace qm::test

namespace qm {
inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
void PrintTo(const Rect& r, std::ostream* os);
}  // namespace qm
