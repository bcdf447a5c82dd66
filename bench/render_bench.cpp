/*
 * Times drawing one offscreen frame holding a grid of sprites, a grid of text labels, both, or
 * just the clear. The four benches share one runner, which sets up the renderer, the assets and a
 * font, and skips the bench if the renderer or the font is not there. It draws one untimed frame
 * first, then times repeats of that same frame.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/offscreen.h"
#include "engine/render/render_assets.h"
#include "engine/render/sprite.h"
#include "engine/resources.h"

namespace {

constexpr int kLabels = 200;
constexpr int kSprites = 200;

std::shared_ptr<qm::Sprite> makeFrameSprite() {
  // Every byte is 200, so the image is one even, partly transparent grey. The 16-pixel borders
  // leave a 32-pixel middle for slicing.
  qm::RgbaImage image{64, 64, std::vector<uint8_t>(64 * 64 * 4, 200)};
  return std::make_shared<qm::Sprite>(std::move(image), qm::SliceBorder{16, 16, 16, 16});
}

// A screen as a busy panel has it, on the half-size output the headless runner uses: labels whose
// textures are already cached and sprites, half of them sliced frames.
void runFrames(benchmark::State& state, int labels, int sprites) {
  std::string error;
  auto target = qm::makeOffscreenRenderer(540, 960, error);
  qm::Resources store(QUILLMERE_SOURCE_ASSETS);
  qm::registerRenderAssets(store);
  auto font = store.load<qm::Font>("Fonts/English");
  if (!target || !font) {
    state.SkipWithError(("cannot set up: " + error).c_str());
    return;
  }
  auto sprite = makeFrameSprite();
  std::vector<std::string> texts;
  for (int i = 0; i < labels; ++i) texts.push_back("Item " + std::to_string(i) + " 专注");
  qm::SpriteDrawOptions sliced;
  sliced.sliced = true;
  auto drawFrame = [&] {
    target->beginFrame(qm::Color::rgba8(40, 60, 80));
    for (int i = 0; i < sprites; ++i) {
      // Ten columns of 108 span 1080 units, twice the 540-pixel target. Sprite 57 lands at x 756,
      // y 480; the integer division must come before the cast, or rows would drift. Odd sprites
      // are drawn sliced.
      float x = static_cast<float>((i % 10) * 108);
      float y = static_cast<float>((i / 10) * 96);
      target->drawSprite(*sprite, {x, y, 100, 90}, i % 2 ? sliced : qm::SpriteDrawOptions{});
    }
    for (int i = 0; i < labels; ++i) {
      // Four columns of 270 span the same 1080 units; 200 labels make 50 rows, the last ending at
      // 1900. Label 7 lands at x 810, y 38.
      float x = static_cast<float>((i % 4) * 270);
      float y = static_cast<float>((i / 4) * 38);
      qm::TextOptions o;
      o.hAlign = qm::HAlign::Center;
      target->drawText(*font, 28, texts[static_cast<size_t>(i)], {x, y, 270, 38}, qm::Color::white(), o);
    }
    target->endFrame();
  };
  // Without this the first timed frame would also pay for making the text textures.
  drawFrame();  // fills the caches
  for (auto _ : state) drawFrame();
  state.counters["text_textures"] = static_cast<double>(target->cachedTextTextures());
}

void BM_Frame200Labels200Sprites(benchmark::State& state) { runFrames(state, kLabels, kSprites); }
void BM_Frame200Labels(benchmark::State& state) { runFrames(state, kLabels, 0); }
void BM_Frame200Sprites(benchmark::State& state) { runFrames(state, 0, kSprites); }
void BM_FrameClearOnly(benchmark::State& state) { runFrames(state, 0, 0); }

}  // namespace

BENCHMARK(BM_Frame200Labels200Sprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame200Labels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame200Sprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameClearOnly)->Unit(benchmark::kMillisecond);
