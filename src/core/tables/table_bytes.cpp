/*
 * Turns numbers and text into little-endian bytes and back, independent of the host's byte order.
 * Each read goes through take, which checks the bound and moves the position, so values must be
 * read in the order they were written. Text read back passes through the UTF-8 decoder, whose
 * validity check and repair both step along the bytes with utf8Sequence and so agree on what is
 * malformed.
 */
#include "core/tables/table_bytes.h"

#include <bit>
#include <cstring>
#include <limits>

namespace qm {
namespace {

template <class U>
U readLittle(std::string_view b) {
  U v = 0;
  // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the higher
  // ones. Bytes 2C 01 00 00 give 0x2C + 0x100 = 300.
  for (std::size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<unsigned char>(b[i])) << (8 * i);
  return v;
}

template <class U>
void writeLittle(std::string& out, U v) {
  for (std::size_t i = 0; i < sizeof(U); ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Length of the well-formed sequence starting at `s[i]`, or the length of its maximal invalid prefix
// negated (at least 1).
int utf8Sequence(std::string_view s, std::size_t i) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = at(i);
  if (lead < 0x80) return 1;
  int need;
  unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the first continuation byte
  // C0 and C1 are left out because they could only begin overlong forms of ASCII; the narrowed
  // ranges for E0 and F0 likewise refuse overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (int k = 1; k <= need; ++k) {
    if (i + k >= s.size()) return -k;
    unsigned char c = at(i + k);
    unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
    // The offending byte is not counted, so it is examined again as a possible lead: E2 41 gives
    // -1 and the 41 survives as "A".
    if (c < min || c > max) return -k;
  }
  return need + 1;
}

}  // namespace

std::string_view ByteReader::take(std::size_t n) {
  // Comparing with what is left avoids the sum pos_ + n, which could wrap for a huge n.
  if (n > remaining()) {
    throw TableFormatError("read past the end: " + std::to_string(n) + " bytes wanted at offset " +
                           std::to_string(pos_) + ", " + std::to_string(remaining()) + " left");
  }
  auto part = bytes_.substr(pos_, n);
  pos_ += n;
  return part;
}

std::int32_t ByteReader::readInt32() { return static_cast<std::int32_t>(readLittle<std::uint32_t>(take(4))); }
std::int64_t ByteReader::readInt64() { return static_cast<std::int64_t>(readLittle<std::uint64_t>(take(8))); }
float ByteReader::readFloat() { return std::bit_cast<float>(readLittle<std::uint32_t>(take(4))); }
bool ByteReader::readBool() { return take(1)[0] != 0; }

std::string ByteReader::readString() {
  // Kept so that the message points at the length itself, not past it.
  std::size_t at = pos_;
  std::int32_t length = readInt32();
  if (length < 0) {
    throw TableFormatError("negative string length " + std::to_string(length) + " at offset " + std::to_string(at));
  }
  return readUtf8(length);
}

std::string ByteReader::readUtf8(std::int64_t length) {
  if (length < 0) throw TableFormatError("negative length " + std::to_string(length) + " at offset " + std::to_string(pos_));
  return decodeUtf8Lossy(take(static_cast<std::size_t>(length)));
}

void ByteWriter::writeInt32(std::int32_t v) { writeLittle(out_, static_cast<std::uint32_t>(v)); }
void ByteWriter::writeInt64(std::int64_t v) { writeLittle(out_, static_cast<std::uint64_t>(v)); }
void ByteWriter::writeFloat(float v) { writeLittle(out_, std::bit_cast<std::uint32_t>(v)); }
void ByteWriter::writeBool(bool v) { out_.push_back(v ? 1 : 0); }
void ByteWriter::writeString(std::string_view s) {
  // Checked before anything is written, so a refused text leaves the output as it was.
  if (s.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("text too long for a table string");
  }
  writeInt32(static_cast<std::int32_t>(s.size()));
  out_.append(s);
}

bool isValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    int n = utf8Sequence(bytes, i);
    if (n < 0) return false;
    i += static_cast<std::size_t>(n);
  }
  return true;
}

std::string decodeUtf8Lossy(std::string_view bytes) {
  if (isValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (std::size_t i = 0; i < bytes.size();) {
    int n = utf8Sequence(bytes, i);
    if (n > 0) {
      out.append(bytes.substr(i, static_cast<std::size_t>(n)));
      i += static_cast<std::size_t>(n);
    } else {
      // One U+FFFD stands for the whole invalid prefix; its length is at least 1, so the loop
      // moves on.
      out.append("\xEF\xBF\xBD");
      i += static_cast<std::size_t>(-n);
    }
  }
  return out;
}

}  // namespace qm
