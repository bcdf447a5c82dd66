#pragma once
// A map that forgets its least recently used entries once it holds too many or they cost too much
// (bytes of texture memory, say). Values are destroyed on eviction, so RAII handles free themselves.
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace qm {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
 public:
  LruCache(std::size_t maxEntries, std::size_t maxCost) : maxEntries_(maxEntries), maxCost_(maxCost) {}
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The value under `key`, now the most recently used; null when absent.
  Value* find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    return &it->second->value;
  }

  // Stores `value` (replacing an old one under the same key) and evicts the oldest others until the
  // limits hold again. The new entry itself is kept even when it alone exceeds the cost limit.
  Value& insert(const Key& key, Value value, std::size_t cost) {
    erase(key);
    entries_.push_front(Entry{key, std::move(value), cost});
    index_.emplace(key, entries_.begin());
    cost_ += cost;
    while (entries_.size() > 1 && (entries_.size() > maxEntries_ || cost_ > maxCost_)) {
      auto& oldest = entries_.back();
      cost_ -= oldest.cost;
      index_.erase(oldest.key);
      entries_.pop_back();
    }
    return entries_.front().value;
  }

  bool erase(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    cost_ -= it->second->cost;
    entries_.erase(it->second);
    index_.erase(it);
    return true;
  }

  void clear() {
    index_.clear();
    entries_.clear();
    cost_ = 0;
  }

  std::size_t size() const { return entries_.size(); }
  std::size_t cost() const { return cost_; }
  bool contains(const Key& key) const { return index_.count(key) != 0; }

 private:
  struct Entry {
    Key key;
    Value value;
    std::size_t cost;
  };
  std::size_t maxEntries_;
  std::size_t maxCost_;
  std::size_t cost_ = 0;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace qm
