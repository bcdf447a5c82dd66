/*
 * Turns on UI input when its scene object awakes.
 */
#include "ui/event_system.h"

#include "engine/ui/ui_system.h"

namespace qm {

void EventSystem::awake() { installUiInput(); }

}  // namespace qm
