/*
 * Answers whether a Json file can be found, and turns a kind and type without a back-end into a
 * failure.
 */
#include "core/utility.h"

namespace qm {

bool Utility::IsFileExit(const std::string& fileName, E_DataType type) {
  if (type != E_DataType::Json) return false;
  return JsonMgr::GetInstance().GetResolvedJsonFilePath(fileName).has_value();
}

Status Utility::unsupported(const char* what, E_DataType type, const std::string& fileName) {
  std::string message = std::string("[Save] cannot ") + what + " \"" + fileName + "\" as storage kind " +
                        std::to_string(static_cast<int>(type)) + ": no back-end for that kind and type";
  // Logged here because ReadData drops the returned status.
  log::error(message);
  return Status::failure(message);
}

}  // namespace qm
