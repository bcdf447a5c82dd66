/*
 * Turns tab-separated text into one callback per data row and collects problems as messages
 * instead of throwing. The first line that is neither empty nor a comment fixes where each
 * requested column sits, and later rows are read through that mapping. Cells are views into the
 * caller's text, so they stay valid only as long as that text does.
 */
#include "recipe_rows.h"

#include <algorithm>
#include <cstdlib>

namespace musicgen {

// Neighbouring separators give empty pieces, so "a,,b" split at ',' has three, and an empty line
// still gives one empty piece.
std::vector<std::string_view> split(std::string_view line, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    std::size_t at = line.find(sep, start);
    out.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

std::optional<double> number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::string copy(s);
  char* end = nullptr;
  double v = std::strtod(copy.c_str(), &end);
  // strtod stops at the first character it cannot use, so "1.5x" leaves `end` short of the copy's
  // end and is refused.
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return v;
}

void readRecipeRows(std::string_view text, std::string_view fileName, const std::vector<std::string_view>& columns,
                    std::vector<std::string>& errors, const RowReader& row) {
  auto fail = [&](std::size_t line, const std::string& message) {
    errors.push_back(std::string(fileName) + ":" + std::to_string(line) + ": " + message);
  };
  std::vector<std::size_t> order;  // header position of each entry of `columns`
  bool haveHeader = false;
  std::size_t headerSize = 0, lineNo = 0;
  for (std::string_view line : split(text, '\n')) {
    ++lineNo;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    auto cells = split(line, '\t');
    if (!haveHeader) {
      haveHeader = true;
      headerSize = cells.size();
      const std::size_t before = errors.size();
      for (auto c = cells.begin(); c != cells.end(); ++c) {
        if (std::find(columns.begin(), columns.end(), *c) == columns.end())
          fail(lineNo, "unknown column \"" + std::string(*c) + "\"");
        // The find limits the message to a name's first occurrence, so three equal columns are
        // reported once.
        if (std::find(cells.begin(), c, *c) == c && std::count(c, cells.end(), *c) > 1)
          fail(lineNo, "column \"" + std::string(*c) + "\" appears twice");
      }
      for (auto k : columns) {
        auto it = std::find(cells.begin(), cells.end(), k);
        if (it == cells.end()) fail(lineNo, "missing column \"" + std::string(k) + "\"");
        // A missing column stores cells.size(), which is out of range; the return below keeps any
        // row from indexing with it.
        order.push_back(static_cast<std::size_t>(it - cells.begin()));
      }
      if (errors.size() != before) return;
      continue;
    }
    if (cells.size() != headerSize) {
      fail(lineNo, std::to_string(cells.size()) + " cells, the header has " + std::to_string(headerSize));
      continue;
    }
    // The reader refers to locals of this loop, so `row` must not keep it after returning.
    row(lineNo, [&](std::size_t column) { return cells[order[column]]; });
  }
  if (!haveHeader) fail(lineNo, "no header line");
}

}  // namespace musicgen
