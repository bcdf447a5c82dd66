/*
 * Turns a URL or absolute path into a local file path, reads that file on a detached worker thread
 * and publishes the result to whoever polls or waits. UrlRequest::start resolves the URL on the
 * calling thread, so a bad URL yields a request that is already finished. Request and worker share
 * one Shared block, which is filled once by complete and not changed afterwards. The accessors
 * look at its done flag before they touch the results.
 */
#include "engine/url_loader.h"

#include "engine/atomic_file.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/atomic_file.h"

namespace qm {
namespace {

std::string cannotRead(const std::filesystem::path& path, int err) {
  return "cannot read '" + path.string() + "': " + std::strerror(err);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%41" becomes 4 * 16 + 1 = 65, the letter A, while a cut-off "%4" or a non-hex digit fails the
// whole string. A plus sign stays a plus sign. The result can hold any byte, zero included, so the
// caller has to check for that.
std::optional<std::string> percentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out.push_back(s[i]);
      continue;
    }
    if (i + 2 >= s.size()) return std::nullopt;
    int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

// The scheme of `url` in lower case ("file", "http"), or empty when it has none.
std::string schemeOf(std::string_view url) {
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
  for (std::size_t i = 1; i < url.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (c == ':') {
      std::string scheme(url.substr(0, i));
      for (auto& ch : scheme) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return scheme;
    }
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
  }
  return {};
}

}  // namespace

FileRead readLocalFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  FileRead result;
  std::string bytes;
  switch (readFileBounded(path, maxBytes, bytes, result.error)) {
    case BoundedRead::Ok: result.bytes = std::move(bytes); break;
    case BoundedRead::Missing: result.error = cannotRead(path, ENOENT); break;
    // The text that readFileBounded left in result.error is kept, and bytes stays unset to mark
    // the failure.
    case BoundedRead::ReadError: break;
    case BoundedRead::TooLarge:
      result.error = "cannot read '" + path.string() + "': larger than " + std::to_string(maxBytes) + " bytes";
      break;
  }
  return result;
}

UrlTarget resolveLocalUrl(std::string_view url) {
  UrlTarget target;
  if (url.empty()) {
    target.error = "empty URL";
    return target;
  }
  // A plain path is not decoded or cut, so '%', '?' and '#' in it are part of the file name.
  if (url.front() == '/') {
    target.path = std::filesystem::path(std::string(url));
    return target;
  }
  std::string scheme = schemeOf(url);
  if (scheme.empty()) {
    target.error = "not an absolute path or URL: " + std::string(url);
    return target;
  }
  if (scheme != "file") {
    target.error = "unsupported URL scheme: " + scheme;
    return target;
  }
  std::string_view rest = url.substr(5);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    std::size_t slash = rest.find('/');
    std::string_view host = rest.substr(0, slash);
    std::string lowerHost(host);
    for (auto& ch : lowerHost) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (!lowerHost.empty() && lowerHost != "localhost") {
      target.error = "file URL names another host: " + std::string(url);
      return target;
    }
    if (slash == std::string_view::npos) {
      target.error = "file URL without a path: " + std::string(url);
      return target;
    }
    rest.remove_prefix(slash);
  }
  if (!rest.starts_with('/')) {
    target.error = "file URL without an absolute path: " + std::string(url);
    return target;
  }
  // Cut before decoding, so an encoded "%3F" or "%23" stays in the file name instead of ending the
  // path.
  rest = rest.substr(0, rest.find_first_of("?#"));
  auto decoded = percentDecode(rest);
  if (!decoded) {
    target.error = "malformed percent escape in URL: " + std::string(url);
    return target;
  }
  // Can only be checked after decoding, since "%00" produces the byte; system calls that take C
  // strings would end the path there.
  if (decoded->find('\0') != std::string::npos) {
    target.error = "URL path holds a NUL byte: " + std::string(url);
    return target;
  }
  target.path = std::filesystem::path(std::move(*decoded));
  return target;
}

struct UrlRequest::Shared {
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<bool> done{false};
  bool ok = false;
  std::string bytes;
  std::string error;

  void complete(FileRead read) {
    {
      std::lock_guard lock(mutex);
      ok = read.bytes.has_value();
      if (ok) bytes = std::move(*read.bytes);
      else error = std::move(read.error);
      // Stored last, with release order, so a reader that sees done through isDone also sees the
      // finished results without taking the lock. Setting it under the mutex keeps a waiter from
      // missing the notification between its check and going to sleep.
      done.store(true, std::memory_order_release);
    }
    finished.notify_all();
  }
};

UrlRequest::UrlRequest(std::string url, std::shared_ptr<Shared> shared) : url_(std::move(url)), shared_(std::move(shared)) {}
UrlRequest::~UrlRequest() = default;

std::shared_ptr<UrlRequest> UrlRequest::start(std::string url) {
  auto shared = std::make_shared<Shared>();
  std::shared_ptr<UrlRequest> request(new UrlRequest(url, shared));
  UrlTarget target = resolveLocalUrl(url);
  if (!target.path) {
    shared->complete(FileRead{std::nullopt, std::move(target.error)});
    return request;
  }
  try {
    // The thread holds the shared block and its own path, not the request, so the request may go
    // away while the read runs. If the thread cannot start, the request ends as a failure and
    // waiters do not hang.
    std::thread([shared, path = std::move(*target.path)] { shared->complete(readLocalFile(path)); }).detach();
  } catch (const std::system_error& e) {
    shared->complete(FileRead{std::nullopt, std::string("cannot start the reader thread: ") + e.what()});
  }
  return request;
}

bool UrlRequest::isDone() const { return shared_->done.load(std::memory_order_acquire); }
bool UrlRequest::succeeded() const { return isDone() && shared_->ok; }

// Before the end this refers to a fixed empty string, so a reference taken early never shows the
// result; call again once isDone is true.
const std::string& UrlRequest::bytes() const {
  static const std::string none;
  return isDone() ? shared_->bytes : none;
}
const std::string& UrlRequest::error() const {
  static const std::string none;
  return isDone() ? shared_->error : none;
}

void UrlRequest::wait() const {
  std::unique_lock lock(shared_->mutex);
  shared_->finished.wait(lock, [&] { return shared_->done.load(std::memory_order_relaxed); });
}

// The condition is checked before sleeping, so a finished request returns true even with a limit
// of zero.
bool UrlRequest::waitFor(std::chrono::milliseconds limit) const {
  std::unique_lock lock(shared_->mutex);
  return shared_->finished.wait_for(lock, limit, [&] { return shared_->done.load(std::memory_order_relaxed); });
}

// Works byte by byte: a space, 0x20, gives "%20". Escaping '%', '?' and '#' as well is what lets
// resolveLocalUrl recover the same path. The unsigned type keeps `c >> 4` within 0 to 15 for bytes
// above 127.
std::string fileUrl(const std::filesystem::path& absolutePath) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : absolutePath.string()) {
    bool plain = std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace qm
