/*
 * Checks how picture files become sprites. A PNG's pixel data is left until pixels() is first
 * called, so a damaged picture can fail at two moments: on loading, which gives null, or on first
 * use, which gives transparent pixels. Border and scale come from an optional JSON file beside the
 * picture. The fixture writes real files to a scratch folder and captures the log, since bad files
 * show as a null, a default or a warning, while bad arguments to the Sprite constructor throw.
 */
#include "engine/render/sprite.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/render/render_assets.h"
#include "engine/resources.h"
#include "render_test_support.h"

namespace qm {
namespace {

using render_test::LogCapture;
using render_test::ScratchFolder;

class SpriteDecode : public ::testing::Test {
 protected:
  // A 6x4 picture whose pixels all differ, so a swapped channel or row shows.
  RgbaImage pattern() const {
    // The pixels are pushed row by row from the top as R, G, B, A, so the loop order is the
    // storage order. Pixel (1,2) is 40, 120, 190, 155. The largest x and y give 200, 180, 150,
    // 105, so no channel overflows a byte and no pixel is fully transparent.
    RgbaImage image{6, 4, {}};
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x) {
        image.pixels.push_back(static_cast<uint8_t>(x * 40));
        image.pixels.push_back(static_cast<uint8_t>(y * 60));
        image.pixels.push_back(static_cast<uint8_t>(200 - x * 10));
        image.pixels.push_back(static_cast<uint8_t>(255 - y * 50));
      }
    }
    return image;
  }
  std::filesystem::path writePicture(const std::string& name) {
    auto file = folder / name;
    // Names may hold a folder, as "UI/Dot.png" does, so the parent is made before writing.
    std::filesystem::create_directories(file.parent_path());
    Status s = writePngFile(file, pattern());
    EXPECT_TRUE(s.ok()) << s.message();
    return file;
  }

  ScratchFolder folder;
  LogCapture logs;
};

TEST_F(SpriteDecode, PixelsComeBackExactly) {
  auto sprite = decodeSprite(writePicture("pattern.png"));
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->width(), 6);
  EXPECT_EQ(sprite->height(), 4);
  EXPECT_EQ(sprite->pixels(), pattern().pixels);
  EXPECT_TRUE(sprite->border().empty());
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100.f);
}

TEST_F(SpriteDecode, APngIsDecodedOnlyWhenItsPixelsAreFirstAskedFor) {
  auto sprite = decodeSprite(writePicture("later.png"));
  ASSERT_TRUE(sprite);
  EXPECT_FALSE(sprite->decoded());
  EXPECT_EQ(sprite->width(), 6);
  EXPECT_EQ(sprite->height(), 4);
  EXPECT_EQ(sprite->pixels(), pattern().pixels);
  EXPECT_TRUE(sprite->decoded());
}

// A PNG signature is 8 bytes and its header chunk 25, so 40 bytes keep the size and only the first
// 7 bytes of what follows. Loading therefore succeeds without a warning, and the damage is found
// when the pixels are asked for.
TEST_F(SpriteDecode, APngWhoseDataIsDamagedLoadsAtItsSizeAndIsDrawnTransparent) {
  auto bytes = readFile(writePicture("cut.png"));
  ASSERT_TRUE(bytes);
  folder.write("cut.png", bytes->substr(0, 40));  // the header survives, the pixel data does not
  auto sprite = decodeSprite(folder / "cut.png");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->width(), 6);
  EXPECT_EQ(logs->count(log::Level::Warning, "[Sprite] cannot read"), 0u);
  EXPECT_EQ(sprite->pixels(), std::vector<uint8_t>(6 * 4 * 4, 0));
  // Asking again must not repeat the warning: the count below stays at one after two calls.
  sprite->pixels();
  EXPECT_EQ(logs->count(log::Level::Warning, "[Sprite] cannot read"), 1u);
}

TEST_F(SpriteDecode, SideFileGivesBorderAndScale) {
  auto file = writePicture("frame.png");
  folder.write("frame.png.json", R"({"border":[1,2,3,1],"pixelsPerUnit":50})");
  auto sprite = decodeSprite(file);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->border(), (SliceBorder{1, 2, 3, 1}));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 50.f);
  EXPECT_EQ(logs->records().size(), 0u);
}

// Each bad side file costs the sprite its border and scale but not its picture, and gives exactly
// one warning. In the "wider" case the first and third values add up to 7 on a picture 6 pixels
// wide.
TEST_F(SpriteDecode, ADamagedSideFileIsIgnoredWithAWarning) {
  const struct {
    const char* name;
    const char* json;
  } cases[] = {
      {"not json", "{border"},
      {"not an object", "[1,2,3,4]"},
      {"three values", R"({"border":[1,2,3]})"},
      {"negative", R"({"border":[-1,0,0,0]})"},
      {"wider than the picture", R"({"border":[3,0,4,0]})"},
      {"fractions", R"({"border":[1.5,0,0,0]})"},
      {"zero scale", R"({"pixelsPerUnit":0})"},
      {"text scale", R"({"pixelsPerUnit":"100"})"},
  };
  auto file = writePicture("bad.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared on each pass, so the count below covers this case alone.
    logs->clear();
    folder.write("bad.png.json", c.json);
    auto sprite = decodeSprite(file);
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->border().empty());
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100.f);
    EXPECT_EQ(logs->count(log::Level::Warning, "[Sprite] ignoring"), 1u);
  }
}

TEST_F(SpriteDecode, MissingOrDamagedPictureGivesNullWithAWarning) {
  EXPECT_EQ(decodeSprite(folder / "none.png"), nullptr);
  folder.write("junk.png", "this is not a picture");
  EXPECT_EQ(decodeSprite(folder / "junk.png"), nullptr);
  EXPECT_EQ(logs->count(log::Level::Warning, "[Sprite] cannot read"), 2u);
}

TEST_F(SpriteDecode, DecodesOnSeveralThreadsAtOnce) {
  auto file = writePicture("shared.png");
  std::vector<std::shared_ptr<Sprite>> results(6);
  std::vector<std::thread> threads;
  // The vector has its full size before the threads start, and each thread writes only its own
  // element, so no lock is needed. The index is captured by value because the loop goes on
  // changing it.
  for (size_t i = 0; i < results.size(); ++i) threads.emplace_back([&, i] { results[i] = decodeSprite(file); });
  for (auto& t : threads) t.join();
  // One sprite's first pixels asked for on several threads at once.
  std::vector<const std::vector<uint8_t>*> seen(6);
  threads.clear();
  // Only addresses are stored, which stay valid because results keeps the sprite alive.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = &results[0]->pixels(); });
  for (auto& t : threads) t.join();
  for (const auto* p : seen) EXPECT_EQ(*p, pattern().pixels);
  for (const auto& s : results) {
    ASSERT_TRUE(s);
    EXPECT_EQ(s->pixels(), pattern().pixels);
  }
  // Loading one file twice gives two sprites with their own ids; sharing is left to the resource
  // store.
  EXPECT_NE(results[0]->id(), results[1]->id());
}

TEST_F(SpriteDecode, TheResourceStoreLoadsSpritesByPath) {
  writePicture("UI/Dot.png");
  folder.write("UI/Dot.png.json", R"({"border":[2,1,2,1]})");
  Resources store(folder.path());
  registerRenderAssets(store);
  auto sprite = store.load<Sprite>("UI/Dot");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->resourcePath(), "UI/Dot");
  EXPECT_EQ(sprite->border(), (SliceBorder{2, 1, 2, 1}));
  EXPECT_EQ(store.load<Sprite>("UI/Dot"), sprite);  // shared
  EXPECT_EQ(store.load<Sprite>("UI/Missing"), nullptr);
}

// A 2x2 RGBA picture needs 16 bytes, so 15 is one short. On a 4x4 picture the border 3 + 2 is
// wider than the picture, while 2 + 2 uses it up exactly and is allowed.
TEST(SpriteConstruction, RejectsPixelsThatDoNotMatch) {
  EXPECT_THROW(Sprite(RgbaImage{2, 2, std::vector<uint8_t>(15)}), std::invalid_argument);
  EXPECT_THROW(Sprite(RgbaImage{0, 0, {}}), std::invalid_argument);
  EXPECT_THROW(Sprite(render_test::solidImage(4, 4, Color::white()), SliceBorder{3, 0, 2, 0}), std::invalid_argument);
  EXPECT_NO_THROW(Sprite(render_test::solidImage(4, 4, Color::white()), SliceBorder{2, 2, 2, 2}));
}

TEST(PngFile, WriteFailuresAreReported) {
  ScratchFolder folder;
  // A plain file stands where the picture's folder would have to be, so the write cannot succeed.
  folder.write("file", "x");
  Status s = writePngFile(folder / "file/shot.png", render_test::solidImage(2, 2, Color::white()));
  EXPECT_FALSE(s.ok());
  EXPECT_FALSE(s.message().empty());
  EXPECT_FALSE(writePngFile(folder / "empty.png", RgbaImage{}).ok());
  EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));
}

}  // namespace
}  // namespace qm
