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
#include "core/save/damaged_file.h"
#include "core/save_notices.h"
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
  // a failure (full disk, unwritable folder) is logged as an error and returned, and the old file stays.
  template <nrbf::Collection T>
  [[nodiscard]] Status Save(const T& obj, const std::string& fileName) {
    const std::filesystem::path file = saveFile(fileName);
    Status s = saveBinary(obj, file);
    if (!s.ok()) log::error("[Save] cannot save " + file.string() + ": " + s.message());
    if (!s.ok()) ReportSaveFailed(file, s);
    return s;
  }

  // The collection in SAVE_PATH + fileName + ".bytes"; none when there is no file or it holds another type.
  // A damaged file is moved aside (never deleted) and reads as none, so the app starts from an empty
  // collection and its next save writes a sound file.
  template <nrbf::Collection T>
  std::optional<T> Load(const std::string& fileName) {
    const std::filesystem::path file = saveFile(fileName);
    BinaryLoad<T> loaded = loadBinary<T>(file);
    using S = typename BinaryLoad<T>::Status;
    switch (loaded.status) {
      case S::Ok: return std::move(loaded.value);
      case S::Missing: return std::nullopt;
      case S::WrongType: log::warning("[Save] " + loaded.error); return std::nullopt;
      case S::ReadError: log::error("[Save] cannot read " + loaded.error); return std::nullopt;
      case S::Malformed:
        ReportSetAside(file, loaded.error, setAsideDamagedFile(file, "damaged " + fileName));
        return std::nullopt;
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
