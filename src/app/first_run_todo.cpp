/*
 * Decides from two files, the marker and the saved to-do list, whether the welcome item is still
 * owed. The calls go in order: note before loading, ask, then settle after the item's turn.
 */
#include "app/first_run_todo.h"

#include <system_error>

#include "core/binary_data_mgr.h"
#include "core/utility.h"
#include "engine/app_paths.h"
#include "engine/atomic_file.h"
#include "engine/log.h"
#include "todo/todo_data_mgr.h"

namespace qm {
namespace {
constexpr const char* kRecordName = "PlayerData";
}  // namespace

std::filesystem::path FirstRunTodo::markerFile() { return appPaths().dataDir / kMarkerFileName; }

bool FirstRunTodo::todoListOnDisk() {
  std::error_code ec;
  return std::filesystem::exists(BinaryDataMgr::GetInstance().saveFile(TodoDataMgr::kItemsFileName), ec);
}

void FirstRunTodo::NoteBeforeLoading() {
  // Remembered now because loading or adding items may create the file before Owed asks.
  todoListExisted_ = todoListOnDisk();
  if (Utility::IsFileExit(kRecordName, E_DataType::Json)) return;
  const Status written = writeFileAtomic(markerFile(), "the welcome to-do item is still to be added\n");
  if (!written.ok()) log::warning("[GameMgr] cannot note the first start: " + written.message());
}

bool FirstRunTodo::Owed(bool isFirstIn) const {
  // A first start owes the item even if the marker could not be written.
  if (isFirstIn) return true;
  std::error_code ec;
  return !todoListExisted_ && std::filesystem::exists(markerFile(), ec);
}

void FirstRunTodo::Settle() const {
  // With no list on disk the marker stays, so the next start can try again.
  if (!todoListOnDisk()) return;
  std::error_code ec;
  std::filesystem::remove(markerFile(), ec);
  if (ec) log::warning("[GameMgr] cannot remove " + markerFile().string() + ": " + ec.message());
}

}  // namespace qm
