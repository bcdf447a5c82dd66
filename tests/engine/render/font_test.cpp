/*
 * Checks fonts described by JSON mappings: an ordered list of faces in which the first usable one
 * is primary and later ones supply characters it lacks. One fixture loads the mappings among the
 * assets, then measures and draws with them; the other decodes mappings written on the spot to try
 * missing, wrong and broken files. A decoded font lists its faces, and asking it for a pixel size
 * gives the object that picks, measures and rasterizes them. Both fixtures capture the log, where
 * skipped faces show up as warnings. The system fonts named below must be installed.
 */
#include "engine/render/font.h"

#include <gtest/gtest.h>

#include "engine/render/offscreen.h"
#include "engine/render/render_assets.h"
#include "engine/resources.h"
#include "render_test_support.h"

namespace qm {
namespace {

using render_test::LogCapture;
using render_test::ScratchFolder;

const char* const kComicNeue = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf";
const char* const kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class ShippedFonts : public ::testing::Test {
 protected:
  void SetUp() override { registerRenderAssets(store); }
  Resources store{render_test::assetsDir()};
  LogCapture logs;
};

struct MappingCase {
  const char* path;
  const char* family;  // of the primary face
  int index;
};

TEST_F(ShippedFonts, EachLanguageMappingLoadsItsFaces) {
  const MappingCase cases[] = {
      {"Fonts/English", "Comic Neue", 0},
      {"Fonts/SimplifiedChinese", "Noto Sans CJK SC", 2},
      {"Fonts/TraditionalChinese", "Noto Sans CJK TC", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto font = store.load<Font>(c.path);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->faces().front().index, c.index);
    auto sized = font->atSize(32);
    EXPECT_EQ(sized->primaryFace(), 0);
    // Finding the family at position 0 is a prefix test, so a style name may follow it.
    EXPECT_EQ(sized->faceName(0).rfind(c.family, 0), 0u) << sized->faceName(0);
    EXPECT_GT(sized->lineHeight(), 30.f);
  }
  EXPECT_EQ(logs->count(log::Level::Warning, "[Font]"), 0u) << "every listed file is installed";
}

TEST_F(ShippedFonts, EnglishSplitsLatinAndCjkIntoFallbackRuns) {
  auto font = store.load<Font>("Fonts/English");
  ASSERT_TRUE(font);
  auto sized = font->atSize(32);
  // The number in a run is the face's index in the font's list: 0 is the primary face, 1 the first
  // fallback. The space stays in the Latin run, so the split falls right before the first Chinese
  // character.
  EXPECT_EQ(splitFaceRuns(*sized, "Focus 专注"), (std::vector<FaceRun>{{"Focus ", 0}, {"专注", 1}}));
  EXPECT_EQ(sized->faceName(1).rfind("Noto Sans CJK SC", 0), 0u);
  // Chinese fonts draw Latin letters themselves.
  auto sc = store.load<Font>("Fonts/SimplifiedChinese")->atSize(32);
  EXPECT_EQ(splitFaceRuns(*sc, "Focus 专注"), (std::vector<FaceRun>{{"Focus 专注", 0}}));
}

TEST_F(ShippedFonts, ChineseFacesDrawCjkGlyphs) {
  const struct {
    const char* path;
    const char* text;
  } cases[] = {{"Fonts/SimplifiedChinese", "专注"}, {"Fonts/TraditionalChinese", "專注"}, {"Fonts/English", "专注"}};
  std::string error;
  auto target = makeOffscreenRenderer(270, 480, error);
  ASSERT_TRUE(target) << error;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto font = store.load<Font>(c.path);
    ASSERT_TRUE(font);
    auto sized = font->atSize(40);
    EXPECT_NE(sized->faceFor(U'专'), -1);
    // This character is in each of the three texts, so its face is used for the whole text; for
    // English that is the fallback and not face 0.
    auto run = sized->rasterize(sized->faceFor(U'注'), c.text);
    ASSERT_TRUE(run);
    int opaque = 0;
    // Pixels are four bytes with alpha last, so starting at 3 and stepping by 4 visits the alpha
    // values; above 128 counts as more than half covered.
    for (size_t i = 3; i < run->image.pixels.size(); i += 4) opaque += run->image.pixels[i] > 128;
    EXPECT_GT(opaque, 100);

    target->beginFrame(Color::black());
    target->drawText(*font, 80, c.text, Rect{0, 0, 1080, 400}, Color::white());
    target->endFrame();
    auto lit = render_test::litArea(target->readPixels(), 270, 480, render_test::pixelOf(Color::black()));
    EXPECT_GT(lit.count, 100);
    // The box is 1080 wide on a target of 270 pixels, a scale of 1/4, so its height of 400 ends at
    // row 100.
    EXPECT_LT(lit.maxY, 100) << "inside the text's box";
  }
}

TEST_F(ShippedFonts, CharactersNoFaceHasFallBackToThePrimaryFace) {
  auto sized = store.load<Font>("Fonts/SimplifiedChinese")->atSize(24);
  EXPECT_EQ(sized->faceFor(0x10FFFD), -1);  // a private-use code point
  // The -1 must not reach the runs: an unknown character joins the primary face's run, so the text
  // is still drawn through a real face index.
  EXPECT_EQ(splitFaceRuns(*sized, "专\U0010FFFD"), (std::vector<FaceRun>{{"专\U0010FFFD", 0}}));
  EXPECT_TRUE(sized->rasterize(0, "\U0010FFFD"));  // drawn as the missing-glyph box
}

class FontMapping : public ::testing::Test {
 protected:
  // Writes the mapping to disk and decodes it directly, without going through the resource store.
  // The second argument is the name that warnings give the font, which the tests search for. The
  // result is null when no face is usable.
  std::shared_ptr<Font> decode(const std::string& json) {
    folder.write("Test.font.json", json);
    return decodeFontMapping(folder / "Test.font.json", "Fonts/Test");
  }
  ScratchFolder folder;
  LogCapture logs;
};

TEST_F(FontMapping, AMissingFaceIsSkippedWithOneWarning) {
  auto font = decode(std::string(R"({"faces":[{"file":"/no/such/font.ttf"},{"file":")") + kDejaVu + R"("}]})");
  ASSERT_TRUE(font);
  ASSERT_EQ(font->faces().size(), 1u);
  EXPECT_EQ(font->faces()[0].file, kDejaVu);
  EXPECT_EQ(logs->count(log::Level::Warning, "/no/such/font.ttf"), 1u);
  EXPECT_EQ(logs->count(log::Level::Warning, "Fonts/Test"), 1u);
}

TEST_F(FontMapping, CandidatesAreTriedInOrderWithoutWarningsWhenOneExists) {
  // The two entries show both ways to give alternatives: a list under "file" shares one face
  // index, here 3, while each item under "candidates" can have its own, here 2.
  auto font = decode(std::string(R"({"faces":[{"file":["/no/such/a.ttc",")") + kNotoCjk +
                     R"("],"face":3},{"candidates":[{"file":"/no/such/b.otf"},{"file":")" + kNotoCjk +
                     R"(","face":2}]}]})");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->faces(), (std::vector<FontFace>{{kNotoCjk, 3}, {kNotoCjk, 2}}));
  EXPECT_EQ(logs->records().size(), 0u);
}

TEST_F(FontMapping, RelativeFilesAreFoundBesideTheMapping) {
  std::filesystem::copy_file(kDejaVu, folder / "Local.ttf");
  auto font = decode(R"({"faces":[{"file":"Local.ttf"}]})");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->faces()[0].file, folder / "Local.ttf");
  EXPECT_EQ(font->atSize(20)->primaryFace(), 0);
}

TEST_F(FontMapping, FacesTheFileDoesNotHoldAreSkipped) {
  // The text is long enough to fill a font header, so the file is turned down for its content and
  // not for being short.
  folder.write("notes.txt", "just some text, long enough for a header");
  const struct {
    const char* name;
    std::string entry;
    const char* reason;
  } cases[] = {
      {"collection index past its end", std::string(R"({"file":")") + kNotoCjk + R"(","face":40})", "no face 40"},
      {"single font with an index", std::string(R"({"file":")") + kDejaVu + R"(","face":1})", "holds one face"},
      {"not a font", R"({"file":"notes.txt"})", "not a TrueType or OpenType font"},
      {"no file given", R"({"face":1})", "no \"file\""},
      {"negative index", std::string(R"({"file":")") + kDejaVu + R"(","face":-1})", "\"face\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logs->clear();
    // A usable face follows the entry under test, so the font still loads with exactly one face
    // and the warning can be blamed on that entry.
    auto font = decode(std::string(R"({"faces":[)") + c.entry + R"(,{"file":")" + kComicNeue + R"("}]})");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->faces().size(), 1u);
    EXPECT_EQ(logs->count(log::Level::Warning, c.reason), 1u);
  }
}

TEST_F(FontMapping, WithoutAUsableFaceTheFontIsNotLoaded) {
  // The cases fail at different depths: a missing font file, an empty list, no list, text that is
  // not JSON, and an object where the list belongs.
  const char* cases[] = {R"({"faces":[{"file":"/no/such/font.ttf"}]})", R"({"faces":[]})", R"({"fonts":[]})",
                         "not json", R"({"faces":{"file":"x"}})"};
  for (const char* json : cases) {
    SCOPED_TRACE(json);
    logs->clear();
    EXPECT_EQ(decode(json), nullptr);
    EXPECT_GE(logs->count(log::Level::Warning, "[Font] Fonts/Test"), 1u);
  }
}

TEST_F(FontMapping, AFaceThatWillNotOpenIsWarnedAboutOnceAndLeftOut) {
  // The header says OpenType, the rest is junk: it passes the loading-thread check, fails to open.
  folder.write("Broken.otf", std::string("OTTO") + std::string(200, '\x01'));
  auto font = decode(std::string(R"({"faces":[{"file":"Broken.otf"},{"file":")") + kDejaVu + R"("}]})");
  ASSERT_TRUE(font);
  // The broken file passes decoding and stays listed as face 0. Its failure to open shows once a
  // size is requested, and the other face then becomes primary under its own index, 1, without
  // renumbering.
  ASSERT_EQ(font->faces().size(), 2u);
  auto small = font->atSize(12);
  auto big = font->atSize(48);
  EXPECT_EQ(small->primaryFace(), 1);
  EXPECT_EQ(big->primaryFace(), 1);
  EXPECT_EQ(small->faceFor(U'A'), 1);
  EXPECT_GT(big->advance(0, U'A'), 10.f) << "an unusable face measures with the primary one";
  // Two sizes were requested, so a single warning means the failure is not reported again for each
  // size.
  EXPECT_EQ(logs->count(log::Level::Warning, "Broken.otf"), 1u);
}

TEST_F(ShippedFonts, MeasuringWrapsAndGrowsWithTheSize) {
  auto font = store.load<Font>("Fonts/English");
  ASSERT_TRUE(font);
  Vec2 one = measureText(*font, 40, "Focus time");
  EXPECT_GT(one.x, 100);
  EXPECT_NEAR(one.y, font->atSize(40)->lineHeight(), 0.5);
  // One less than the unwrapped width forces a break at the space, which gives two lines.
  Vec2 wrapped = measureText(*font, 40, "Focus time", one.x - 1);
  EXPECT_LT(wrapped.x, one.x);
  EXPECT_NEAR(wrapped.y, 2 * one.y, 0.5);
  // Doubling the size should about double the width; the factor 1.8 leaves room for rounding in
  // the glyph widths.
  EXPECT_GT(measureText(*font, 80, "Focus time").x, 1.8f * one.x);
}

TEST_F(FontMapping, SizesAreCachedAndClamped) {
  auto font = decode(std::string(R"({"faces":[{"file":")") + kDejaVu + R"("}]})");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->atSize(20), font->atSize(20));
  // Sizes out of range are pulled to the nearest limit instead of failing, so 0 becomes 1 and
  // 100000 becomes the maximum.
  EXPECT_EQ(font->atSize(0)->pixelSize(), 1);
  EXPECT_EQ(font->atSize(100000)->pixelSize(), Font::kMaxPixelSize);
  EXPECT_LT(font->atSize(12)->lineHeight(), font->atSize(48)->lineHeight());
}

}  // namespace
}  // namespace qm
