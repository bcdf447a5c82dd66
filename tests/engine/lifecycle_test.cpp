/*
 * Steps the engine frame by frame and checks which component hooks run, in what order, and when
 * objects appear, sleep and go. Recorder notes its hooks in a journal shared by the whole file,
 * and a test clears it between stages to compare only what the last stage added. Further tests
 * cover game time, scene changes, lookup, parenting and redraw requests.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/ref.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> journal;

class Recorder : public Component {
 public:
  explicit Recorder(std::string tag = "") : tag_(std::move(tag)) {}
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  // Counted and kept out of the journal, because the number of fixed steps in a frame depends on
  // the time that passed and would upset the exact lists.
  void fixedUpdate() override { ++fixedSteps; }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void endOfFrame() override { note("end"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void onApplicationPause(bool p) override { note(p ? "pause" : "resume"); }
  void onApplicationFocus(bool f) override { note(f ? "focus" : "blur"); }
  void onApplicationQuit() override { note("quit"); }
  int fixedSteps = 0;

 private:
  // A tag tells several recorders apart: with the tag "child" an update reads "child:update",
  // without one just "update".
  void note(const char* what) { journal.push_back(tag_.empty() ? what : tag_ + ":" + what); }
  std::string tag_;
};

class Lifecycle : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The journal outlives each test, so entries left by the one before have to go.
    journal.clear();
  }
};

TEST_F(Lifecycle, OneFrameRunsTheHooksInOrder) {
  auto* obj = GameObject::create("A");
  obj->addComponent<Recorder>();
  // Both hooks run inside addComponent, before any frame; start waits for the first frame.
  EXPECT_THAT(journal, ElementsAre("awake", "enable"));
  journal.clear();
  frames(1);
  EXPECT_THAT(journal, ElementsAre("start", "update", "late", "end"));
  journal.clear();
  frames(1);
  EXPECT_THAT(journal, ElementsAre("update", "late", "end"));
}

TEST_F(Lifecycle, InactiveObjectWakesOnlyWhenActivatedAndDisablesOnDeactivate) {
  auto* parent = GameObject::create("Parent");
  parent->setActive(false);
  auto* child = GameObject::create("Child", parent);
  // The child is active itself, but its inactive parent holds back even awake until the parent is
  // activated.
  child->addComponent<Recorder>();
  frames(1);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());

  parent->setActive(true);
  EXPECT_THAT(journal, ElementsAre("awake", "enable"));
  journal.clear();
  parent->setActive(false);
  parent->setActive(true);
  EXPECT_THAT(journal, ElementsAre("disable", "enable"));  // awake only once
}

TEST_F(Lifecycle, DisabledComponentIsAwokenButNotUpdated) {
  auto* obj = GameObject::create("A");
  auto* r = obj->addComponent<Recorder>();
  // Disabling takes effect at once, before the first frame, so start is held back too. It comes in
  // the first frame after the component is enabled again.
  r->setEnabled(false);
  frames(2);
  EXPECT_THAT(journal, ElementsAre("awake", "enable", "disable"));
  journal.clear();
  r->setEnabled(true);
  frames(1);
  EXPECT_THAT(journal, ElementsAre("enable", "start", "update", "late", "end"));
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrame) {
  auto* obj = GameObject::create("Doomed");
  GameObject::create("Child", obj)->addComponent<Recorder>("child");
  obj->addComponent<Recorder>("root");
  // The Ref turns false once the object is gone, so the test can ask about it without touching a
  // dead pointer.
  Ref<GameObject> ref(obj);
  frames(1);
  journal.clear();

  destroy(obj);
  EXPECT_TRUE(ref);  // still there for the rest of the frame
  EXPECT_EQ(GameObject::find("Doomed"), obj);
  // The doomed objects still get a full frame. The child's recorder was added first and updates
  // first, but the teardown begins at the root: both are disabled before either is destroyed.
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(GameObject::find("Doomed"), nullptr);
  EXPECT_THAT(journal, ElementsAre("child:update", "root:update", "child:late", "root:late", "child:end", "root:end",
                                   "root:disable", "child:disable", "root:destroy", "child:destroy"));
}

TEST_F(Lifecycle, DelayedDestroyCountsGameTime) {
  auto* obj = GameObject::create("Later");
  Ref<GameObject> ref(obj);
  destroy(obj, 0.5);
  // 0.4 s of the 0.5 s pass here. The stopped clock adds nothing, and the last 0.2 s bring the
  // total to 0.6 s.
  runFor(0.4);
  EXPECT_TRUE(ref);
  Time::setTimeScale(0);
  runFor(5);
  EXPECT_TRUE(ref) << "a stopped game clock holds a delayed destroy";
  Time::setTimeScale(1);
  runFor(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, FixedStepRunsAtFiftyHertzOfGameTime) {
  auto* r = GameObject::create("A")->addComponent<Recorder>();
  frames(1);
  // Zeroed after the first frame, so that only the steps of the timed runs count.
  r->fixedSteps = 0;
  // A frame of 1/30 s is longer than a step of 1/50 s, so some frames have to run two steps to
  // reach 50 in a second. At half speed the next second adds only 25, which makes 75.
  runFor(1.0, 1.0 / 30);
  EXPECT_EQ(r->fixedSteps, 50);
  Time::setTimeScale(0.5);
  runFor(1.0, 1.0 / 30);
  EXPECT_EQ(r->fixedSteps, 75);
}

TEST_F(Lifecycle, AHugeGameSpeedDropsFixedStepsRatherThanStallingTheFrame) {
  auto* r = GameObject::create("A")->addComponent<Recorder>();
  frames(1);
  r->fixedSteps = 0;
  Time::setTimeScale(1e12);
  frames(3);
  EXPECT_GT(Time::time(), 1e10) << "game time still moves at that speed";
  EXPECT_GT(r->fixedSteps, 0);
  // Three frames may run at most three times the limit for one frame, however far game time has
  // jumped.
  EXPECT_LE(r->fixedSteps, 3 * TimeState{}.maximumFixedStepsPerFrame);
  EXPECT_EQ(logs->count(log::Level::Warning, "dropping fixed steps"), 1u) << "said once, not every frame";
}

TEST_F(Lifecycle, AppEventsReachActiveEnabledComponentsOnly) {
  GameObject::create("On")->addComponent<Recorder>("on");
  auto* off = GameObject::create("Off");
  off->addComponent<Recorder>("off");
  off->setActive(false);
  frames(1);
  // Drops the hooks from creation, from switching one object off and from the first frame, leaving
  // only the application events to compare.
  journal.clear();
  engine->applicationPause(true);
  engine->applicationFocus(false);
  engine->applicationPause(false);
  engine->applicationQuit();
  engine->applicationQuit();  // the runner's shut-down after a script already quit
  EXPECT_THAT(journal, ElementsAre("on:pause", "on:blur", "on:resume", "on:quit"));
}

TEST_F(Lifecycle, KeptObjectsSurviveASceneChange) {
  auto* kept = GameObject::create("Kept");
  auto* child = GameObject::create("Inner", kept);
  child->dontDestroyOnLoad();  // keeps its root
  auto* gone = GameObject::create("Gone");
  Ref<GameObject> keptRef(kept), goneRef(gone);
  bool built = false;
  // The old scene is cleared and the callback has run by the time changeScene returns, so no frame
  // is needed before the checks.
  engine->changeScene([&] {
    built = true;
    GameObject::create("New");
  });
  EXPECT_TRUE(built);
  EXPECT_TRUE(keptRef);
  EXPECT_FALSE(goneRef);
  EXPECT_NE(GameObject::find("New"), nullptr);
  EXPECT_NE(GameObject::find("Kept/Inner"), nullptr);
}

TEST_F(Lifecycle, FindingByNameAndType) {
  auto* a = GameObject::create("A");
  auto* b = GameObject::create("B", a);
  auto* hidden = GameObject::create("Hidden", a);
  hidden->addComponent<Recorder>();
  b->addComponent<Recorder>();
  hidden->setActive(false);

  EXPECT_EQ(GameObject::find("B"), b);
  EXPECT_EQ(GameObject::find("A/B"), b);
  // A search by name passes over inactive objects, while findChild on a known parent still finds
  // them.
  EXPECT_EQ(GameObject::find("Hidden"), nullptr);
  EXPECT_EQ(GameObject::findIncludingInactive("Hidden"), hidden);
  EXPECT_EQ(a->findChild("Hidden"), hidden);
  // The flag says whether components on inactive objects count: one recorder without them, two
  // with them.
  EXPECT_EQ(GameObject::findComponents<Recorder>(false).size(), 1u);
  EXPECT_EQ(GameObject::findComponents<Recorder>(true).size(), 2u);
}

TEST_F(Lifecycle, ReparentingKeepsChildOrderAndRefusesCycles) {
  auto* a = GameObject::create("A");
  auto* b = GameObject::create("B", a);
  auto* c = GameObject::create("C", a);
  c->setSiblingIndex(0);
  EXPECT_EQ(a->child(0), c);
  EXPECT_EQ(a->child(1), b);
  // B is already a child of A, so the call is refused with a log message and A stays a root.
  a->setParent(b);  // would make a loop
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_TRUE(logs->contains("cannot make"));
  b->setParent(nullptr);
  EXPECT_EQ(a->childCount(), 1u);
  EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    void update() override {
      // Without the flag each update would add one more recorder.
      if (!spawned) {
        spawned = true;
        gameObject().addComponent<Recorder>("new");
      }
    }
    bool spawned = false;
  };
  GameObject::create("S")->addComponent<Spawner>();
  frames(1);
  // The new component wakes at once but gets no start, update, late update or end of frame in the
  // frame that added it.
  EXPECT_THAT(journal, ElementsAre("new:awake", "new:enable"));
  journal.clear();
  frames(1);
  EXPECT_THAT(journal, ElementsAre("new:start", "new:update", "new:late", "new:end"));
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

TEST_F(Lifecycle, SceneChangesAskForARedrawAndAQuietFrameDoesNot) {
  auto* obj = GameObject::create("Shown");
  EXPECT_TRUE(engine->takeRedraw());
  frames(3);
  // The request left by the creation has to be gone by now, or the checks below could not tell a
  // new change from an old one.
  EXPECT_FALSE(engine->takeRedraw()) << "nothing changed";
  obj->setActive(false);
  EXPECT_TRUE(engine->takeRedraw());
  destroy(obj);
  frames(1);
  EXPECT_TRUE(engine->takeRedraw());
}

}  // namespace
}  // namespace qm::test
