/*
 * Feeds markup to parseRichText and compares the spans it returns, each a run of text with an
 * optional colour and an underline flag. The table covers nested, unclosed, stray and unknown
 * tags. stripRichText is checked for the text that remains without its tags.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

struct RichCase {
  const char* markup;
  std::vector<TextSpan> spans;
};

// The sizes are compared first, so the loop never indexes past the end of b.
bool sameSpans(const std::vector<TextSpan>& a, const std::vector<TextSpan>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].text != b[i].text || a[i].color != b[i].color || a[i].underline != b[i].underline) return false;
  return true;
}

// Makes failed cases readable: a green underlined y with alpha 0x40 shows as [y c=0,128,0,64 u].
std::string show(const std::vector<TextSpan>& spans) {
  std::string out;
  for (auto& s : spans) {
    out += "[" + s.text;
    if (s.color) out += " c=" + std::to_string(toByte(s.color->r)) + "," + std::to_string(toByte(s.color->g)) + "," +
                        std::to_string(toByte(s.color->b)) + "," + std::to_string(toByte(s.color->a));
    if (s.underline) out += " u";
    out += "]";
  }
  return out;
}

TEST(RichText, ParsesColourAndUnderlineTags) {
  const Color red = Color::rgba8(255, 0, 0);
  const Color green = Color::rgba8(0, 0x80, 0, 0x40);
  // Closing an inner colour returns to the outer one, as z shows. Tags that are not understood
  // stay in the text, while a stray closing tag is dropped without splitting the span: x and y
  // come back as one.
  const RichCase cases[] = {
      {"", {}},
      {"plain", {{"plain", std::nullopt, false}}},
      {"a<color=#FF0000>b</color>c", {{"a", std::nullopt, false}, {"b", red, false}, {"c", std::nullopt, false}}},
      {"<u>专注</u>", {{"专注", std::nullopt, true}}},
      {"<color=#FF0000>x<u>y</u></color>", {{"x", red, false}, {"y", red, true}}},
      {"<color=#FF0000>x<color=#00800040>y</color>z</color>", {{"x", red, false}, {"y", green, false}, {"z", red, false}}},
      {"<color=\"#F00\">q", {{"q", red, false}}},
      {"a < b <b>c</b>", {{"a < b <b>c</b>", std::nullopt, false}}},
      {"<color=red>x</color>", {{"<color=red>x", std::nullopt, false}}},
      {"x</u></color>y", {{"xy", std::nullopt, false}}},
      {"<u>open", {{"open", std::nullopt, true}}},
  };
  for (const auto& c : cases) {
    auto got = parseRichText(c.markup);
    EXPECT_TRUE(sameSpans(got, c.spans)) << c.markup << " gave " << show(got) << ", want " << show(c.spans);
  }
  EXPECT_EQ(stripRichText("<color=#4A3B2A>3</color>/<u>5</u>"), "3/5");
}

}  // namespace
}  // namespace qm
