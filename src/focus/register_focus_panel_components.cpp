/*
 * Ties four type names used in templates to their component classes, ApplicationPause included; a
 * template that names one needs this to have run first.
 */
#include "focus/register_focus_panel_components.h"

#include "engine/template.h"
#include "focus/application_pause.h"
#include "focus/focus_cell.h"
#include "focus/focus_panel.h"
#include "focus/focus_todo_cell.h"

namespace qm {

void registerFocusPanelComponents() {
  ComponentTypes::add<FocusPanel>("FocusPanel");
  ComponentTypes::add<FocusCell>("FocusCell");
  ComponentTypes::add<FocusTodoCell>("FocusTodoCell");
  ComponentTypes::add<ApplicationPause>("ApplicationPause");
}

}  // namespace qm
