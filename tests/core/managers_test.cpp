/*
 * Runs the managers against a real engine whose frames the tests advance by hand: single
 * instances, per-frame listeners and routines, resource loading, object pooling and the template
 * checker. SetUp registers Marker and installs the store of the fixture assets, which the
 * "Tests/..." paths are read from. A synchronous load is checked right after the call, while an
 * asynchronous one needs frames to run before its callback comes. The pool joins both ways, as it
 * hands out parked objects at once and loads when it has none. The template checks at the end use
 * no fixture and register Marker themselves.
 */
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "core/base_manager.h"
#include "core/mono_mgr.h"
#include "core/pool_mgr.h"
#include "core/res_mgr.h"
#include "core/singleton_mono.h"
#include "engine/template.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

int constructed = 0;
// The constructor counts itself, so a second construction shows even if both calls returned the
// same address.
struct CountingMgr : BaseManager<CountingMgr> {
  CountingMgr() { ++constructed; }
};

// Records whether the whole template tree existed when it woke.
struct Marker : Component {
  std::string label;
  bool sawSiblingsOnAwake = false;
  // A template without a label leaves the present value, as the field is its own default.
  void load(const nlohmann::json& p) override { label = p.value("label", label); }
  static PropertyList declaredProperties() { return {prop::text("label")}; }
  // Searches from the root, so a Marker on a child also looks over the whole tree and not only
  // below itself.
  void awake() override { sawSiblingsOnAwake = gameObject().root()->findDescendant("Badge") != nullptr; }
};

class Managers : public EngineTest {
 protected:
  // The base comes first in both directions. On the way down the store stays installed until the
  // base has finished its own teardown.
  void SetUp() override {
    EngineTest::SetUp();
    ComponentTypes::add<Marker>("Tests.Marker");
    setResources(std::make_shared<Resources>(QUILLMERE_TEST_FIXTURES "/assets"));
  }
  void TearDown() override {
    EngineTest::TearDown();
    setResources(nullptr);
  }
};

TEST_F(Managers, BaseManagerCreatesOnceOnFirstUse) {
  constructed = 0;
  auto& a = CountingMgr::GetInstance();
  auto& b = CountingMgr::GetInstance();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(constructed, 1);
}

struct Solo : SingletonMono<Solo> {};

// Only the newest object counts. When it is destroyed the instance becomes null and does not fall
// back to "One", although that object still exists. The frame after destroy() lets the destruction
// take effect.
TEST_F(Managers, SingletonMonoFollowsTheNewestObjectAndGoesWithIt) {
  EXPECT_EQ(Solo::GetInstance(), nullptr);
  auto* first = GameObject::create("One")->addComponent<Solo>();
  EXPECT_EQ(Solo::GetInstance(), first);
  auto* second = GameObject::create("Two")->addComponent<Solo>();
  EXPECT_EQ(Solo::GetInstance(), second);
  EXPECT_NE(GameObject::find("One"), nullptr) << "the earlier object is not destroyed";
  destroy(&second->gameObject());
  frames(1);
  EXPECT_EQ(Solo::GetInstance(), nullptr);
}

TEST_F(Managers, MonoMgrCallsListenersEachFrameUntilRemoved) {
  int calls = 0;
  // The id is the only handle for removal, so it has to be kept. The lambda holds a reference to
  // the counter, which must live as long as the listener is registered.
  auto id = MonoMgr::GetInstance().AddUpdateListener([&] { ++calls; });
  frames(3);
  EXPECT_EQ(calls, 3);
  MonoMgr::GetInstance().RemoveUpdateListener(id);
  frames(2);
  EXPECT_EQ(calls, 3);
  auto* controller = GameObject::find("MonoController");
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->keptAcrossScenes());
  // The object that drives the listeners has to outlast a scene change, or they would silently
  // stop with the old scene.
  engine->changeScene();
  EXPECT_NE(GameObject::find("MonoController"), nullptr);
}

// Never ends, and waits before it counts: starting it adds nothing and each later frame adds one,
// so four frames give 4. It keeps a reference, so the counter must outlive the last frame that
// resumes it.
Routine countFrames(int& n) {
  for (;;) {
    co_await nextFrame();
    ++n;
  }
}

TEST_F(Managers, MonoMgrRunsRoutinesForPlainCode) {
  int n = 0;
  MonoMgr::GetInstance().RunRoutine(countFrames(n));
  frames(4);
  EXPECT_EQ(n, 4);
}

TEST_F(Managers, LoadOfATemplateGivesAFreshAwakeTreeEachCall) {
  GameObject* a = ResMgr::GetInstance().Load<GameObject>("Tests/Cell");
  GameObject* b = ResMgr::GetInstance().Load<GameObject>("Tests/Cell");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->name(), "Cell");
  EXPECT_EQ(a->getComponent<Marker>()->label, "root");
  // Holds only if the children were built before any component woke. Waking nodes while they are
  // being created would break it.
  EXPECT_TRUE(a->getComponent<Marker>()->sawSiblingsOnAwake);
  EXPECT_FALSE(a->findChild("Badge")->activeSelf());
  EXPECT_EQ(a->findChild("Icon")->getComponent<Marker>()->label, "icon");
}

TEST_F(Managers, NestedTemplatesTakeTheUsingNodesNameAndActiveFlag) {
  GameObject* row = ResMgr::GetInstance().Load<GameObject>("Tests/Row");
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->childCount(), 2u);
  EXPECT_EQ(row->child(0)->name(), "First");
  EXPECT_EQ(row->child(1)->name(), "Cell");
  EXPECT_FALSE(row->child(1)->activeSelf());
  // Icon comes from the Cell template, so the node renamed to "First" still has the content of the
  // template it uses.
  EXPECT_NE(row->child(0)->findChild("Icon"), nullptr);
}

TEST_F(Managers, LoadOfASharedAssetGivesTheSameObjectAndMissingGivesNone) {
  auto a = ResMgr::GetInstance().Load<TextAsset>("Tests/Note");
  auto b = ResMgr::GetInstance().Load<TextAsset>("Tests/Note");
  ASSERT_NE(a, nullptr);
  // Shared pointers compare by address, so this asks for the same object and not just for equal
  // text. Templates differ: two loads of one give two objects.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->bytes(), "hello");
  EXPECT_EQ(ResMgr::GetInstance().Load<TextAsset>("Tests/Missing"), nullptr);
  EXPECT_EQ(ResMgr::GetInstance().Load<GameObject>("Tests/Note"), nullptr) << "a text is not a template";
  EXPECT_EQ(ResMgr::GetInstance().Load<TextAsset>("../etc/passwd"), nullptr);
}

TEST_F(Managers, LoadAsyncCompletesOnALaterFrameOnce) {
  int calls = 0;
  GameObject* got = nullptr;
  ResMgr::GetInstance().LoadAsync<GameObject>("Tests/Cell", [&](GameObject* o) {
    ++calls;
    got = o;
  });
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(framesUntil([&] { return calls > 0; }));  // the decode runs on a worker
  EXPECT_EQ(calls, 1);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->name(), "Cell");
  // More frames after the callback would reveal a second call.
  frames(3);
  EXPECT_EQ(calls, 1);

  int missing = 0;
  // Starts with a value so that the null passed for a wrong type can be told from a callback that
  // never set it. A failed load still calls back, once.
  std::shared_ptr<TextAsset> text = std::make_shared<TextAsset>("x");
  ResMgr::GetInstance().LoadAsync<TextAsset>("Tests/Cell", [&](std::shared_ptr<TextAsset> t) {
    ++missing;
    text = t;
  });
  EXPECT_TRUE(framesUntil([&] { return missing > 0; }));
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(text, nullptr) << "a template is not a text";
}

TEST_F(Managers, ABackgroundLoadMayOutliveItsStore) {
  auto store = std::make_shared<Resources>(QUILLMERE_TEST_FIXTURES "/assets");
  auto request = store->loadAsync<TextAsset>("Tests/Note");
  // The request alone has to keep what the load needs, as nothing else here holds the store any
  // more.
  store.reset();  // the app tearing its store down while a load is in flight
  EXPECT_TRUE(framesUntil([&] { return request->isDone(); }));
  ASSERT_NE(request->asset(), nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(request->asset())->bytes(), "hello");
}

// An asset the store keeps only while it is used, such as decoded music.
struct Bulky : Asset {};

TEST_F(Managers, AnAssetKeptWhileUsedIsSharedWhileHeldAndLoadedAgainAfter) {
  int decodes = 0;
  // The type asked for picks the decoder, so the same note that loads as a text elsewhere is
  // decoded here as Bulky. The counter shows when the store really decodes.
  resources().registerType<Bulky>(
      {".txt"}, [&decodes](const std::filesystem::path&, const std::string&) -> std::shared_ptr<Asset> {
        ++decodes;
        return std::make_shared<Bulky>();
      },
      Resources::Keep::WhileUsed);
  auto held = ResMgr::GetInstance().Load<Bulky>("Tests/Note");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(ResMgr::GetInstance().Load<Bulky>("Tests/Note"), held);
  std::shared_ptr<Bulky> later;
  ResMgr::GetInstance().LoadAsync<Bulky>("Tests/Note", [&later](std::shared_ptr<Bulky> b) { later = std::move(b); });
  ASSERT_TRUE(framesUntil([&] { return later != nullptr; }));
  EXPECT_EQ(later, held);
  // Three requests, one decode: the second and the asynchronous one found the object still held.
  EXPECT_EQ(decodes, 1);

  std::weak_ptr<Bulky> gone = held;
  held.reset();
  // Both owners have to let go; with either left the weak pointer would not expire.
  later.reset();
  EXPECT_TRUE(gone.expired()) << "the store does not hold it";
  EXPECT_NE(ResMgr::GetInstance().Load<Bulky>("Tests/Note"), nullptr);
  EXPECT_EQ(decodes, 2);

  // Two background loads at once: the first to finish is the one both get.
  std::vector<std::shared_ptr<Bulky>> got;
  // The object loaded just above was released at the end of its statement, so neither of these
  // loads finds one in use.
  for (int i = 0; i < 2; ++i)
    ResMgr::GetInstance().LoadAsync<Bulky>("Tests/Note", [&got](std::shared_ptr<Bulky> b) { got.push_back(std::move(b)); });
  ASSERT_TRUE(framesUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got[0], got[1]);
}

TEST_F(Managers, PoolGivesBackPushedObjectsFirstInFirstOut) {
  auto& pool = PoolMgr::GetInstance();
  auto* a = GameObject::create("A");
  auto* b = GameObject::create("B");
  pool.PushObj("Tests/Cell", a);
  pool.PushObj("Tests/Cell", b);
  EXPECT_FALSE(a->activeSelf());
  ASSERT_NE(GameObject::findIncludingInactive("Pool"), nullptr);
  // Parked objects sit two levels below the pool's root, with one node in between.
  EXPECT_EQ(a->parent()->parent()->name(), "Pool");

  std::vector<GameObject*> got;
  // With two objects parked both callbacks run inside the call, in the order of pushing: A, then
  // B. Taking one out also activates it and detaches it from the pool.
  pool.GetObj("Tests/Cell", [&](GameObject* o) { got.push_back(o); });
  pool.GetObj("Tests/Cell", [&](GameObject* o) { got.push_back(o); });
  ASSERT_EQ(got.size(), 2u) << "pooled objects come back at once";
  EXPECT_EQ(got[0], a);
  EXPECT_EQ(got[1], b);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->parent(), nullptr);

  pool.GetObj("Tests/Cell", [&](GameObject* o) { got.push_back(o); });
  EXPECT_EQ(got.size(), 2u) << "an empty pool loads, which takes a frame";
  EXPECT_TRUE(framesUntil([&] { return got.size() > 2; }));
  ASSERT_EQ(got.size(), 3u);
  // An object loaded by the pool is named after its pool path, not "Cell" as the template names
  // it.
  EXPECT_EQ(got[2]->name(), "Tests/Cell");
}

TEST_F(Managers, PoolSurvivesItsRootBeingDestroyed) {
  auto& pool = PoolMgr::GetInstance();
  pool.PushObj("X", GameObject::create("X1"));
  engine->changeScene();  // the pool root and what it parked are gone
  auto* fresh = GameObject::create("X2");
  // The list for "X" may still refer to the destroyed X1. As the oldest object is handed out
  // first, the pool must forget it, or GetObj would not give back the new one.
  pool.PushObj("X", fresh);
  GameObject* got = nullptr;
  pool.GetObj("X", [&](GameObject* o) { got = o; });
  EXPECT_EQ(got, fresh);
}

TEST(TemplateSchema, ReportsEachProblemWithItsPlace) {
  ComponentTypes::add<Marker>("Tests.Marker");
  // Each document breaks one rule, and the text only has to occur in one of the errors. The place
  // is part of it where nesting matters: "A/B:" names the child B below A.
  struct Case {
    const char* doc;
    const char* problem;
  } cases[] = {
      {R"({"active": true})", "\"name\" is required"},
      {R"({"name": 3})", "\"name\" must be a string"},
      {R"({"name": "A", "colour": 1})", "unknown key \"colour\""},
      {R"({"name": "A", "components": [{"type": "Nope"}]})", "unknown component type \"Nope\""},
      {R"({"name": "A", "components": [{}]})", "needs a \"type\""},
      {R"({"name": "A", "children": [{"name": "B", "active": "yes"}]})", "A/B: \"active\" must be true or false"},
      {R"({"name": "A", "use": ""})", "\"use\" must be a resource path"},
  };
  for (const auto& c : cases) {
    auto errors = validateTemplate(nlohmann::json::parse(c.doc));
    ASSERT_FALSE(errors.empty()) << c.doc;
    EXPECT_THAT(errors, ::testing::Contains(::testing::HasSubstr(c.problem))) << c.doc;
  }
  // A node that uses another template needs no name of its own, unlike the nameless node in the
  // first case.
  EXPECT_TRUE(validateTemplate(nlohmann::json::parse(R"({"name":"A","children":[{"use":"B"}]})")).empty());
}

}  // namespace
}  // namespace qm::test
