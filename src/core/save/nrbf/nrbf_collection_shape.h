#pragma once
// The closed set of graphs the app stores, described as data: Dictionary<Int32|Int64, Int32|record>, the
// record being one class with a fixed list of fields. The encoder and the binder work from this, so the
// format logic exists once for every collection type.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/records.h"

namespace qm::nrbf {

enum class KeyType : std::uint8_t { Int32, Int64 };

struct FieldShape {
  std::string_view name;
  FieldKind kind;
};

struct RecordShape {
  std::string_view className;
  std::span<const FieldShape> fields;
};

struct CollectionShape {
  KeyType key = KeyType::Int32;
  const RecordShape* record = nullptr;  // none: the values are Int32
};

// "Dictionary<Int32, CookData>", for messages.
std::string describe(const CollectionShape& shape);

template <Record R>
struct RecordShapeOf {
  static constexpr auto kFields = [] {
    constexpr auto described = R::fields();
    std::array<FieldShape, described.size()> out{};
    for (std::size_t i = 0; i < described.size(); ++i) out[i] = {described[i].name, described[i].kind};
    return out;
  }();
  static constexpr RecordShape kShape{R::kClassName, kFields};
};

template <class K>
constexpr KeyType keyTypeOf() {
  return std::is_same_v<K, std::int64_t> ? KeyType::Int64 : KeyType::Int32;
}

template <class K, class V>
constexpr CollectionShape collectionShapeOf() {
  if constexpr (std::is_same_v<V, std::int32_t>) {
    return {keyTypeOf<K>(), nullptr};
  } else {
    return {keyTypeOf<K>(), &RecordShapeOf<V>::kShape};
  }
}

}  // namespace qm::nrbf
