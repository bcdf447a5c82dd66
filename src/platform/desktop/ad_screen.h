#pragma once
// The full-screen ad the desktop stand-in of the ad SDK puts on screen: a canvas above everything with the
// ad body (a click target), a countdown in real time, a "Skip" button after a while and a close button
// once the countdown has run out. Built and run on the main thread only; it reports what the user does
// through its callbacks and leaves the events to its owner.
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace qm::platform {

struct AdScreenOptions {
  std::string title = "Advertisement";
  double countdownSeconds = 5;
  double skipAfterSeconds = 3;  // no skip button when it is not before the countdown's end
};

struct AdScreenCallbacks {
  std::function<void()> clicked;   // the ad body
  std::function<void()> skipped;   // the skip button; the screen closes
  std::function<void()> finished;  // the countdown ran out (watched to the end)
  std::function<void()> closed;    // the close button after the countdown; the screen closes
};

class AdScreen : public Component {
 public:
  static constexpr int kSortOrder = 32000;
  static constexpr const char* kObjectName = "TapAdBridgeScreen";

  // Creates the screen's object tree (kept across scene changes) in the current engine.
  static AdScreen* open(const AdScreenOptions& options, AdScreenCallbacks callbacks);

  void update() override;

  // Whole seconds left, rounded up; 0 once finished.
  int secondsLeft() const;
  bool finished() const { return finished_; }
  Button* bodyButton() const { return body_.get(); }
  Button* skipButton() const { return skip_.get(); }
  Button* closeButton() const { return close_.get(); }
  // Takes the screen away without any callback (the ad was destroyed).
  void dismiss();

 private:
  void build();
  void refresh();
  void closeWith(const std::function<void()>& callback);

  AdScreenOptions options_;
  AdScreenCallbacks callbacks_;
  double openedAt_ = 0;
  bool finished_ = false;
  bool done_ = false;
  Ref<Button> body_;
  Ref<Button> skip_;
  Ref<Button> close_;
  Ref<Text> countdown_;
};

}  // namespace qm::platform
