// The focus period in the window title: the countdown's time text, the product and quantity in the player's
// language, "paused" while the strict count stands still, read from the wall clock whenever it is asked.
#include "focus/focus_window_title.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "core/product.h"
#include "engine/window_title.h"
#include "support/player_data_fixture.h"

namespace qm {
namespace {

// The string starts with text in it, so each expected title also proves that the formatter
// replaces what it is given instead of appending.
std::string title(double remaining, const char* product, int quantity, bool paused, const char* pausedWord = "paused") {
  std::string out = "left over from before";
  formatFocusWindowTitle(out, remaining, product, quantity, paused, pausedWord, "Quillmere");
  return out;
}

// The hours part appears only from 3600 whole seconds: 3599.7 is cut to 3599 and shows 59:59, 3600
// shows 01:00:00, and 360000 widens the hours to three digits. An empty paused word must leave no
// stray space before the dot, so that row equals the running one.
TEST(FocusWindowTitleText, TimeProductQuantityAndPausedWord) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double remaining;
    const char* product;
    int quantity;
    bool paused;
    const char* pausedWord;
    const char* shown;
  } cases[] = {
      {1499, "Carrot", 3, false, "paused", "24:59 · Carrot × 3 — Quillmere"},
      {1499.97, "Carrot", 3, false, "paused", "24:59 · Carrot × 3 — Quillmere"},  // the fraction is dropped
      {3600, "Milk", 2, false, "paused", "01:00:00 · Milk × 2 — Quillmere"},
      {4500, "Milk", 3, false, "paused", "01:15:00 · Milk × 3 — Quillmere"},
      {3599.7, "Milk", 2, false, "paused", "59:59 · Milk × 2 — Quillmere"},
      {60, "Eggs", 1, false, "paused", "01:00 · Eggs × 1 — Quillmere"},
      {0.4, "Eggs", 1, false, "paused", "00:00 · Eggs × 1 — Quillmere"},
      {-5, "Eggs", 1, false, "paused", "00:00 · Eggs × 1 — Quillmere"},  // never a negative count
      {nan, "Eggs", 1, false, "paused", "00:00 · Eggs × 1 — Quillmere"},
      {360000, "Fish", 9, false, "paused", "100:00:00 · Fish × 9 — Quillmere"},
      {1499, "Carrot", 3, true, "paused", "24:59 paused · Carrot × 3 — Quillmere"},
      {1499, "胡萝卜", 3, true, "已暂停", "24:59 已暂停 · 胡萝卜 × 3 — Quillmere"},
      {1499, "Carrot", 3, true, "", "24:59 · Carrot × 3 — Quillmere"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(title(c.remaining, c.product, c.quantity, c.paused, c.pausedWord), c.shown) << c.remaining;
}

// With an end instant the result is end minus now and the held seconds are ignored, so the first
// row gives 90 and not 5. An end already passed stays negative here; the formatter is what turns
// it into 00:00.
TEST(FocusWindowTitleText, TheRemainingTimeComesFromTheEndInstantWhileTheCountRuns) {
  const UtcTime now = VirtualClock::defaultStart();
  EXPECT_DOUBLE_EQ(focusTitleRemainingSeconds({now + std::chrono::seconds(90), 5, false}, now), 90);
  EXPECT_DOUBLE_EQ(focusTitleRemainingSeconds({std::nullopt, 42.5, true}, now), 42.5) << "frozen: the held time";
  EXPECT_LT(focusTitleRemainingSeconds({now - std::chrono::seconds(3), 0, false}, now), 0) << "passed while away";
}

class FocusWindowTitleTest : public test::LoadedPlayerDataTest {
 protected:
  WindowTitle& windowTitle() { return WindowTitle::of(*engine); }
  const std::string& shownAfter(double seconds) {
    clockPtr->advance(seconds);
    windowTitle().refresh();
    return windowTitle().text();
  }
};

TEST_F(FocusWindowTitleTest, APeriodCountsDownInTheTitleInThePlayersLanguageAndLeavesWithIt) {
  struct Language {
    const char* stored;
    const char* running;
    const char* frozen;
  } languages[] = {
      {"English", "25:00 · Carrot × 3 — Quillmere", "24:58 paused · Carrot × 3 — Quillmere"},
      {"简体中文", "25:00 · 胡萝卜 × 3 — Quillmere", "24:58 已暂停 · 胡萝卜 × 3 — Quillmere"},
      {"繁體中文", "25:00 · 胡蘿蔔 × 3 — Quillmere", "24:58 已暫停 · 胡蘿蔔 × 3 — Quillmere"},
  };
  // The product keeps its English name in every round, so the Chinese titles can only match if the
  // shown name comes from the chosen language.
  Product carrot;
  carrot.name = "Carrot";
  carrot.Type = Item::Carrot;
  for (const auto& language : languages) {
    SCOPED_TRACE(language.stored);
    mgr().SetLanguage(language.stored, true);
    // The lambda below captures this by reference, so a later assignment changes what the title
    // reads. It is declared before the period so that it outlives it.
    FocusTitleCount count{clockPtr->utcNow() + std::chrono::minutes(25), 0, false};
    FocusWindowTitle period;
    period.show(*engine, carrot, 3, [&count] { return count; });
    EXPECT_TRUE(period.showing());
    EXPECT_EQ(windowTitle().text(), language.running);
    // 25 minutes are 1500 s; less 1.5 s leaves 1498.5, cut to 24:58. Replacing five bytes works in
    // each language because the time text is plain ASCII.
    EXPECT_EQ(shownAfter(1.5), std::string(language.running).replace(0, 5, "24:58"));
    // The strict count stands still while the user is away: the time held, whatever the clock does.
    count = {std::nullopt, 1498.5, true};
    // Had the count run on, 600 s more would leave 898.5 s and show 14:58.
    EXPECT_EQ(shownAfter(600), language.frozen);
    period.hide();
    EXPECT_FALSE(period.showing());
    // Hiding must restore the bare title at once, without a refresh from the test.
    EXPECT_EQ(windowTitle().text(), "Quillmere");
  }
}

}  // namespace
}  // namespace qm
