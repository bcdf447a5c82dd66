/*
 * Ties the settings panel's class to the name templates use for it.
 */
#include "account/register_settings_components.h"

#include "account/settings_panel.h"
#include "engine/template.h"

namespace qm {

void registerSettingsComponents() { ComponentTypes::add<SettingsPanel>("SettingsPanel"); }

}  // namespace qm
