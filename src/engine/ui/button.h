#pragma once
// A push button: onClick when clicked by the pointer (press and release over it) or by a script, and only
// while it takes input.
//   {"type":"Button", ...Selectable properties...}
#include <optional>
#include <string>

#include "engine/event.h"
#include "engine/ui/selectable.h"

namespace qm {

class Button : public Selectable {
 public:
  Event<> onClick;

  // Clicks as the pointer would: false, and nothing happens, when the button does not take input.
  bool press();

  bool onPointerClick(const PointerEvent&) override;
  bool scriptClick() override { return press(); }
  // The caption: the first text below the button.
  std::optional<std::string> scriptText() const override;
};

}  // namespace qm
