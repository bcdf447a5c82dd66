#pragma once
// Writes table files by hand, value by value, so tests can make exactly the bytes they mean, faults included.
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::test {

class TableBytes {
 public:
  TableBytes& i32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    return *this;
  }
  // A length-prefixed string.
  TableBytes& str(std::string_view s) {
    i32(static_cast<std::int32_t>(s.size()));
    out_.append(s);
    return *this;
  }
  TableBytes& raw(std::string_view s) {
    out_.append(s);
    return *this;
  }
  // The header: row count and key column name.
  TableBytes& header(std::int32_t rows, std::string_view key) { return i32(rows).str(key); }
  TableBytes& product(std::string_view type, std::int32_t price, std::int32_t minutes) {
    return str(type).i32(price).i32(minutes);
  }
  TableBytes& song(std::int32_t id, std::string_view name) { return i32(id).str(name); }
  TableBytes& translation(std::string_view key, std::string_view memo, std::string_view en, std::string_view cn,
                          std::string_view tc) {
    return str(key).str(memo).str(en).str(cn).str(tc);
  }
  const std::string& bytes() const { return out_; }
  operator std::string() const { return out_; }

 private:
  std::string out_;
};

}  // namespace qm::test
