#pragma once
// A map that behaves observably like .NET's Dictionary<TKey, TValue> as Mono 6.8 runs it, because the app's
// keyed collections are saved in .NET's own format and several features depend on "the map's order":
//   - enumeration follows the entries array: insertion order, except that an entry added after a removal
//     takes the freed slot, the last freed first;
//   - version() counts modifications as Mono does: +1 on every set() and add() call (even an add() that
//     is refused because the key exists), +1 on a remove() that removes, +1 on every clear();
//   - bucketCount() is .NET's table size: 0 until the first insertion, then 3, growing by expandPrime()
//     (3, 7, 17, 37, 89, ...) when an insertion finds every slot used; clear() keeps it.
// Lookups use our own hash table (with .NET's hash codes) sized by the entries actually present, so a
// file that declares a huge table size costs nothing but the number.
//
// Changing a value in place (through find() or iteration) is like changing a field of the stored C#
// object: it is not a modification of the dictionary and leaves version() alone; set() is the C# indexer.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/save/nrbf/dotnet_hash_helpers.h"

namespace qm {

template <class K, class V>
class DotNetDictionary {
  static_assert(std::is_same_v<K, std::int32_t> || std::is_same_v<K, std::int64_t>,
                "keys are Int32 or Int64, whose hash codes and names the save format knows");

  struct Slot {
    std::int32_t hash = -1;  // -1 marks a free slot; live slots hold the non-negative .NET hash code
    std::int32_t next = -1;  // next slot of the same lookup bucket, or of the free list
    K key{};
    V value{};
  };

 public:
  using key_type = K;
  using mapped_type = V;

  // What iteration yields: the key and a reference to the value.
  template <bool Const>
  struct EntryRef {
    const K& key;
    std::conditional_t<Const, const V&, V&> value;
  };

  template <bool Const>
  class Iterator {
    using Slots = std::conditional_t<Const, const std::vector<Slot>, std::vector<Slot>>;

   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = EntryRef<Const>;
    using reference = EntryRef<Const>;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    Iterator(Slots* slots, std::size_t index) : slots_(slots), index_(index) { skipFree(); }

    reference operator*() const { return {(*slots_)[index_].key, (*slots_)[index_].value}; }
    Iterator& operator++() {
      ++index_;
      skipFree();
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    void skipFree() {
      while (index_ < slots_->size() && (*slots_)[index_].hash < 0) ++index_;
    }
    Slots* slots_ = nullptr;
    std::size_t index_ = 0;
  };

  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  DotNetDictionary() = default;

  // The dictionary .NET rebuilds from a saved (Version, HashSize, KeyValuePairs): with a HashSize of 0 an
  // empty, never-filled one whatever the pairs; otherwise a table of getPrime(hashSize) slots into which
  // the pairs are added in array order; then the saved version. None, with the reason in `why`, where
  // .NET's deserialization throws: a negative size or a repeated key.
  static std::optional<DotNetDictionary> fromSerialized(std::int32_t version, std::int32_t hashSize,
                                                        std::vector<std::pair<K, V>> pairs,
                                                        std::string* why = nullptr) {
    DotNetDictionary d;
    if (hashSize < 0) {
      if (why) *why = "negative hash size " + std::to_string(hashSize);
      return std::nullopt;
    }
    if (hashSize != 0) {
      d.capacity_ = dotnet::getPrime(hashSize);
      for (auto& [key, value] : pairs) {
        if (!d.add(key, std::move(value))) {
          if (why) *why = "key " + std::to_string(key) + " appears twice";
          return std::nullopt;
        }
      }
    }
    d.version_ = version;
    return d;
  }

  // The C# indexer's set: adds the key or replaces its value.
  void set(const K& key, V value) { insert(key, std::move(value), true); }

  // C#'s Add, returning false instead of throwing when the key exists (the value is then left alone,
  // but like Mono the attempt still counts in version()).
  bool add(const K& key, V value) { return insert(key, std::move(value), false); }

  bool remove(const K& key) {
    if (capacity_ == 0) return false;
    const std::int32_t hash = hashOf(key);
    std::int32_t* link = bucketsEmpty() ? nullptr : &buckets_[bucketOf(hash)];
    while (link && *link >= 0) {
      Slot& s = slots_[static_cast<std::size_t>(*link)];
      if (s.hash == hash && s.key == key) {
        const std::int32_t index = *link;
        *link = s.next;
        s.hash = -1;
        s.next = freeList_;
        s.key = K{};
        s.value = V{};
        freeList_ = index;
        ++freeCount_;
        bumpVersion();
        return true;
      }
      link = &s.next;
    }
    return false;
  }

  void clear() {
    if (!slots_.empty()) {
      slots_.clear();
      buckets_.clear();
      freeList_ = -1;
      freeCount_ = 0;
    }
    bumpVersion();
  }

  const V* find(const K& key) const {
    const std::int32_t index = findSlot(key);
    return index < 0 ? nullptr : &slots_[static_cast<std::size_t>(index)].value;
  }
  V* find(const K& key) {
    const std::int32_t index = findSlot(key);
    return index < 0 ? nullptr : &slots_[static_cast<std::size_t>(index)].value;
  }
  bool tryGetValue(const K& key, V& out) const {
    const V* v = find(key);
    if (v) out = *v;
    return v != nullptr;
  }
  bool containsKey(const K& key) const { return findSlot(key) >= 0; }

  std::int32_t count() const { return static_cast<std::int32_t>(slots_.size()) - freeCount_; }
  bool empty() const { return count() == 0; }
  std::int32_t version() const { return version_; }
  std::int32_t bucketCount() const { return capacity_; }

  iterator begin() { return iterator(&slots_, 0); }
  iterator end() { return iterator(&slots_, slots_.size()); }
  const_iterator begin() const { return const_iterator(&slots_, 0); }
  const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

  // The entries in enumeration order.
  std::vector<std::pair<K, V>> pairs() const {
    std::vector<std::pair<K, V>> out;
    out.reserve(static_cast<std::size_t>(count()));
    for (const auto& e : *this) out.emplace_back(e.key, e.value);
    return out;
  }

 private:
  static std::int32_t hashOf(const K& key) { return dotnet::hashCode(key) & 0x7FFFFFFF; }
  bool bucketsEmpty() const { return buckets_.empty(); }
  std::size_t bucketOf(std::int32_t hash) const {
    return static_cast<std::size_t>(hash) % buckets_.size();
  }
  void bumpVersion() { version_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(version_) + 1u); }

  std::int32_t findSlot(const K& key) const {
    if (bucketsEmpty()) return -1;
    const std::int32_t hash = hashOf(key);
    for (std::int32_t i = buckets_[bucketOf(hash)]; i >= 0; i = slots_[static_cast<std::size_t>(i)].next) {
      const Slot& s = slots_[static_cast<std::size_t>(i)];
      if (s.hash == hash && s.key == key) return i;
    }
    return -1;
  }

  bool insert(const K& key, V&& value, bool overwrite) {
    bumpVersion();
    if (capacity_ == 0) capacity_ = dotnet::getPrime(0);
    const std::int32_t existing = findSlot(key);
    if (existing >= 0) {
      if (overwrite) slots_[static_cast<std::size_t>(existing)].value = std::move(value);
      return overwrite;
    }
    std::int32_t index;
    if (freeCount_ > 0) {
      index = freeList_;
      freeList_ = slots_[static_cast<std::size_t>(index)].next;
      --freeCount_;
    } else {
      if (static_cast<std::int32_t>(slots_.size()) == capacity_) capacity_ = dotnet::expandPrime(capacity_);
      index = static_cast<std::int32_t>(slots_.size());
      slots_.emplace_back();
      if (slots_.size() > buckets_.size()) rehash();
    }
    Slot& s = slots_[static_cast<std::size_t>(index)];
    s.hash = hashOf(key);
    s.key = key;
    s.value = std::move(value);
    std::int32_t& head = buckets_[bucketOf(s.hash)];
    s.next = head;
    head = index;
    return true;
  }

  // Grows the lookup table to keep chains short; slots and the free list stay where they are.
  void rehash() {
    buckets_.assign(static_cast<std::size_t>(dotnet::getPrime(static_cast<std::int32_t>(slots_.size() * 2))), -1);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      Slot& s = slots_[i];
      if (s.hash < 0) continue;
      std::int32_t& head = buckets_[bucketOf(s.hash)];
      s.next = head;
      head = static_cast<std::int32_t>(i);
    }
  }

  std::vector<Slot> slots_;            // .NET's entries, in enumeration order
  std::vector<std::int32_t> buckets_;  // heads of lookup chains (our own size)
  std::int32_t capacity_ = 0;          // .NET's bucket count
  std::int32_t freeList_ = -1;
  std::int32_t freeCount_ = 0;
  std::int32_t version_ = 0;
};

}  // namespace qm
