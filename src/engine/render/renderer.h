#pragma once
// What the interface draws through. Everything is given in canvas pixels (a 1080x1920 portrait canvas,
// y down); the renderer scales the canvas to fit its output, keeping the aspect ratio, and fills the
// uncovered bars with black. Main thread only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/canvas_transform.h"
#include "engine/render/text_layout.h"
#include "engine/render/types.h"

namespace qm {

class Font;
class Sprite;

struct SpriteDrawOptions {
  // Multiplies the sprite's colours, as an image's colour does.
  Color tint = Color::white();
  // Stretch only the middle of the sprite, keeping its border (see Sprite) at its own size; the border
  // shrinks evenly when the destination is smaller than it. Ignored for a sprite without a border.
  bool sliced = false;
  // The part of the sprite to draw, in sprite pixels; the whole sprite when none.
  std::optional<Rect> source;
  // Degrees clockwise about the destination's centre.
  float rotation = 0;
  // Mirrors the picture left to right inside the destination (not for sliced drawing).
  bool flipX = false;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Starts a frame: the bars black, the canvas `clear`, no clip but the canvas itself.
  virtual void beginFrame(Color clear = Color::black()) = 0;
  virtual void endFrame() = 0;

  virtual void fillRect(const Rect& rect, Color color) = 0;
  // A filled rect with quarter-circle corners of `radius` (at most half the shorter side), edges smoothed.
  virtual void drawRoundedRect(const Rect& rect, float radius, Color color) = 0;
  // Only the outline of it, `thickness` wide, inside `rect`.
  virtual void strokeRoundedRect(const Rect& rect, float radius, float thickness, Color color) = 0;
  virtual void drawSprite(const Sprite& sprite, const Rect& dst, const SpriteDrawOptions& options = {}) = 0;

  // Text of `font` at `pointSize` canvas pixels, laid out inside `rect`. Spans carry their own colour and
  // underline; a span without a colour uses `color`, and `color`'s alpha fades every span.
  virtual void drawTextSpans(const Font& font, float pointSize, std::span<const TextSpan> spans, const Rect& rect,
                             Color color, const TextOptions& options = {}) = 0;
  void drawText(const Font& font, float pointSize, std::string_view text, const Rect& rect, Color color,
                const TextOptions& options = {}) {
    TextSpan span{std::string(text), std::nullopt, false};
    drawTextSpans(font, pointSize, std::span<const TextSpan>(&span, 1), rect, color, options);
  }

  // Limits drawing to `rect` intersected with the clip already in force, until the matching popClip.
  virtual void pushClip(const Rect& rect) = 0;
  virtual void popClip() = 0;

  // The canvas placement of the current frame (the output may have been resized since the last one).
  virtual const CanvasTransform& canvas() const = 0;
  Vec2 canvasToScreen(Vec2 p) const { return canvas().canvasToScreen(p); }
  Vec2 screenToCanvas(Vec2 p) const { return canvas().screenToCanvas(p); }

  // Drops what the renderer keeps for a sprite that will not be drawn again (a picture made anew each time
  // it changes), instead of leaving it to age out of the caches.
  virtual void forgetSprite(const Sprite& /*sprite*/) {}

  virtual PixelSize outputSize() const = 0;
  // The output as RGBA8 rows, top to bottom (outputSize() wide and high). For a window, read it after
  // endFrame and before the frame is presented.
  virtual std::vector<std::uint8_t> readPixels() = 0;
  // Writes the output as a PNG file (replaced atomically); false, with a warning, when it cannot.
  virtual bool savePng(const std::string& path) = 0;
};

}  // namespace qm
