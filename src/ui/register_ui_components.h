#pragma once
// Makes the app's UI component types (panels, widgets) known to templates by name; the engine's own UI
// types are registered by registerUiComponents() in engine/ui/ui_system.h. Called once at start, before any
// template is used.
namespace qm {

void registerAppUiComponents();

}  // namespace qm
