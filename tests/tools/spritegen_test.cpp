// The build-time sprite generator: its drawing, its description reader, and the sprites the build stages.
#include <gtest/gtest.h>

#ifdef QUILLMERE_SPRITEGEN_TESTS

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/item.h"
#include "engine/atomic_file.h"
#include "engine/render/sprite.h"
#include "spritegen/description.h"
#include "spritegen/raster.h"
#include "spritegen/sheet.h"

namespace spritegen {
namespace {

// Checks the sprite generator in two ways. The first tests pass small JSON descriptions through
// parseDescription() and render(), then probe single pixels or whole rows of the image against
// positions worked out from the geometry. The StagedSprites tests decode the PNG files that the
// build left in the sprite folder and hold them against the item names, the description sets and
// the village's list. All of this is compiled only when QUILLMERE_SPRITEGEN_TESTS is defined;
// otherwise a single skipped test takes its place.
struct Pixel {
  int r, g, b, a;
};

// Pixels lie row by row, four bytes each, so (12, 8) in an image 16 wide starts at byte (8 * 16 +
// 12) * 4 = 560. Nothing checks the range: x and y must lie inside the image.
Pixel at(const qm::RgbaImage& image, int x, int y) {
  const auto* p = &image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// One sprite from a one-sprite set.
qm::RgbaImage draw(const std::string& size, const std::string& layers) {
  // Both arguments are spliced in as raw JSON text, so they must be complete values, such as "[16,
  // 16]" for the size.
  auto sprites = parseDescription(R"({"sprites":[{"name":"t","size":)" + size + R"(,"layers":)" + layers + "}]}", "test");
  EXPECT_EQ(sprites.size(), 1u);
  return render(sprites.at(0));
}

TEST(SpriteGenRaster, CircleIsSolidInsideClearOutsideAndBlendedOnItsEdge) {
  // Centre (8, 8), radius 4.5: the edge runs through the middle of pixel column 12.
  auto image = draw("[16, 16]", R"([{"circle": [8, 8, 4.5], "fill": "#ff0000"}])");
  ASSERT_EQ(image.width, 16);
  ASSERT_EQ(image.height, 16);
  Pixel centre = at(image, 8, 8);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 0);
  EXPECT_EQ(centre.a, 255);
  EXPECT_EQ(at(image, 0, 0).a, 0);
  // The circle ends at x = 8 + 4.5 = 12.5, so column 14 is wholly outside it.
  EXPECT_EQ(at(image, 14, 8).a, 0);
  Pixel edge = at(image, 12, 8);
  // About half of this pixel is covered, which would give an alpha near 128. The wide bounds leave
  // room for how the coverage is sampled.
  EXPECT_GT(edge.a, 80);
  EXPECT_LT(edge.a, 175);
  // Straight alpha: a part-covered pixel keeps the full colour.
  EXPECT_EQ(edge.r, 255);
  EXPECT_EQ(edge.g, 0);
}

TEST(SpriteGenRaster, OutlineLiesInsideTheShapeOverTheFill) {
  auto image = draw("[20, 20]", R"([{"rect": [2, 2, 16, 16], "fill": "#0000ff", "outline": "#ffffff", "outlineWidth": 3}])");
  // The rectangle runs from 2 to 18, so an outline 3 wide lying inside it covers columns 2 to 4.
  // Centred on the edge instead, it would reach out to 0.5 and colour column 1, which must stay
  // clear.
  Pixel border = at(image, 3, 10), middle = at(image, 10, 10), outside = at(image, 1, 10);
  EXPECT_EQ(border.r, 255);
  EXPECT_EQ(border.b, 255);
  EXPECT_EQ(border.a, 255);
  EXPECT_EQ(middle.r, 0);
  EXPECT_EQ(middle.b, 255);
  EXPECT_EQ(outside.a, 0);
}

TEST(SpriteGenRaster, LaterLayersCoverEarlierOnes) {
  auto image = draw("[16, 16]", R"([{"rect": [0, 0, 16, 16], "fill": "#00ff00"},
                                    {"rect": [0, 0, 8, 16], "fill": "#ff000080"}])");
  Pixel mixed = at(image, 3, 8), plain = at(image, 12, 8);
  // The alpha 0x80 is 128 of 255, about 0.502: red becomes 255 * 0.502 = 128 and the green below
  // keeps 127. The opaque layer underneath holds the result at full alpha.
  EXPECT_NEAR(mixed.r, 128, 2);
  EXPECT_NEAR(mixed.g, 127, 2);
  EXPECT_EQ(mixed.a, 255);
  EXPECT_EQ(plain.g, 255);
  EXPECT_EQ(plain.r, 0);
}

TEST(SpriteGenRaster, LinearGradientRunsBetweenItsEnds) {
  auto image = draw("[32, 4]", R"([{"rect": [0, 0, 32, 4], "fill": {"linear": [0, 0, 32, 0], "stops": ["#ff0000", "#0000ff"]}}])");
  EXPECT_GT(at(image, 0, 2).r, 240);
  EXPECT_LT(at(image, 0, 2).b, 15);
  EXPECT_GT(at(image, 31, 2).b, 240);
  // Colour is taken near the pixel's centre: 16.5 / 32 is 0.516 of the way along, which leaves red
  // at about 123. For the same reason the first and last columns come close to the pure end
  // colours without having to equal them.
  EXPECT_NEAR(at(image, 16, 2).r, 120, 8);
}

TEST(SpriteGenRaster, CutsRotationsAndRepeatsShapeTheOutline) {
  // A ring: the centre is cut away.
  auto ring = draw("[32, 32]", R"([{"circle": [16, 16, 14], "cut": [{"circle": [16, 16, 8]}], "fill": "#000000"}])");
  EXPECT_EQ(ring.pixels.size(), 32u * 32u * 4u);
  EXPECT_EQ(at(ring, 16, 16).a, 0);
  // This pixel is about 11.5 from the centre, between the cut at 8 and the rim at 14.
  EXPECT_EQ(at(ring, 16, 4).a, 255);
  // A wide bar turned a quarter about its centre stands upright.
  auto bar = draw("[32, 32]", R"([{"rect": [2, 14, 28, 4], "rotate": 90, "fill": "#000000"}])");
  // The bar's centre is (16, 16), so after the turn it covers x 14 to 18 and y 2 to 30. Before the
  // turn (4, 16) was inside it and (16, 4) was not.
  EXPECT_EQ(at(bar, 16, 4).a, 255);
  EXPECT_EQ(at(bar, 4, 16).a, 0);
  // Four copies of a bar about the sprite centre make a cross.
  auto cross = draw("[32, 32]", R"([{"rect": [14, 0, 4, 16], "repeat": 4, "fill": "#000000"}])");
  // The bar as described is only the upper arm, from y 0 to 16. The next three probes can be
  // reached only by the copies, a quarter turn apart, and (4, 4) lies between two arms.
  EXPECT_EQ(at(cross, 16, 2).a, 255);
  EXPECT_EQ(at(cross, 2, 16).a, 255);
  EXPECT_EQ(at(cross, 29, 16).a, 255);
  EXPECT_EQ(at(cross, 16, 29).a, 255);
  EXPECT_EQ(at(cross, 4, 4).a, 0);
}

TEST(SpriteGenRaster, ShadowFallsOutsideTheShapeAndShadeStaysInside) {
  auto image = draw("[32, 32]", R"([{"rect": [8, 8, 16, 12], "fill": "#ffffff",
      "shade": [{"color": "#000000", "offset": [0, -4], "blur": 2}],
      "shadow": {"color": "#000000", "offset": [0, 6], "blur": 2}}])");
  // The shape covers y 8 to 20. Its shadow, moved down by 6, covers 14 to 26 and so shows alone at
  // y 22. The shade, moved up by 4, leaves the top white and darkens the bottom rows, where y 19
  // is probed.
  Pixel below = at(image, 16, 22), top = at(image, 16, 9), bottom = at(image, 16, 19);
  EXPECT_GT(below.a, 100);
  EXPECT_LT(below.r, 10);
  EXPECT_EQ(top.r, 255);
  EXPECT_LT(bottom.r, 40);
  EXPECT_EQ(at(image, 4, 4).a, 0);
}

TEST(SpriteGenDescription, MistakesNameTheSpriteAndAreNotDrawn) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // Each text holds one mistake, and `mentions` is what the message must quote so that an author
  // can find it. The border case, for instance, asks for 5 + 5 = 10 pixels out of 8, and the part
  // that uses itself must end in an error instead of recursing without end.
  const Case cases[] = {
      {R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"circle":[4,4,2],"fil":"#fff"}]}]})", "\"fil\""},
      {R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"circle":[4,4,2],"fill":"teal"}]}]})", "teal"},
      {R"({"sprites":[{"name":"a","size":[8,8],"border":[5,0,5,0],"layers":[]}]})", "border"},
      {R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"circle":[4,4,2]}]}]})", "paints nothing"},
      {R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"circle":[4,4,2],"rect":[0,0,2,2],"fill":"#fff"}]}]})", "exactly one"},
      {R"({"sprites":[{"name":"a","size":[8.5,8],"layers":[]}]})", "size"},
      {R"({"sprites":[{"name":"../a","size":[8,8],"layers":[]}]})", "relative"},
      {R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"line":[[0,0],[4,4]],"fill":"#fff"}]}]})", "thickness"},
      {R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"rect":[0,0,4,4],"fill":{"linear":[0,0,1,1],"stops":["#fff"]}}]}]})", "stops"},
      {R"({"sprites": [)", "JSON"},
      {R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"circle":["r",4,2],"fill":"#fff"}]}]})", "number"},
      {R"({"clips":{"c":{"frames":2}},"sprites":[{"name":"a_{frame}","size":[8,8],"clip":"c","layers":[{"circle":["r",4,2],"fill":"#fff"}]}]})", "\"r\""},
      {R"({"clips":{"c":{"frames":2,"params":{"r":1}}},"sprites":[{"name":"a_{frame}","size":[8,8],"clip":"c","layers":[{"circle":["r +",4,2],"fill":"#fff"}]}]})", "r +"},
      {R"({"clips":{"c":{"frames":2,"params":{"r":[1]}}},"sprites":[]})", "2 numbers"},
      {R"({"clips":{"c":{"frames":2}},"sprites":[{"name":"a","size":[8,8],"clip":"c","layers":[]}]})", "{frame}"},
      {R"({"sprites":[{"name":"a_{frame}","size":[8,8],"layers":[]}]})", "clip"},
      {R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"use":"tree"}]}]})", "tree"},
      {R"({"parts":{"p":[{"use":"p"}]},"sprites":[{"name":"a","size":[8,8],"layers":[{"use":"p"}]}]})", "deeply"},
      {R"({"parts":{"p":[]},"sprites":[{"name":"a","size":[8,8],"layers":[{"use":"p","fill":"#fff"}]}]})", "\"fill\""},
      {R"({"sprites":[{"name":"a","size":[8,8],"layers":[{"rect":[0,0,2,2],"row":[0,1,0],"fill":"#fff"}]}]})", "row"},
  };
  for (const auto& c : cases) {
    try {
      parseDescription(c.text, "set.json");
      // Reached only if the parser returned normally, so a mistake that is silently accepted fails
      // here with its text.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const DescriptionError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("set.json"), std::string::npos) << message;
      EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
    }
  }
}

TEST(SpriteGenDescription, PaletteNamesAndAlphaSuffixResolve) {
  auto sprites = parseDescription(
      R"({"palette": {"sky": "#3399ff"}, "sprites": [{"name": "UI/x", "size": [4, 4], "border": [1, 1, 1, 1],
          "layers": [{"rect": [0, 0, 4, 4], "fill": "sky@0.5"}]}]})",
      "set.json");
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_EQ(sprites[0].name, "UI/x");
  EXPECT_EQ(sprites[0].border, (qm::SliceBorder{1, 1, 1, 1}));
  // The suffix changes only the alpha: 0.5 * 255 is 127.5, while red and blue keep the palette's
  // 0x33 and 0xff.
  Pixel p = at(render(sprites[0]), 2, 2);
  EXPECT_EQ(p.r, 0x33);
  EXPECT_EQ(p.b, 0xff);
  EXPECT_NEAR(p.a, 128, 1);
}

// Opaque pixels of an image's row `y`, as a text of '#' and '.', to compare shapes at a glance.
std::string rowOf(const qm::RgbaImage& image, int y) {
  std::string out;
  // The cut at 128 makes a pixel count as solid from about half coverage, so soft edges do not
  // blur the comparison.
  for (int x = 0; x < image.width; ++x) out += at(image, x, y).a >= 128 ? '#' : '.';
  return out;
}

TEST(SpriteGenClips, OneDescriptionGivesEveryFrameWithItsOwnValues) {
  // A 2 px block that a list, a wave and the frame number each move along a row of its own.
  auto sprites = parseDescription(R"({
      "clips": {"step": {"frames": 4, "params": {"x": [0, 2, 4, 6], "bob": {"wave": 4, "base": 6}, "still": 3}}},
      "sprites": [{"name": "F/walk_{frame}", "size": [16, 4], "clip": "step", "layers": [
        {"rect": ["x", 0, 2, 1], "fill": "#000"},
        {"rect": ["bob - 1", 1, 2, 1], "fill": "#000"},
        {"rect": ["frame * 3 + still", 2, 2, 1], "fill": "#000"},
        {"rect": ["(frames - 1) * 2", 3, 2, 1], "fill": "#000"}]}]})",
                                  "set.json");
  // One description with {frame} in its name grows into one sprite for each of the clip's 4
  // frames, numbered from 0.
  ASSERT_EQ(sprites.size(), 4u);
  // Indexed by frame, then row. Row 0 follows the list 0, 2, 4, 6. Row 1 follows the wave, one
  // full turn over the clip: bob is 6, 10, 6, 2, less 1. Row 2 is frame * 3 + 3, so 3, 6, 9, 12.
  // Row 3 is (4 - 1) * 2 = 6 in every frame, as it does not use the frame number.
  const char* expected[4][4] = {
      {"##..............", ".....##.........", "...##...........", "......##........"},
      {"..##............", ".........##.....", "......##........", "......##........"},
      {"....##..........", ".....##.........", ".........##.....", "......##........"},
      {"......##........", ".##.............", "............##..", "......##........"},
  };
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(sprites[f].name, "F/walk_" + std::to_string(f));
    const auto image = render(sprites[f]);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(rowOf(image, y), expected[f][y]) << "frame " << f << ", row " << y;
  }
}

TEST(SpriteGenParts, APartIsDrawnWhereItIsMovedInTheColoursOfTheSprite) {
  auto sprites = parseDescription(R"({
      "palette": {"coat": "#ff0000"},
      "parts": {"post": [{"rect": [0, 0, 2, 4], "fill": "coat"}],
                "pair": [{"use": "post"}, {"use": "post", "move": [4, 0]}]},
      "sprites": [{"name": "a", "size": [16, 4], "layers": [{"use": "pair", "move": [1, 0]}]},
                  {"name": "b", "size": [16, 4], "palette": {"coat": "#0000ff"}, "layers": [{"use": "post"}]},
                  {"name": "c", "size": [16, 4], "layers": [{"rect": [0, 0, 1, 4], "row": [4, 4, 0], "fill": "#000"}]},
                  {"name": "d", "size": [16, 4], "layers": [{"use": "post", "scale": 2, "pivot": [0, 4], "move": [9, 0]}]},
                  {"name": "e", "size": [16, 4], "layers": [{"use": "post", "rotate": -90, "pivot": [0, 4], "move": [6, 0]}]}]})",
                                  "set.json");
  ASSERT_EQ(sprites.size(), 5u);
  const auto pair = render(sprites[0]), blue = render(sprites[1]), row = render(sprites[2]), big = render(sprites[3]),
             lying = render(sprites[4]);
  // Nested moves add up: the pair is moved by 1 and its second post by a further 4, so the posts
  // start at columns 1 and 5.
  EXPECT_EQ(rowOf(pair, 2), ".##..##.........");
  EXPECT_EQ(at(pair, 1, 2).r, 255);
  // The sprite's own palette wins over the set's, so the same part comes out blue here and red in
  // the sprite before.
  EXPECT_EQ(at(blue, 0, 2).b, 255);
  EXPECT_EQ(at(blue, 0, 2).r, 0);
  // The row gives 4 copies, each 4 to the right of the last: columns 0, 4, 8 and 12.
  EXPECT_EQ(rowOf(row, 2), "#...#...#...#...");
  // Twice the size about its foot, so it grows up out of the sprite and to the right.
  EXPECT_EQ(rowOf(big, 0), ".........####...");
  // Doubling about (0, 4) stretches the post to x 0 to 4 and y -4 to 4, and the move by 9 puts it
  // on columns 9 to 12. The half above the sprite is cut off, so the top and bottom rows look the
  // same.
  EXPECT_EQ(rowOf(big, 3), ".........####...");
  // A quarter turn about its foot lays it down along the bottom.
  EXPECT_EQ(rowOf(lying, 1), "................");
  // The post's height of 4 now runs left from the pivot, from 6 - 4 = 2 to 6, and its width of 2
  // becomes the rows 2 and 3. Row 1 therefore stays clear.
  EXPECT_EQ(rowOf(lying, 2), "..####..........");
  EXPECT_EQ(rowOf(lying, 3), "..####..........");
}

TEST(SpriteGenTiles, AWrappedTileCarriesWhatLeavesOneEdgeInAtTheOther) {
  // The circle spans x 12 to 18 and y -2 to 4, so it leaves the tile on the right and at the top.
  // The same layers are drawn three times, with only the wrapping changed.
  const std::string layers = R"([{"circle": [15, 1, 3], "fill": "#000"}])";
  auto plain = parseDescription(R"({"sprites": [{"name": "t", "size": [16, 16], "layers": )" + layers + "}]}", "set.json");
  auto tile = parseDescription(R"({"sprites": [{"name": "t", "size": [16, 16], "wrap": true, "layers": )" + layers + "}]}",
                               "set.json");
  auto strip = parseDescription(R"({"sprites": [{"name": "t", "size": [16, 16], "wrap": "x", "layers": )" + layers + "}]}",
                                "set.json");
  const auto a = render(plain.at(0)), b = render(tile.at(0)), across = render(strip.at(0));
  // Wrapped across only, the right part comes back at column 0, but the part above the top edge is
  // lost and the bottom row stays clear.
  EXPECT_EQ(at(across, 0, 1).a, 255);
  EXPECT_EQ(at(across, 15, 15).a, 0);
  EXPECT_EQ(at(a, 1, 1).a, 0);
  EXPECT_EQ(at(a, 15, 15).a, 0);
  // The circle's left part stays; its right part comes in on the left, its top part at the bottom.
  EXPECT_EQ(at(b, 14, 1).a, 255);
  EXPECT_EQ(at(b, 0, 1).a, 255);
  EXPECT_EQ(at(b, 15, 15).a, 255);
  // The corner is filled only if the shape wraps both ways at once; a copy across and a copy down
  // would each miss it.
  EXPECT_EQ(at(b, 0, 15).a, 255);
  EXPECT_EQ(at(b, 8, 8).a, 0);
}

TEST(SpriteGenSheet, SpritesGoSideBySideInRowsWithoutOverlapping) {
  auto sprites = parseDescription(R"({"sprites": [
      {"name": "a", "size": [30, 10], "layers": [{"rect": [0, 0, 30, 10], "fill": "#ff0000"}]},
      {"name": "b", "size": [30, 20], "layers": [{"rect": [0, 0, 30, 20], "fill": "#00ff00"}]},
      {"name": "c", "size": [30, 10], "layers": [{"rect": [0, 0, 30, 10], "fill": "#0000ff"}]}]})",
                                  "set.json");
  std::vector<qm::RgbaImage> images;
  for (const auto& s : sprites) images.push_back(render(s));
  std::vector<SheetPlace> places;
  // With a width of 80 and gaps of 4, a starts at x 4 and b at 38. A third sprite at 72 would end
  // at 102, so c opens a new row.
  const auto sheet = contactSheet(images, 80, 4, &places);
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0].y, places[1].y);
  EXPECT_EQ(places[2].x, 4);
  // The new row starts below the tallest sprite of the row above, b with 20, and not below a with
  // 10.
  EXPECT_EQ(places[2].y, 4 + 20 + 4);
  EXPECT_EQ(sheet.height, places[2].y + 10 + 4);
  const int channel[3] = {0, 1, 2};
  for (size_t i = 0; i < 3; ++i) {
    // Probes 15 across and 5 down from each place, which is inside all three sprites. Sprite i is
    // pure in channel i, so a full value there and 0 in the next channel show that the right image
    // was copied to this place.
    const auto* p = &sheet.pixels[(static_cast<size_t>(places[i].y + 5) * sheet.width + places[i].x + 15) * 4];
    EXPECT_EQ(p[channel[i]], 255) << i;
    EXPECT_EQ(p[(channel[i] + 1) % 3], 0) << i;
  }
}

// What the build stages: every sprite the app asks for, readable by the engine, with its slicing.
class StagedSprites : public ::testing::Test {
 protected:
  const std::filesystem::path folder_ = QUILLMERE_SPRITE_FOLDER;

  // A missing or unreadable file is recorded as a failure but does not end the test. The result is
  // then null, so callers have to check it before use.
  std::shared_ptr<qm::Sprite> load(const std::string& name) {
    auto sprite = qm::decodeSprite(folder_ / (name + ".png"));
    EXPECT_TRUE(sprite) << name;
    return sprite;
  }
  // Share of pixels that are at least half opaque.
  static double filled(const qm::Sprite& s) {
    size_t n = 0;
    // Starts at byte 3 and steps by 4 to visit the alpha bytes alone.
    for (size_t i = 3; i < s.pixels().size(); i += 4) n += s.pixels()[i] >= 128 ? 1 : 0;
    return static_cast<double>(n) / (s.pixels().size() / 4);
  }
};

TEST_F(StagedSprites, FramesCarryTheirNineSliceBorders) {
  const std::vector<std::string> sliced{"panel", "button_red", "button_blue", "button_green", "header",
                                        "slider_track", "slider_fill", "input_field", "toast"};
  const std::vector<std::string> whole{"close", "toggle_on", "toggle_off", "slider_handle"};
  for (const auto& name : sliced) {
    auto sprite = load("UI/Sprites/" + name);
    if (!sprite) continue;
    const auto& b = sprite->border();
    EXPECT_FALSE(b.empty()) << name;
    // The stretched middle must exist both ways, or the frame cannot grow.
    EXPECT_LT(b.left + b.right, sprite->width()) << name;
    EXPECT_LT(b.top + b.bottom, sprite->height()) << name;
    EXPECT_GT(filled(*sprite), 0.5) << name;
  }
  for (const auto& name : whole) {
    auto sprite = load("UI/Sprites/" + name);
    if (!sprite) continue;
    EXPECT_TRUE(sprite->border().empty()) << name;
    EXPECT_GT(filled(*sprite), 0.25) << name;
  }
}

TEST_F(StagedSprites, EveryIconIsThereAtFullSizeAndDistinct) {
  std::vector<std::string> icons{"UI/Icons/settings", "UI/Icons/todo",     "UI/Icons/statistics", "UI/Icons/shop",
                                 "UI/Icons/shelves",  "UI/Icons/cooking",  "UI/Icons/cooking_sign",
                                 "Coin",              "Gem",               "EXP",                 "Bag"};
  for (auto name : qm::kItemNames) icons.emplace_back(name);
  std::vector<std::shared_ptr<qm::Sprite>> loaded;
  for (const auto& name : icons) {
    auto sprite = load(name);
    // Stored even when null, so that an index into `loaded` still names the same entry of `icons`
    // in the comparison below.
    loaded.push_back(sprite);
    if (!sprite) continue;
    EXPECT_EQ(sprite->width(), 128) << name;
    EXPECT_EQ(sprite->height(), 128) << name;
    EXPECT_TRUE(sprite->border().empty()) << name;
    // Something worth seeing at icon size, yet not a filled square.
    EXPECT_GT(filled(*sprite), 0.15) << name;
    EXPECT_LT(filled(*sprite), 0.95) << name;
  }
  // No icon is a copy of another: a pasted description would show two items the same.
  for (size_t i = 0; i < loaded.size(); ++i) {
    for (size_t j = i + 1; j < loaded.size(); ++j) {
      if (!loaded[i] || !loaded[j]) continue;
      long diff = 0;
      for (size_t k = 0; k < loaded[i]->pixels().size(); ++k) {
        diff += std::abs(int(loaded[i]->pixels()[k]) - int(loaded[j]->pixels()[k]));
      }
      // 128 * 128 * 4 * 8 is 524288, which means the channels must differ by more than 8 of 255 on
      // average. Slight recolouring of a copy is therefore not enough.
      EXPECT_GT(diff, 128L * 128L * 4L * 8L) << icons[i] << " looks like " << icons[j];
    }
  }
}

// How unlike two images of one size are: the summed difference of their channels.
long difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  long diff = 0;
  // Stops at the end of the shorter image and ignores the rest of the longer one, so sizes need a
  // check of their own.
  for (size_t k = 0; k < a.size() && k < b.size(); ++k) diff += std::abs(int(a[k]) - int(b[k]));
  return diff;
}

TEST_F(StagedSprites, EveryKindHasItsOwnDisplayModelInTheVillage) {
  std::vector<std::shared_ptr<qm::Sprite>> loaded;
  for (auto name : qm::kItemNames) {
    auto sprite = load("Village/Display/" + std::string(name));
    loaded.push_back(sprite);
    if (!sprite) continue;
    EXPECT_EQ(sprite->width(), 160) << name;
    EXPECT_EQ(sprite->height(), 160) << name;
    EXPECT_GT(filled(*sprite), 0.1) << name;
    EXPECT_LT(filled(*sprite), 0.8) << name;
  }
  for (size_t i = 0; i < loaded.size(); ++i) {
    for (size_t j = i + 1; j < loaded.size(); ++j) {
      if (!loaded[i] || !loaded[j]) continue;
      // The same average of 8 for each channel as for the icons, at this size 819200. Indices
      // match kItemNames because sprites that failed to load keep their place as null.
      EXPECT_GT(difference(loaded[i]->pixels(), loaded[j]->pixels()), 160L * 160L * 4L * 8L)
          << qm::kItemNames[i] << " looks like " << qm::kItemNames[j];
    }
  }
}

TEST_F(StagedSprites, FiguresHaveTheirClipsInFramesOfOneSizeStandingOnTheirFeet) {
  struct Clip {
    const char* figure;
    const char* clip;
    int frames;
  };
  const Clip clips[] = {{"Farmer", "walk", 8}, {"Farmer", "idle", 4}, {"Farmer", "pick", 5},
                        {"Granny", "walk", 8}, {"Granny", "idle", 4}, {"Kid", "walk", 8},
                        {"Kid", "idle", 4},    {"Baker", "walk", 8},  {"Baker", "idle", 4}};
  for (const auto& c : clips) {
    const std::string stem = std::string("Village/Figures/") + c.figure + "/" + c.clip + "_";
    // Frames count from 0, so a clip of 8 ends at walk_7 and walk_8 must not exist. Together with
    // the loads below this pins the exact number of frames.
    EXPECT_FALSE(std::filesystem::exists(folder_ / (stem + std::to_string(c.frames) + ".png"))) << stem << " has more frames";
    std::vector<std::uint8_t> previous;
    for (int f = 0; f < c.frames; ++f) {
      const std::string name = stem + std::to_string(f);
      auto sprite = load(name);
      if (!sprite) continue;
      // Fatal, unlike the checks around it, because the pixel arithmetic below has 96 and 128
      // written into it and would read the wrong bytes, or past the end, at another size.
      ASSERT_EQ(sprite->width(), 96) << name;
      ASSERT_EQ(sprite->height(), 128) << name;
      // The lowest solid row is the soles, on the feet point (48, 120), and the feet stand about its middle.
      auto solidAt = [&](int x, int y) { return sprite->pixels()[(static_cast<size_t>(y) * 96 + x) * 4 + 3] >= 200; };
      // Stays -1 if no pixel is solid. The rows below are then not scanned at all and the count
      // stays 0.
      int lowest = -1;
      for (int y = 0; y < 128; ++y) {
        // Rows are visited from the top down, so the last solid one found is the lowest.
        for (int x = 0; x < 96; ++x) lowest = solidAt(x, y) ? y : lowest;
      }
      EXPECT_NEAR(lowest, 120, 2) << name;
      long sumX = 0, count = 0;
      // Takes the lowest solid row and the 8 above it, for example 112 to 120, which limits the
      // average to the feet. The clamp to 0 keeps the index from going negative.
      for (int y = std::max(lowest - 8, 0); y <= lowest; ++y) {
        for (int x = 0; x < 96; ++x) {
          if (solidAt(x, y)) sumX += x, ++count;
        }
      }
      // Must stop the test here, as the next line divides by the count.
      ASSERT_GT(count, 0) << name;
      EXPECT_NEAR(static_cast<double>(sumX) / count, 50, 6) << name;
      // Each frame moves on from the one before.
      if (!previous.empty()) EXPECT_GT(difference(previous, sprite->pixels()), 96L * 40L) << name;
      // Starts empty for each clip, so a first frame is compared with nothing. The step needed is
      // a sum of more than 96 * 40 = 3840, which four pixels turning from clear black to opaque
      // white would already exceed.
      previous = sprite->pixels();
    }
  }
}

// The ground is laid from tiles: each is drawn as a repeating tile (which carries what leaves one edge in
// at the other, see SpriteGenTiles), and it leaves no hole for what lies below to show through.
TEST_F(StagedSprites, GroundTilesRepeatAndCoverTheGround) {
  const std::filesystem::path set = std::filesystem::path(QUILLMERE_SPRITE_SETS) / "village_land.json";
  auto text = qm::readFile(set);
  ASSERT_TRUE(text);
  int tiles = 0;
  for (const auto& spec : parseDescription(*text, set.string())) {
    if (!spec.name.starts_with("Village/Ground/")) continue;
    // Fences are see-through between their rails, so they are held to repeating but not to
    // covering the ground.
    const bool fence = spec.name.find("fence") != std::string::npos;
    if (fence && spec.name.ends_with("_post")) continue;  // a single post stands alone
    EXPECT_TRUE(spec.wrap.across || spec.wrap.down) << spec.name << " does not repeat";
    auto sprite = load(spec.name);
    if (!sprite) continue;
    ++tiles;
    // An exact comparison is fine here: when every pixel counts, a number is divided by itself and
    // gives exactly 1.0.
    if (!fence) EXPECT_EQ(filled(*sprite), 1.0) << spec.name;
  }
  // Keeps the test from passing with nothing checked if the names or the set change. Only tiles
  // that loaded are counted.
  EXPECT_GE(tiles, 10);
}

// The village's sprite list is what the scene is built from: every sprite it names exists, and every
// sprite of the village is in it.
TEST_F(StagedSprites, TheVillageSpriteListNamesEverySprite) {
  auto doc = qm::readFile(std::filesystem::path(QUILLMERE_SPRITE_SETS) / "VILLAGE.md");
  ASSERT_TRUE(doc);
  std::set<std::string> listed;
  // Finds each name by its opening backtick and takes the text up to the next one. The search goes
  // on from at + 1, so a second name on the same line is found as well.
  for (size_t at = doc->find("`Village/"); at != std::string::npos; at = doc->find("`Village/", at + 1)) {
    const size_t end = doc->find('`', at + 1);
    // A backtick that is not closed ends the test, since no name could be cut out.
    ASSERT_NE(end, std::string::npos);
    std::string name = doc->substr(at + 1, end - at - 1);
    if (name.find_first_of("<…") != std::string::npos) continue;  // a pattern such as Village/Display/<Item>
    // A clip is written name_{0..N}: each of its frames.
    if (const size_t range = name.find("_{0.."); range != std::string::npos) {
      // The marker "_{0.." is 5 characters long, so the number starts right after it and stoi
      // stops at the closing brace. A name ending in walk_{0..7} gives last = 7 and the eight
      // names walk_0 to walk_7; range + 1 keeps the underscore.
      const int last = std::stoi(name.substr(range + 5));
      for (int f = 0; f <= last; ++f) listed.insert(name.substr(0, range + 1) + std::to_string(f));
    } else {
      listed.insert(name);
    }
  }
  for (const auto& name : listed) {
    EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / (name + ".png"))) << name << " is listed but not drawn";
  }
  // The other direction: the sets are searched for village sprites that the list leaves out. Other
  // sprites are passed over.
  for (const auto& entry : std::filesystem::directory_iterator(QUILLMERE_SPRITE_SETS)) {
    if (entry.path().extension() != ".json") continue;
    auto text = qm::readFile(entry.path());
    ASSERT_TRUE(text);
    for (const auto& s : parseDescription(*text, entry.path().string())) {
      if (s.name.starts_with("Village/")) EXPECT_TRUE(listed.contains(s.name)) << s.name << " is drawn but not listed";
    }
  }
}

TEST_F(StagedSprites, EverySetInTheSourceParsesAndNamesAreUnique) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(QUILLMERE_SPRITE_SETS)) {
    if (entry.path().extension() != ".json") continue;
    auto text = qm::readFile(entry.path());
    ASSERT_TRUE(text) << entry.path();
    for (const auto& s : parseDescription(*text, entry.path().string())) {
      // The set of names spans all files, so a name used in two sets is caught too. Both would
      // claim the same PNG path.
      EXPECT_TRUE(names.insert(s.name).second) << s.name;
      EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / (s.name + ".png"))) << s.name;
    }
  }
  // Without this, a folder that holds no description sets would pass.
  EXPECT_FALSE(names.empty());
}

}  // namespace
}  // namespace spritegen

#else

// Reports a skip with its reason, so a build without the generator shows that these checks did not
// run.
TEST(SpriteGen, NeedsTheSpriteBuild) {
  GTEST_SKIP() << "the sprite generator is not part of this build (cmake/sprites.cmake is not included)";
}

#endif
