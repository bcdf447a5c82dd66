#pragma once
// Text layout as a pure function over glyph metrics: which face draws each character, where lines break,
// and where each run of one face and one style goes inside a box. Nothing here touches SDL, so the rules
// are tested with made-up metrics; the SDL-backed metrics come from Font.
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/types.h"

namespace qm {

// What layout needs to know about a font at one pixel size. Face 0 is the primary face; the others are
// fallbacks in order.
class GlyphMetrics {
 public:
  virtual ~GlyphMetrics() = default;
  // The first face that has a glyph for `cp`, or -1 when none has (the primary face then draws its
  // "missing glyph" box).
  virtual int faceFor(char32_t cp) const = 0;
  // Horizontal advance of `cp` drawn by `face`, in pixels.
  virtual float advance(int face, char32_t cp) const = 0;
  // Adjustment between two neighbouring characters drawn by the same face.
  virtual float kerning(int /*face*/, char32_t /*left*/, char32_t /*right*/) const { return 0; }
  // Distance from the top of a line drawn by `face` to its baseline.
  virtual float ascent(int face) const = 0;
  // Distance between baselines at line spacing 1, from the primary face.
  virtual float lineHeight() const = 0;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
// What happens to text that does not fit the box: Overflow draws it anyway, beyond the box; Truncate
// leaves out whole lines below the box and, without wrapping, characters past its right edge; Ellipsis
// does the same and ends the last shown line with "…".
enum class TextOverflow { Overflow, Truncate, Ellipsis };

struct TextOptions {
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  bool wrap = true;
  TextOverflow overflow = TextOverflow::Overflow;
  // Baseline distance as a multiple of the font's line height.
  float lineSpacing = 1.f;
};

// A piece of text with its own look, so that rich-text markup can colour or underline part of a label.
struct TextSpan {
  std::string text;
  std::optional<Color> color;  // none: the colour the whole text is drawn with
  bool underline = false;
};

// Consecutive characters of one line, one face and one span.
struct GlyphRun {
  std::string text;  // UTF-8
  int face = 0;
  int span = 0;
  int line = 0;
  float x = 0;         // pen position where the run starts
  float baseline = 0;  // y of the line's baseline
  float width = 0;     // sum of advances (with kerning)
};

struct TextLayout {
  std::vector<GlyphRun> runs;
  int lineCount = 0;
  // From the first line's top to the last line's bottom, as wide as the widest line.
  Rect bounds;
  // Something was left out or replaced by the ellipsis.
  bool truncated = false;
};

// Characters of one face in reading order, each from the first face that has it: "Focus 专注" with a Latin
// primary face and a CJK fallback gives "Focus " (face 0) and "专注" (face 1). Characters no face has go
// with the primary face. Line breaks are kept in the runs.
struct FaceRun {
  std::string text;
  int face = 0;
  friend bool operator==(const FaceRun&, const FaceRun&) = default;
};
std::vector<FaceRun> splitFaceRuns(const GlyphMetrics& metrics, std::string_view text);

inline constexpr float kNoWrap = std::numeric_limits<float>::infinity();

// Width of the widest line and height of all lines; lines wrap at `wrapWidth` when it is finite.
Vec2 measureText(const GlyphMetrics& metrics, std::string_view text, float wrapWidth = kNoWrap,
                 float lineSpacing = 1.f);

TextLayout layoutText(const GlyphMetrics& metrics, std::span<const TextSpan> spans, const Rect& box,
                      const TextOptions& options);
TextLayout layoutText(const GlyphMetrics& metrics, std::string_view text, const Rect& box,
                      const TextOptions& options);

}  // namespace qm
