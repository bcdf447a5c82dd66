/*
 * Links the template type name "FocusWinPanel" to the class that implements it.
 */
#include "focus/register_focus_win_components.h"

#include "engine/template.h"
#include "focus/focus_win_panel.h"

namespace qm {

void registerFocusWinComponents() { ComponentTypes::add<FocusWinPanel>("FocusWinPanel"); }

}  // namespace qm
