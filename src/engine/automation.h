#pragma once
// How automation reaches controls by name: UI controls implement this next to their normal behaviour,
// so a script clicks, toggles, slides and types into them as a user would and reads them back.
#include <optional>
#include <string>

namespace qm {

class ScriptControl {
 public:
  virtual ~ScriptControl() = default;
  // Each returns false when the control does not take that kind of input.
  virtual bool scriptClick() { return false; }
  virtual bool scriptToggle(bool /*on*/) { return false; }
  virtual bool scriptSlide(double /*value*/) { return false; }
  virtual bool scriptType(const std::string& /*text*/) { return false; }
  virtual std::optional<std::string> scriptText() const { return std::nullopt; }
  virtual std::optional<double> scriptValue() const { return std::nullopt; }
  // False when the control is on screen in name only (fully transparent, for instance).
  virtual bool scriptVisible() const { return true; }
};

}  // namespace qm
