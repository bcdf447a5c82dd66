/*
 * Fills one row of a product list and hands out its button and icon. The accessors and setters
 * resolve the row's references before using them, so a fresh copy can be filled before its awake
 * has run. A control that did not resolve is skipped.
 */
#include "village/product_template.h"

#include "core/dotnet/composite_format.h"
#include "core/dotnet/culture_info.h"
#include "core/player_data_mgr.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "village/bind_reference.h"

namespace qm {

PropertyList ProductTemplate::declaredProperties() {
  return {prop::object("SelectButton"), prop::object("Icon"), prop::object("lockedImage"), prop::object("TimeImage")};
}

void ProductTemplate::bindReferences() {
  bindReference(*this, "SelectButton", SelectButton);
  bindReference(*this, "Icon", Icon);
  bindReference(*this, "lockedImage", lockedImage);
  bindReference(*this, "TimeImage", TimeImage);
}

Button* ProductTemplate::selectButton() {
  bindReferences();
  return SelectButton.get();
}

Image* ProductTemplate::icon() {
  bindReferences();
  return Icon.get();
}

void ProductTemplate::SetLock(bool value) {
  bindReferences();
  // The flag is stored even when the row has no lock image.
  IsLocked = value;
  if (GameObject* lock = lockedImage.get()) lock->setActive(value);
}

void ProductTemplate::SetTimeShow(bool value, float time) {
  bindReferences();
  GameObject* badge = TimeImage.get();
  if (!badge) return;
  badge->setActive(value);
  if (Text* text = badge->getComponentInChildren<Text>(true)) {
    // When the formatter gives no value, std::to_string steps in, whose fixed six decimals turn 30
    // into "30.000000".
    const auto number = dotnet::FormatValue(time, "", dotnet::CultureInfo::CurrentCulture());
    text->setText(number.value_or(std::to_string(time)) + PlayerDataMgr::GetInstance().GetTranslation("mins"));
  }
}

}  // namespace qm
