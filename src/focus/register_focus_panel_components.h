#pragma once
// Registers the focus panel's component types (the panel and its rows) with the template loader.
namespace qm {

void registerFocusPanelComponents();

}  // namespace qm
