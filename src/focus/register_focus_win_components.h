#pragma once
// Registers the focus reward screen's component type with the template loader.
namespace qm {

void registerFocusWinComponents();

}  // namespace qm
