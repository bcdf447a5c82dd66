// Listeners held by subscriptions and by components: they go with whoever holds them, whichever of the
// event and the holder goes first.
#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;

TEST(EventSubscription, RemovesItsListenerWhenResetOrDestroyedAndMovesWithItsHolder) {
  Event<int> event;
  std::vector<std::string> seen;
  std::optional<Subscription> scoped(event.subscribe([&](int v) { seen.push_back("scoped " + std::to_string(v)); }));
  Subscription kept = event.subscribe([&](int v) { seen.push_back("kept " + std::to_string(v)); });
  Subscription moved = std::move(kept);
  EXPECT_FALSE(kept.active());
  event(1);
  scoped.reset();
  event(2);
  moved.reset();
  event(3);
  EXPECT_THAT(seen, ElementsAre("scoped 1", "kept 1", "kept 2"));
  EXPECT_TRUE(event.empty());
}

TEST(EventSubscription, OutlivingItsEventIsHarmless) {
  Subscription s;
  {
    Event<> event;
    s = event.subscribe([] {});
  }
  EXPECT_FALSE(s.active());
  s.reset();
}

TEST(EventSubscription, AListenerMayDropItsOwnSubscriptionWhileCalled) {
  Event<> event;
  int calls = 0;
  Subscription s;
  s = event.subscribe([&] {
    ++calls;
    s.reset();
  });
  event();
  event();
  EXPECT_EQ(calls, 1);
}

// Listens to an event of another object for as long as it lives.
class Follower : public Component {
 public:
  explicit Follower(Event<int>& e) : source(&e) {}
  Event<int>* source;
  std::vector<int> seen;
  void awake() override {
    source->add(*this, [this](int v) { seen.push_back(v); });
  }
};

class OwnedListeners : public EngineTest {};

TEST_F(OwnedListeners, GoWithTheirComponentAndAreNeverCalledOnceItIsDestroyed) {
  Event<int> event;
  GameObject* o = GameObject::create("Follower");
  auto* follower = o->addComponent<Follower>(event);
  std::shared_ptr<Component> keep = follower->shared_from_this();  // its memory stays, so a stray call would show
  event(1);

  destroy(o);
  event(2);  // asked for, not yet done: still listening this frame
  frames(1);
  event(3);
  EXPECT_THAT(follower->seen, ElementsAre(1, 2));
  EXPECT_TRUE(event.empty()) << "the listener is removed, not only muted";

  event.add(*follower, [](int) { ADD_FAILURE() << "added to a destroyed owner"; });
  event(4);
}

}  // namespace
}  // namespace qm::test
