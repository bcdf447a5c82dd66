/*
 * Queues preference edits in call order, returning the editor for chaining; nothing is applied
 * here.
 */
#include "platform/android.h"

namespace qm::platform {

SharedPreferences::Editor& SharedPreferences::Editor::put(const std::string& key, Value value) {
  edits_.push_back(Edit{Edit::Kind::Put, key, std::move(value)});
  return *this;
}

SharedPreferences::Editor& SharedPreferences::Editor::remove(const std::string& key) {
  // The value false is filler; a Remove is applied by its key alone.
  edits_.push_back(Edit{Edit::Kind::Remove, key, false});
  return *this;
}

SharedPreferences::Editor& SharedPreferences::Editor::clear() {
  edits_.push_back(Edit{Edit::Kind::Clear, "", false});
  return *this;
}

}  // namespace qm::platform
