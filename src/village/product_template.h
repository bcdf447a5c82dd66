#pragma once
// One row of the order popup's product list: the kind's icon, a lock while it must still be unlocked, and a
// badge with its minutes per unit. Copies are made from the template kTemplatePath.
//   {"type":"ProductTemplate", "SelectButton":"@.", "Icon":"@Icon", "lockedImage":"@Lock",
//    "TimeImage":"@TimeBadge"}
// The badge's first text below it shows the minutes.
#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace qm {

class Button;
class Image;

class ProductTemplate : public Component {
 public:
  static constexpr const char* kTemplatePath = "UI/Village/ProductTemplate";

  Ref<Button> SelectButton;
  Ref<Image> Icon;
  bool IsLocked = false;
  Ref<GameObject> lockedImage;
  Ref<GameObject> TimeImage;

  // Stores the lock and shows the lock image exactly while locked.
  void SetLock(bool value);
  // Shows the badge when `value` is true, with `time` in the default number form ("30", "0.5") and the
  // translation of "mins".
  void SetTimeShow(bool value, float time);
  Button* selectButton();
  Image* icon();

  void awake() override { bindReferences(); }
  static PropertyList declaredProperties();

 private:
  void bindReferences();
};

}  // namespace qm
