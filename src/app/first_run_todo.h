#pragma once
// The welcome to-do item of a new player is owed from the moment a first start begins until the to-do list
// holds it on disk. The player record is saved long before the start sequence adds the item, so a first
// start cut short in between leaves a record, which says "not a first run", and no item. A marker file
// written before anything is saved bridges the gap: the next start finds it beside a to-do list that was
// never saved and adds the item then. Once the list is on disk the marker goes, so the item is never
// added twice.
#include <filesystem>

namespace qm {

class FirstRunTodo {
 public:
  static constexpr const char* kMarkerFileName = "first_run_todo.pending";

  // Before the saves are read: whether there is a record and a to-do list, and the marker when there is
  // no record yet.
  void NoteBeforeLoading();
  // Whether the start sequence adds the item now: at a first start, or after one that was cut short.
  bool Owed(bool isFirstIn) const;
  // After the start sequence's turn: removes the marker once the to-do list is on disk.
  void Settle() const;

 private:
  static std::filesystem::path markerFile();
  static bool todoListOnDisk();

  bool todoListExisted_ = false;
};

}  // namespace qm
