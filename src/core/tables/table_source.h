#pragma once
// The readable sources of the shipped tables: tab-separated text that the build turns into table files.
//
//   # a comment line
//   @key<TAB>TextInfo            optional, before the header: the key column (default: the first field)
//   TextInfo<TAB>Memo<TAB>...    the header: every field of the row type once, in any order
//   Milk<TAB>...                 one line per row, one cell per header column
//
// Lines are UTF-8 (a leading byte order mark is skipped; "\r\n" line ends are fine); empty lines are
// skipped. Integer cells are plain decimals within range; text cells take the escapes \t \n \r \\ and a
// leading \# or \@ for a text that starts with those characters.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct TableSourceResult {
  std::string bytes;                // the table file, valid only when errors is empty
  std::vector<std::string> errors;  // each "<file>:<line>: <message>"
  std::size_t rowCount = 0;
  bool ok() const { return errors.empty(); }
};

// The row types a source can describe: "productData", "songData", "translateData".
const std::vector<std::string_view>& tableSourceRowTypes();

// Checks and encodes `text` as a table of `rowType`; `fileName` only labels the errors.
TableSourceResult compileTableSource(std::string_view rowType, std::string_view text, std::string_view fileName);

}  // namespace qm
