/*
 * Checks how the static Backpack calls change the stored counts, save them and tell listeners. The
 * fixture's mgr() holds the data, trace lists the events raised, and writes counts record rewrites
 * since the last take(). As trace takes that count at each raise, writesBefore shows whether a
 * change was saved before its event.
 */
#include "village/backpack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "village/village_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;

using BackpackTest = VillageFacadeTest;

TEST_F(BackpackTest, TakingMoreThanHeldLeavesAZeroEntryAndAnEmptyBackpack) {
  mgr().AddBackpack(Item::Milk, 3);
  // The direct manager call raised no event; taking its rewrites here leaves only those of Add to
  // be counted below.
  writes->take();

  Backpack::Add(Item::Milk, -5);

  // 3 - 5 stops at 0 instead of going to -2. The key stays, so emptiness depends on the counts and
  // not on the number of entries.
  EXPECT_EQ(Backpack::Get(Item::Milk), 0);
  EXPECT_TRUE(mgr().mBackpack.containsKey(static_cast<std::int32_t>(Item::Milk)));
  EXPECT_TRUE(Backpack::IsEmpty());
  EXPECT_THAT(trace->raised, ElementsAre("Backpack"));
  EXPECT_THAT(trace->writesBefore, ElementsAre(1)) << "raised once the change is saved";
  EXPECT_TRUE(logs->contains("selectedCount——Backpack.Add-5"));
  EXPECT_TRUE(logs->contains("selectedCount——AddBackpack-5"));
}

TEST_F(BackpackTest, AnotherKindHeldKeepsItNonEmpty) {
  Backpack::Add(Item::Milk, 3);
  Backpack::Add(Item::Pork, 1);
  Backpack::Add(Item::Milk, -5);
  EXPECT_FALSE(Backpack::IsEmpty());
  EXPECT_EQ(Backpack::Get(Item::Pork), 1);
  // One event per Add, including the one that brings Milk down to 0.
  EXPECT_EQ(trace->raised.size(), 3u);
}

TEST_F(BackpackTest, ListenersSeeTheNewCount) {
  std::int32_t seen = -1;
  const auto id = Backpack::OnUpdated.add([&] { seen = Backpack::Get(Item::Eggs); });
  Backpack::Add(Item::Eggs, 4);
  // The event outlives this test and the listener refers to a local variable, so it has to be
  // removed.
  Backpack::OnUpdated.remove(id);
  EXPECT_EQ(seen, 4);
}

TEST_F(BackpackTest, RemoveReturnsTheCountAndNotifiesEvenWithoutAnEntry) {
  Backpack::Add(Item::Fish, 6);
  // The raise in Add already took its rewrite, so only the lists need clearing.
  trace->raised.clear();
  trace->writesBefore.clear();

  EXPECT_EQ(Backpack::Remove(Item::Fish), 6);
  EXPECT_FALSE(mgr().mBackpack.containsKey(static_cast<std::int32_t>(Item::Fish)));
  EXPECT_EQ(Backpack::Remove(Item::Fish), 0);

  EXPECT_THAT(trace->raised, ElementsAre("Backpack", "Backpack"));
  EXPECT_THAT(trace->writesBefore, ElementsAre(1, 1));
}

TEST_F(BackpackTest, NotifyUpdatedOnlyRaisesTheEvent) {
  mgr().mBackpack.set(static_cast<std::int32_t>(Item::Rice), 2);  // changed directly, as start-up credits do
  Backpack::NotifyUpdated();
  EXPECT_THAT(trace->raised, ElementsAre("Backpack"));
  // Neither the direct set nor the notification saves anything.
  EXPECT_THAT(trace->writesBefore, ElementsAre(0));
  EXPECT_EQ(Backpack::Get(Item::Rice), 2);
}

TEST_F(BackpackTest, RaisingWithNobodyListeningIsHarmless) {
  // Destroying the trace also ends its subscriptions.
  trace.reset();
  Backpack::NotifyUpdated();
  Backpack::Add(Item::Milk, 1);
  EXPECT_EQ(Backpack::Get(Item::Milk), 1);
}

// A village view that shows the backpack and follows its changes, as the inventory dialog does.
class BackpackView : public Component {
 public:
  void awake() override {
    // Bound to the component, with no id kept for a later remove, so the subscription has to end
    // with the view.
    Backpack::OnUpdated.add(*this, [this] { shown = Backpack::Get(Item::Milk); });
  }
  std::int32_t shown = -1;
};

TEST_F(BackpackTest, AViewThatIsDestroyedStopsListening) {
  auto* view = GameObject::create("InventoryView")->addComponent<BackpackView>();
  Backpack::Add(Item::Milk, 2);
  EXPECT_EQ(view->shown, 2);

  destroy(&view->gameObject());
  frames(1);
  Backpack::Add(Item::Milk, 1);  // would reach into the freed view
  EXPECT_EQ(Backpack::Get(Item::Milk), 3);
}

}  // namespace
}  // namespace qm::test
