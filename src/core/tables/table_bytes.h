#pragma once
// Little-endian reading and writing of the table file's values, with every read checked against the end.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qm {

// A table file that cannot be decoded; the message says where and why.
class TableFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteReader {
 public:
  // Reads `bytes` in place; they must outlive the reader.
  explicit ByteReader(std::string_view bytes, std::size_t position = 0) : bytes_(bytes), pos_(position) {}
  ByteReader(std::string&&, std::size_t = 0) = delete;

  // Each throws TableFormatError when the value runs past the end.
  std::int32_t readInt32();
  std::int64_t readInt64();
  float readFloat();
  bool readBool();
  // An int32 byte length, then that many bytes of UTF-8 (invalid sequences become U+FFFD).
  std::string readString();
  // `length` raw bytes decoded as UTF-8.
  std::string readUtf8(std::int64_t length);

  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }

 private:
  std::string_view take(std::size_t n);
  std::string_view bytes_;
  std::size_t pos_;
};

class ByteWriter {
 public:
  void writeInt32(std::int32_t v);
  void writeInt64(std::int64_t v);
  void writeFloat(float v);
  void writeBool(bool v);
  // Throws std::length_error for a text longer than an int32 length can say.
  void writeString(std::string_view s);
  void writeRaw(std::string_view s) { out_.append(s); }

  const std::string& bytes() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// `bytes` as well-formed UTF-8: every maximal invalid subsequence becomes one U+FFFD, the way the
// platform's text decoder reads them.
std::string decodeUtf8Lossy(std::string_view bytes);
bool isValidUtf8(std::string_view bytes);

}  // namespace qm
