/*
 * Checks the script language from the parser up to whole scripts run on a FakeHost. The parser
 * tests look at the numbered word lists directly; the others run source text and compare the
 * returned error, which is empty on success. Effects are read from the toggle that the fixture
 * creates, from the virtual clock and from what the host or a journal component noted. Several
 * tests depend on the order of lines within a script, since later lines see the state that earlier
 * ones left.
 */
#include <gmock/gmock.h>

#include "engine/automation.h"
#include "engine/messages.h"
#include "engine/script/script.h"
#include "engine/window_title.h"
#include "script_fixture.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A control as the UI will offer it: a toggle with a label.
class FakeToggle : public Component, public ScriptControl {
 public:
  bool on = false;
  int clicks = 0;
  bool transparent = false;
  // A click counts and flips, while scriptToggle sets the state without counting, so the counter
  // tells which of the two a command used. Returning true means the control took the action.
  bool scriptClick() override { return ++clicks, on = !on, true; }
  bool scriptToggle(bool v) override { return on = v, true; }
  std::optional<std::string> scriptText() const override { return on ? "开" : "关"; }
  std::optional<double> scriptValue() const override { return on ? 1.0 : 0.0; }
  // Lets the control call itself hidden while its object stays active, so the two causes of being
  // hidden can be tested apart.
  bool scriptVisible() const override { return !transparent; }
};

class Script : public EngineTest {
 protected:
  // Runs a script; returns the error text, empty when it passed.
  std::string run(const std::string& source) { return runScriptSource(*host, source); }
  void SetUp() override {
    // The host and the toggle need the engine and clock of the base fixture, so its set-up runs
    // first.
    EngineTest::SetUp();
    host = std::make_unique<FakeHost>(*clockPtr, *engine);
    toggle = GameObject::create("Toggle_Relaxed")->addComponent<FakeToggle>();
  }
  std::unique_ptr<FakeHost> host;
  FakeToggle* toggle = nullptr;
};

TEST(ScriptParse, WordsQuotesEscapesAndComments) {
  std::vector<ScriptLine> lines;
  ScriptError error;
  // Covers four source lines: words with a quoted part, a blank line, a comment ending in a
  // carriage return, and a plain command. Inside the quotes \" stands for a quote mark and # is
  // ordinary text; outside them # starts a comment.
  ASSERT_TRUE(parseScript("  type  Input \"a \\\"b\\\" # c\"  # trailing\n\n# only a comment\r\nwait 1\n", lines, error));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0].words, ElementsAre("type", "Input", "a \"b\" # c"));
  // Blank and comment lines yield no entry but still count, so the second entry carries number 4
  // and errors point at the right source line.
  EXPECT_EQ(lines[1].number, 4);
  EXPECT_FALSE(parseScript("wait 1\necho \"open", lines, error));
  EXPECT_EQ(error.text(), "line 2: a quoted word is not closed");
}

TEST(ScriptParse, AByteOrderMarkAtTheStartIsSkipped) {
  std::vector<ScriptLine> lines;
  ScriptError error;
  // The last escape ends at "w" because that is no hex digit; a following letter from a to f would
  // be read as part of the byte.
  ASSERT_TRUE(parseScript("\xEF\xBB\xBFwait 1\n", lines, error)) << error.text();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0].words, ElementsAre("wait", "1"));
}

TEST_F(Script, ControlsAreDrivenAndCheckedByName) {
  EXPECT_EQ(run("click Toggle_Relaxed\nexpect text Toggle_Relaxed 开\nexpect value Toggle_Relaxed 1\n"
                "toggle Toggle_Relaxed off\nexpect text Toggle_Relaxed 关"),
            "");
  // Still 1 after `toggle ... off`, so that command went through scriptToggle and not through a
  // second click.
  EXPECT_EQ(toggle->clicks, 1);
  EXPECT_FALSE(toggle->on);
}

TEST_F(Script, FailedChecksSayWhatDiffered) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"expect text Toggle_Relaxed 开", "line 1: expected \"Toggle_Relaxed\" to show \"开\", it shows \"关\""},
      {"expect value Toggle_Relaxed 0.5", "it has 0"},
      {"slide Toggle_Relaxed 0.3", "line 1: slide: \"Toggle_Relaxed\" has no control that takes it"},
      {"toggle Toggle_Relaxed maybe", "expected on or off, got maybe"},
      {"expect hidden Toggle_Relaxed", "to be hidden, it is visible"},
      {"platform wifi on", "unknown state \"wifi\""},
      {"frames", "usage: frames N"},
      {"speed -1", "not a game speed"},
  };
  // The toggle stays off through the whole table, hence "关" and 0 in the messages. FakeToggle does
  // not override a slide action, which is why `slide` finds no control that takes it.
  for (const auto& c : cases) EXPECT_THAT(run(c.script), HasSubstr(c.message)) << c.script;
}

TEST_F(Script, TheWindowTitleIsCheckedExactlyAlsoWithoutAWindow) {
  WindowTitle::of(*engine).setBaseTitle("Quillmere");
  EXPECT_EQ(run("expect title Quillmere"), "");
  // The callback writes the title into `out` instead of returning it. The result of show() is kept
  // in `hold` so that it lives through the checks below.
  auto hold = WindowTitle::of(*engine).show([](std::string& out) { out = "24:59 · Carrot × 3 — Quillmere"; });
  EXPECT_EQ(run("expect title \"24:59 · Carrot × 3 — Quillmere\""), "");
  EXPECT_EQ(run("expect title Quillmere"),
            "line 1: expected the window title \"Quillmere\", it is \"24:59 · Carrot × 3 — Quillmere\"");
  // With no word after `title` the general usage appears; with two words the kind is known, so its
  // own usage is given.
  EXPECT_EQ(run("expect title"), "line 1: usage: expect text|value|visible|hidden|exists|log|title ...");
  EXPECT_EQ(run("expect title a b"), "line 1: usage: expect title TEXT");
}

TEST_F(Script, VisibilityFollowsActivityAndTheControlsOwnSay) {
  EXPECT_EQ(run("expect visible Toggle_Relaxed"), "");
  toggle->transparent = true;
  EXPECT_EQ(run("expect hidden Toggle_Relaxed"), "");
  // Made opaque again first, so that the next `expect hidden` can pass only because the object is
  // inactive.
  toggle->transparent = false;
  toggle->gameObject().setActive(false);
  EXPECT_EQ(run("expect hidden Toggle_Relaxed\nexpect exists Toggle_Relaxed"), "");
  // An inactive object still passes `expect exists` but cannot be clicked.
  EXPECT_THAT(run("click Toggle_Relaxed"), HasSubstr("no active object"));
}

TEST_F(Script, TimeDatesZonesAndEvents) {
  EXPECT_EQ(run("wait 2.5\nzone UTC+08:00\ndate 2027-01-01 00:00:05\nplatform focus off\nspeed 0\nscreenshot a.png"), "");
  // The wait accounts for all of the time; the zone, date, platform, speed and screenshot lines
  // advance the host by nothing.
  EXPECT_DOUBLE_EQ(host->advanced, 2.5);
  auto local = clockPtr->localNow();
  EXPECT_EQ(local.year, 2027);
  EXPECT_EQ(local.second, 5);
  // UTC+08:00 is 8 * 60 = 480 minutes. The script sets the zone before the date, and the local
  // clock then reads that date.
  EXPECT_EQ(local.offsetMinutes, 480);
  EXPECT_THAT(host->states, ElementsAre("focus=off"));
  EXPECT_THAT(host->shots, ElementsAre("a.png"));
  EXPECT_EQ(Time::timeScale(), 0);
}

// Notes the app events, the frames and the messages it lives through.
class LifeJournal : public Component {
 public:
  void awake() override {
    onMessage("Ping", [this](const std::string& text) { journal.push_back("message " + text); });
  }
  void update() override {
    // Runs of updates collapse into one entry, so the expected journal does not depend on how many
    // frames passed: `frames 2` leaves a single "update".
    if (journal.empty() || journal.back() != "update") journal.push_back("update");
  }
  void onApplicationPause(bool p) override { journal.push_back(p ? "pause true" : "pause false"); }
  void onApplicationFocus(bool f) override { journal.push_back(f ? "focus true" : "focus false"); }
  std::vector<std::string> journal;
};

TEST_F(Script, AwayFromTheAppNoFrameRunsWhileTimeGoesOnAndMessagesWait) {
  auto* life = GameObject::create("Life")->addComponent<LifeJournal>();
  std::vector<AppState> told;
  engine->setAppStateHook([&](const AppState& s) { told.push_back(s); });
  ASSERT_EQ(run("frames 2\nleave"), "");
  // Taken after `leave`, so the difference below covers just the ten seconds spent away.
  const auto awayFrom = clockPtr->monotonicSeconds();
  const auto frameAtLeave = Time::frameCount();
  sendMessage("Life", "Ping", "while away");
  ASSERT_EQ(run("wait 10"), "");
  EXPECT_NEAR(clockPtr->monotonicSeconds() - awayFrom, 10.0, 1e-9);
  EXPECT_EQ(Time::frameCount(), frameAtLeave) << "no frame stepped while away";
  ASSERT_EQ(run("return\nframes 1"), "");
  // Focus goes before the pause and comes back after it ends. The waiting message arrives after
  // both return events and ahead of the first new update.
  EXPECT_THAT(life->journal, ElementsAre("update", "focus false", "pause true", "pause false", "focus true",
                                         "message while away", "update"));
  ASSERT_EQ(told.size(), 2u);
  EXPECT_TRUE(told[0].minimized && !told[0].hasFocus()) << "the platform hears of the leaving before the events";
  EXPECT_TRUE(told[1] == AppState{});
}

TEST_F(Script, ScreenOffPausesWithoutLeavingAndEachEventComesOnce) {
  struct Case {
    const char* script;
    std::vector<std::string> events;
  } cases[] = {
      {"screen off\nwait 3\nscreen on", {"focus false", "pause true", "pause false", "focus true"}},
      {"leave\nleave\nreturn\nreturn", {"focus false", "pause true", "pause false", "focus true"}},
      // The screen went dark while away: back only when both the user and the screen are.
      {"leave\nscreen off\nreturn\nscreen on", {"focus false", "pause true", "pause false", "focus true"}},
  };
  for (const auto& c : cases) {
    auto* life = GameObject::create("Life")->addComponent<LifeJournal>();
    ASSERT_EQ(run("frames 1"), "");
    // Drops the "update" of the frame just run. With `wait 3` in a script, a frame stepped while
    // the screen is off would add another and fail the comparison.
    life->journal.clear();
    ASSERT_EQ(run(c.script), "") << c.script;
    EXPECT_EQ(life->journal, c.events) << c.script;
    EXPECT_FALSE(engine->paused()) << c.script;
    // The frame that follows lets the removal take effect before the next case creates another
    // object called "Life".
    destroy(&life->gameObject());
    ASSERT_EQ(run("frames 1"), "");
  }
}

TEST_F(Script, DumpShowsTheTreeWithFlagsAndComponents) {
  auto* child = GameObject::create("Label", &toggle->gameObject());
  child->setActive(false);
  EXPECT_EQ(run("dump"), "");
  // The newline after the first entry is part of the match, so the child has to follow directly,
  // indented by two spaces. Label has no components and therefore no parentheses.
  EXPECT_THAT(host->printed.str(), HasSubstr("Toggle_Relaxed (test::(anonymous namespace)::FakeToggle)\n  Label [inactive]\n"));
}

TEST_F(Script, ExtraCommandsFromLaterLayers) {
  std::vector<std::string> got;
  ScriptRunner::addCommand("grant", "grant ITEM N", [&](const std::vector<std::string>& a, std::string& e) {
    if (a.size() != 2) return e = "usage: grant ITEM N", false;
    got = a;
    return true;
  });
  EXPECT_EQ(run("grant Wheat 3"), "");
  EXPECT_THAT(got, ElementsAre("Wheat", "3"));
  EXPECT_THAT(run("grant"), HasSubstr("line 1: usage: grant ITEM N"));
  EXPECT_THAT(ScriptRunner::commandHelp(), HasSubstr("grant ITEM N"));
}

}  // namespace
}  // namespace qm::test
