#pragma once
// Makes the settings screen's component types known to templates by name. Called once at start, before
// any template is used.
namespace qm {

void registerSettingsComponents();

}  // namespace qm
