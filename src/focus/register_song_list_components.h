#pragma once
// Registers the song list's component types with the template loader.
namespace qm {

void registerSongListComponents();

}  // namespace qm
