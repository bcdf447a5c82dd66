#pragma once
// Bytes <-> the app's keyed collections: DotNetDictionary<Int32|Int64, Int32|record> in the .NET Remoting
// Binary Format, as BinaryFormatter writes and reads Dictionary<TKey, TValue>.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/records.h"
#include "core/save/nrbf/dotnet_dictionary.h"
#include "core/save/nrbf/nrbf_binder.h"
#include "core/save/nrbf/nrbf_collection_shape.h"
#include "core/save/nrbf/nrbf_encoder.h"

namespace qm::nrbf {

template <class T>
struct CollectionTraits : std::false_type {};

template <class K, class V>
  requires(std::is_same_v<V, std::int32_t> || Record<V>)
struct CollectionTraits<DotNetDictionary<K, V>> : std::true_type {
  using Key = K;
  using Mapped = V;
  static constexpr bool kHasRecords = !std::is_same_v<V, std::int32_t>;
  static constexpr CollectionShape shape() { return collectionShapeOf<K, V>(); }
};

template <class T>
concept Collection = CollectionTraits<T>::value;

// The library name the app's record classes carry in files we write.
inline constexpr std::string_view kDefaultRecordLibrary = "Assembly-CSharp";

// The file BinaryFormatter writes for `dict`. `library` names the record classes' library; throws
// std::invalid_argument when it is not a valid name (see isValidLibraryName).
template <Collection T>
std::string encodeCollection(const T& dict, std::string_view library = kDefaultRecordLibrary) {
  using Traits = CollectionTraits<T>;
  DictionaryEncoder encoder(Traits::shape(), library, dict.version(), dict.bucketCount(), dict.count());
  for (const auto& e : dict) {
    if constexpr (Traits::kHasRecords) {
      encoder.pair(e.key);
    } else {
      encoder.pair(e.key, e.value);
    }
  }
  if constexpr (Traits::kHasRecords) {
    using R = typename Traits::Mapped;
    std::array<FieldRef, R::fields().size()> refs{};
    for (const auto& e : dict) {
      std::size_t i = 0;
      forEachField(e.value, [&](const auto&, const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, OptionalString>) {
          refs[i++] = &value;
        } else {
          refs[i++] = value;
        }
      });
      encoder.record(refs);
    }
  }
  return encoder.finish();
}

template <class T>
struct Decoded {
  DecodeStatus status = DecodeStatus::Malformed;
  std::optional<T> value;  // when Ok
  std::string error;       // otherwise; names the byte offset
};

// Reads one graph from `bytes` (anything after its end record is ignored) as the collection T, rebuilt
// as .NET rebuilds a deserialized Dictionary.
template <Collection T>
Decoded<T> decodeCollection(std::string_view bytes) {
  using Traits = CollectionTraits<T>;
  using K = typename Traits::Key;
  using V = typename Traits::Mapped;
  DecodedCollection raw = decodeCollectionGraph(bytes, Traits::shape());
  Decoded<T> out;
  out.status = raw.status;
  if (raw.status != DecodeStatus::Ok) {
    out.error = std::move(raw.error);
    return out;
  }
  std::vector<std::pair<K, V>> pairs;
  pairs.reserve(raw.pairs.size());
  for (DecodedPair& p : raw.pairs) {
    V value{};
    if constexpr (Traits::kHasRecords) {
      std::size_t i = 0;
      forEachField(value, [&](const auto&, auto& member) {
        using M = std::decay_t<decltype(member)>;
        if (auto* read = std::get_if<M>(&p.fields[i++])) member = std::move(*read);
      });
    } else {
      value = p.value;
    }
    pairs.emplace_back(static_cast<K>(p.key), std::move(value));
  }
  std::string why;
  out.value = T::fromSerialized(raw.version, raw.hashSize, std::move(pairs), &why);
  if (!out.value) {
    out.status = DecodeStatus::Malformed;
    out.error = std::move(why);
  }
  return out;
}

}  // namespace qm::nrbf
