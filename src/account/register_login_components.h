#pragma once
namespace qm {

// Registers the login screen's component types for templates ("TapTapLoginPanel").
void registerLoginComponents();

}  // namespace qm
