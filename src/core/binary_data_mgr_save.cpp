/*
 * Builds the path of a save file, shared by Encode and Load.
 */
#include "core/binary_data_mgr.h"

namespace qm {

std::filesystem::path BinaryDataMgr::saveFile(const std::string& fileName) const {
  return std::filesystem::path(SAVE_PATH) / (fileName + ".bytes");
}

}  // namespace qm
