/*
 * Checks how long an object stays reachable as the current instance of its class. A scene object
 * registers itself through a member, and the tests ask for the current one before, during and
 * after its life. With two owners the newer one wins, and destroying the older must not clear it.
 */
#include "core/current_instance.h"

#include <gtest/gtest.h>

#include <memory>

namespace qm::test {
namespace {

class Greeter : public CurrentInstance<Greeter> {
 public:
  virtual ~Greeter() = default;
  virtual int Greet() = 0;
};

// A scene object that registers itself for its whole life.
class SceneGreeter final : public Greeter {
 public:
  explicit SceneGreeter(int answer) : answer_(answer) {}
  int Greet() override { return answer_; }

 private:
  int answer_;
  // Declared after answer_, so it is built last and destroyed first: the object is current only
  // while answer_ is valid.
  Registration registration_{*this};
};

int greetOrZero() {
  Greeter* g = Greeter::Current();
  return g ? g->Greet() : 0;
}

TEST(CurrentInstance, IsThereExactlyWhileItsOwnerLives) {
  EXPECT_EQ(greetOrZero(), 0);
  {
    SceneGreeter scene(7);
    EXPECT_EQ(greetOrZero(), 7);
  }
  EXPECT_EQ(Greeter::Current(), nullptr);
}

TEST(CurrentInstance, AnOlderOwnerGoingAwayLeavesTheNewerInPlace) {
  auto older = std::make_unique<SceneGreeter>(1);
  SceneGreeter newer(2);
  older.reset();
  EXPECT_EQ(greetOrZero(), 2);
}

}  // namespace
}  // namespace qm::test
