// One frame of a village-sized world: a ground, fields, houses, trees and nine walking figures with their
// clips, seen by the oblique camera at the window's 540x960. The update (the figures move, their clips run,
// the world works out whether the picture changed) and the draw through the real renderer are measured
// apart; so is the depth of field's blurred picture, made anew and kept.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/image_file.h"
#include "engine/render/offscreen.h"
#include "engine/render/render_assets.h"
#include "engine/render/sprite.h"
#include "engine/resources.h"
#include "engine/world/animator.h"
#include "engine/world/animator_controller.h"
#include "engine/world/depth_of_field.h"
#include "engine/world/world.h"
#include "engine/world/world_camera.h"
#include "engine/world/world_sprite.h"
#include "engine/world/world_transform.h"

namespace {

using namespace qm;
namespace fs = std::filesystem;

// The figures' centres fill rows of three, so nine make three rows; a larger count adds rows
// farther along z.
constexpr int kFigures = 9;

// A picture with some variety, so that blending and scaling do real work.
RgbaImage picture(int w, int h, int seed, bool opaque) {
  // Four bytes a pixel, rows from the top without padding. Widening to size_t before multiplying
  // keeps the arithmetic out of int.
  RgbaImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &image.pixels[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>((x * 7 + seed * 40) & 255);
      p[1] = static_cast<uint8_t>((y * 5 + seed * 20) & 255);
      p[2] = static_cast<uint8_t>(((x ^ y) + seed) & 255);
      // Scaling the y distance by w / h turns the circle test into an ellipse that fits the
      // picture. At 96x160, row 0 of the middle column gives 80 * 96 / 160 = 48, which is not
      // below 48 and stays clear; row 1 gives 47.4 and is opaque.
      bool inside = opaque || std::hypot(x - w / 2.0, (y - h / 2.0) * w / h) < w / 2.0;
      p[3] = inside ? 255 : 0;
    }
  return image;
}

// Walks round a circle of its own.
struct Walker : Component {
  float radius = 2, speed = 1.2f, angle = 0;
  Vec3 centre;
  void update() override {
    // Speed runs along the circle, so dividing by the radius gives radians: 1.2 / 2 = 0.6 a
    // second, or 0.01 in a frame of 1/60 s, and about 628 frames to a round.
    angle += speed / radius * static_cast<float>(Time::deltaTime());
    // Not checked for null: a Walker needs a WorldTransform on its own object, which place() adds.
    auto* t = gameObject().getComponent<WorldTransform>();
    Vec3 next = centre + Vec3{std::cos(angle) * radius, 0, std::sin(angle) * radius};
    // Turn before moving: once the figure stands at next, no direction to it is left to face.
    t->lookAt(next);
    t->setLocalPosition(next);
  }
};

// Installs its clock and resources for the whole process and clears them when destroyed, so only
// one may live at a time.
class Village {
 public:
  Village() : dir_(fs::temp_directory_path() / ("qm-bench-world-" + std::to_string(::getpid()))) {
    log::clearSinks();
    fs::remove_all(dir_);
    // The four names must match the prefix and count in the controller below, and the store reads
    // from this same folder. Each seed shifts the red channel by 40, so the frames differ.
    for (int i = 0; i < 4; ++i) {
      fs::create_directories(dir_ / "Figures");
      (void)writePngFile(dir_ / ("Figures/walk_" + std::to_string(i) + ".png"), picture(96, 160, i, false));
    }
    clock_ = std::make_shared<VirtualClock>();
    setClock(clock_);
    engine_ = std::make_unique<Engine>();
    auto store = std::make_shared<Resources>(dir_);
    registerRenderAssets(*store);
    registerWorldAssets(*store);
    setResources(store);
    // All figures share this one controller. At 10 fps and 60 steps a second a picture lasts 6
    // steps, and the cycle of four takes 24.
    auto walk = parseAnimatorController(R"({"parameters": {"speed": 0}, "start": "walk",
        "states": {"walk": {"frames": {"prefix": "Figures/walk_", "count": 4}, "fps": 10}}})",
                                        "Figures/walker", store.get());

    GameObject* cam = place("Camera", {0, 12, -14});
    camera_ = cam->addComponent<WorldCamera>();
    camera_->setPitch(45);
    camera_->setFieldOfView(40);
    camera_->setBackground(Color::rgba8(120, 170, 90));
    // Ground and fields lie in the same plane, y = 0, so the order numbers -10 and -5 are what
    // rank them; everything upright has 0.
    sprite("Ground", {0, 0, 0}, {40, 40}, picture(512, 512, 1, true), true, -10);
    // Integer division picks the row: field 4 lands at x = 0, z = 6.
    for (int i = 0; i < 6; ++i)
      sprite("Field" + std::to_string(i), {-8.f + (i % 3) * 8, 0, -2.f + (i / 3) * 8}, {5, 4},
             picture(256, 200, 10 + i, true), true, -5);
    for (int i = 0; i < 6; ++i)
      sprite("House" + std::to_string(i), {-10.f + i * 4, 0, 12}, {3, 3}, picture(240, 240, 20 + i, false), false, 0);
    for (int i = 0; i < 10; ++i)
      sprite("Tree" + std::to_string(i), {-12.f + i * 2.7f, 0, (i % 2) ? -6.f : 6.f}, {1.5f, 2.2f},
             picture(128, 180, 30 + i, false), false, 0);
    // All start at the origin; the step at the end of the constructor puts them on their circles.
    // Starting angles of i radians keep them from walking in unison.
    for (int i = 0; i < kFigures; ++i) {
      WorldSprite* s = sprite("Figure" + std::to_string(i), {0, 0, 0}, {1, 1.7f}, picture(96, 160, 0, false), false, 0);
      s->setFlipByRotation(true);
      auto* w = s->gameObject().addComponent<Walker>();
      w->centre = {-6.f + (i % 3) * 6, 0, -3.f + (i / 3) * 5};
      w->angle = static_cast<float>(i);
      s->gameObject().addComponent<Animator>()->setController(walk);
      if (i == 0) figure_ = &s->gameObject();
    }
    std::string error;
    renderer_ = makeOffscreenRenderer(540, 960, error);
    step();
  }
  // The engine goes while the clock and resources are still installed, and the folder goes last.
  ~Village() {
    renderer_.reset();
    engine_.reset();
    setResources(nullptr);
    setClock(nullptr);
    fs::remove_all(dir_);
  }

  void step() {
    clock_->advance(1.0 / 60.0);
    engine_->step();
  }
  bool draw() {
    if (!renderer_) return false;
    renderer_->beginFrame(Color::black());
    drawWorld(*renderer_);
    renderer_->endFrame();
    return true;
  }
  // Adds another component at each call, so call it once per Village. The camera's object keeps
  // the result, which is valid only while the Village lives.
  DepthOfField* focusOnFirstFigure() {
    auto* dof = camera_->gameObject().addComponent<DepthOfField>();
    dof->setTarget(figure_);
    return dof;
  }
  GameObject* figure() const { return figure_; }

 private:
  static GameObject* place(const std::string& name, Vec3 at) {
    GameObject* o = GameObject::create(name);
    o->addComponent<WorldTransform>()->setLocalPosition(at);
    return o;
  }
  static WorldSprite* sprite(const std::string& name, Vec3 at, Vec2 size, RgbaImage image, bool flat, int order) {
    auto* s = place(name, at)->addComponent<WorldSprite>();
    s->setSprite(std::make_shared<Sprite>(std::move(image)));
    s->setSize(size);
    s->setFlat(flat);
    s->setOrder(order);
    return s;
  }

  fs::path dir_;
  std::shared_ptr<VirtualClock> clock_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SdlRenderer> renderer_;
  WorldCamera* camera_ = nullptr;
  GameObject* figure_ = nullptr;
};

void BM_WorldUpdateNineWalking(benchmark::State& state) {
  Village v;
  for (auto _ : state) v.step();
}

void BM_WorldDraw540x960(benchmark::State& state) {
  Village v;
  // This trial draw also keeps the work of a first draw out of the timing.
  if (!v.draw()) return state.SkipWithError("no offscreen renderer");
  for (auto _ : state) {
    state.PauseTiming();
    v.step();  // the figures stand elsewhere each time, as when every frame is drawn
    state.ResumeTiming();
    v.draw();
  }
}

// The blurred picture made anew at every draw: something behind moved each time.
void BM_WorldDrawDepthOfFieldRemade(benchmark::State& state) {
  Village v;
  DepthOfField* dof = v.focusOnFirstFigure();
  for (auto _ : state) {
    state.PauseTiming();
    v.step();
    state.ResumeTiming();
    v.draw();
  }
  // A raw total, not divided by the rounds: compare it with the iteration count.
  state.counters["remade"] = dof->layerRenders();
}

// Only the target moves: the blurred picture is kept.
void BM_WorldDrawDepthOfFieldKept(benchmark::State& state) {
  Village v;
  DepthOfField* dof = v.focusOnFirstFigure();
  // Makes the blurred picture before timing starts. No step follows, so the timed draws all show
  // the same scene, and the counter includes this draw.
  v.draw();
  for (auto _ : state) v.draw();
  state.counters["remade"] = dof->layerRenders();
}

}  // namespace

BENCHMARK(BM_WorldUpdateNineWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldDraw540x960)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldDrawDepthOfFieldRemade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldDrawDepthOfFieldKept)->Unit(benchmark::kMillisecond);
