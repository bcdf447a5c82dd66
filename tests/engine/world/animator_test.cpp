// The animator as data: parameters choose the state, each clip runs at its own frame rate on the virtual
// clock, and the file's mistakes are named with their place.
#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/asset_problems.h"
#include "engine/render/image_file.h"
#include "engine/render/render_assets.h"
#include "engine/template.h"
#include "engine/world/animator.h"
#include "engine/world/animator_controller.h"
#include "engine/render/render_test_support.h"
#include "world_fixture.h"

namespace qm::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Plays an animator built from a JSON controller through engine frames and reads back its state,
// frame index and shown sprite. The fixture writes small pictures and this text into a scratch
// folder, puts a resource store over it and builds the figure from a template, so a test covers
// loading and parsing as well as playing. The tests set parameters, run frames of 1/60 s unless
// they give another length, and check which transition was taken. The last one feeds the parser
// faulty text instead and looks for its messages among the reported problems.
constexpr const char* kFarmer = R"({
  "parameters": {"speed": 0.0, "isBackpack": false, "pick": "trigger", "idle": "trigger"},
  "start": "idle",
  "states": {
    "idle": {"frames": {"prefix": "Figures/Farmer/idle_", "count": 4}, "fps": 10},
    "walk": {"frames": ["Figures/Farmer/walk_0", "Figures/Farmer/walk_1"], "fps": 8},
    "carry": {"frames": ["Figures/Farmer/walk_1"], "fps": 8},
    "pick": {"frames": {"prefix": "Figures/Farmer/pick_", "count": 3}, "fps": 12, "loop": false}
  },
  "transitions": [
    {"from": "*", "to": "pick", "when": ["pick"]},
    {"from": "idle", "to": "carry", "when": ["speed > 0.1", "isBackpack"]},
    {"from": "idle", "to": "walk", "when": ["speed > 0.1", "!isBackpack"]},
    {"from": "walk", "to": "idle", "when": ["speed <= 0.1"]},
    {"from": "carry", "to": "idle", "when": ["speed <= 0.1"]},
    {"from": "pick", "to": "idle", "when": ["idle"]},
    {"from": "pick", "to": "idle", "atEnd": true}
  ]
})";

class AnimatorTest : public WorldTest {
 protected:
  // Pictures and controller go to disk before a store is made over the folder, because loading the
  // controller looks its sprites up there. The closing call takes and drops the problems reported
  // so far, so that a test sees only those from its own loading.
  void SetUp() override {
    WorldTest::SetUp();
    for (const char* name : {"idle_0", "idle_1", "idle_2", "idle_3", "walk_0", "walk_1", "pick_0", "pick_1", "pick_2"}) {
      auto file = assets / (std::string("Figures/Farmer/") + name + ".png");
      std::filesystem::create_directories(file.parent_path());
      ASSERT_TRUE(writePngFile(file, render_test::solidImage(2, 4, Color::white())).ok());
    }
    std::ofstream(assets / "Figures/Farmer/farmer.anim.json") << kFarmer;
    store = std::make_shared<Resources>(assets.path());
    registerRenderAssets(*store);
    registerWorldAssets(*store);
    setResources(store);
    takeAssetProblems();
  }
  // The shared store is unset and leftover problems are dropped before the base fixture ends, so
  // neither reaches the next test.
  void TearDown() override {
    setResources(nullptr);
    takeAssetProblems();
    WorldTest::TearDown();
  }
  // The farmer as a template builds it: a world sprite with an animator.
  Animator* farmer(const std::string& extra = "") {
    // The extra text is spliced in as raw JSON right after the controller's value, so it must be
    // empty or start with a comma, as in the physics test.
    TemplateData data(nlohmann::json::parse(R"({"name": "Farmer", "components": [{"type": "WorldTransform"},
        {"type": "Animator", "controller": "Figures/Farmer/farmer")" + extra + R"(}, {"type": "WorldSprite"}]})"));
    data.setResourcePath("Tests/Farmer");
    return instantiateTemplate(data, nullptr, store.get())->getComponent<Animator>();
  }
  // Compares by resource path, so a test can tell which picture is shown; the object needs a
  // WorldSprite that already has a sprite.
  std::string shown(Animator* a) { return a->gameObject().getComponent<WorldSprite>()->sprite()->resourcePath(); }

  render_test::ScratchFolder assets;
  std::shared_ptr<Resources> store;
};

TEST_F(AnimatorTest, EachClipShowsItsFramesAtItsOwnRateAndLoops) {
  Animator* a = farmer();
  ASSERT_TRUE(a->controller());
  EXPECT_TRUE(takeAssetProblems().empty());
  EXPECT_EQ(a->currentState(), "idle");
  EXPECT_EQ(shown(a), "Figures/Farmer/idle_0") << "the first frame from the start";
  struct Step {
    int frames;
    int frame;
  } steps[] = {{5, 0}, {1, 1}, {6, 2}, {12, 0}, {6, 1}};  // at 10 fps a frame lasts 6 frames of 1/60 s
  // The counts add up: after 5, 6, 12, 24 and 30 frames the clip is at 0.083, 0.1, 0.2, 0.4 and
  // 0.5 s. Four pictures of 0.1 s each make a loop of 0.4 s, so the fourth step is back at picture
  // 0 and the fifth at picture 1.
  for (const auto& s : steps) {
    frames(s.frames);
    EXPECT_EQ(a->frameIndex(), s.frame) << a->stateTime();
    EXPECT_EQ(shown(a), "Figures/Farmer/idle_" + std::to_string(s.frame));
  }
  // With isBackpack still false the transition to carry fails on its second condition, and the one
  // to walk is taken. The new clip starts from its own first picture, whatever picture idle had
  // reached.
  a->setFloat("speed", 1);
  frames(1);
  EXPECT_EQ(a->currentState(), "walk");
  EXPECT_EQ(shown(a), "Figures/Farmer/walk_0");
  frames(8);  // 8 fps: 7.5 frames of 1/60 s
  EXPECT_EQ(shown(a), "Figures/Farmer/walk_1");
}

TEST_F(AnimatorTest, ParametersChooseTheStateAndATriggerPlaysItsClipOnceAndIsUsedUp) {
  Animator* a = farmer();
  a->setBool("isBackpack", true);
  a->setFloat("speed", 0.5f);
  frames(1);
  EXPECT_EQ(a->currentState(), "carry") << "every condition holds";
  // Tests the border itself: 0.1 must leave carry through "<= 0.1" and must not count as "> 0.1"
  // again. Widened to double, 0.1f lies slightly above 0.1, so this holds only while the
  // comparison is made in float precision.
  a->setFloat("speed", 0.1f);
  frames(1);
  EXPECT_EQ(a->currentState(), "idle");
  a->setTrigger("pick");
  frames(1);
  EXPECT_EQ(a->currentState(), "pick");
  EXPECT_FALSE(a->isTriggerSet("pick")) << "taking the transition used it up";
  // The clip's time starts at 0 in the frame that entered the state, so 14 more frames give 0.233
  // s, still inside the last picture. The 15th reaches 0.25 s, and the atEnd transition fires.
  frames(14);  // 3 frames at 12 fps last 0.25 s
  EXPECT_EQ(a->currentState(), "pick");
  EXPECT_EQ(a->frameIndex(), 2) << "held on its last frame";
  frames(1);
  EXPECT_EQ(a->currentState(), "idle") << "back once the clip played through";
  // No transition out of idle asks for this trigger, so it stays pending until the state is pick,
  // where one does.
  a->setTrigger("idle");
  frames(3);
  EXPECT_TRUE(a->isTriggerSet("idle")) << "a trigger nothing takes stays set";
  // Both triggers are now set, yet the first frame ends in pick and only the next returns to idle:
  // a frame takes one transition, not a chain of them.
  a->setTrigger("pick");
  frames(1);
  EXPECT_EQ(a->currentState(), "pick");
  frames(1);
  EXPECT_EQ(a->currentState(), "idle") << "the waiting trigger ends the pick at once";
  // A parameter of another kind and an unknown name are each answered with a log line that names
  // the object and the parameter.
  a->setFloat("isBackpack", 1);
  a->setTrigger("jump");
  EXPECT_TRUE(logs->contains("[Animator] Farmer: no float parameter \"isBackpack\" to set"));
  EXPECT_TRUE(logs->contains("[Animator] Farmer: no trigger parameter \"jump\" to set"));
}

TEST_F(AnimatorTest, OnlyTheFramesWhereTheClipMovesOnAskForANewPicture) {
  Animator* a = farmer();
  camera({0, 10, -10}, 45);
  RecordingRenderer r;
  // One frame and one picture come first, so that the loop counts only requests made by the clip
  // and not the one for the first picture.
  frames(1);
  drawNow(r);
  std::vector<int> asked;
  // The index is the number of frames since the start, counting the one above; each check runs one
  // more. Pictures change at 0.1 s and 0.2 s, which are frames 6 and 12, and the run ends one
  // frame later.
  for (int i = 2; i <= 13; ++i) {
    if (frameAsksRedraw()) {
      asked.push_back(i);
      drawNow(r);
    }
  }
  EXPECT_EQ(asked, (std::vector<int>{6, 12})) << "10 fps at 60 frames a second";
  EXPECT_EQ(a->frameIndex(), 2);
}

TEST_F(AnimatorTest, InPhysicsModeTheClipAdvancesOnTheFixedSteps) {
  Animator* a = farmer(R"(, "updateMode": "physics")");
  // Two frames of 0.01 s make up one fixed step of 0.02 s: the first leaves the clip's time at 0,
  // the second moves it by the whole step.
  frames(1, 0.01);
  EXPECT_DOUBLE_EQ(a->stateTime(), 0) << "no fixed step yet";
  frames(1, 0.01);
  EXPECT_NEAR(a->stateTime(), 0.02, 1e-9);
  // Four more steps bring the time from 0.02 to 0.1 s, where the second picture of a 10 fps clip
  // begins.
  frames(4, 0.02);
  EXPECT_EQ(a->frameIndex(), 1);
}

TEST_F(AnimatorTest, EveryMistakeOfAnAnimationFileIsNamedWithItsPlace) {
  // Each entry is wrong in its own way, and the parser has to go on after a mistake for all of
  // them to be reported from one call. The five conditions of the second transition fail
  // separately, so their messages carry the index within "when".
  const std::string doc = R"({
    "parameters": {"speed": 0, "isBackpack": false, "pick": "trigger", "mood": "happy"},
    "start": "run",
    "states": {
      "idle": {"frames": ["Figures/Farmer/idle_0", "Figures/Farmer/idle_9"], "fps": 0},
      "walk": {"frames": {"prefix": "Figures/Farmer/walk_"}, "loops": true},
      "pick": {"frames": []}
    },
    "transitions": [
      {"from": "idle", "to": "fly", "when": ["speed > 0.1"]},
      {"from": "*", "to": "walk", "when": ["sped > 1", "speed", "isBackpack > 1", "!pick", "speed > fast"]},
      {"from": "walk", "to": "idle"}
    ],
    "layers": []
  })";
  // The store is passed so that sprite names can be checked: idle_0 was written by the fixture and
  // idle_9 was not. One mistake is enough for the result to be null.
  EXPECT_EQ(parseAnimatorController(doc, "Figures/Bad", store.get()), nullptr);
  auto problems = takeAssetProblems();
  for (const char* expected : {
           "Figures/Bad: <root>: unknown key \"layers\"",
           "Figures/Bad: parameters.mood: must be a number (float), true or false (bool) or \"trigger\"",
           "Figures/Bad: states.idle.fps: must be a number of frames a second from 1 to 60",
           "Figures/Bad: states.idle.frames[1]: no sprite \"Figures/Farmer/idle_9\"",
           "Figures/Bad: states.walk.frames.count: must be a whole number from 1 to 256",
           "Figures/Bad: states.walk: unknown key \"loops\"",
           "Figures/Bad: states.pick.frames: needs at least one frame",
           "Figures/Bad: transitions[0].to: no state \"fly\"",
           "Figures/Bad: transitions[1].when[0]: no parameter \"sped\"",
           "Figures/Bad: transitions[1].when[1]: \"speed\" is a float: compare it",
           "Figures/Bad: transitions[1].when[2]: \"isBackpack\" is not a float",
           "Figures/Bad: transitions[1].when[3]: \"pick\" is a trigger, which cannot be negated",
           "Figures/Bad: transitions[1].when[4]: \"fast\" is not a number",
           "Figures/Bad: transitions[2]: needs \"when\" or \"atEnd\"",
           "Figures/Bad: start: must name the first state",
       })
    EXPECT_THAT(problems, Contains(HasSubstr(expected)));
  // Text that breaks off is refused as JSON before any sprite could be looked up, so no store is
  // needed here.
  EXPECT_EQ(parseAnimatorController("{\"states\": ", "Figures/Cut", nullptr), nullptr);
  EXPECT_THAT(takeAssetProblems(), Contains(HasSubstr("Figures/Cut: not valid JSON")));
}

}  // namespace
}  // namespace qm::test
