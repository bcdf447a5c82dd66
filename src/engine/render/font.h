#pragma once
// A font asset: installed font files in fallback order, read from a mapping file
// "<name>.font.json" (see assets/Fonts/README.md). SDL_ttf has no fallback of its own, so text is drawn
// in runs, each character from the first face that has its glyph.
//
// Decoding only reads the mapping and checks the files, so it is safe on a loading thread; the TTF handles
// are opened on the main thread when a size is first used, and cached.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/image_file.h"
#include "engine/render/lru_cache.h"
#include "engine/render/text_layout.h"
#include "engine/resources.h"

namespace qm {

// One face of an installed font file (a collection holds several, e.g. Noto Sans CJK SC is face 2 of
// NotoSansCJK-Regular.ttc).
struct FontFace {
  std::filesystem::path file;
  int index = 0;
  friend bool operator==(const FontFace&, const FontFace&) = default;
};

// White glyphs on transparent pixels; the pen starts `originX` pixels into the image and the image's top
// is the line's top for that face (baseline minus the face's ascent).
struct RasterizedRun {
  RgbaImage image;
  int originX = 0;
};

class SizedFont;

class Font : public Asset {
 public:
  // Throws std::invalid_argument without faces: a font with nothing to draw with is not a font.
  explicit Font(std::vector<FontFace> faces);
  ~Font() override;

  const std::vector<FontFace>& faces() const { return faces_; }
  // Never reused within the process; renderers key their text textures by it.
  std::uint64_t id() const { return id_; }

  // The font at `pixelSize` (clamped to 1..kMaxPixelSize), opening its faces on first use. Main thread
  // only. A face whose file will not open is left out with one warning for the font's life.
  std::shared_ptr<const SizedFont> atSize(int pixelSize) const;

  static constexpr int kMaxPixelSize = 512;
  // Sizes kept open at once; a window being resized passes through many.
  static constexpr std::size_t kCachedSizes = 16;

 private:
  std::vector<FontFace> faces_;
  std::uint64_t id_;
  std::shared_ptr<std::vector<bool>> failed_;  // faces that would not open, shared with the sizes
  mutable LruCache<int, std::shared_ptr<const SizedFont>> sizes_{kCachedSizes, kCachedSizes};
};

// A font at one pixel size: the real glyph metrics for layout, and the drawing of runs. Main thread only.
class SizedFont : public GlyphMetrics {
 public:
  SizedFont(std::vector<FontFace> faces, int pixelSize, std::shared_ptr<std::vector<bool>> failed);
  ~SizedFont() override;
  SizedFont(const SizedFont&) = delete;
  SizedFont& operator=(const SizedFont&) = delete;

  int pixelSize() const { return pixelSize_; }
  int faceCount() const { return static_cast<int>(faces_.size()); }
  // False for a face whose file would not open; its characters come from the other faces.
  bool usable(int face) const;
  // The first usable face, or -1 when none opened.
  int primaryFace() const;

  int faceFor(char32_t cp) const override;
  float advance(int face, char32_t cp) const override;
  float kerning(int face, char32_t left, char32_t right) const override;
  float ascent(int face) const override;
  float lineHeight() const override;

  // The family and style the face's file names itself by ("Noto Sans CJK SC Regular"), for diagnostics.
  std::string faceName(int face) const;

  // Distance below the baseline and thickness of an underline.
  float underlineOffset() const;
  float underlineThickness() const;

  // The glyphs of `text` drawn by `face` (an unusable face draws with the primary one); none for text
  // that draws nothing.
  std::optional<RasterizedRun> rasterize(int face, std::string_view text) const;

 private:
  // The TTF handle of `face`, opened now if needed; null when the face is unusable.
  void* handle(int face) const;
  int resolve(int face) const;

  std::vector<FontFace> faces_;
  int pixelSize_;
  std::shared_ptr<std::vector<bool>> failed_;
  mutable std::vector<void*> handles_;
  mutable std::vector<bool> tried_;
  mutable std::unordered_map<char32_t, int> faceCache_;
  mutable std::unordered_map<std::uint64_t, float> advanceCache_;
};

// The size `text` takes at `pointSize` canvas pixels (see measureText in text_layout.h), for laying out
// around a label. Main thread only.
Vec2 measureText(const Font& font, float pointSize, std::string_view text, float wrapWidth = kNoWrap,
                 float lineSpacing = 1.f);

// Reads a font mapping file (JSON). Relative font file names are relative to the mapping file's folder.
// A face none of whose files is usable is skipped with one warning; with no usable face the font is not
// loaded (null, with a warning). Safe on a loading thread.
std::shared_ptr<Font> decodeFontMapping(const std::filesystem::path& file, const std::string& resourcePath);

}  // namespace qm
