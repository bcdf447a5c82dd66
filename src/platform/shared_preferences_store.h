#pragma once
// The in-memory half of SharedPreferences, with Android's rules for types and edits, shared by the hosts.
// A host adds where the values are kept by overriding persist(). Safe to use from any thread.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/android.h"

namespace qm::platform {

class StoredSharedPreferences : public SharedPreferences {
 public:
  using Values = std::map<std::string, Value>;

  explicit StoredSharedPreferences(Values initial = {}) : values_(std::move(initial)) {}

  bool getBoolean(const std::string& key, bool defValue) override;
  int32_t getInt(const std::string& key, int32_t defValue) override;
  int64_t getLong(const std::string& key, int64_t defValue) override;
  float getFloat(const std::string& key, float defValue) override;
  std::optional<std::string> getString(const std::string& key, std::optional<std::string> defValue) override;
  bool contains(const std::string& key) override;

  Values snapshot() const;

 protected:
  bool writeEdits(const std::vector<Edit>& edits, bool synchronous) override;
  // Keeps `values` (the state after an edit) wherever the host keeps them; false when that failed. Not called
  // for an edit that changes nothing while the last one was kept.
  virtual bool persist(const Values& /*values*/, bool /*synchronous*/) { return true; }

 private:
  template <class T>
  T get(const std::string& key, T defValue, const char* javaType) const;

  std::mutex writeMutex_;
  bool kept_ = true;  // whether the host keeps what memory holds; guarded by writeMutex_
  mutable std::mutex mutex_;
  Values values_;
};

// The file form: {"key": {"type": "boolean"|"int"|"long"|"float"|"string", "value": ...}}.
std::string sharedPreferencesToJson(const StoredSharedPreferences::Values& values);
// None, with `error` set, when the text is not that form.
std::optional<StoredSharedPreferences::Values> sharedPreferencesFromJson(const std::string& text, std::string& error);

}  // namespace qm::platform
