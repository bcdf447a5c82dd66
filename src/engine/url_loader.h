#pragma once
// Reads what a URL points at off the main thread, for code that polls once per frame or must block.
//
//   auto request = UrlRequest::start(qm::appPaths().assetsDir.string() + "/Binary/songData.bytes");
//   while (!request->isDone()) co_await nextFrame();
//   if (request->succeeded()) use(request->bytes()); else log(request->error());
//
// Understood: "file://" URLs ("file:///abs/path", "file://localhost/abs/path", "file:/abs/path"; the path is
// percent-decoded and ends at "?" or "#") and plain absolute paths, read as they are. Every other scheme
// fails with "unsupported URL scheme". Local files only: nothing is fetched from a network and nothing
// is run.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/atomic_file.h"

namespace qm {

// A whole local file, or why it could not be read (e.g. "cannot read '/a/b': No such file or directory").
struct FileRead {
  std::optional<std::string> bytes;
  std::string error;
};
// Reads regular files of at most `maxBytes` only (readFileBounded): a folder, device or pipe is refused
// rather than waited on.
FileRead readLocalFile(const std::filesystem::path& path, std::uintmax_t maxBytes = kMaxReadBytes);

// The local file a URL names, or an error text.
struct UrlTarget {
  std::optional<std::filesystem::path> path;
  std::string error;
};
UrlTarget resolveLocalUrl(std::string_view url);

// The file:// address of an absolute path, percent-encoding what an address may not hold as it is
// ("/a b/ü" -> "file:///a%20b/%C3%BC"); resolveLocalUrl reads it back as the same path.
std::string fileUrl(const std::filesystem::path& absolutePath);

class UrlRequest {
 public:
  // Starts reading at once on a worker thread. Releasing the request early is fine: the read finishes
  // on its own and its result is dropped.
  static std::shared_ptr<UrlRequest> start(std::string url);
  ~UrlRequest();
  UrlRequest(const UrlRequest&) = delete;
  UrlRequest& operator=(const UrlRequest&) = delete;

  const std::string& url() const { return url_; }
  // True once the read has finished, well or not. The results below are fixed from then on.
  bool isDone() const;
  bool succeeded() const;
  // The bytes read; empty before the end and after a failure.
  const std::string& bytes() const;
  // Why it failed; empty before the end and after a success.
  const std::string& error() const;

  // Blocks the calling thread until the read has finished.
  void wait() const;
  // As wait(), giving up after `limit`; whether it finished.
  bool waitFor(std::chrono::milliseconds limit) const;

 private:
  struct Shared;
  UrlRequest(std::string url, std::shared_ptr<Shared> shared);
  std::string url_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace qm
