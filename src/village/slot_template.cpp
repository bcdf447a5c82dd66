/*
 * Shows one item row: a name, an icon and an amount. The setters bind the references themselves,
 * so they can be called before awake and in any order. SetAmount also decides whether the row is
 * visible.
 */
#include "village/slot_template.h"

#include <nlohmann/json.hpp>

#include "core/player_data_mgr.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_json.h"
#include "village/bind_reference.h"

namespace qm {

PropertyList SlotTemplate::declaredProperties() {
  return {prop::object("icon"), prop::object("AmountText"), prop::object("NameText"), prop::color("validColor"),
          prop::color("invalidColor")};
}

void SlotTemplate::load(const nlohmann::json& props) {
  uijson::read(props, "validColor", validColor);
  uijson::read(props, "invalidColor", invalidColor);
}

void SlotTemplate::bindReferences() {
  bindReference(*this, "icon", icon);
  bindReference(*this, "AmountText", AmountText);
  bindReference(*this, "NameText", NameText);
}

void SlotTemplate::SetName(const std::string& value) {
  bindReferences();
  if (Text* name = NameText.get()) name->setText(PlayerDataMgr::GetInstance().GetTranslation(value));
  if (Image* image = icon.get()) image->setSprite(value);
}

void SlotTemplate::SetAmount(std::int32_t value) {
  bindReferences();
  if (Text* amount = AmountText.get()) amount->setText(std::to_string(value));
  // Works both ways: 0 hides the row, and a later 3 brings it back with its new text already set.
  gameObject().setActive(value > 0);
}

void SlotTemplate::SetColor(bool isOK) {
  bindReferences();
  // The colour is the caller's verdict; it is not worked out from the amount shown.
  if (Text* amount = AmountText.get()) amount->setColor(isOK ? validColor : invalidColor);
}

}  // namespace qm
