#pragma once
// The data tables shipped in the read-only asset folder (products, focus songs, translations), read once
// at first touch, with two fallbacks that read an empty table again through the URL loader; and the
// binary save back-end for the keyed collections.
#include <any>
#include <filesystem>
#include <optional>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/base_manager.h"
#include "core/save/binary_save.h"
#include "core/save/save_store.h"
#include "core/tables/table_rows.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/status.h"

namespace qm {

class BinaryDataMgr : public BaseManager<BinaryDataMgr> {
 public:
  // ======================================================================================================
  // Data tables
  // ======================================================================================================

  // The private data folder followed by "/Data/": where the save back-end keeps its files.
  std::string SAVE_PATH;
  // The read-only asset folder followed by "/Binary/".
  std::string DATA_BINARY_PATH;
  // Container type name ("productDataContainer", ...) to a std::shared_ptr of that container.
  std::map<std::string, std::any, std::less<>> tableDic;

  // Loads the tables in start-up order: songs, translations, products. Run by the first touch.
  void InitData();

  // The container filed under T's type name, or null.
  template <class T>
  std::shared_ptr<T> GetTable() const {
    auto it = tableDic.find(T::typeName);
    if (it == tableDic.end()) return nullptr;
    auto* table = std::any_cast<std::shared_ptr<T>>(&it->second);
    return table ? *table : nullptr;
  }
  // The number of rows of T's table; 0 when there is none.
  template <class T>
  int GetTableRowCount() const {
    auto table = GetTable<T>();
    return table ? static_cast<int>(table->dataDic.size()) : 0;
  }

  // Before the managers load: reads each empty table again through the URL loader, blocking until done.
  void TryAndroidPackagedAssetsSyncFallbackBeforeManagers();
  // The same one frame at a time, for the start routine; refreshes the song list after the song table
  // and the player's tables after the translation and product tables, each only when it was replaced.
  Routine PackagedAssetsAndroidUwrFallback();

  // Who picks up replaced tables. Without a hook nothing is told.
  void SetSongTableRefreshed(std::function<void()> hook) { songTableRefreshed_ = std::move(hook); }
  void SetPlayerTablesRefreshed(std::function<void()> hook) { playerTablesRefreshed_ = std::move(hook); }

  // The steps, for the three table containers.
  template <class T>
  void LoadTable();
  // Null (and an error logged) when the bytes do not form a table.
  template <class T>
  std::shared_ptr<T> ParseTableToContainer(std::string_view bytes);
  // Files the parsed table, or an empty one (unless one is filed) when the bytes are too short or faulty.
  template <class T>
  void TryAddParsedTable(std::string_view bytes, const std::string& path);
  // Replaces T's table with the parsed bytes; false, leaving the table as it was, when they are faulty.
  template <class T>
  bool ReplaceTableFromBytes(std::string_view bytes);
  template <class T>
  void TryUwrFillIfEmptySync(std::string relativePath);
  template <class T>
  Routine TryUwrFillIfEmpty(std::string relativePath, bool refreshFocus, bool refreshPlayerExcel);

  // ======================================================================================================
  // Binary save back-end
  // ======================================================================================================

  // Writes SAVE_PATH + fileName + ".bytes" (making the folder when missing), replacing the old file whole;
  // a failure (full disk, unwritable folder) is logged as an error, reported and returned, and the old
  // file stays. A file whose content is unchanged is not written again; one whose saves are refused stays.
  template <nrbf::Collection T>
  [[nodiscard]] Status Save(const T& obj, const std::string& fileName) {
    return SaveStore::GetInstance().commit({Encode(obj, fileName)});
  }

  // What Save writes, for a save set that lands several files as one.
  template <nrbf::Collection T>
  SaveFileBytes Encode(const T& obj, const std::string& fileName) const {
    return {saveFile(fileName), nrbf::encodeCollection(obj)};
  }

  // The collection in SAVE_PATH + fileName + ".bytes"; none when there is no file or it was not read.
  // A damaged file, or one of another collection type, is moved aside (never deleted) and reads as none,
  // so the app starts from an empty collection and its next save writes a sound file. A file that cannot
  // be read at all (or not moved aside) stays untouched, and its saves are refused for this run.
  template <nrbf::Collection T>
  std::optional<T> Load(const std::string& fileName) {
    const std::filesystem::path file = saveFile(fileName);
    SaveStore& store = SaveStore::GetInstance();  // completes a save cut off by a crash before the read
    BinaryLoad<T> loaded = loadBinary<T>(file);
    using S = typename BinaryLoad<T>::Status;
    switch (loaded.status) {
      case S::Ok: store.noteRead(file, std::move(loaded.bytes)); return std::move(loaded.value);
      case S::Missing: return std::nullopt;
      case S::WrongType:
      case S::Malformed: store.setAside(file, loaded.error); return std::nullopt;
      case S::ReadError: store.refuseSaves(file, loaded.error); return std::nullopt;
    }
    return std::nullopt;
  }

  std::filesystem::path saveFile(const std::string& fileName) const;

 private:
  friend class BaseManager<BinaryDataMgr>;
  BinaryDataMgr();

  template <class T>
  void RegisterEmptyTable();
  // The URL of a file of the asset folder, as the fallbacks read it.
  std::string PackagedAssetUrl(const std::string& relativePath) const;

  std::function<void()> songTableRefreshed_;
  std::function<void()> playerTablesRefreshed_;
};

}  // namespace qm
