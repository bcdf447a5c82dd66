#pragma once
// The built-in resource store: assets addressed by a path relative to the asset folder, without extension
// ("UI/Canvas", "Fonts/SC"). Shared assets (sprites, fonts, clips, texts) are loaded once and cached;
// templates are instantiated as fresh object trees each time.
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace qm {

class GameObject;

// Base of every shared asset.
class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& resourcePath() const { return resourcePath_; }
  void setResourcePath(std::string p) { resourcePath_ = std::move(p); }

 private:
  std::string resourcePath_;
};

// A text or binary file from the asset folder (".txt", ".json", ".bytes").
class TextAsset : public Asset {
 public:
  explicit TextAsset(std::string bytes) : bytes_(std::move(bytes)) {}
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};


class Resources {
  // One cached asset: held, or only watched while others hold it.
  struct CacheEntry {
    std::shared_ptr<Asset> held;
    std::weak_ptr<Asset> watched;
    std::shared_ptr<Asset> get() const { return held ? held : watched.lock(); }
  };
  using Cache = std::unordered_map<std::string, CacheEntry>;  // key: type name + path

 public:
  // Turns a file into an asset. Runs on a worker thread for background loads, so it must not touch the
  // scene or any main-thread-only state; return null for a file it cannot read.
  using Decoder = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, const std::string& resourcePath)>;

  // How long the store keeps a loaded asset: for the whole run, or only while someone holds it (decoded
  // music, megabytes that should not stay in memory once nothing plays them; loaded again when asked for).
  enum class Keep { Always, WhileUsed };

  // Registers the file extensions (".png") of one asset type, in order of preference.
  template <class T>
  void registerType(std::vector<std::string> extensions, Decoder decode, Keep keep = Keep::Always) {
    registerTypeIndex(std::type_index(typeid(T)), std::move(extensions), std::move(decode), keep);
  }

  explicit Resources(std::filesystem::path assetsDir);
  const std::filesystem::path& assetsDir() const { return assetsDir_; }

  // The shared asset of type T at `path`, or null when missing or of another type.
  template <class T>
  std::shared_ptr<T> load(const std::string& path) {
    return std::dynamic_pointer_cast<T>(loadIndex(std::type_index(typeid(T)), path));
  }
  // The shared asset of type T at `path` when it is in memory already; null otherwise (nothing is read).
  template <class T>
  std::shared_ptr<T> loaded(const std::string& path) const {
    return std::dynamic_pointer_cast<T>(loadedIndex(std::type_index(typeid(T)), path));
  }
  // A new instance of the template at `path` under `parent` (scene root when null), or null.
  GameObject* instantiate(const std::string& path, GameObject* parent = nullptr);

  // Background loads: the file is read and decoded on a worker; the request is done on a later frame.
  class Request {
   public:
    // True from a later frame than the one the load started in, once the decode has finished.
    bool isDone();
    // The asset (a TemplateData for templates), null when missing or of another type; valid once done.
    std::shared_ptr<Asset> asset();
    const std::string& path() const { return path_; }

   private:
    friend class Resources;
    // The store's cache, held weakly: a request may outlive the store it came from.
    std::weak_ptr<Cache> cache_;
    std::string path_;
    std::string cacheKey_;
    Keep keep_ = Keep::Always;
    int64_t startFrame_ = 0;
    std::shared_future<std::shared_ptr<Asset>> future_;
    std::shared_ptr<Asset> result_;
    bool done_ = false;
  };
  template <class T>
  std::shared_ptr<Request> loadAsync(const std::string& path) {
    return loadAsyncIndex(std::type_index(typeid(T)), path);
  }

  // The file an asset path resolves to for type T, if any (for diagnostics and tools).
  template <class T>
  std::optional<std::filesystem::path> resolve(const std::string& path) const {
    return resolveIndex(std::type_index(typeid(T)), path);
  }
  bool validPath(const std::string& path) const;
  void clearCache();

  void registerTypeIndex(std::type_index type, std::vector<std::string> extensions, Decoder decode, Keep keep);
  std::shared_ptr<Asset> loadIndex(std::type_index type, const std::string& path);
  std::shared_ptr<Asset> loadedIndex(std::type_index type, const std::string& path) const;
  std::shared_ptr<Request> loadAsyncIndex(std::type_index type, const std::string& path);
  std::optional<std::filesystem::path> resolveIndex(std::type_index type, const std::string& path) const;

 private:
  struct TypeInfo {
    std::vector<std::string> extensions;
    Decoder decode;
    Keep keep = Keep::Always;
  };
  // The cached asset of `key`, or null when none is cached or a watched one has gone.
  std::shared_ptr<Asset> cached(const std::string& key) const;
  static void store(Cache& cache, const std::string& key, const std::shared_ptr<Asset>& asset, Keep keep);

  std::filesystem::path assetsDir_;
  std::unordered_map<std::type_index, TypeInfo> types_;
  std::shared_ptr<Cache> cache_ = std::make_shared<Cache>();
};

// The process-wide store, set up by the runner (tests make their own).
Resources& resources();
void setResources(std::shared_ptr<Resources> r);
bool hasResources();

}  // namespace qm
