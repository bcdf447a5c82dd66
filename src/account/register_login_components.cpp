/*
 * Ties the login panel's class to the name templates use for it.
 */
#include "account/register_login_components.h"

#include "account/taptap_login_panel.h"
#include "engine/template.h"

namespace qm {

void registerLoginComponents() { ComponentTypes::add<TapTapLoginPanel>("TapTapLoginPanel"); }

}  // namespace qm
