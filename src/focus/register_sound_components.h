#pragma once
// Makes the scene's sound components known to templates: the effects pool and the random music picker.
// Calling it again changes nothing.
namespace qm {

void registerSoundComponents();

}  // namespace qm
