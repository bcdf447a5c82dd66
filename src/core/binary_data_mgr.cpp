// The table half of BinaryDataMgr: reading, parsing and the two fallbacks.
#include "core/binary_data_mgr.h"

#include "engine/atomic_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/tables/table_parser.h"
#include "engine/app_paths.h"
#include "engine/log.h"
#include "engine/url_loader.h"

namespace qm {
namespace {

// The file is named after the row type, while tableDic is keyed by the container type's name; the
// two are not interchangeable.
template <class T>
std::string tablePath() {
  return "Binary/" + std::string(RowSchema<typename T::Row>::typeName) + ".bytes";
}

}  // namespace

// GetInstance sets instance only after this constructor returns, so code reached from here must
// not call GetInstance of this class: it would find none and build another manager inside this
// one.
BinaryDataMgr::BinaryDataMgr() {
  const AppPaths& paths = appPaths();
  SAVE_PATH = paths.dataDir.string() + "/Data/";
  DATA_BINARY_PATH = paths.assetsDir.string() + "/Binary/";
  // A save cut off by a crash is completed, and its leftovers removed, before anything is read.
  SaveStore::GetInstance();
  InitData();
}

// A table that fails to load is filed empty, so the others still load and GetTable finds all three
// afterwards. A row count of 0 is what the fallbacks go by.
void BinaryDataMgr::InitData() {
  LoadTable<songDataContainer>();
  LoadTable<translateDataContainer>();
  LoadTable<productDataContainer>();
}

template <class T>
void BinaryDataMgr::RegisterEmptyTable() {
  // try_emplace keeps a table already filed, so a failed reload does not wipe its rows. The value
  // must be a shared_ptr of exactly T, or the any_cast in GetTable gives null.
  tableDic.try_emplace(std::string(T::typeName), std::make_shared<T>());
}

template <class T>
void BinaryDataMgr::LoadTable() {
  // The asset folder is a plain folder here, so the package reader needs no preparation.
  const std::string path = tablePath<T>();
  const std::filesystem::path file = appPaths().assetsDir / path;
  std::error_code ec;
  // With ec, a failed lookup gives false instead of throwing, so it is treated as a missing file.
  if (!std::filesystem::exists(file, ec)) {
    log::error("Streaming asset not found: " + path +
               " — using empty table. Ensure Assets/PackagedAssets/Binary/*.bytes are included in the player build.");
    RegisterEmptyTable<T>();
    return;
  }
  FileRead read = readLocalFile(file);
  if (!read.bytes) {
    log::error("Streaming asset read failed: " + path + " — " + read.error);
    RegisterEmptyTable<T>();
    return;
  }
  TryAddParsedTable<T>(*read.bytes, path);
}

template <class T>
std::shared_ptr<T> BinaryDataMgr::ParseTableToContainer(std::string_view bytes) {
  TableParse<T> parsed = parseTable<T>(bytes);
  if (!parsed.table) log::error("ParseTableToContainer failed: " + parsed.error);
  return std::move(parsed.table);
}

template <class T>
void BinaryDataMgr::TryAddParsedTable(std::string_view bytes, const std::string& path) {
  if (bytes.size() < 8) {
    log::error("Streaming asset invalid (too small): " + path);
    RegisterEmptyTable<T>();
    return;
  }
  std::shared_ptr<T> table = ParseTableToContainer<T>(bytes);
  if (!table) {
    log::error("Streaming asset parse failed: " + path);
    RegisterEmptyTable<T>();
    return;
  }
  // Counted before the move below, which leaves table null.
  const std::size_t rows = table->dataDic.size();
  tableDic.insert_or_assign(std::string(T::typeName), std::move(table));
  log::info(path + " rows: " + std::to_string(rows));
}

// The bytes are parsed in full before the old table is touched. Whoever holds a pointer from an
// earlier GetTable keeps the old rows and must ask again. A table that parses with no rows also
// counts as replaced.
template <class T>
bool BinaryDataMgr::ReplaceTableFromBytes(std::string_view bytes) {
  if (bytes.size() < 8) return false;
  std::shared_ptr<T> table = ParseTableToContainer<T>(bytes);
  if (!table) return false;
  tableDic.insert_or_assign(std::string(T::typeName), std::move(table));
  return true;
}

std::string BinaryDataMgr::PackagedAssetUrl(const std::string& relativePath) const {
  std::string relative = relativePath;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  // The asset folder as the platform's loader addresses it: a file:// address on the desktop.
  return fileUrl(appPaths().assetsDir) + "/" + relative;
}

template <class T>
void BinaryDataMgr::TryUwrFillIfEmptySync(std::string relativePath) {
  if (GetTableRowCount<T>() > 0) return;
  const std::string url = PackagedAssetUrl(relativePath);
  std::shared_ptr<UrlRequest> request = UrlRequest::start(url);
  request->wait();
  if (!request->succeeded()) {
    log::warning("PackagedAssets UWR sync fallback failed: " + url + " — " + request->error());
  } else if (request->bytes().size() < 8) {
    log::warning("PackagedAssets UWR sync empty or too small: " + url);
  } else if (ReplaceTableFromBytes<T>(request->bytes())) {
    log::info("PackagedAssets UWR sync fallback OK: " + relativePath + " (" + std::to_string(request->bytes().size()) +
              " bytes)");
  } else {
    log::warning("PackagedAssets UWR sync parse failed: " + url);
  }
}

// Blocks the calling thread for each request and calls no refresh hook, so it has to run before
// anything copies rows out of the tables. A table that fails is only logged, and the next is still
// tried.
void BinaryDataMgr::TryAndroidPackagedAssetsSyncFallbackBeforeManagers() {
  TryUwrFillIfEmptySync<songDataContainer>("Binary/songData.bytes");
  TryUwrFillIfEmptySync<translateDataContainer>("Binary/translateData.bytes");
  TryUwrFillIfEmptySync<productDataContainer>("Binary/productData.bytes");
}

// relativePath is taken by value because the coroutine goes on after the call that made it: a
// reference could dangle by the time it is logged after the wait. The manager itself is held only
// through this, so it must live until the routine ends.
template <class T>
Routine BinaryDataMgr::TryUwrFillIfEmpty(std::string relativePath, bool refreshFocus, bool refreshPlayerExcel) {
  if (GetTableRowCount<T>() > 0) co_return;
  const std::string url = PackagedAssetUrl(relativePath);
  std::shared_ptr<UrlRequest> request = UrlRequest::start(url);
  // Waits at least one frame, even for a request that is already done.
  do {
    co_await nextFrame();
  } while (!request->isDone());

  bool replaced = false;
  if (!request->succeeded()) {
    log::warning("PackagedAssets UWR fallback failed: " + url + " — " + request->error());
  } else if (request->bytes().size() < 8) {
    log::warning("PackagedAssets UWR empty or too small: " + url);
  } else if (ReplaceTableFromBytes<T>(request->bytes())) {
    log::info("PackagedAssets UWR fallback OK: " + relativePath + " (" + std::to_string(request->bytes().size()) +
              " bytes)");
    replaced = true;
  } else {
    log::warning("PackagedAssets UWR parse failed: " + url);
  }
  request.reset();

  // The hooks come after the new table is filed, so GetTable gives them the new rows. When nothing
  // was replaced, there is nothing for them to pick up.
  if (!replaced) co_return;
  if (refreshFocus && songTableRefreshed_) songTableRefreshed_();
  if (refreshPlayerExcel && playerTablesRefreshed_) playerTablesRefreshed_();
}

// The tables are read one after another, not side by side. When all three start empty and are
// replaced, the song hook runs once and the player hook twice, after translations and again after
// products.
Routine BinaryDataMgr::PackagedAssetsAndroidUwrFallback() {
  // Each step is made only when its turn comes, and named, so no temporary sits in a co_await.
  Routine songs = TryUwrFillIfEmpty<songDataContainer>("Binary/songData.bytes", true, false);
  co_await std::move(songs);
  Routine translations = TryUwrFillIfEmpty<translateDataContainer>("Binary/translateData.bytes", false, true);
  co_await std::move(translations);
  Routine products = TryUwrFillIfEmpty<productDataContainer>("Binary/productData.bytes", false, true);
  co_await std::move(products);
}

// These templates are defined in this source and only declared in the header, so other sources can
// link only to the instances made here. A further table needs its own line below, besides its
// calls in InitData and both fallbacks.
#define QM_TABLE_STEPS(T)                                                                          \
  template void BinaryDataMgr::LoadTable<T>();                                                     \
  template std::shared_ptr<T> BinaryDataMgr::ParseTableToContainer<T>(std::string_view);           \
  template void BinaryDataMgr::TryAddParsedTable<T>(std::string_view, const std::string&);         \
  template bool BinaryDataMgr::ReplaceTableFromBytes<T>(std::string_view);                         \
  template void BinaryDataMgr::TryUwrFillIfEmptySync<T>(std::string);                              \
  template Routine BinaryDataMgr::TryUwrFillIfEmpty<T>(std::string, bool, bool);
QM_TABLE_STEPS(productDataContainer)
QM_TABLE_STEPS(songDataContainer)
QM_TABLE_STEPS(translateDataContainer)
#undef QM_TABLE_STEPS

}  // namespace qm
