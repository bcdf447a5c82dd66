#pragma once
// The rows of the three shipped tables and the containers they are kept in. Field order is the column
// order of the table files.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/tables/table_map.h"
#include "core/tables/table_schema.h"

namespace qm {

// A product kind: its name (an Item name, or one starting "Supper"), default shelf price and minutes of
// focus per unit.
struct productData {
  std::string type;
  std::int32_t price = 0;
  std::int32_t produceTime = 0;
  bool operator==(const productData&) const = default;
};

// A focus song: its number and the clip name under "Music/Focus/" (also the title's translation key).
struct songData {
  std::int32_t ModelID = 0;
  std::string Name;
  bool operator==(const songData&) const = default;
};

// A translated text: the source text or key, a note, and the text in each language.
struct translateData {
  std::string TextInfo;
  std::string Memo;
  std::string English;
  std::string 简体中文;
  std::string 繁體中文;
  bool operator==(const translateData&) const = default;
};

template <>
struct RowSchema<productData> {
  static constexpr std::string_view typeName = "productData";
  static constexpr std::array<FieldInfo<productData>, 3> fields{{
      {"type", &productData::type},
      {"price", &productData::price},
      {"produceTime", &productData::produceTime},
  }};
};

template <>
struct RowSchema<songData> {
  static constexpr std::string_view typeName = "songData";
  static constexpr std::array<FieldInfo<songData>, 2> fields{{
      {"ModelID", &songData::ModelID},
      {"Name", &songData::Name},
  }};
};

template <>
struct RowSchema<translateData> {
  static constexpr std::string_view typeName = "translateData";
  static constexpr std::array<FieldInfo<translateData>, 5> fields{{
      {"TextInfo", &translateData::TextInfo},
      {"Memo", &translateData::Memo},
      {"English", &translateData::English},
      {"简体中文", &translateData::简体中文},
      {"繁體中文", &translateData::繁體中文},
  }};
};

// A container names its key and row types and its own type name, under which the table is filed.
struct productDataContainer {
  using Key = std::string;
  using Row = productData;
  static constexpr std::string_view typeName = "productDataContainer";
  TableMap<Key, Row> dataDic;
};

struct songDataContainer {
  using Key = std::int32_t;
  using Row = songData;
  static constexpr std::string_view typeName = "songDataContainer";
  TableMap<Key, Row> dataDic;
};

// Keyed by the text column the file names (TextInfo in the shipped table).
struct translateDataContainer {
  using Key = std::string;
  using Row = translateData;
  static constexpr std::string_view typeName = "translateDataContainer";
  TableMap<Key, Row> dataDic;
};

}  // namespace qm
