/*
 * Lets a template create a SongListPanel by naming it as its type.
 */
#include "focus/register_song_list_components.h"

#include "engine/template.h"
#include "focus/song_list_panel.h"

namespace qm {

void registerSongListComponents() { ComponentTypes::add<SongListPanel>("SongListPanel"); }

}  // namespace qm
