// The music player and the sound effects, headless: positions advance with the frame loop.
#include "focus/music_mgr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/random.h"
#include "engine/audio/audio_listener.h"
#include "engine/object.h"
#include "focus/music_test_support.h"

namespace qm::test {
namespace {

// Runs the music manager over a temporary folder of generated clips, with silent audio that the
// base fixture's frame hook advances by each frame's unscaled delta time. Looping, pausing and the
// removal of finished effects can therefore be checked by running a stretch of frames. Music tests
// look at the single player behind bkMusic, while effect tests go through playEffect, because an
// effect's source arrives by callback after a background load. Warnings are counted by the start
// of their log text.
class MusicMgrTest : public MusicTest {
 protected:
  void SetUp() override {
    MusicTest::SetUp();
    addClip("Music/BK/Morning.wav", 4.0);
    addClip("Music/BK/Market.wav", 4.0);
    // The lengths matter to the effect tests: a 0.2 s Click is over well within a 0.5 s run, while
    // Rain is played looped so that it outlives it.
    addClip("Music/Sound/Click.wav", 0.2);
    addClip("Music/Sound/Rain.wav", 1.0);
  }
  MusicMgr& music() { return MusicMgr::GetInstance(); }
  // Dereferences bkMusic, so a track must have been started first; tests where none may exist
  // check bkMusic before calling this.
  audio::AudioSource& player() { return *music().bkMusic; }
  std::string playingName() { return player().clip() ? player().clip()->name() : "(none)"; }
  // Starts an effect and runs frames until its background load has delivered it.
  audio::AudioSource* playEffect(const std::string& name, bool loop) {
    // Stays null until the callback runs. If the load never delivers, the expectation below fails
    // and the caller gets null.
    audio::AudioSource* given = nullptr;
    music().PlaySound(name, loop, [&given](audio::AudioSource* s) { given = s; });
    EXPECT_TRUE(framesUntil([&] { return given != nullptr; }));
    return given;
  }
};

TEST_F(MusicMgrTest, ARandomVillageTrackLoopsAtTheMusicVolume) {
  music().ChangeBKValue(0.3f);  // before there is a player: only remembered
  EXPECT_FALSE(music().bkMusic);

  // A fixed seed makes the 30 picks repeatable; comparing the set of names then shows that both
  // tracks come up.
  Random::Shared().Seed(3);
  std::set<std::string> picked;
  for (int i = 0; i < 30; ++i) {
    music().PlayRandomBackgroundMusic();
    picked.insert(playingName());
  }
  EXPECT_EQ(picked, (std::set<std::string>{"Market", "Morning"}));

  ASSERT_TRUE(music().bkMusic);
  EXPECT_EQ(player().gameObject().name(), "BkMusic");
  EXPECT_TRUE(player().gameObject().keptAcrossScenes());
  EXPECT_TRUE(player().isPlaying());
  EXPECT_TRUE(player().loop());
  EXPECT_FALSE(player().ignoreListenerPause()) << "village music obeys the global pause";
  EXPECT_FLOAT_EQ(player().volume(), 0.3f);

  runFor(5.0);  // past the 4 s clip's end
  EXPECT_TRUE(player().isPlaying());
  // No frame ran between the picks, so the position counts from zero: 5 s into a looping 4 s clip
  // is 5 - 4 = 1 s.
  EXPECT_NEAR(player().time(), 1.0, 0.05);
  EXPECT_EQ(GameObject::findComponents<audio::AudioSource>(true).size(), 1u) << "one music player for every track";
}

TEST_F(MusicMgrTest, OnlyThePickedVillageTrackIsDecodedAndATrackLeftBehindIsLetGo) {
  addClip("Music/BK/Harvest.wav", 4.0);
  // Must come before the pick, because only decodes from this call on are counted.
  countDecodes();
  Random::Shared().Seed(5);
  music().PlayRandomBackgroundMusic();
  ASSERT_TRUE(player().isPlaying());
  // The whole map is compared, so a second track decoded, or the same track decoded twice, fails
  // here.
  EXPECT_EQ(decodes, (std::map<std::string, int>{{playingName(), 1}})) << "the unplayed tracks stay on disk";

  // A weak pointer, so that the test itself does not keep the clip alive and hide a reference
  // still held elsewhere.
  std::weak_ptr<const audio::AudioClip> left = player().clip();
  music().PlayBkMusic(playingName() == "Market" ? "Morning" : "Market");
  EXPECT_TRUE(left.expired()) << "a track that no longer plays is not held";
}

// A file that cannot be decoded is passed over: another track plays, or none when no file is usable.
TEST_F(MusicMgrTest, ADamagedVillageTrackIsPassedOver) {
  // Both files stay in the folder under their names, so they can still be drawn; it is the
  // decoding that fails.
  for (const char* name : {"Market", "Morning"})
    std::ofstream(clips.path() / "Music/BK" / (std::string(name) + ".wav"), std::ios::trunc) << "RIFF....WAVE";
  // Every seed, so that each track is drawn first at least once.
  auto playedOverSeeds = [this] {
    std::set<std::string> played;
    for (int seed = 0; seed < 8; ++seed) {
      Random::Shared().Seed(seed);
      music().PlayRandomBackgroundMusic();
      // With no usable clip there is no player, so bkMusic is tested before playingName()
      // dereferences it.
      played.insert(music().bkMusic ? playingName() : "(none)");
    }
    return played;
  };
  EXPECT_EQ(playedOverSeeds(), std::set<std::string>{"(none)"});
  // One warning for each of the eight seeds: a call warns once, not once per damaged file.
  EXPECT_EQ(countLines(log::Level::Warning, "MusicMgr: Resources/Music/BK holds no usable clip."), 8u);

  // Market stays damaged, so all eight seeds must end on Morning, also when Market is drawn first.
  // The earlier failures must not keep the rewritten file from being used.
  addClip("Music/BK/Morning.wav", 4.0);
  EXPECT_EQ(playedOverSeeds(), std::set<std::string>{"Morning"});
}

TEST_F(MusicMgrTest, AnEmptyVillageFolderPlaysNothing) {
  // The folder itself goes, not just its files; the call must warn once and create no player.
  std::filesystem::remove_all(clips.path() / "Music/BK");
  music().PlayRandomBackgroundMusic();
  EXPECT_FALSE(music().bkMusic);
  EXPECT_EQ(countLines(log::Level::Warning, "MusicMgr: "), 1u);
}

TEST_F(MusicMgrTest, ANamedTrackPlaysAndAMissingNameOnlyWarns) {
  music().PlayBkMusic("Market");
  EXPECT_EQ(playingName(), "Market");
  EXPECT_TRUE(player().isPlaying());

  music().PlayBkMusic("market");  // paths are case-sensitive
  EXPECT_EQ(playingName(), "Market") << "the track that plays goes on";
  // The short prefix counts every warning of the manager, the full text below this particular one;
  // both being 1 rules out a second, different warning.
  EXPECT_EQ(countLines(log::Level::Warning, "MusicMgr: "), 1u);
  EXPECT_EQ(countLines(log::Level::Warning, "MusicMgr: clip not found at Resources/Music/BK/market"), 1u);

  music().PlayBkMusic("");
  EXPECT_EQ(countLines(log::Level::Warning, "MusicMgr: "), 1u) << "an empty name is no request";
}

TEST_F(MusicMgrTest, VolumePauseReplayAndStop) {
  music().PlayBkMusic("Morning");
  music().ChangeBKValue(0.6f);
  EXPECT_FLOAT_EQ(player().volume(), 0.6f);

  runFor(1.0);
  music().PauseBKMusic();
  runFor(1.0);
  EXPECT_FALSE(player().isPlaying());
  music().ReplayBKMusic();
  runFor(0.5);
  EXPECT_TRUE(player().isPlaying());
  // Played 1.0 s, paused 1.0 s, played 0.5 s: 1.5 s. A pause that let time run would give 2.5 s, a
  // replay from the start 0.5 s.
  EXPECT_NEAR(player().time(), 1.5, 0.05) << "replay goes on from where it was paused";

  // Village music has this flag off, so it is switched on here to show that stopping resets it.
  player().setIgnoreListenerPause(true);
  music().StopBKMusic();
  EXPECT_FALSE(player().isPlaying());
  EXPECT_EQ(player().time(), 0.0f);
  EXPECT_FALSE(player().ignoreListenerPause());
  EXPECT_FLOAT_EQ(player().volume(), 0.6f);
  EXPECT_FALSE(music()._androidFocusSleepNative);

  music().ChangeBKValue(0.2f);
  EXPECT_FALSE(player().isPlaying()) << "a volume change does not restart stopped music";
  EXPECT_FLOAT_EQ(player().volume(), 0.2f);
}

TEST_F(MusicMgrTest, AFinishedEffectIsRemovedByTheFrameStep) {
  music().ChangeSoundValue(0.4f);
  audio::AudioSource* click = playEffect("Click", false);
  ASSERT_NE(click, nullptr);
  ASSERT_TRUE(music().soundObj);
  EXPECT_EQ(music().soundObj->name(), "Sound");
  EXPECT_EQ(&click->gameObject(), music().soundObj.get());
  EXPECT_TRUE(click->isPlaying());
  EXPECT_FALSE(click->loop());
  EXPECT_FLOAT_EQ(click->volume(), 0.4f);
  ASSERT_EQ(music().soundList.size(), 1u);

  // A Ref turns empty when its object is destroyed, so it can be checked after the run, when the
  // raw pointer may no longer be used.
  Ref<audio::AudioSource> held(click);
  runFor(0.5);
  EXPECT_TRUE(music().soundList.empty());
  EXPECT_FALSE(held) << "the finished source is destroyed";
}

TEST_F(MusicMgrTest, SeveralEffectsEndingInOneFrameAreAllRemoved) {
  // Removal walks from the end, so neighbours that end together are not skipped.
  audio::AudioSource* rain = playEffect("Rain", true);
  for (int i = 0; i < 3; ++i) ASSERT_NE(playEffect("Click", false), nullptr);
  // Each load runs frames as well, so this first makes sure that no Click ended before the last
  // one arrived.
  ASSERT_EQ(music().soundList.size(), 4u);
  runFor(0.5);
  ASSERT_EQ(music().soundList.size(), 1u);
  EXPECT_EQ(music().soundList[0].get(), rain) << "a looping effect goes on";
}

TEST_F(MusicMgrTest, EffectVolumeAndStoppingByHand) {
  audio::AudioSource* rain = playEffect("Rain", true);
  // Both effects loop, so neither leaves the list by finishing; what goes must have been stopped
  // by hand.
  audio::AudioSource* click = playEffect("Click", true);
  music().ChangeSoundValue(0.25f);
  EXPECT_FLOAT_EQ(rain->volume(), 0.25f);
  EXPECT_FLOAT_EQ(click->volume(), 0.25f);

  Ref<audio::AudioSource> heldRain(rain);
  music().StopSound(rain);
  frames(1);
  EXPECT_FALSE(heldRain);
  ASSERT_EQ(music().soundList.size(), 1u);
  EXPECT_EQ(music().soundList[0].get(), click);
  // The pointer now refers to a destroyed source, so StopSound has to match it against the list
  // before using it.
  music().StopSound(rain);  // no longer listed: nothing happens
  EXPECT_EQ(music().soundList.size(), 1u);
}

TEST_F(MusicMgrTest, AMissingEffectWarnsAndAddsNothing) {
  bool called = false;
  music().PlaySound("Trumpet", false, [&called](audio::AudioSource*) { called = true; });
  ASSERT_TRUE(framesUntil([&] { return countLines(log::Level::Warning, "MusicMgr: ") > 0; }));
  // Two more frames after the warning give a late callback the chance to show itself.
  frames(2);
  EXPECT_FALSE(called);
  EXPECT_TRUE(music().soundList.empty());
}

}  // namespace
}  // namespace qm::test
