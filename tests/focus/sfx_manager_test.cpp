// The village's effects pool as a scene template sets it up: sources made per kind of use and reused in
// turn, the mute switch, the pitch range, the listener following its target, and the template's mistakes.
#include "focus/sfx_manager.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "engine/asset_problems.h"
#include "engine/object.h"
#include "engine/template.h"
#include "engine/world/world_transform.h"
#include "focus/music_test_support.h"
#include "focus/register_sound_components.h"

namespace qm::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using Use = SFXManager::Use;

// Sets up the effects pool from template JSON and checks which source each request gets and how it
// is played. m_Prefabs and m_PoolAmount are parallel lists indexed by the kind of use, and every
// kind keeps its own queue in m_Instances: the front source is taken next and goes to the back
// once used. The static PlaySound goes through Instance, the manager created last, so a scene must
// exist before a sound can play. Tests therefore find the source just used at the back of its
// queue.
class SFXManagerTest : public MusicTest {
 protected:
  void SetUp() override {
    MusicTest::SetUp();
    // Templates name their components by type, so the types must be registered before a scene is
    // made.
    registerSoundComponents();
    addClip("Music/Sound/Tap_0.wav", 0.2);
    addClip("Music/Sound/Tap_1.wav", 0.2);
    addClip("Music/Sound/Coin.wav", 0.5);
    const std::string source = R"({"type": "AudioSource", "playOnAwake": false})";
    // The three templates differ in what the pool has to cope with: Placed has a transform and a
    // source, Flat lacks the transform, and Silent lacks the source, which is a reported mistake.
    addFile("Audio/Placed.tpl.json", R"({"name": "Placed", "components": [{"type": "WorldTransform"}, )" + source + "]}");
    addFile("Audio/Flat.tpl.json", R"({"name": "Flat", "components": [)" + source + "]}");
    addFile("Audio/Silent.tpl.json", R"({"name": "Silent", "components": [{"type": "WorldTransform"}]})");
    takeAssetProblems();
  }
  void TearDown() override {
    // The mute switch is static and outlives the scene; left on, it would turn the volumes of
    // later tests to zero.
    SFXManager::IsMute = false;
    takeAssetProblems();
    MusicTest::TearDown();
  }

  void addFile(const std::string& relative, const std::string& text) {
    const auto file = clips.path() / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    std::ofstream(file) << text;
  }

  // A scene whose "Pool" object carries an SFXManager with `props` (a JSON object's members), beside a
  // "Farmer" to follow and a "Listener" child with the audio listener.
  GameObject* scene(const std::string& props) {
    // `props` follows a comma here, so it must hold at least one member; an empty string would
    // make the JSON invalid.
    TemplateData data(nlohmann::json::parse(R"({"name": "Root", "children": [
        {"name": "Farmer", "components": [{"type": "WorldTransform", "position": [1, 0, 2]}]},
        {"name": "Pool", "components": [{"type": "SFXManager", )" + props + R"(}],
         "children": [{"name": "Listener", "components": [{"type": "AudioListener"}]}]}]})"));
    data.setResourcePath("Tests/Sfx");
    return instantiateTemplate(data, nullptr, &resources());
  }
  // Needs a root made by scene(): a missing "Pool" or manager would be a null dereference.
  SFXManager& manager(GameObject* root) { return *root->findChild("Pool")->getComponent<SFXManager>(); }

  // By index: Player 2 sources, Enemies 1, WorldSound 3 and Sound2D none, so 6 in all. WorldSound
  // uses the template without a transform.
  static constexpr const char* kPools = R"("m_Prefabs": ["Audio/Placed", "Audio/Placed", "Audio/Flat", "Audio/Placed"],
                                           "m_PoolAmount": [2, 1, 3, 0])";

  std::shared_ptr<const audio::AudioClip> clip(const std::string& name) {
    return resources().load<audio::AudioClip>("Music/Sound/" + name);
  }
  static Vec3 positionOf(const Component& c) { return WorldTransform::positionOf(c.gameObject()); }
};

TEST_F(SFXManagerTest, EachKindReusesItsOwnSourcesInTurn) {
  SFXManager& pool = manager(scene(kPools));
  EXPECT_EQ(SFXManager::Instance.get(), &pool);
  EXPECT_TRUE(takeAssetProblems().empty());

  // Three rounds of every kind: each hands out its own sources, front to back, then again from the front.
  std::vector<std::vector<audio::AudioSource*>> handed(SFXManager::kUseCount);
  for (int round = 0; round < 3; ++round)
    for (std::size_t use = 0; use < SFXManager::kUseCount; ++use)
      for (std::int32_t n = 0; n < pool.m_PoolAmount[use]; ++n) handed[use].push_back(pool.GetSource(Use(use)));
  std::set<audio::AudioSource*> all;
  for (std::size_t use = 0; use < SFXManager::kUseCount; ++use) {
    const auto amount = static_cast<std::size_t>(pool.m_PoolAmount[use]);
    const std::set<audio::AudioSource*> distinct(handed[use].begin(), handed[use].end());
    // Three rounds must yield no more sources than the pool holds: Player is asked six times but
    // shows two.
    EXPECT_EQ(distinct.size(), amount) << "kind " << use;
    // With Player's two sources the six turns read A B A B A B, so turn 5 must match turn 5 % 2 =
    // 1. Sound2D has no turns, so its amount of 0 is never a divisor.
    for (std::size_t i = 0; i < handed[use].size(); ++i)
      EXPECT_EQ(handed[use][i], handed[use][i % amount]) << "kind " << use << ", turn " << i;
    all.insert(distinct.begin(), distinct.end());
  }
  // 2 + 1 + 3 = 6; a source shared between kinds would make the merged set smaller.
  EXPECT_EQ(all.size(), 6u) << "no source serves two kinds";
  EXPECT_EQ(pool.GetSource(Use::Sound2D), nullptr) << "a pool of none";

  for (audio::AudioSource* s : all) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject().parent(), &pool.gameObject()) << "made under the manager";
    EXPECT_FALSE(s->isPlaying());
    // The WorldSound template has no transform of its own, so the manager has to add one when it
    // makes the source.
    EXPECT_NE(s->gameObject().getComponent<WorldTransform>(), nullptr) << s->objectName() << " can be placed";
  }
}

TEST_F(SFXManagerTest, ABurstLongerThanThePoolCutsOffTheOldestSoundOfItsKind) {
  SFXManager& pool = manager(scene(kPools));
  SFXManager::PlaySound(Use::Player, {clip("Tap_0")});
  SFXManager::PlaySound(Use::Player, {clip("Tap_1")});
  // Moves both sounds off position zero, so that the check for 0 further down proves a restart;
  // three frames must still be shorter than the 0.2 s clips.
  frames(3);
  // Two plays on a pool of two have turned the queue once around, so the front is again the source
  // used first.
  audio::AudioSource* first = pool.m_Instances[0].front().get();
  audio::AudioSource* second = pool.m_Instances[0].back().get();
  ASSERT_TRUE(first->isPlaying() && second->isPlaying());
  EXPECT_EQ(first->clip()->name(), "Tap_0");

  SFXManager::PlaySound(Use::Player, {clip("Coin")});
  EXPECT_EQ(first->clip()->name(), "Coin") << "the first source again, from the start";
  EXPECT_NEAR(first->time(), 0.0, 1e-6);
  EXPECT_EQ(second->clip()->name(), "Tap_1");
  EXPECT_TRUE(second->isPlaying()) << "the newer sound plays on";
}

TEST_F(SFXManagerTest, ASoundPlaysItsClipWherePlacedAtItsVolumeAndAPitchInItsRange) {
  SFXManager& pool = manager(scene(kPools));
  Random::Shared().Seed(11);
  // Both start values lie outside the range 0.8 to 1.2, so the first draw replaces them.
  float lowest = 3, highest = 0;
  for (int i = 0; i < 200; ++i) {
    const Vec3 at{static_cast<float>(i), 0, -2};
    // The data reads clip, place, lowest pitch, highest pitch, volume. Three sources serve 200
    // sounds, so each place must overwrite the one left by an earlier use.
    SFXManager::PlaySound(Use::WorldSound, {clip("Coin"), at, 0.8f, 1.2f, 0.6f});
    audio::AudioSource& played = *pool.m_Instances[2].back();
    ASSERT_TRUE(played.isPlaying());
    EXPECT_EQ(played.clip()->name(), "Coin");
    EXPECT_FLOAT_EQ(played.volume(), 0.6f);
    EXPECT_EQ(positionOf(played), at);
    ASSERT_GE(played.pitch(), 0.8f);
    ASSERT_LE(played.pitch(), 1.2f);
    lowest = std::min(lowest, played.pitch());
    highest = std::max(highest, played.pitch());
  }
  // The lowest 0.02 is a twentieth of the 0.4 wide range, so 200 even draws are all but certain to
  // reach it, and likewise at the top.
  EXPECT_LT(lowest, 0.82f) << "the draw covers the range";
  EXPECT_GT(highest, 1.18f);

  // The defaults: the origin, the clip's own pitch, full volume; a flat source is placed too.
  SFXManager::PlaySound(Use::Enemies, {clip("Tap_0")});
  audio::AudioSource& plain = *pool.m_Instances[1].back();
  EXPECT_FLOAT_EQ(plain.pitch(), 1.0f);
  EXPECT_FLOAT_EQ(plain.volume(), 1.0f);
  EXPECT_EQ(positionOf(plain), Vec3{});
}

TEST_F(SFXManagerTest, MuteSilencesEverySoundUntilSwitchedBack) {
  SFXManager& pool = manager(scene(kPools));
  SFXManager::SwitchVolMute();
  ASSERT_TRUE(SFXManager::IsMute);
  SFXManager::PlaySound(Use::WorldSound, {clip("Coin"), {}, 1, 1, 0.7f});
  audio::AudioSource& muted = *pool.m_Instances[2].back();
  // A muted sound still takes its turn in the queue and runs its length; only its volume is zero.
  EXPECT_TRUE(muted.isPlaying()) << "it plays, unheard";
  EXPECT_FLOAT_EQ(muted.volume(), 0.0f);
  SFXManager::PlayData data{clip("Coin"), {}, 1, 1, 0.7f};
  // CheckVol changes the data it is given, in place.
  SFXManager::CheckVol(data);
  EXPECT_FLOAT_EQ(data.Volume, 0.0f);

  SFXManager::SwitchVolMute();
  EXPECT_FALSE(SFXManager::IsMute);
  // Plays a new sound, because the volume is settled when a sound starts; the source started while
  // muted is not checked again.
  SFXManager::PlaySound(Use::WorldSound, {clip("Coin"), {}, 1, 1, 0.7f});
  EXPECT_FLOAT_EQ(pool.m_Instances[2].back()->volume(), 0.7f);
}

TEST_F(SFXManagerTest, TheListenerFollowsItsTargetEachFrame) {
  // "@Listener" is looked up from the Pool object, whose child it is, and "@/Farmer" from the root
  // of the template.
  GameObject* root = scene(std::string(kPools) + R"(, "Listener": "@Listener", "ListenerTarget": "@/Farmer")");
  SFXManager& pool = manager(root);
  ASSERT_TRUE(pool.Listener);
  frames(1);
  EXPECT_EQ(positionOf(*pool.Listener), (Vec3{1, 0, 2}));

  auto* farmer = root->findChild("Farmer")->getComponent<WorldTransform>();
  for (Vec3 to : {Vec3{-4, 0, 7}, Vec3{3.5f, 1, -9}}) {
    farmer->setPosition(to);
    // One frame is enough: the listener lands exactly on the target, with no easing towards it.
    frames(1);
    EXPECT_EQ(positionOf(*pool.Listener), to);
  }
  // The target moved by its parent is followed as well.
  root->addComponent<WorldTransform>()->setPosition({10, 0, 0});
  frames(1);
  EXPECT_EQ(positionOf(*pool.Listener), (Vec3{13.5f, 1, -9}));
}

TEST_F(SFXManagerTest, TheLastManagerCreatedPlaysAndWithoutOneNothingDoes) {
  SFXManager& older = manager(scene(kPools));
  // Both scenes stay alive, so the older manager could play; that it does not shows that the later
  // one has taken over Instance.
  GameObject* newerScene = scene(kPools);
  SFXManager& newer = manager(newerScene);
  EXPECT_EQ(SFXManager::Instance.get(), &newer);
  SFXManager::PlaySound(Use::Enemies, {clip("Coin")});
  EXPECT_TRUE(newer.m_Instances[1].front()->isPlaying());
  EXPECT_FALSE(older.m_Instances[1].front()->isPlaying());

  destroy(newerScene);
  frames(1);
  // The older manager is still in the scene but does not step back in; Instance stays empty.
  EXPECT_FALSE(SFXManager::Instance) << "a destroyed manager is not kept";
  // Without an instance the call must return after logging, with no source touched.
  SFXManager::PlaySound(Use::Enemies, {clip("Coin")});
  EXPECT_FALSE(older.m_Instances[1].front()->isPlaying());
  EXPECT_TRUE(logs->contains("[SFXManager] no effects pool in the scene"));
}

TEST_F(SFXManagerTest, TheDefaultClipsComeFromTheObject) {
  SFXManager& pool = manager(scene(std::string(kPools) + R"(,
      "DefaultSwingSound": ["Music/Sound/Tap_0", "Music/Sound/Tap_1"], "DefaultHitSound": [],
      "DefaultItemUsedSound": "Music/Sound/Coin", "DefaultPickupSound": "Music/Sound/Tap_1")"));
  Random::Shared().Seed(4);
  std::set<std::string> swung;
  // 40 draws from two clips under a fixed seed, enough for both names to turn up.
  for (int i = 0; i < 40; ++i) swung.insert(pool.GetDefaultSwingSound()->name());
  EXPECT_EQ(swung, (std::set<std::string>{"Tap_0", "Tap_1"}));
  EXPECT_EQ(pool.GetDefaultHit(), nullptr) << "an empty list gives no clip";
  EXPECT_EQ(pool.ItemUsedSound()->name(), "Coin");
  EXPECT_EQ(pool.PickupSound()->name(), "Tap_1");
  // A single clip that is not set gives null just as an empty list does, so callers must expect
  // null from these getters.
  EXPECT_EQ(pool.ItemEquippedSound(), nullptr) << "not set on the object";
}

TEST_F(SFXManagerTest, TemplateMistakesAreReportedWithTheirPlace) {
  // The place reads as resource path, object path, component index and type. Mistakes that show
  // when the pools or the listener are set up start with the object's name instead, as the last
  // three cases do.
  const std::string at = "Tests/Sfx: Root/Pool.components[0] (SFXManager): ";
  // Pairs the members put into the template with a piece of text that the report must contain.
  struct Case {
    std::string props;
    std::string report;
  } cases[] = {
      {R"("m_PoolAmount": [2, 1, 3])", at + R"("m_PoolAmount" must have 4 entries, not 3)"},
      {R"("m_PoolAmount": [2, 1, 3, "many"])", at + R"("m_PoolAmount" must be an array of whole numbers)"},
      {R"("m_Prefabs": ["Audio/Placed", "Audio/Gone", "Audio/Flat", "Audio/Flat"])",
       at + R"("m_Prefabs[1]": no asset "Audio/Gone")"},
      {R"("DefaultHitSound": ["Music/Sound/Coin", "Music/Sound/Thud"])",
       at + R"("DefaultHitSound[1]": no asset "Music/Sound/Thud")"},
      {R"("DefaultPickupSound": ["Music/Sound/Coin"])", at + R"("DefaultPickupSound" must be an asset path)"},
      {R"("Volume": 1)", at + R"(unknown property "Volume")"},
      {R"("m_Prefabs": ["Audio/Placed", "Audio/Silent", "Audio/Flat", "Audio/Flat"], "m_PoolAmount": [1, 2, 0, 0])",
       R"(Pool: "m_Prefabs[1]" (Enemies): "Audio/Silent" has no AudioSource on its root)"},
      {R"("m_PoolAmount": [0, 0, 1, 0])", R"(Pool: "m_Prefabs[2]" (WorldSound): no template for a pool of 1)"},
      {R"("Listener": "@/Farmer")", R"(Pool: "Listener": Farmer has no AudioListener)"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that a line logged by an earlier one cannot satisfy the check
    // below.
    logs->clear();
    scene(c.props);
    // Contains allows other reports beside the expected one, since a case may leave related
    // members unset. Taking the problems also empties the list for the next case.
    EXPECT_THAT(takeAssetProblems(), Contains(HasSubstr(c.report))) << c.props;
    EXPECT_TRUE(logs->contains(c.report)) << c.props;
  }
}

}  // namespace
}  // namespace qm::test
