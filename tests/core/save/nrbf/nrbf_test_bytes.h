/*
 * Builds NRBF streams as one growing string: a writing call appends its bytes and returns the
 * builder, so a stream is a chain from header to end record. Nothing checks order or content,
 * which leaves room for malformed input.
 */
#pragma once
// Building and patching NRBF bytes by hand, for inputs no writer produces.
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::test {

class NrbfBytes {
 public:
  NrbfBytes& u8(int v) {
    s_.push_back(static_cast<char>(v));
    return *this;
  }
  NrbfBytes& i32(std::int32_t v) {
    // Lowest byte first on any host: 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i) u8(static_cast<int>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  NrbfBytes& i64(std::int64_t v) {
    i32(static_cast<std::int32_t>(v & 0xFFFFFFFF));
    return i32(static_cast<std::int32_t>(static_cast<std::uint64_t>(v) >> 32));
  }
  // A LengthPrefixedString.
  NrbfBytes& str(std::string_view text) {
    auto n = static_cast<std::uint32_t>(text.size());
    // Seven bits a byte, low group first, the top bit set while more follow: length 300 becomes AC
    // 02.
    while (n >= 0x80) {
      u8(static_cast<int>((n & 0x7F) | 0x80));
      n >>= 7;
    }
    u8(static_cast<int>(n));
    s_.append(text);
    return *this;
  }
  NrbfBytes& raw(std::string_view bytes) {
    s_.append(bytes);
    return *this;
  }
  // Seventeen bytes: record type 0, root id, header id -1, version 1.0.
  NrbfBytes& header(std::int32_t rootId = 1) { return u8(0).i32(rootId).i32(-1).i32(1).i32(0); }
  NrbfBytes& end() { return u8(11); }

  const std::string& bytes() const { return s_; }
  operator const std::string&() const { return s_; }

 private:
  std::string s_;
};

inline std::string le32(std::int32_t v) { return NrbfBytes().i32(v).bytes(); }

// `bytes` with the first occurrence of `from` replaced; `found` tells whether there was one.
inline std::string replaceFirst(std::string bytes, std::string_view from, std::string_view to, bool* found = nullptr) {
  // An empty `from` matches at 0, so `to` is inserted in front.
  const std::size_t at = bytes.find(from);
  if (found) *found = at != std::string::npos;
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

}  // namespace qm::test
