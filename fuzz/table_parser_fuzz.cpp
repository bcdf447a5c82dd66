// Feeds arbitrary bytes to the table parser as each of the three tables. The parser must never crash,
// read out of bounds or leak; a table it accepts must hold exactly one row per distinct key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/tables/table_parser.h"
#include "core/tables/table_rows.h"

namespace {

template <class Container>
void parseAs(std::string_view bytes) {
  auto parsed = qm::parseTable<Container>(bytes);
  if (!parsed.table) {
    if (parsed.error.empty()) std::abort();  // a rejection always says why
    return;
  }
  std::size_t rows = 0;
  for (const auto& [key, row] : parsed.table->dataDic) {
    if (parsed.table->dataDic.find(key) != &row) std::abort();
    ++rows;
  }
  if (rows != parsed.table->dataDic.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  parseAs<qm::productDataContainer>(bytes);
  parseAs<qm::songDataContainer>(bytes);
  parseAs<qm::translateDataContainer>(bytes);
  return 0;
}
