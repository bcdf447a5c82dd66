#pragma once
// The renderer over SDL_Renderer. Sprite and text textures are made on first use (main thread) and kept in
// least-recently-used caches with count and byte caps, so memory stays bounded however many labels pass.
// Text is rasterized at the output's pixel size, so it stays sharp at any canvas scale; colours are
// applied as a texture tint, so a fading label reuses one texture.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/renderer.h"

namespace qm {

struct RendererCacheLimits {
  std::size_t textTextures = 1024;
  std::size_t textBytes = 64u << 20;
  std::size_t spriteTextures = 512;
  std::size_t spriteBytes = 256u << 20;
  std::size_t shapeTextures = 64;  // rounded-rect masks, one per radius and thickness
  std::size_t scaledSprites = 512;  // software only: sprites kept stretched to the size they are drawn at (0: none)
  std::size_t scaledBytes = 64u << 20;
};

class SdlRenderer : public Renderer {
 public:
  // Draws into a surface of its own: no window and no video driver needed (SDL_VIDEODRIVER=dummy works).
  // Null, with the reason in `error`, when SDL cannot make the surface or its renderer.
  static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height, std::string& error,
                                                      const RendererCacheLimits& limits = {});
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void beginFrame(Color clear = Color::black()) override;
  void endFrame() override;
  void fillRect(const Rect& rect, Color color) override;
  void drawRoundedRect(const Rect& rect, float radius, Color color) override;
  void strokeRoundedRect(const Rect& rect, float radius, float thickness, Color color) override;
  void drawSprite(const Sprite& sprite, const Rect& dst, const SpriteDrawOptions& options = {}) override;
  void drawTextSpans(const Font& font, float pointSize, std::span<const TextSpan> spans, const Rect& rect,
                     Color color, const TextOptions& options = {}) override;
  void pushClip(const Rect& rect) override;
  void popClip() override;
  void forgetSprite(const Sprite& sprite) override;
  const CanvasTransform& canvas() const override;
  PixelSize outputSize() const override;
  std::vector<std::uint8_t> readPixels() override;
  bool savePng(const std::string& path) override;

  // The SDL_Renderer underneath, untyped so that this header needs no SDL.
  void* native() const;

  // Cache occupancy, for tests and diagnostics.
  std::size_t cachedTextTextures() const;
  std::size_t cachedTextBytes() const;
  std::size_t cachedSpriteTextures() const;
  std::size_t cachedScaledSprites() const;
  std::size_t cachedShapeTextures() const;
  // Drops every cached texture (they are made again when next drawn).
  void clearCaches();

 protected:
  // Takes ownership of `sdlRenderer` (an SDL_Renderer*) and of `ownedSurface` (an SDL_Surface* or null).
  SdlRenderer(void* sdlRenderer, void* ownedSurface, const RendererCacheLimits& limits);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qm
