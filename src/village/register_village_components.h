#pragma once
// Makes the village's component types known to templates. Calling it again changes nothing.
namespace qm {

void registerVillageComponents();

}  // namespace qm
