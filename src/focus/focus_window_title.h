#pragma once
// The window's title while a focus period runs: "24:59 · Carrot × 3 — Quillmere", with the product's name
// and the paused word in the player's language, "24:59 paused · Carrot × 3 — Quillmere" while the strict
// count stands still. The title is asked after every frame the runner runs, also while the app is in the
// background and its engine does not step, so the time is read from the wall clock each time.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/clock.h"
#include "engine/window_title.h"

namespace qm {

class Engine;
struct Product;

// The remaining time as the countdown shows it: HH:MM:SS from one hour up, MM:SS below, whole seconds with
// the fraction dropped, never below 00:00. Appended to `out`.
void appendFocusRemainingTime(std::string& out, double remainingSeconds);

// Writes the title into `out` (cleared first): the remaining time, `pausedWord` after it when paused, the
// product and quantity, and the app's name.
void formatFocusWindowTitle(std::string& out, double remainingSeconds, std::string_view product,
                            std::int32_t quantity, bool paused, std::string_view pausedWord,
                            std::string_view appName);

// What the period's count is at the moment the title is asked.
struct FocusTitleCount {
  // While the count runs against the wall clock: its end instant (the remaining time is read from it).
  std::optional<UtcTime> endUtc;
  // Without an end instant (the strict count frozen): the remaining time it holds.
  double remainingSeconds = 0;
  // The strict count stands still while the user is away.
  bool frozen = false;
};

// The remaining seconds of `count` at `now`.
double focusTitleRemainingSeconds(const FocusTitleCount& count, UtcTime now);

// Held by the focus panel for the length of a period: the title shows the period from show() until hide()
// or the holder's end.
class FocusWindowTitle {
 public:
  using CountSource = std::function<FocusTitleCount()>;

  // Looks up the product's name, the paused word and the app's name in the player's language now, then
  // lends `engine`'s title a source that asks `count` each time.
  void show(Engine& engine, const Product& product, std::int32_t quantity, CountSource count);
  void hide() { hold_.release(); }
  bool showing() const { return hold_.active(); }

 private:
  WindowTitle::Hold hold_;
};

}  // namespace qm
