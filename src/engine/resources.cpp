/*
 * Finds, decodes and caches assets by type and path. A load looks in the cache first, then
 * resolves the path to a file by trying the type's extensions, runs the type's decoder and stores
 * the result. Background loads do the lookup and the file search on the calling thread and only
 * the decoding on a worker; the result enters the cache when the request is polled. The cache is
 * thus changed by the callers and not by the worker. One store, created on first use or set
 * beforehand, serves the whole process.
 */
#include "engine/resources.h"

#include <algorithm>

#include "engine/app_paths.h"
#include "engine/atomic_file.h"
#include "engine/log.h"
#include "engine/palette.h"
#include "engine/template.h"
#include "engine/time.h"

namespace qm {

namespace {

std::shared_ptr<Asset> decodeText(const std::filesystem::path& file, const std::string&) {
  auto bytes = readFile(file);
  if (!bytes) return nullptr;
  return std::make_shared<TextAsset>(std::move(*bytes));
}

std::string cacheKey(std::type_index type, const std::string& path) { return std::string(type.name()) + '|' + path; }

}  // namespace

Resources::Resources(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {
  registerType<TextAsset>({".txt", ".json", ".bytes"}, decodeText);
  registerType<TemplateData>({".tpl.json"}, decodeTemplate);
  registerType<Palette>({".json"}, decodePalette);
}

void Resources::registerTypeIndex(std::type_index type, std::vector<std::string> extensions, Decoder decode,
                                  Keep keep) {
  // Registering a type again replaces its extensions and decoder; assets already cached stay.
  types_[type] = TypeInfo{std::move(extensions), std::move(decode), keep};
}

std::shared_ptr<Asset> Resources::cached(const std::string& key) const {
  auto hit = cache_->find(key);
  return hit == cache_->end() ? nullptr : hit->second.get();
}

void Resources::store(Cache& cache, const std::string& key, const std::shared_ptr<Asset>& asset, Keep keep) {
  CacheEntry& entry = cache[key];
  // With WhileUsed the entry outlives its asset: once the last holder lets go, get() gives null
  // and the next load overwrites the entry.
  entry = keep == Keep::Always ? CacheEntry{asset, {}} : CacheEntry{nullptr, asset};
}

// Accepts relative paths with plain '/' separators. "a//b" fails on its empty middle part, and
// "a/../b" on "..", which could otherwise lead out of the asset folder.
bool Resources::validPath(const std::string& path) const {
  if (path.empty() || path.size() > 512 || path.front() == '/' || path.back() == '/') return false;
  if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    auto part = std::string_view(path).substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    // For "a/b" the parts start at 0 and 2; start then becomes 4, past the size of 3, and the loop
    // ends.
    start = end + 1;
  }
  return true;
}

std::optional<std::filesystem::path> Resources::resolveIndex(std::type_index type, const std::string& path) const {
  auto it = types_.find(type);
  if (it == types_.end() || !validPath(path)) return std::nullopt;
  for (const auto& ext : it->second.extensions) {
    std::filesystem::path file = assetsDir_ / (path + ext);
    std::error_code ec;
    // The error_code overload makes a file that cannot be queried count as absent instead of
    // throwing.
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return std::nullopt;
}

std::shared_ptr<Asset> Resources::loadedIndex(std::type_index type, const std::string& path) const {
  return cached(cacheKey(type, path));
}

// A failed load is not cached, so the next call tries again. An exception from the decoder reaches
// the caller here, unlike in a background load.
std::shared_ptr<Asset> Resources::loadIndex(std::type_index type, const std::string& path) {
  auto key = cacheKey(type, path);
  if (auto hit = cached(key)) return hit;
  auto file = resolveIndex(type, path);
  if (!file) return nullptr;
  const TypeInfo& info = types_.at(type);
  auto asset = info.decode(*file, path);
  if (!asset) return nullptr;
  asset->setResourcePath(path);
  store(*cache_, key, asset, info.keep);
  return asset;
}

std::shared_ptr<Resources::Request> Resources::loadAsyncIndex(std::type_index type, const std::string& path) {
  auto req = std::make_shared<Request>();
  req->cache_ = cache_;
  req->path_ = path;
  req->cacheKey_ = cacheKey(type, path);
  req->startFrame_ = Time::frameCount();
  std::promise<std::shared_ptr<Asset>> ready;
  // Hits and missing files get a future that is ready at once, so isDone() treats every request
  // alike, including the wait for a later frame.
  if (auto hit = cached(req->cacheKey_)) {
    ready.set_value(std::move(hit));
    req->future_ = ready.get_future().share();
    return req;
  }
  auto file = resolveIndex(type, path);
  if (!file) {
    ready.set_value(nullptr);
    req->future_ = ready.get_future().share();
    return req;
  }
  req->keep_ = types_.at(type).keep;
  Decoder decode = types_.at(type).decode;
  // The worker gets its own copies of decoder, file and path, so it does not depend on this store
  // or its type table. The last reference to a future from std::async waits for the worker when it
  // is dropped.
  req->future_ = std::async(std::launch::async, [decode, f = *file, path]() -> std::shared_ptr<Asset> {
                   try {
                     return decode(f, path);
                   } catch (const std::exception& e) {
                     log::warning("[Resources] could not load " + path + ": " + e.what());
                     return nullptr;
                   }
                 }).share();
  return req;
}

bool Resources::Request::isDone() {
  if (done_) return true;
  // A load begun in frame 10 is done in frame 11 at the earliest, even on a cache hit.
  if (Time::frameCount() <= startFrame_) return false;
  if (future_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  result_ = future_.get();
  if (result_) {
    result_->setResourcePath(path_);
    // A load of the same asset at once may have finished first; keep the asset everyone shares.
    if (auto cache = cache_.lock()) {
      auto it = cache->find(cacheKey_);
      // When two requests for one asset overlap, the one polled second drops its own copy and
      // takes the first. If the store is gone, the result is still handed out, just not cached.
      if (auto first = it == cache->end() ? nullptr : it->second.get()) result_ = std::move(first);
      else store(*cache, cacheKey_, result_, keep_);
    }
  }
  done_ = true;
  return true;
}

std::shared_ptr<Asset> Resources::Request::asset() {
  // Polls first, so callers need not call isDone() themselves. Null can mean unfinished or failed;
  // isDone() tells which.
  isDone();
  return done_ ? result_ : nullptr;
}

GameObject* Resources::instantiate(const std::string& path, GameObject* parent) {
  auto data = load<TemplateData>(path);
  if (!data) return nullptr;
  return instantiateTemplate(*data, parent, this);
}

// Empties the map but keeps the map object, so pending requests can still store into it. Assets
// held elsewhere live on, and a later load makes a second copy.
void Resources::clearCache() { cache_->clear(); }

namespace {
std::shared_ptr<Resources>& slot() {
  static std::shared_ptr<Resources> r;
  return r;
}
}  // namespace

Resources& resources() {
  // After setResources(nullptr) the next call builds a new store. The returned reference does not
  // keep the store alive when it is replaced.
  if (!slot()) slot() = std::make_shared<Resources>(appPaths().assetsDir);
  return *slot();
}
void setResources(std::shared_ptr<Resources> r) { slot() = std::move(r); }
bool hasResources() { return slot() != nullptr; }

}  // namespace qm
