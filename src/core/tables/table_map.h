#pragma once
// A keyed map that iterates in insertion order: table rows stay in the order of their file, which the
// catalogue and the song list show as is (a sorted map would reorder them).
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qm {

template <class K, class V>
class TableMap {
 public:
  using value_type = std::pair<K, V>;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  bool contains(const K& key) const { return index_.count(key) != 0; }
  // The value under `key`, or null.
  const V* find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  V* find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }

  // Adds at the end; false (and nothing changed) when the key is already present.
  bool tryAdd(K key, V value) {
    if (index_.count(key)) return false;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
    return true;
  }
  // Adds at the end, or replaces the value of a present key where it stands.
  void set(K key, V value) {
    if (auto* old = find(key)) {
      *old = std::move(value);
      return;
    }
    tryAdd(std::move(key), std::move(value));
  }
  void clear() {
    entries_.clear();
    index_.clear();
  }

 private:
  std::vector<value_type> entries_;
  std::unordered_map<K, std::size_t> index_;
};

}  // namespace qm
