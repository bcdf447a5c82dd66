#pragma once
// The storage kinds of the save service. Only Json (the player record) and Binary (the keyed collections)
// have a back-end; the three between them are kept for their numbers.
#include <cstdint>

namespace qm {

enum class E_DataType : int32_t {
  Json = 0,
  Text = 1,
  Xml = 2,
  PlayerPrefs = 3,
  Binary = 4,
};

}  // namespace qm
