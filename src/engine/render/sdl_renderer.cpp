#include "engine/render/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/log.h"
#include "engine/render/font.h"
#include "engine/render/lru_cache.h"
#include "engine/render/nine_slice.h"
#include "engine/render/rounded_mask.h"
#include "engine/render/sprite.h"

namespace qm {

namespace {

struct TextureDeleter {
  void operator()(SDL_Texture* t) const {
    if (t) SDL_DestroyTexture(t);
  }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

void hashCombine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }

struct TextKey {
  std::uint64_t font = 0;
  int face = 0;
  int size = 0;
  std::string text;
  bool operator==(const TextKey&) const = default;
};
struct TextKeyHash {
  std::size_t operator()(const TextKey& k) const {
    std::size_t h = std::hash<std::string>()(k.text);
    hashCombine(h, std::hash<std::uint64_t>()(k.font));
    hashCombine(h, std::hash<int>()(k.face));
    hashCombine(h, std::hash<int>()(k.size));
    return h;
  }
};
// A null texture remembers text that draws nothing (spaces), so it is not rasterized again every frame.
struct TextTexture {
  TexturePtr texture;
  int width = 0;
  int height = 0;
  int originX = 0;
};

struct ShapeKey {
  int corner = 0;
  int radius = 0;
  int thickness = 0;
  bool operator==(const ShapeKey&) const = default;
};
struct ShapeKeyHash {
  std::size_t operator()(const ShapeKey& k) const {
    return (static_cast<std::size_t>(k.corner) * 73856093u) ^ (static_cast<std::size_t>(k.radius) * 19349663u) ^
           (static_cast<std::size_t>(k.thickness) * 83492791u);
  }
};

// A sprite's picture (or a part of it) stretched to one size, mirrored or not.
struct ScaledKey {
  std::uint64_t sprite = 0;
  int x = 0, y = 0, w = 0, h = 0;  // the part of the sprite
  int width = 0, height = 0;       // the size drawn
  bool flipX = false;
  bool operator==(const ScaledKey&) const = default;
};
struct ScaledKeyHash {
  std::size_t operator()(const ScaledKey& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.sprite);
    for (int v : {k.x, k.y, k.w, k.h, k.width, k.height, k.flipX ? 1 : 0}) hashCombine(h, std::hash<int>()(v));
    return h;
  }
};

Uint8 byteOf(float channel) { return static_cast<Uint8>(toByte(channel)); }

// Whole-pixel edges, rounded the same way for every rect, so that neighbouring pieces meet without gaps.
SDL_FRect snap(const Rect& r) {
  float x0 = std::round(r.x), y0 = std::round(r.y);
  float x1 = std::round(r.right()), y1 = std::round(r.bottom());
  return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect snapInt(const Rect& r) {
  SDL_FRect f = snap(r);
  return {static_cast<int>(f.x), static_cast<int>(f.y), static_cast<int>(f.w), static_cast<int>(f.h)};
}

TexturePtr upload(SDL_Renderer* renderer, const RgbaImage& image, bool smooth, std::string& error) {
  // SDL only reads the pixels here, but its signature wants them mutable.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height,
                                         32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = SDL_GetError();
    return nullptr;
  }
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface));
  SDL_FreeSurface(surface);
  if (!texture) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture.get(), smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return texture;
}

std::size_t bytesOf(const RgbaImage& image) { return image.pixels.size(); }

}  // namespace

struct SdlRenderer::Impl {
  explicit Impl(const RendererCacheLimits& limits)
      : sprites(limits.spriteTextures, limits.spriteBytes),
        texts(limits.textTextures, limits.textBytes),
        shapes(limits.shapeTextures, std::numeric_limits<std::size_t>::max()),
        scaled(limits.scaledSprites, limits.scaledBytes) {}

  ~Impl() {
    // Textures belong to the renderer and must go before it.
    sprites.clear();
    texts.clear();
    shapes.clear();
    scaled.clear();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  SDL_Surface* surface = nullptr;  // owned; only offscreen
  SDL_Renderer* renderer = nullptr;
  CanvasTransform canvas;
  std::vector<Rect> clips;  // output pixels; each already inside the one below it
  bool clipEmpty = false;
  // A sprite's texture, and whether every pixel of it is opaque (it then needs no blending).
  struct SpriteTexture {
    TexturePtr texture;
    bool opaque = false;
  };
  LruCache<std::uint64_t, SpriteTexture> sprites;
  LruCache<TextKey, TextTexture, TextKeyHash> texts;
  LruCache<ShapeKey, TexturePtr, ShapeKeyHash> shapes;
  // SDL's software renderer stretches a scaled or mirrored copy into a scratch picture each time it is
  // drawn. There a sprite drawn at one size picture after picture is stretched once and kept at that size;
  // its later copies only blend, and show the very pixels a fresh stretch would.
  bool software = false;
  LruCache<ScaledKey, TexturePtr, ScaledKeyHash> scaled;
  bool warnedUpload = false;

  PixelSize output() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return {};
    return {w, h};
  }

  void updateCanvas() { canvas = CanvasTransform(kCanvasReferenceSize, output()); }

  Rect currentClip() const { return clips.empty() ? canvas.viewport() : clips.back(); }

  void applyClip() {
    SDL_Rect r = snapInt(currentClip());
    clipEmpty = r.w <= 0 || r.h <= 0;
    if (!clipEmpty) SDL_RenderSetClipRect(renderer, &r);
  }

  void uploadFailed(const std::string& what, const std::string& error) {
    // Once: a renderer that cannot make textures would otherwise say so every frame.
    if (warnedUpload) return;
    warnedUpload = true;
    log::warning("[Renderer] cannot make a texture for " + what + ": " + error);
  }

  void fillScreen(const Rect& screen, Color c) {
    if (clipEmpty || c.a <= 0) return;
    SDL_FRect r = snap(screen);
    if (r.w <= 0 || r.h <= 0) return;
    // An opaque fill needs no blending, and SDL's software path is far faster without it.
    Uint8 alpha = byteOf(c.a);
    SDL_SetRenderDrawBlendMode(renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, byteOf(c.r), byteOf(c.g), byteOf(c.b), alpha);
    SDL_RenderFillRectF(renderer, &r);
  }

  // `pivot` is in output pixels; used only when `angle` is not 0.
  // `sprite` (its id, or 0) lets the software renderer keep the copy's stretch.
  void copy(SDL_Texture* texture, const SDL_Rect& src, const Rect& dst, Color tint, float angle, Vec2 pivot,
            bool flipX = false, std::uint64_t sprite = 0) {
    SDL_FRect d = snap(dst);
    if (d.w <= 0 || d.h <= 0 || src.w <= 0 || src.h <= 0) return;
    SDL_SetTextureColorMod(texture, byteOf(tint.r), byteOf(tint.g), byteOf(tint.b));
    SDL_SetTextureAlphaMod(texture, byteOf(tint.a));
    if (angle == 0) {
      SDL_Rect s = src;
      if (!cropToClip(s, d, flipX)) return;
      if (SDL_Texture* kept = sprite ? stretched(sprite, texture, s, d, flipX) : nullptr) {
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(texture, &mode);
        SDL_SetTextureBlendMode(kept, mode);
        SDL_SetTextureColorMod(kept, byteOf(tint.r), byteOf(tint.g), byteOf(tint.b));
        SDL_SetTextureAlphaMod(kept, byteOf(tint.a));
        SDL_RenderCopyF(renderer, kept, nullptr, &d);
        return;
      }
      if (flipX)
        SDL_RenderCopyExF(renderer, texture, &s, &d, 0, nullptr, SDL_FLIP_HORIZONTAL);
      else
        SDL_RenderCopyF(renderer, texture, &s, &d);
    } else {
      SDL_FPoint centre{pivot.x - d.x, pivot.y - d.y};
      SDL_RenderCopyExF(renderer, texture, &src, &d, angle, angle == 0 ? nullptr : &centre,
                        flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
  }

  // The part `s` of a sprite stretched (and mirrored) to the whole-pixel size of `d`, kept: only for the
  // software renderer, and only where the copy is not drawn one to one anyway.
  SDL_Texture* stretched(std::uint64_t sprite, SDL_Texture* texture, const SDL_Rect& s, const SDL_FRect& d, bool flipX) {
    if (!software) return nullptr;
    const int w = static_cast<int>(d.w), h = static_cast<int>(d.h);
    if (w <= 0 || h <= 0 || (w == s.w && h == s.h && !flipX)) return nullptr;
    if (static_cast<float>(w) != d.w || static_cast<float>(h) != d.h) return nullptr;
    const PixelSize out = output();
    if (static_cast<long>(w) * h > static_cast<long>(out.width) * out.height) return nullptr;
    const ScaledKey key{sprite, s.x, s.y, s.w, s.h, w, h, flipX};
    if (auto* hit = scaled.find(key)) return hit->get();
    Uint32 format = 0;
    if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    TexturePtr target(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!target) return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &mode);
    if (SDL_SetRenderTarget(renderer, target.get()) != 0) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const int drawn = SDL_RenderCopyEx(renderer, texture, &s, nullptr, 0, nullptr, flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetTextureBlendMode(texture, mode);
    applyClip();
    if (drawn != 0) return nullptr;
    return scaled.insert(key, std::move(target), static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4).get();
  }

  // Narrows a copy to whole source pixels that cover the part of `d` inside the clip, so that the software
  // renderer, which scales a copy whole in a scratch picture as large as its destination, works only on
  // what shows (a ground many screens wide costs one screen). False when nothing shows.
  bool cropToClip(SDL_Rect& s, SDL_FRect& d, bool flipX) const {
    SDL_Rect c = snapInt(currentClip());
    auto axis = [](int& start, int& length, float& to, float& toLength, float lo, float hi, bool reversed) {
      if (to >= lo && to + toLength <= hi) return true;
      float v0 = std::max(to, lo), v1 = std::min(to + toLength, hi);
      if (v1 <= v0) return false;
      const float perPixel = static_cast<float>(length) / toLength;  // source pixels per output pixel
      const float end = static_cast<float>(start + length);
      // Where the visible edges fall in the source, running backwards when mirrored.
      float u0 = reversed ? end - (v1 - to) * perPixel : static_cast<float>(start) + (v0 - to) * perPixel;
      float u1 = reversed ? end - (v0 - to) * perPixel : static_cast<float>(start) + (v1 - to) * perPixel;
      int s0 = std::max(start, static_cast<int>(std::floor(u0)));
      int s1 = std::min(start + length, static_cast<int>(std::ceil(u1)));
      if (s1 <= s0) return false;
      to += (reversed ? end - static_cast<float>(s1) : static_cast<float>(s0 - start)) / perPixel;
      toLength = static_cast<float>(s1 - s0) / perPixel;
      start = s0;
      length = s1 - s0;
      return true;
    };
    return axis(s.x, s.w, d.x, d.w, static_cast<float>(c.x), static_cast<float>(c.x + c.w), flipX) &&
           axis(s.y, s.h, d.y, d.h, static_cast<float>(c.y), static_cast<float>(c.y + c.h), false);
  }

  const SpriteTexture* spriteTexture(const Sprite& sprite) {
    if (auto* hit = sprites.find(sprite.id())) return hit;
    std::string error;
    RgbaImage image{sprite.width(), sprite.height(), sprite.pixels()};
    TexturePtr texture = upload(renderer, image, true, error);
    if (!texture) {
      uploadFailed("a sprite", error);
      return nullptr;
    }
    bool opaque = true;
    for (size_t i = 3; i < image.pixels.size() && opaque; i += 4) opaque = image.pixels[i] == 255;
    return &sprites.insert(sprite.id(), SpriteTexture{std::move(texture), opaque}, bytesOf(image));
  }


  const TextTexture& textTexture(const Font& font, const SizedFont& sized, int face, const std::string& text) {
    TextKey key{font.id(), face, sized.pixelSize(), text};
    if (auto* hit = texts.find(key)) return *hit;
    TextTexture entry;
    std::size_t cost = 0;
    if (auto run = sized.rasterize(face, text)) {
      std::string error;
      entry.texture = upload(renderer, run->image, false, error);
      if (!entry.texture) uploadFailed("text", error);
      entry.width = run->image.width;
      entry.height = run->image.height;
      entry.originX = run->originX;
      cost = bytesOf(run->image);
    }
    return texts.insert(key, std::move(entry), cost);
  }

  SDL_Texture* shapeTexture(int corner, int radius, int thickness) {
    ShapeKey key{corner, radius, thickness};
    if (auto* hit = shapes.find(key)) return hit->get();
    RgbaImage mask = roundedRectMask(corner, radius, thickness);
    std::string error;
    TexturePtr texture = upload(renderer, mask, true, error);
    if (!texture) {
      uploadFailed("a rounded rect", error);
      return nullptr;
    }
    return shapes.insert(key, std::move(texture), bytesOf(mask)).get();
  }

  void drawRounded(const Rect& rect, float radius, float thickness, Color color) {
    if (clipEmpty || color.a <= 0) return;
    Rect screen = canvas.canvasToScreen(rect);
    if (screen.empty()) return;
    float scale = canvas.scale();
    float maxRadius = std::min(screen.w, screen.h) / 2.f;
    int r = static_cast<int>(std::lround(std::clamp(radius * scale, 0.f, maxRadius)));
    int t = thickness > 0 ? std::max(1, static_cast<int>(std::lround(thickness * scale))) : 0;
    if (t > 0 && static_cast<float>(t) * 2.f >= std::min(screen.w, screen.h)) t = 0;  // the band covers all
    if (r == 0 && t == 0) {
      fillScreen(screen, color);
      return;
    }
    if (r == 0) {
      // Square outline: four bands.
      float tf = static_cast<float>(t);
      fillScreen({screen.x, screen.y, screen.w, tf}, color);
      fillScreen({screen.x, screen.bottom() - tf, screen.w, tf}, color);
      fillScreen({screen.x, screen.y + tf, tf, screen.h - 2 * tf}, color);
      fillScreen({screen.right() - tf, screen.y + tf, tf, screen.h - 2 * tf}, color);
      return;
    }
    int corner = std::max(r, t);
    SDL_Texture* mask = shapeTexture(corner, r, t);
    if (!mask) return;
    float c = static_cast<float>(corner);
    float size = static_cast<float>(2 * corner + 1);
    for (const auto& piece : nineSlice({0, 0, size, size}, {c, c, c, c}, screen, {c, c, c, c})) {
      copy(mask, snapInt(piece.source), piece.dest, color, 0, {});
    }
  }
};

// ---- construction

SdlRenderer::SdlRenderer(void* sdlRenderer, void* ownedSurface, const RendererCacheLimits& limits)
    : impl_(std::make_unique<Impl>(limits)) {
  impl_->renderer = static_cast<SDL_Renderer*>(sdlRenderer);
  impl_->surface = static_cast<SDL_Surface*>(ownedSurface);
  SDL_RendererInfo info{};
  impl_->software = limits.scaledSprites > 0 && SDL_GetRendererInfo(impl_->renderer, &info) == 0 &&
                    (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
  impl_->updateCanvas();
  impl_->applyClip();
}

SdlRenderer::~SdlRenderer() = default;

void* SdlRenderer::native() const { return impl_->renderer; }

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height, std::string& error,
                                                          const RendererCacheLimits& limits) {
  if (width <= 0 || height <= 0) {
    error = "offscreen renderer: size " + std::to_string(width) + "x" + std::to_string(height) + " has no pixels";
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = std::string("offscreen renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    error = std::string("offscreen renderer: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface, limits));
}

// ---- frame

void SdlRenderer::beginFrame(Color clear) {
  Impl& d = *impl_;
  d.updateCanvas();
  d.clips.clear();
  SDL_RenderSetClipRect(d.renderer, nullptr);
  SDL_Rect canvasArea = snapInt(d.canvas.viewport());
  PixelSize out = d.output();
  bool bars = canvasArea.x > 0 || canvasArea.y > 0 || canvasArea.w < out.width || canvasArea.h < out.height;
  Color first = bars ? Color::black() : clear;
  SDL_SetRenderDrawColor(d.renderer, byteOf(first.r), byteOf(first.g), byteOf(first.b), 255);
  SDL_RenderClear(d.renderer);
  d.applyClip();
  if (bars) d.fillScreen(d.canvas.viewport(), clear.withAlpha(1));
}

void SdlRenderer::endFrame() {
  Impl& d = *impl_;
  if (!d.clips.empty()) {
    log::warning("[Renderer] " + std::to_string(d.clips.size()) + " clip(s) still pushed at the end of the frame");
    d.clips.clear();
    d.applyClip();
  }
  // Software drawing is queued; run it now, so that read-back and presenting see the whole frame.
  SDL_RenderFlush(d.renderer);
}

const CanvasTransform& SdlRenderer::canvas() const { return impl_->canvas; }

PixelSize SdlRenderer::outputSize() const { return impl_->output(); }

// ---- clipping

void SdlRenderer::pushClip(const Rect& rect) {
  Impl& d = *impl_;
  Rect screen = d.canvas.canvasToScreen(rect).intersect(d.currentClip());
  d.clips.push_back(screen);
  d.applyClip();
}

void SdlRenderer::popClip() {
  Impl& d = *impl_;
  if (d.clips.empty()) {
    log::warning("[Renderer] popClip without a pushed clip");
    return;
  }
  d.clips.pop_back();
  d.applyClip();
}

// ---- shapes

void SdlRenderer::fillRect(const Rect& rect, Color color) { impl_->fillScreen(impl_->canvas.canvasToScreen(rect), color); }

void SdlRenderer::drawRoundedRect(const Rect& rect, float radius, Color color) { impl_->drawRounded(rect, radius, 0, color); }

void SdlRenderer::strokeRoundedRect(const Rect& rect, float radius, float thickness, Color color) {
  if (thickness <= 0) return;
  impl_->drawRounded(rect, radius, thickness, color);
}

// ---- sprites

void SdlRenderer::drawSprite(const Sprite& sprite, const Rect& dst, const SpriteDrawOptions& options) {
  Impl& d = *impl_;
  if (d.clipEmpty || options.tint.a <= 0 || dst.empty()) return;
  Rect source{0, 0, static_cast<float>(sprite.width()), static_cast<float>(sprite.height())};
  if (options.source) source = options.source->intersect(source);
  if (source.empty()) return;
  const Impl::SpriteTexture* cached = d.spriteTexture(sprite);
  if (!cached) return;
  SDL_Texture* texture = cached->texture.get();
  // Blending an opaque picture changes nothing, and the software renderer scales far faster without it.
  SDL_SetTextureBlendMode(texture, cached->opaque && options.tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  Rect screen = d.canvas.canvasToScreen(dst);
  Vec2 pivot{screen.x + screen.w / 2.f, screen.y + screen.h / 2.f};
  const SliceBorder& b = sprite.border();
  if (!options.sliced || b.empty()) {
    d.copy(texture, snapInt(source), screen, options.tint, options.rotation, pivot, options.flipX, sprite.id());
    return;
  }
  // The border keeps its size in canvas pixels (scaled by the sprite's pixels per unit), then goes
  // through the canvas scale like everything else.
  float toScreen = Sprite::kDefaultPixelsPerUnit / sprite.pixelsPerUnit() * d.canvas.scale();
  Insets sourceBorder{static_cast<float>(b.left), static_cast<float>(b.top), static_cast<float>(b.right),
                      static_cast<float>(b.bottom)};
  Insets screenBorder{sourceBorder.left * toScreen, sourceBorder.top * toScreen, sourceBorder.right * toScreen,
                      sourceBorder.bottom * toScreen};
  for (const auto& piece : nineSlice(source, sourceBorder, screen, screenBorder)) {
    d.copy(texture, snapInt(piece.source), piece.dest, options.tint, options.rotation, pivot, false, sprite.id());
  }
}

void SdlRenderer::forgetSprite(const Sprite& sprite) {
  impl_->sprites.erase(sprite.id());
  // Its stretches age out of their cache: a sprite's id is never given again.
}

// ---- text

void SdlRenderer::drawTextSpans(const Font& font, float pointSize, std::span<const TextSpan> spans, const Rect& rect,
                                Color color, const TextOptions& options) {
  Impl& d = *impl_;
  if (d.clipEmpty || color.a <= 0 || spans.empty()) return;
  // Laid out and rasterized at the output's pixel size, so glyphs are drawn one to one.
  long pixels = std::lround(pointSize * d.canvas.scale());
  if (pixels < 1) return;
  auto sized = font.atSize(static_cast<int>(std::min<long>(pixels, Font::kMaxPixelSize)));
  int primary = sized->primaryFace();
  if (primary < 0) return;
  Rect screen = d.canvas.canvasToScreen(rect);
  TextLayout layout = layoutText(*sized, spans, screen, options);
  for (const GlyphRun& run : layout.runs) {
    const TextSpan& span = spans[static_cast<size_t>(run.span)];
    Color c = span.color ? span.color->withAlpha(span.color->a * color.a) : color;
    if (c.a <= 0) continue;
    int face = sized->usable(run.face) ? run.face : primary;
    const TextTexture& tt = d.textTexture(font, *sized, face, run.text);
    if (tt.texture) {
      Rect dst{std::round(run.x) - static_cast<float>(tt.originX), std::round(run.baseline - sized->ascent(face)),
               static_cast<float>(tt.width), static_cast<float>(tt.height)};
      d.copy(tt.texture.get(), SDL_Rect{0, 0, tt.width, tt.height}, dst, c, 0, {});
    }
    if (span.underline) {
      d.fillScreen({run.x, run.baseline + sized->underlineOffset(), run.width, sized->underlineThickness()}, c);
    }
  }
}

// ---- read-back

std::vector<std::uint8_t> SdlRenderer::readPixels() {
  PixelSize size = impl_->output();
  std::vector<std::uint8_t> pixels(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4);
  if (pixels.empty()) return pixels;
  if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), size.width * 4) != 0) {
    log::warning(std::string("[Renderer] cannot read the output back: ") + SDL_GetError());
    return {};
  }
  return pixels;
}

bool SdlRenderer::savePng(const std::string& path) {
  PixelSize size = impl_->output();
  RgbaImage image{size.width, size.height, readPixels()};
  Status written = writePngFile(path, image);
  if (!written) log::warning("[Renderer] screenshot not saved: " + written.message());
  return written.ok();
}

// ---- caches

std::size_t SdlRenderer::cachedTextTextures() const { return impl_->texts.size(); }
std::size_t SdlRenderer::cachedTextBytes() const { return impl_->texts.cost(); }
std::size_t SdlRenderer::cachedSpriteTextures() const { return impl_->sprites.size(); }
std::size_t SdlRenderer::cachedScaledSprites() const { return impl_->scaled.size(); }
std::size_t SdlRenderer::cachedShapeTextures() const { return impl_->shapes.size(); }

void SdlRenderer::clearCaches() {
  impl_->sprites.clear();
  impl_->texts.clear();
  impl_->shapes.clear();
  impl_->scaled.clear();
}

}  // namespace qm
