#pragma once
// The Binary save back-end: one keyed collection per file, in the .NET Remoting Binary Format, written
// atomically. Loading tells a missing file, a file of another collection type and a damaged file apart;
// setting damaged files aside is the caller's business.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/save/nrbf/nrbf_codec.h"
#include "core/save/nrbf/nrbf_type_names.h"
#include "engine/status.h"

namespace qm {

struct BinaryOptions {
  // The library the record classes are said to come from; readers accept any.
  std::string libraryName{nrbf::kDefaultRecordLibrary};
};

template <class T>
struct BinaryLoad {
  enum class Status {
    Missing,    // no file: the caller starts with an empty collection
    Ok,         // `value` holds the collection
    WrongType,  // a sound file holding another type; .NET's loader gives none for it as well
    Malformed,  // damaged or cut short
    ReadError,  // the file exists but could not be read
  };
  Status status = Status::Missing;
  std::optional<T> value;
  std::string bytes;  // for Ok: the file as read
  std::string error;  // for WrongType, Malformed and ReadError: what and where (file and byte offset)
};

namespace binary_save_detail {

// Files larger than this are refused unread: a collection file is a few kilobytes, and decoding costs
// memory in proportion to the bytes.
inline constexpr std::size_t kMaxFileBytes = 64u << 20;

enum class ReadOutcome { Missing, Ok, ReadError, TooLarge };
ReadOutcome readWholeFile(const std::filesystem::path& file, std::string& bytes, std::string& error);
Status writeEncoded(const std::filesystem::path& file, const std::string& bytes);
Status invalidLibraryName(const std::string& name);

}  // namespace binary_save_detail

template <nrbf::Collection T>
[[nodiscard]] Status saveBinary(const T& dict, const std::filesystem::path& file, const BinaryOptions& options = {}) {
  if (!nrbf::isValidLibraryName(options.libraryName)) return binary_save_detail::invalidLibraryName(options.libraryName);
  return binary_save_detail::writeEncoded(file, nrbf::encodeCollection(dict, options.libraryName));
}

template <nrbf::Collection T>
BinaryLoad<T> loadBinary(const std::filesystem::path& file) {
  using Load = BinaryLoad<T>;
  Load out;
  std::string bytes;
  switch (binary_save_detail::readWholeFile(file, bytes, out.error)) {
    case binary_save_detail::ReadOutcome::Missing: out.status = Load::Status::Missing; return out;
    case binary_save_detail::ReadOutcome::ReadError: out.status = Load::Status::ReadError; return out;
    case binary_save_detail::ReadOutcome::TooLarge: out.status = Load::Status::Malformed; return out;
    case binary_save_detail::ReadOutcome::Ok: break;
  }
  nrbf::Decoded<T> decoded = nrbf::decodeCollection<T>(bytes);
  switch (decoded.status) {
    case nrbf::DecodeStatus::Ok:
      out.status = Load::Status::Ok;
      out.value = std::move(decoded.value);
      out.bytes = std::move(bytes);
      return out;
    case nrbf::DecodeStatus::WrongType: out.status = Load::Status::WrongType; break;
    case nrbf::DecodeStatus::Malformed: out.status = Load::Status::Malformed; break;
  }
  out.error = file.string() + ": " + decoded.error;
  return out;
}

}  // namespace qm
