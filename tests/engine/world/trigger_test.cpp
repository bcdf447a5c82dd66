// Trigger zones and the bodies that walk through them: enter and exit on the fixed physics steps, and an
// exit when either side goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world/colliders.h"
#include "engine/world/triggers.h"
#include "world_fixture.h"

namespace qm::test {
namespace {

// Notes what it hears, as "enter Farmer" / "exit Farmer" (the body's object) with its own name first.
struct Ear : Component, TriggerListener {
  // Not owned: it points at the fixture's list and must be set before the first contact, since
  // note() uses it unchecked. Both ears share one list, so its order is the order in which they
  // were told.
  std::vector<std::string>* heard = nullptr;
  void onTriggerEnter(const TriggerContact& c) override { note("enter", c); }
  void onTriggerExit(const TriggerContact& c) override { note("exit", c); }
  void note(const char* what, const TriggerContact& c) {
    heard->push_back(objectName() + ": " + what + " " + c.body.objectName() + " in " + c.zone.objectName());
  }
};

class TriggerTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    build();
  }
  // A field with a zone, and the farmer beside it.
  void build() {
    // Destroying the previous pair may leave exit notes here, so a rebuild starts with an empty
    // list.
    heard.clear();
    field = thing("Field", {0, 0, 0});
    zone = field->addComponent<BoxCollider>();
    // The zone reaches from -2 to 2 in x and z, so the farmer at x = -5 starts 3 units outside it.
    zone->setSize({4, 2, 4});
    zone->setTrigger(true);
    field->addComponent<Ear>()->heard = &heard;
    farmer = thing("Farmer", {-5, 0, 0});
    farmer->addComponent<PhysicsBody>();
    farmer->addComponent<Ear>()->heard = &heard;
    // A case may destroy either object, which leaves the raw pointers dangling; these references
    // can be tested before the next case cleans up.
    kept = {Ref<GameObject>(field), Ref<GameObject>(farmer)};
  }
  void moveTo(Vec3 p) { transformOf(farmer).setLocalPosition(p); }

 public:  // for the cases' actions

  GameObject* field = nullptr;
  BoxCollider* zone = nullptr;
  GameObject* farmer = nullptr;
  std::vector<std::string> heard;
  std::vector<Ref<GameObject>> kept;
};

TEST_F(TriggerTest, ABodyEntersOnTheFirstFixedStepItStandsInsideAndExitsWhenItLeaves) {
  // With nothing left over from these frames, the two of 0.01 s below add up to exactly one 0.02 s
  // step, and the entry must come with the second.
  frames(3, 0.02);  // whole fixed steps, none left over
  EXPECT_TRUE(heard.empty());
  moveTo({1, 0, 1});
  EXPECT_TRUE(heard.empty()) << "nothing until a fixed step";
  frames(1, 0.01);  // shorter than the 0.02 s step
  EXPECT_TRUE(heard.empty());
  frames(1, 0.01);
  // One contact is told to both objects, the zone's first and then the body's.
  EXPECT_EQ(heard, (std::vector<std::string>{"Field: enter Farmer in Field", "Farmer: enter Farmer in Field"}));
  EXPECT_TRUE(World::current().inContact(*zone, *farmer->getComponent<PhysicsBody>()));
  heard.clear();
  moveTo({1.5f, 0, -1});
  frames(10, 0.02);
  EXPECT_TRUE(heard.empty()) << "moving inside is no new entry";
  moveTo({6, 0, 0});
  frames(1, 0.02);
  EXPECT_EQ(heard, (std::vector<std::string>{"Field: exit Farmer in Field", "Farmer: exit Farmer in Field"}));
}

TEST_F(TriggerTest, TheZonesEventsAreHeardUntilTheListenerGoes) {
  struct Sign : Component {};
  auto* sign = GameObject::create("Sign")->addComponent<Sign>();
  int entered = 0, exited = 0;
  // The sign sits on its own object and is given as the subscription's owner, so destroying it
  // ends the subscription while zone and farmer stay.
  zone->entered.add(*sign, [&](const TriggerContact&) { ++entered; });
  zone->exited.add(*sign, [&](const TriggerContact&) { ++exited; });
  moveTo({0, 0, 0});
  frames(1, 0.02);
  moveTo({9, 0, 0});
  frames(1, 0.02);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(exited, 1);
  destroyImmediate(&sign->gameObject());
  moveTo({0, 0, 0});
  frames(1, 0.02);
  EXPECT_EQ(entered, 1) << "a listener dies with its owner";
}

TEST_F(TriggerTest, ABodyOrZoneThatGoesEndsItsContactsWithAnExit) {
  struct Case {
    const char* what;
    // Takes the fixture because the table is made before the pairs are rebuilt: each action reads
    // the farmer, field or zone of its own case when it runs.
    std::function<void(TriggerTest&)> go;
    // An object that is destroyed or deactivated does not hear the exit itself, only the other
    // side does. Disabling just the body or the zone leaves both objects active, so both hear it.
    std::vector<std::string> heard;
  } cases[] = {
      {"the body deactivated", [](TriggerTest& t) { t.farmer->setActive(false); },
       {"Field: exit Farmer in Field"}},
      {"the body's marker disabled", [](TriggerTest& t) { t.farmer->getComponent<PhysicsBody>()->setEnabled(false); },
       {"Field: exit Farmer in Field", "Farmer: exit Farmer in Field"}},
      {"the body destroyed", [](TriggerTest& t) { destroyImmediate(t.farmer); }, {"Field: exit Farmer in Field"}},
      {"the zone destroyed", [](TriggerTest& t) { destroyImmediate(t.field); }, {"Farmer: exit Farmer in Field"}},
      {"the zone deactivated", [](TriggerTest& t) { t.field->setActive(false); }, {"Farmer: exit Farmer in Field"}},
      {"the zone disabled", [](TriggerTest& t) { t.zone->setEnabled(false); },
       {"Field: exit Farmer in Field", "Farmer: exit Farmer in Field"}},
  };
  for (const auto& c : cases) {
    for (auto& o : kept)
      if (o) destroyImmediate(o.get());
    build();
    moveTo({0, 0, 0});
    frames(1, 0.02);
    heard.clear();
    // No frame runs between this and the check, so the exit has to come at once and not on the
    // next fixed step.
    c.go(*this);
    EXPECT_EQ(heard, c.heard) << c.what;
    heard.clear();
    frames(3, 0.02);
    EXPECT_TRUE(heard.empty()) << c.what << ": told once";
  }
}

}  // namespace
}  // namespace qm::test
