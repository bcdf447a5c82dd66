/*
 * Keeps the song list, filled by InitData from the song table or, when a read finds it empty, from
 * the clips of the focus folder. Random picking and stepping go through GetSongDatas, which
 * triggers that fallback and returns a copy, so they work on a snapshot. A later table refresh
 * runs InitData again and replaces whatever the list held.
 */
#include "focus/focus_data_mgr.h"

#include <cstddef>

#include "core/binary_data_mgr.h"
#include "core/random.h"
#include "core/res_mgr.h"
#include "engine/audio/audio_clip.h"
#include "engine/log.h"
#include "focus/clip_folder.h"

namespace qm {

FocusDataMgr::FocusDataMgr() {
  // The instance is looked up when the refresh runs, not here, where it is still being
  // constructed.
  BinaryDataMgr::GetInstance().SetSongTableRefreshed([] { FocusDataMgr::GetInstance().InitData(); });
}

void FocusDataMgr::InitData() {
  log::info("FocusDataMgr-InitData");
  // Cleared before the table is known to exist, so a missing table leaves an empty list and not
  // stale rows.
  songDatas.clear();
  auto table = BinaryDataMgr::GetInstance().GetTable<songDataContainer>();
  if (!table) {
    log::error("FocusDataMgr: songDataContainer missing (check PackagedAssets/Binary/songData.bytes on device).");
  } else {
    for (const auto& [id, row] : table->dataDic) songDatas.tryAdd(id, row);
  }
  log::info("songDatas count: " + std::to_string(songDatas.size()));
}

void FocusDataMgr::EnsureResourceFallbackSongs() {
  // Table songs take precedence: while the list holds any, the folder is not looked at.
  if (_resourceFallbackBuilt || !songDatas.empty()) return;
  const auto names = ClipNames(kFocusFolder);
  if (names.empty()) return;  // nothing to build from yet; the next call looks again

  // Set before the clips are loaded, so a folder where none decodes is not gone through again on
  // every read.
  _resourceFallbackBuilt = true;
  songDatas.clear();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A song is a clip that decodes; each is let go before the next, so the check holds one at a time.
    const auto clip = ResMgr::GetInstance().Load<audio::AudioClip>(std::string(kFocusFolder) + "/" + names[i]);
    if (!clip) continue;
    songData row;
    // The ID follows the position among the names, so a skipped clip leaves a gap: if the second
    // of three fails, the IDs are 1 and 3.
    row.ModelID = static_cast<std::int32_t>(i + 1);
    row.Name = clip->name();
    songDatas.set(row.ModelID, row);
  }
  log::warning("FocusDataMgr: songData table missing or empty; using the " + std::to_string(songDatas.size()) +
               " clips of Resources/" + kFocusFolder + " as the song list.");
}

std::vector<songData> FocusDataMgr::GetSongDatas() {
  EnsureResourceFallbackSongs();
  std::vector<songData> songs;
  songs.reserve(songDatas.size());
  for (const auto& [id, row] : songDatas) songs.push_back(row);
  return songs;
}

std::optional<songData> FocusDataMgr::GetRandomSongData() {
  const auto songs = GetSongDatas();
  if (songs.empty()) {
    log::warning("FocusDataMgr: no songs loaded; cannot pick random track.");
    return std::nullopt;
  }
  // Relies on Range leaving out its upper bound; an index equal to the size would be past the end.
  return songs[static_cast<std::size_t>(Random::Shared().Range(0, static_cast<std::int32_t>(songs.size())))];
}

namespace {
// Position of the first song named `name`, or songs.size().
std::size_t indexOfName(const std::vector<songData>& songs, const std::string& name) {
  for (std::size_t i = 0; i < songs.size(); ++i)
    if (songs[i].Name == name) return i;
  return songs.size();
}
}  // namespace

std::optional<songData> FocusDataMgr::FindNextSongData(const std::string& currentSong) {
  const auto songs = GetSongDatas();
  if (songs.empty()) return std::nullopt;
  const std::size_t at = indexOfName(songs, currentSong);
  if (at == songs.size()) return songs.front();
  // With 3 songs, index 2 gives (2 + 1) % 3 = 0, the first song again.
  return songs[(at + 1) % songs.size()];
}

std::optional<songData> FocusDataMgr::FindPreviousSongData(const std::string& currentSong) {
  const auto songs = GetSongDatas();
  if (songs.empty()) return std::nullopt;
  const std::size_t at = indexOfName(songs, currentSong);
  if (at == songs.size()) return songs.back();
  // The size is added before 1 is taken off, so the unsigned index cannot drop below zero: with 3
  // songs, index 0 gives (0 + 3 - 1) % 3 = 2.
  return songs[(at + songs.size() - 1) % songs.size()];
}

}  // namespace qm
