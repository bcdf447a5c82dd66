// The window title a source lends: asked after every runner frame, also while the app is away and the engine
// stands still; holds that end give the title back, and a newer source is not undone by an older one.
#include "engine/window_title.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/clock.h"
#include "engine/runner/session.h"
#include "support/engine_fixture.h"

namespace qm {
namespace {

// Whole seconds of wall time left until `end`, as text.
WindowTitle::Source secondsUntil(UtcTime end) {
  return [end](std::string& out) {
    out = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(end - clock().utcNow()).count());
  };
}

TEST(WindowTitleSession, KeptCurrentAfterEveryFrameAlsoWhileTheAppIsAwayWithoutSteppingTheEngine) {
  setClock(std::make_shared<VirtualClock>());
  RunnerConfig config;
  config.title = "Quillmere";
  {
    RunSession session(config, true);
    WindowTitle& title = WindowTitle::of(session.engine());
    EXPECT_EQ(title.text(), "Quillmere");
    EXPECT_TRUE(title.takeChange()) << "the window is told its first title";

    auto hold = title.show(secondsUntil(session.clock().utcNow() + std::chrono::seconds(100)));
    EXPECT_EQ(title.text(), "100") << "shown at once";
    session.step(1);
    EXPECT_EQ(title.text(), "99");

    AppState away = session.engine().appState();
    away.minimized = true;
    session.engine().setAppState(away);
    const auto framesBefore = session.engine().time().frameCount;
    struct Step {
      double seconds;
      const char* shown;
    } steps[] = {{0.25, "98"}, {0.75, "98"}, {1, "97"}, {60, "37"}};
    for (const auto& s : steps) {
      session.step(s.seconds);
      EXPECT_EQ(title.text(), s.shown) << "after " << s.seconds << " s more away";
    }
    EXPECT_EQ(session.engine().time().frameCount, framesBefore) << "the paused engine did not step";

    // A wall clock that jumps (a suspend) is followed at the next frame.
    session.clock().setUtc(session.clock().utcNow() + std::chrono::seconds(30));
    session.step(0.25);
    EXPECT_EQ(title.text(), "6");

    title.takeChange();
    hold.release();
    EXPECT_EQ(title.text(), "Quillmere") << "the base title is back as soon as the hold ends";
    EXPECT_TRUE(title.takeChange()) << "and the window hears of it without waiting for a change of its own";
    session.step(1);
    EXPECT_FALSE(title.takeChange());
  }
  setClock(nullptr);
}

class WindowTitleTest : public test::EngineTest {
 protected:
  WindowTitle& title() { return WindowTitle::of(*engine); }
  static WindowTitle::Source fixed(std::string text) {
    return [text](std::string& out) { out = text; };
  }
};

TEST_F(WindowTitleTest, ANewerSourceReplacesAnOlderOneWhoseEndThenChangesNothing) {
  title().setBaseTitle("Quillmere");
  auto first = title().show(fixed("first"));
  auto second = title().show(fixed("second"));
  EXPECT_EQ(title().text(), "second");
  EXPECT_FALSE(first.active());
  EXPECT_TRUE(second.active());
  first.release();
  EXPECT_EQ(title().text(), "second") << "the older hold ended after it was replaced";
  WindowTitle::Hold moved = std::move(second);
  EXPECT_TRUE(moved.active());
  EXPECT_EQ(title().text(), "second");
  { WindowTitle::Hold gone = std::move(moved); }
  EXPECT_EQ(title().text(), "Quillmere");
}

TEST_F(WindowTitleTest, AnEmptyTextShowsTheBaseTitleAndOnlyRealChangesAreReported) {
  title().setBaseTitle("Quillmere");
  std::string text = "one";
  auto hold = title().show([&text](std::string& out) { out = text; });
  title().takeChange();
  EXPECT_FALSE(title().refresh()) << "the same text again";
  EXPECT_FALSE(title().takeChange());
  text.clear();
  EXPECT_TRUE(title().refresh());
  EXPECT_EQ(title().text(), "Quillmere");
  text = "two";
  EXPECT_TRUE(title().refresh());
  EXPECT_EQ(title().text(), "two");
}

TEST_F(WindowTitleTest, AHoldThatOutlivesTheEngineEndsQuietly) {
  WindowTitle::Hold hold = title().show(fixed("period"));
  engine.reset();
  EXPECT_FALSE(hold.active());
  hold.release();  // must not touch the title that is gone
}

}  // namespace
}  // namespace qm
