// A scene's random music pick, set up from a template as an author writes it.
#include "focus/random_bgm_player.h"

#include <gmock/gmock.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "core/random.h"
#include "engine/asset_problems.h"
#include "engine/object.h"
#include "engine/template.h"
#include "focus/music_test_support.h"
#include "focus/register_sound_components.h"

namespace qm::test {
namespace {

// Builds an object from template JSON with an audio source that does not start by itself and a
// random music player, then calls CheckMusicPlay by hand. With no clips the player component
// removes itself, and with clips it hands a random one to the source beside it without starting
// it. Asset problems are collected outside the test, so the fixture takes them before and after
// each one to keep reports from leaking into the next.
class RandomBGMPlayerTest : public MusicTest {
 protected:
  void SetUp() override {
    MusicTest::SetUp();
    registerSoundComponents();
    for (const char* name : {"Morning", "Market", "Harvest"}) addClip(std::string("Music/BK/") + name + ".wav", 1.0);
    takeAssetProblems();
  }
  void TearDown() override {
    takeAssetProblems();
    MusicTest::TearDown();
  }

  // An object "Music" with an audio source that does not start by itself and the player with `props` (a
  // JSON object's members).
  GameObject* music(const std::string& props) {
    // The comma is added only when there are members, so empty `props` still yields valid JSON,
    // with no "clips" entry at all.
    TemplateData data(nlohmann::json::parse(R"({"name": "Music", "components": [
        {"type": "AudioSource", "playOnAwake": false, "loop": true},
        {"type": "RandomBGMPlayer")" + (props.empty() ? "" : ", " + props) + "}]}"));
    // This path opens every problem report about the object, as in "Tests/Music:
    // Music.components[1]".
    data.setResourcePath("Tests/Music");
    return instantiateTemplate(data, nullptr, &resources());
  }
};

TEST_F(RandomBGMPlayerTest, AnEmptyListRemovesThePlayerAndLeavesTheSourceAlone) {
  // An explicitly empty list and a missing one must behave alike. The second round also shows that
  // a new player becomes the instance after the first has gone.
  for (const std::string props : {R"("clips": [])", ""}) {
    GameObject* object = music(props);
    auto* player = object->getComponent<RandomBGMPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(RandomBGMPlayer::GetInstance(), player);
    player->CheckMusicPlay();
    // The component is looked up after a frame, by which time its removal has to be complete.
    frames(1);
    EXPECT_EQ(object->getComponent<RandomBGMPlayer>(), nullptr) << "with " << (props.empty() ? "no list" : props);
    EXPECT_EQ(RandomBGMPlayer::GetInstance(), nullptr);
    auto* source = object->getComponent<audio::AudioSource>();
    ASSERT_NE(source, nullptr) << "only the player goes";
    EXPECT_EQ(source->clip(), nullptr);
  }
}

TEST_F(RandomBGMPlayerTest, ItGivesItsSourceAUniformlyRandomClipWithoutStartingIt) {
  GameObject* object = music(R"("clips": ["Music/BK/Morning", "Music/BK/Market", "Music/BK/Harvest"])");
  auto* player = object->getComponent<RandomBGMPlayer>();
  EXPECT_TRUE(takeAssetProblems().empty());
  ASSERT_EQ(player->clips.size(), 3u);

  Random::Shared().Seed(8);
  std::map<std::string, int> picks;
  for (int i = 0; i < 300; ++i) {
    player->CheckMusicPlay();
    ASSERT_EQ(player->source.get(), object->getComponent<audio::AudioSource>());
    ASSERT_NE(player->source->clip(), nullptr);
    ++picks[player->source->clip()->name()];
    ASSERT_FALSE(player->source->isPlaying()) << "given, not started";
  }
  ASSERT_EQ(picks.size(), 3u);
  // 300 draws over three clips average 100 each; 71 to 129 pass. The fixed seed makes the counts
  // repeatable, so the bounds cannot fail by chance from run to run.
  for (const auto& [name, count] : picks) {
    EXPECT_GT(count, 70) << name;
    EXPECT_LT(count, 130) << name;
  }
  // A removal would show only after a frame, so one is run before checking that the player is
  // still there.
  frames(1);
  EXPECT_NE(object->getComponent<RandomBGMPlayer>(), nullptr) << "a player with clips stays";
}

TEST_F(RandomBGMPlayerTest, AClipThatIsNotThereIsReportedWithItsPlace) {
  // Both indices in the report count from zero: components[1] is the player after the audio
  // source, clips[1] the second path.
  music(R"("clips": ["Music/BK/Morning", "Music/BK/Gone"])");
  EXPECT_THAT(takeAssetProblems(),
              ::testing::Contains(::testing::HasSubstr(
                  R"(Tests/Music: Music.components[1] (RandomBGMPlayer): "clips[1]": no asset "Music/BK/Gone")")));
}

}  // namespace
}  // namespace qm::test
