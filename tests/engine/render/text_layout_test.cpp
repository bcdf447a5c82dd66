/*
 * Checks text layout against made-up font metrics, so expected positions can be worked out by hand
 * and no font file is needed. layoutText breaks the text into lines, fits them to a box and
 * returns runs, each with one face, one span and a position. The tests go from breaking to
 * alignment, overflow and run splitting, then to measureText and splitFaceRuns, which use the same
 * metrics. Most compare whole lines rebuilt by lines(), so they do not depend on how a line is cut
 * into runs.
 */
#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/render/utf8.h"

namespace qm {
namespace {

// Two faces with round numbers: face 0 has ASCII (10 px wide), face 1 has CJK and the ellipsis (20 px).
// Lines are 20 px apart; face 0's baseline is 16 px below a line's top.
class FakeMetrics : public GlyphMetrics {
 public:
  // Turning this off makes faceFor report no face for U+2026, which forces the three-dot fallback.
  bool ellipsisGlyph = true;
  std::map<std::pair<char32_t, char32_t>, float> kerns;

  // Gives -1 for a character that neither face has, such as a control character or an emoji; the
  // layout code has to cope with that.
  int faceFor(char32_t cp) const override {
    if (cp >= 0x20 && cp < 0x7F) return 0;
    if (cp >= 0x2E80 && cp <= 0xFFEF && cp != 0x2026) return 1;
    if (cp == 0x2026) return ellipsisGlyph ? 1 : -1;
    return -1;
  }
  // The ellipsis is tested first because it takes 10 px, although the face it comes from gives its
  // other characters 20.
  float advance(int face, char32_t cp) const override {
    if (cp == 0x2026) return 10;
    return face == 0 ? 10.f : 20.f;
  }
  // Pairs not in the map, and pairs in face 1, have no kerning.
  float kerning(int face, char32_t left, char32_t right) const override {
    auto it = kerns.find({left, right});
    return face == 0 && it != kerns.end() ? it->second : 0.f;
  }
  float ascent(int face) const override { return face == 0 ? 16.f : 18.f; }
  float lineHeight() const override { return 20; }
};

// The text of each line.
std::vector<std::string> lines(const TextLayout& layout) {
  std::vector<std::string> out(static_cast<size_t>(layout.lineCount));
  for (const auto& run : layout.runs) out.at(static_cast<size_t>(run.line)) += run.text;
  return out;
}

TextOptions wrapped(TextOverflow overflow = TextOverflow::Overflow) {
  TextOptions o;
  o.wrap = true;
  o.overflow = overflow;
  return o;
}

struct WrapCase {
  const char* name;
  std::string text;
  float width;
  std::vector<std::string> expected;
};

// A line may fill its width exactly: "ab cd" is 50 px in a box of 50. "Focus " plus one CJK
// character is 80 px, so it breaks at 70 and stays whole at 80. In the comma case the first two
// characters fill 40 px, but the comma may not begin a line, so it takes the character before it
// along. The closing bracket does the same, and the opening one may not end a line.
TEST(TextLayoutWrap, BreaksLatinAtSpacesAndCjkBetweenCharacters) {
  FakeMetrics m;
  const WrapCase cases[] = {
      {"latin words", "hello world foo", 60, {"hello", "world", "foo"}},
      {"two words fit", "ab cd ef", 50, {"ab cd", "ef"}},
      {"cjk any character", "专注时间到了", 50, {"专注", "时间", "到了"}},
      {"latin then cjk", "Focus 专注", 70, {"Focus", "专注"}},
      {"cjk may follow a space on the line", "Focus 专注", 80, {"Focus 专", "注"}},
      {"cjk then latin", "专注Focus", 50, {"专注", "Focus"}},
      {"word too long is split", "abcdefghij", 35, {"abc", "def", "ghi", "j"}},
      {"spaces at a break vanish", "aa   bb", 40, {"aa", "bb"}},
      {"line break kept", "a\nb", 100, {"a", "b"}},
      {"empty line kept", "a\n\nb", 100, {"a", "", "b"}},
      {"comma stays with its character", "专注，好", 40, {"专", "注，", "好"}},
      {"opening bracket goes with the next", "专「注」", 60, {"专", "「注」"}},
      {"leading spaces of the text kept", "  ab", 100, {"  ab"}},
      {"everything fits", "hello world", 200, {"hello world"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The box is far taller than the text, so only the width decides the result.
    TextLayout layout = layoutText(m, c.text, Rect{0, 0, c.width, 1000}, wrapped());
    EXPECT_EQ(lines(layout), c.expected);
    EXPECT_FALSE(layout.truncated);
  }
}

// The first line is 110 px in a box of 30, and the bounds report that full width rather than the
// box's.
TEST(TextLayoutWrap, WithoutWrappingOnlyLineBreaksSplit) {
  FakeMetrics m;
  TextOptions o;
  o.wrap = false;
  TextLayout layout = layoutText(m, "hello world\nfoo", Rect{0, 0, 30, 1000}, o);
  EXPECT_EQ(lines(layout), (std::vector<std::string>{"hello world", "foo"}));
  EXPECT_FLOAT_EQ(layout.bounds.w, 110);
}

struct AlignCase {
  HAlign h;
  VAlign v;
  float x;
  float baseline;
};

// "ab" is 20 px wide and one line is 20 px high, which leaves 80 px free each way in the 100 px
// box. Centring moves the text by 40 and the far edge by 80, from the box corner at (10, 20). The
// baseline lies another 16 px below the line's top.
TEST(TextLayoutAlign, PlacesTheBlockInTheBox) {
  FakeMetrics m;
  const AlignCase cases[] = {
      {HAlign::Left, VAlign::Top, 10, 20 + 16},
      {HAlign::Center, VAlign::Top, 10 + 40, 36},
      {HAlign::Right, VAlign::Top, 10 + 80, 36},
      {HAlign::Left, VAlign::Middle, 10, 20 + 40 + 16},
      {HAlign::Left, VAlign::Bottom, 10, 20 + 80 + 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
    TextOptions o;
    o.hAlign = c.h;
    o.vAlign = c.v;
    TextLayout layout = layoutText(m, "ab", Rect{10, 20, 100, 100}, o);
    ASSERT_EQ(layout.runs.size(), 1u);
    EXPECT_FLOAT_EQ(layout.runs[0].x, c.x);
    EXPECT_FLOAT_EQ(layout.runs[0].baseline, c.baseline);
  }
}

TEST(TextLayoutAlign, EachLineIsAlignedOnItsOwnWidthWithoutTrailingSpaces) {
  FakeMetrics m;
  TextOptions o = wrapped();
  o.hAlign = HAlign::Right;
  TextLayout layout = layoutText(m, "abc de", Rect{0, 0, 40, 100}, o);
  ASSERT_EQ(lines(layout), (std::vector<std::string>{"abc", "de"}));
  EXPECT_FLOAT_EQ(layout.runs[0].x, 10);  // "abc" is 30 wide, its break space does not count
  EXPECT_FLOAT_EQ(layout.runs[1].x, 20);
  o.hAlign = HAlign::Center;
  layout = layoutText(m, "abc de", Rect{0, 0, 40, 100}, o);
  EXPECT_FLOAT_EQ(layout.runs[0].x, 5);
  EXPECT_FLOAT_EQ(layout.runs[1].x, 10);
}

TEST(TextLayoutAlign, LineSpacingMovesTheBaselines) {
  FakeMetrics m;
  TextOptions o;
  o.lineSpacing = 1.5f;
  TextLayout layout = layoutText(m, "a\nb\nc", Rect{0, 0, 100, 100}, o);
  ASSERT_EQ(layout.runs.size(), 3u);
  EXPECT_FLOAT_EQ(layout.runs[0].baseline, 16);
  EXPECT_FLOAT_EQ(layout.runs[1].baseline, 46);
  EXPECT_FLOAT_EQ(layout.runs[2].baseline, 76);
  EXPECT_FLOAT_EQ(layout.bounds.h, 20 + 2 * 30);
}

struct OverflowCase {
  const char* name;
  std::string text;
  Rect box;
  bool wrap;
  TextOverflow overflow;
  std::vector<std::string> expected;
  bool truncated;
};

// Two 20 px lines fit in a height of 45 or 40, and a third does not. "world" plus the 10 px
// ellipsis is exactly 60 px, so at a width of 55 the "d" has to go. Without wrapping, "hello "
// would also fill 60 px, but the space at the cut is dropped. A box lower than one line still gets
// one.
TEST(TextLayoutOverflow, TruncateAndEllipsisKeepTheTextInsideTheBox) {
  FakeMetrics m;
  const auto E = TextOverflow::Ellipsis;
  const auto T = TextOverflow::Truncate;
  const auto O = TextOverflow::Overflow;
  const OverflowCase cases[] = {
      {"overflow keeps every line", "hello world foo", {0, 0, 60, 30}, true, O, {"hello", "world", "foo"}, false},
      {"truncate drops lines below", "hello world foo", {0, 0, 60, 45}, true, T, {"hello", "world"}, true},
      {"ellipsis ends the last line", "hello world foo", {0, 0, 60, 40}, true, E, {"hello", "world…"}, true},
      {"ellipsis replaces what does not fit", "hello world foo", {0, 0, 55, 40}, true, E, {"hello", "worl…"}, true},
      {"a low box still shows one line", "hello world foo", {0, 0, 60, 10}, true, E, {"hello…"}, true},
      {"no wrap, truncate at the right edge", "hello world", {0, 0, 60, 40}, false, T, {"hello"}, true},
      {"no wrap, ellipsis at the right edge", "hello world", {0, 0, 60, 40}, false, E, {"hello…"}, true},
      {"cjk ellipsis", "专注时间到了", {0, 0, 50, 20}, true, E, {"专注…"}, true},
      {"fits: nothing added", "hello", {0, 0, 60, 20}, false, E, {"hello"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextOptions o;
    o.wrap = c.wrap;
    o.overflow = c.overflow;
    TextLayout layout = layoutText(m, c.text, c.box, o);
    EXPECT_EQ(lines(layout), c.expected);
    EXPECT_EQ(layout.truncated, c.truncated);
    // Text that is allowed to overflow may pass the right edge, so only the other modes are held
    // to it. The small margin absorbs float rounding.
    if (c.overflow != O) {
      for (const auto& run : layout.runs) EXPECT_LE(run.x + run.width, c.box.right() + 1e-3) << run.text;
    }
  }
}

// Three dots take 30 of the 60 px, which leaves room for three letters.
TEST(TextLayoutOverflow, ThreeDotsWhenNoFaceHasTheEllipsis) {
  FakeMetrics m;
  m.ellipsisGlyph = false;
  TextOptions o;
  o.wrap = false;
  o.overflow = TextOverflow::Ellipsis;
  TextLayout layout = layoutText(m, "hello world", Rect{0, 0, 60, 20}, o);
  EXPECT_EQ(lines(layout), (std::vector<std::string>{"hel..."}));
}

// The two CJK characters share a face but belong to different spans, so they stay separate runs.
// Each x is the sum of the widths before it: 0, 30, 50, 70. The baseline is 16 for both faces,
// although face 1's own ascent is 18.
TEST(TextLayoutRuns, SplitByFaceAndBySpanWithPositions) {
  FakeMetrics m;
  std::vector<TextSpan> spans = {{"Hi 专", std::nullopt, false}, {"注 ok", Color::rgba8(255, 0, 0), true}};
  TextLayout layout = layoutText(m, spans, Rect{0, 0, 500, 100}, TextOptions{});
  ASSERT_EQ(layout.runs.size(), 4u);
  const struct {
    const char* text;
    int face, span;
    float x, width, baseline;
  } expected[] = {
      {"Hi ", 0, 0, 0, 30, 16},
      {"专", 1, 0, 30, 20, 16},
      {"注", 1, 1, 50, 20, 16},
      {" ok", 0, 1, 70, 30, 16},
  };
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(layout.runs[i].text, expected[i].text);
    EXPECT_EQ(layout.runs[i].face, expected[i].face);
    EXPECT_EQ(layout.runs[i].span, expected[i].span);
    EXPECT_FLOAT_EQ(layout.runs[i].x, expected[i].x);
    EXPECT_FLOAT_EQ(layout.runs[i].width, expected[i].width);
    EXPECT_FLOAT_EQ(layout.runs[i].baseline, expected[i].baseline);
  }
}

// Only the pair A, V is kerned, so "AV" is 20 - 3 = 17 and "AVA" is 30 - 3 = 27. Measuring and
// layout must agree, or text would not fit the space measured for it.
TEST(TextLayoutRuns, KerningNarrowsPairsInOneFace) {
  FakeMetrics m;
  m.kerns[{U'A', U'V'}] = -3;
  EXPECT_FLOAT_EQ(measureText(m, "AV").x, 17);
  EXPECT_FLOAT_EQ(measureText(m, "AVA").x, 27);
  TextLayout layout = layoutText(m, "AV", Rect{0, 0, 100, 100}, TextOptions{});
  ASSERT_EQ(layout.runs.size(), 1u);
  EXPECT_FLOAT_EQ(layout.runs[0].width, 17);
}

TEST(TextLayoutRuns, ControlCharactersDrawNothingAndBadBytesShowAReplacement) {
  FakeMetrics m;
  // The literal is split after \x01 because the "c" that follows would otherwise be read as part
  // of the hex escape.
  TextLayout layout = layoutText(m, "a\rb\x01" "c\xFF", Rect{0, 0, 500, 100}, TextOptions{});
  ASSERT_EQ(layout.lineCount, 1);
  // U+FFFD is in face 1's range here, so it is its own run.
  EXPECT_EQ(lines(layout)[0], "abc\xEF\xBF\xBD");
}

// Empty text gives zero lines, unlike a blank line between two line breaks, which is counted.
TEST(TextLayoutRuns, EmptyTextHasNoLines) {
  FakeMetrics m;
  TextLayout layout = layoutText(m, "", Rect{5, 5, 100, 100}, TextOptions{});
  EXPECT_EQ(layout.lineCount, 0);
  EXPECT_TRUE(layout.runs.empty());
  EXPECT_EQ(measureText(m, ""), (Vec2{0, 0}));
}

// The width is that of the widest line and the height is 20 px per line. A third argument is a
// width to wrap at: "hello world" at 60 becomes two lines of 50 px.
TEST(MeasureText, WidestLineAndAllLines) {
  FakeMetrics m;
  EXPECT_EQ(measureText(m, "ab\nabcd"), (Vec2{40, 40}));
  EXPECT_EQ(measureText(m, "hello world", 60), (Vec2{50, 40}));
  EXPECT_EQ(measureText(m, "专注 a"), (Vec2{60, 20}));
}

TEST(SplitFaceRuns, EachCharacterFromTheFirstFaceThatHasIt) {
  FakeMetrics m;
  EXPECT_EQ(splitFaceRuns(m, "Focus 专注"), (std::vector<FaceRun>{{"Focus ", 0}, {"专注", 1}}));
  EXPECT_EQ(splitFaceRuns(m, "专a注"), (std::vector<FaceRun>{{"专", 1}, {"a", 0}, {"注", 1}}));
  // A character no face has goes with the primary face.
  EXPECT_EQ(splitFaceRuns(m, "专\xF0\x9F\x98\x80"), (std::vector<FaceRun>{{"专", 1}, {"\xF0\x9F\x98\x80", 0}}));
  // The line break has no face of its own, yet it stays in the run around it instead of cutting
  // that run in two.
  EXPECT_EQ(splitFaceRuns(m, "专\n注"), (std::vector<FaceRun>{{"专\n注", 1}}));
  EXPECT_TRUE(splitFaceRuns(m, "").empty());
}

}  // namespace
}  // namespace qm
