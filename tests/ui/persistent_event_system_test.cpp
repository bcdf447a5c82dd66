// One UI input-event object for the whole run: the first is kept across scene changes, later ones go.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/ref.h"
#include "support/engine_fixture.h"
#include "ui/persistent_event_system.h"

namespace qm::test {
namespace {

class PersistentEventSystemTest : public EngineTest {};

TEST_F(PersistentEventSystemTest, TheFirstIsKeptAndALaterOneDestroysItself) {
  GameObject* first = GameObject::create("EventSystem");
  first->addComponent<PersistentEventSystem>();
  GameObject* second = GameObject::create("EventSystem");
  second->addComponent<PersistentEventSystem>();
  Ref<GameObject> kept(first), extra(second);
  frames(1);
  EXPECT_EQ(PersistentEventSystem::Kept(), first);
  EXPECT_FALSE(extra) << "the later one is gone";
  EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace qm::test
