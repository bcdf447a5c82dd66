#pragma once
// The list of focus songs: the rows of the song table, or, when the table is empty or missing, the clips
// found in the focus music folder. Songs are picked at random or stepped through in list order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base_manager.h"
#include "core/tables/table_map.h"
#include "core/tables/table_rows.h"

namespace qm {

class FocusDataMgr : public BaseManager<FocusDataMgr> {
 public:
  static constexpr const char* kFocusFolder = "Music/Focus";

  // Songs by ModelID, in the order of the table's rows.
  TableMap<std::int32_t, songData> songDatas;

  // Takes the song table's rows (an empty list when the table is missing). Run at start and again when a
  // late fallback replaced the song table.
  void InitData();
  // Builds the list from the focus folder's clips when it is empty; once built it is kept.
  void EnsureResourceFallbackSongs();

  std::vector<songData> GetSongDatas();
  // A uniformly random song; none (and a warning) when there are no songs.
  std::optional<songData> GetRandomSongData();
  // The song after / before the first one named `currentSong`, wrapping around; an unknown name gives the
  // first / last song; none for an empty list.
  std::optional<songData> FindNextSongData(const std::string& currentSong);
  std::optional<songData> FindPreviousSongData(const std::string& currentSong);

 private:
  friend class BaseManager<FocusDataMgr>;
  // Registers with the table manager so a late song-table fallback refreshes the list.
  FocusDataMgr();

  bool _resourceFallbackBuilt = false;
};

}  // namespace qm
