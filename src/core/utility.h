#pragma once
// The one entry point through which the app saves and reads: a storage kind, the object and a file name,
// passed on to the matching back-end.
#include <optional>
#include <string>
#include <type_traits>

#include "core/binary_data_mgr.h"
#include "core/save/e_data_type.h"
#include "core/save/json_mgr.h"
#include "core/singleton_mono.h"
#include "engine/log.h"
#include "engine/status.h"

namespace qm {

class Utility : public SingletonMono<Utility> {
 public:
  // A kind without a back-end, or an object the kind cannot store, is a failure, not a silent no-op.
  template <class T>
  [[nodiscard]] static Status SaveData(E_DataType type, const T& saveInfo, const std::string& fileName) {
    if (type == E_DataType::Json) {
      if constexpr (json::JsonRecord<T>) return JsonMgr::GetInstance().SaveData(saveInfo, fileName);
    } else if (type == E_DataType::Binary) {
      if constexpr (nrbf::Collection<T>) return BinaryDataMgr::GetInstance().Save(saveInfo, fileName);
    }
    return unsupported("save", type, fileName);
  }

  // Json: the record, or a new one with its defaults when there is no file (or it was damaged and set
  // aside). Binary: the collection, or none when there is no file (or it was damaged and set aside).
  template <class T>
  static std::optional<T> ReadData(E_DataType type, const std::string& fileName) {
    if (type == E_DataType::Json) {
      if constexpr (json::JsonRecord<T>) return JsonMgr::GetInstance().LoadData<T>(fileName).data;
    } else if (type == E_DataType::Binary) {
      if constexpr (nrbf::Collection<T>) return BinaryDataMgr::GetInstance().Load<T>(fileName);
    }
    (void)unsupported("read", type, fileName);
    return std::nullopt;
  }

  // Json: whether <fileName>.json is in the asset folder or, failing that, in the private data folder.
  static bool IsFileExit(const std::string& fileName, E_DataType type);

 private:
  static Status unsupported(const char* what, E_DataType type, const std::string& fileName);
};

}  // namespace qm
