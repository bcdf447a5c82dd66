#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/utf8.h"

namespace qm {

namespace {

constexpr char32_t kEllipsis = 0x2026;

struct Glyph {
  char32_t cp = 0;
  int face = 0;
  int span = 0;
  float advance = 0;
  float kern = 0;  // against the previous glyph when both are in one face; ignored at a line start
};

using Line = std::vector<Glyph>;

bool isBreakingSpace(char32_t c) { return c == ' ' || c == 0x3000; }

// Scripts written without spaces, where a line may break between any two characters.
bool isCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||    // radicals, punctuation, kana, ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||    // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||    // compatibility forms
         (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width forms
         (c >= 0x20000 && c <= 0x3FFFF);    // supplementary ideographs
}

// Punctuation that must not begin a line (it stays with the character before it).
bool noLineStart(char32_t c) {
  static constexpr std::u32string_view set =
      U"，。、！？：；）」』】》〉〕”’…‥・·ー～%,.!?:;)]}";
  return set.find(c) != std::u32string_view::npos;
}

// Punctuation that must not end a line (it goes with the character after it).
bool noLineEnd(char32_t c) {
  static constexpr std::u32string_view set = U"（「『【《〈〔“‘([{";
  return set.find(c) != std::u32string_view::npos;
}

bool canBreakBetween(char32_t before, char32_t after) {
  if (!isCjk(before) && !isCjk(after)) return false;
  return !noLineStart(after) && !noLineEnd(before);
}

float width(const Line& line) {
  float w = 0;
  for (size_t i = 0; i < line.size(); ++i) w += line[i].advance + (i > 0 ? line[i].kern : 0.f);
  return w;
}

void trimTrailingSpaces(Line& line) {
  while (!line.empty() && isBreakingSpace(line.back().cp)) line.pop_back();
}

std::vector<Glyph> shape(const GlyphMetrics& metrics, std::span<const TextSpan> spans) {
  std::vector<Glyph> glyphs;
  for (size_t s = 0; s < spans.size(); ++s) {
    std::string_view text = spans[s].text;
    for (size_t pos = 0; pos < text.size();) {
      char32_t cp = utf8::next(text, pos);
      if (cp == '\t') cp = ' ';
      if (cp == '\n') {
        glyphs.push_back({cp, 0, static_cast<int>(s), 0, 0});
        continue;
      }
      if (cp < 0x20 || cp == 0x7F) continue;  // other control characters draw nothing
      int face = std::max(0, metrics.faceFor(cp));
      Glyph g{cp, face, static_cast<int>(s), metrics.advance(face, cp), 0};
      if (!glyphs.empty() && glyphs.back().cp != '\n' && glyphs.back().face == face) {
        g.kern = metrics.kerning(face, glyphs.back().cp, cp);
      }
      glyphs.push_back(g);
    }
  }
  return glyphs;
}

// Greedy line breaking of one paragraph (no '\n' inside).
void breakParagraph(std::span<const Glyph> para, bool wrap, float maxWidth, std::vector<Line>& out) {
  if (!wrap) {
    out.emplace_back(para.begin(), para.end());
    trimTrailingSpaces(out.back());
    return;
  }
  if (para.empty()) {
    out.emplace_back();
    return;
  }
  size_t i = 0;
  while (i < para.size()) {
    const size_t start = i;
    size_t breakEnd = start;   // the line may end here (exclusive) ...
    size_t breakNext = start;  // ... and the next one then starts here
    float w = 0;
    size_t j = start;
    bool broke = false;
    for (; j < para.size(); ++j) {
      const Glyph& g = para[j];
      float gw = g.advance + (j > start ? g.kern : 0.f);
      if (isBreakingSpace(g.cp)) {
        // Spaces never push a line over; they are dropped where the line breaks.
        if (j == start || !isBreakingSpace(para[j - 1].cp)) breakEnd = j;
        breakNext = j + 1;
        w += gw;
        continue;
      }
      if (j > start && !isBreakingSpace(para[j - 1].cp) && canBreakBetween(para[j - 1].cp, g.cp)) {
        breakEnd = j;
        breakNext = j;
      }
      if (j > start && w + gw > maxWidth) {
        if (breakNext > start && breakEnd > start) {
          out.emplace_back(para.begin() + start, para.begin() + breakEnd);
          i = breakNext;
        } else {
          // One word wider than the box: break inside it rather than overflow.
          out.emplace_back(para.begin() + start, para.begin() + j);
          i = j;
        }
        broke = true;
        break;
      }
      w += gw;
    }
    if (!broke) {
      out.emplace_back(para.begin() + start, para.end());
      i = para.size();
    }
    trimTrailingSpaces(out.back());
    // Spaces at the start of a wrapped line belong to the break.
    if (broke) {
      while (i < para.size() && isBreakingSpace(para[i].cp)) ++i;
    }
  }
}

// The glyphs of the ellipsis in the face that has "…", or three dots when no face has it.
Line ellipsisGlyphs(const GlyphMetrics& metrics, int span) {
  int face = metrics.faceFor(kEllipsis);
  if (face >= 0) return {Glyph{kEllipsis, face, span, metrics.advance(face, kEllipsis), 0}};
  int dotFace = std::max(0, metrics.faceFor('.'));
  Glyph dot{'.', dotFace, span, metrics.advance(dotFace, '.'), 0};
  return {dot, dot, dot};
}

// Drops characters from the end until the line fits `limit`; with `ellipsis` the line then ends with it.
void cutToWidth(Line& line, float limit, const Line* ellipsis) {
  float extra = ellipsis ? width(*ellipsis) : 0.f;
  while (!line.empty() && width(line) + extra > limit) line.pop_back();
  trimTrailingSpaces(line);
  if (ellipsis) line.insert(line.end(), ellipsis->begin(), ellipsis->end());
}

}  // namespace

std::vector<FaceRun> splitFaceRuns(const GlyphMetrics& metrics, std::string_view text) {
  std::vector<FaceRun> runs;
  for (size_t pos = 0; pos < text.size();) {
    size_t begin = pos;
    char32_t cp = utf8::next(text, pos);
    int face = runs.empty() ? 0 : runs.back().face;
    if (cp != '\n') face = std::max(0, metrics.faceFor(cp));
    if (runs.empty() || runs.back().face != face) runs.push_back({std::string(), face});
    runs.back().text.append(text.substr(begin, pos - begin));
  }
  return runs;
}

TextLayout layoutText(const GlyphMetrics& metrics, std::span<const TextSpan> spans, const Rect& box,
                      const TextOptions& options) {
  TextLayout layout;
  std::vector<Glyph> glyphs = shape(metrics, spans);
  bool anyText = std::any_of(spans.begin(), spans.end(), [](const TextSpan& s) { return !s.text.empty(); });
  if (!anyText) {
    layout.bounds = {box.x, box.y, 0, 0};
    return layout;
  }

  std::vector<Line> lines;
  size_t paraStart = 0;
  for (size_t i = 0; i <= glyphs.size(); ++i) {
    if (i == glyphs.size() || glyphs[i].cp == '\n') {
      breakParagraph(std::span(glyphs).subspan(paraStart, i - paraStart), options.wrap, box.w, lines);
      paraStart = i + 1;
    }
  }

  const float lineHeight = metrics.lineHeight();
  const float lineAdvance = lineHeight * options.lineSpacing;
  const bool clipped = options.overflow != TextOverflow::Overflow;
  if (clipped) {
    // The first line is always shown: a box a little shorter than the font's line height is a layout
    // slip, not a request to hide the text.
    size_t maxLines = lines.size();
    if (box.h < lineHeight) {
      maxLines = 1;
    } else if (lineAdvance > 0) {
      maxLines = 1 + static_cast<size_t>(std::floor((box.h - lineHeight) / lineAdvance + 1e-4f));
    }
    bool cutLines = lines.size() > maxLines;
    if (cutLines) {
      lines.resize(maxLines);
      layout.truncated = true;
    }
    const bool ellipsis = options.overflow == TextOverflow::Ellipsis;
    for (size_t k = 0; k < lines.size(); ++k) {
      Line& line = lines[k];
      bool last = k + 1 == lines.size();
      bool tooWide = width(line) > box.w + 1e-3f;
      if (!tooWide && !(last && cutLines && ellipsis)) continue;
      int span = line.empty() ? 0 : line.back().span;
      Line dots = ellipsis ? ellipsisGlyphs(metrics, span) : Line{};
      cutToWidth(line, box.w, ellipsis ? &dots : nullptr);
      layout.truncated = true;
    }
  }

  const float blockHeight = lines.empty() ? 0.f : lineHeight + static_cast<float>(lines.size() - 1) * lineAdvance;
  float top = box.y;
  if (options.vAlign == VAlign::Middle) top = box.y + (box.h - blockHeight) / 2.f;
  if (options.vAlign == VAlign::Bottom) top = box.bottom() - blockHeight;

  float minX = box.x;
  float maxWidth = 0;
  bool first = true;
  for (size_t k = 0; k < lines.size(); ++k) {
    const Line& line = lines[k];
    float w = width(line);
    float x = box.x;
    if (options.hAlign == HAlign::Center) x = box.x + (box.w - w) / 2.f;
    if (options.hAlign == HAlign::Right) x = box.right() - w;
    minX = first ? x : std::min(minX, x);
    first = false;
    maxWidth = std::max(maxWidth, w);
    float baseline = top + static_cast<float>(k) * lineAdvance + metrics.ascent(0);
    float pen = x;
    for (size_t i = 0; i < line.size(); ++i) {
      const Glyph& g = line[i];
      bool sameRun = i > 0 && layout.runs.back().face == g.face && layout.runs.back().span == g.span;
      float kern = i > 0 ? g.kern : 0.f;
      if (!sameRun) {
        pen += kern;
        kern = 0;
        layout.runs.push_back(GlyphRun{std::string(), g.face, g.span, static_cast<int>(k), pen, baseline, 0});
      }
      GlyphRun& run = layout.runs.back();
      utf8::append(run.text, g.cp);
      run.width += g.advance + kern;
      pen += g.advance + kern;
    }
  }
  layout.lineCount = static_cast<int>(lines.size());
  layout.bounds = {minX, top, maxWidth, blockHeight};
  return layout;
}

TextLayout layoutText(const GlyphMetrics& metrics, std::string_view text, const Rect& box,
                      const TextOptions& options) {
  TextSpan span{std::string(text), std::nullopt, false};
  return layoutText(metrics, std::span<const TextSpan>(&span, 1), box, options);
}

Vec2 measureText(const GlyphMetrics& metrics, std::string_view text, float wrapWidth, float lineSpacing) {
  TextOptions options;
  options.wrap = std::isfinite(wrapWidth);
  options.lineSpacing = lineSpacing;
  TextLayout layout = layoutText(metrics, text, Rect{0, 0, options.wrap ? wrapWidth : 0.f, 0}, options);
  return {layout.bounds.w, layout.bounds.h};
}

}  // namespace qm
