#pragma once
// The tab-separated recipe files of the generator (tracks.tsv, effects.tsv): '#' comments and empty lines
// are skipped, the first other line is the header, naming each column once in any order, and every further
// line is a row with one cell per header column. Problems are reported as "<file>:<line>: <message>".
#include <charconv>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace musicgen {

std::vector<std::string_view> split(std::string_view line, char sep);
// A whole decimal cell as a double; none for an empty or partly numeric cell.
std::optional<double> number(std::string_view s);
template <class T>
std::optional<T> integer(std::string_view s) {
  T v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// A row's cell by its index in `columns`.
using CellReader = std::function<std::string_view(std::size_t column)>;
using RowReader = std::function<void(std::size_t line, const CellReader& cell)>;

// Checks the header against `columns` and calls `row` for every row of the right width. Nothing is read
// past a bad header.
void readRecipeRows(std::string_view text, std::string_view fileName, const std::vector<std::string_view>& columns,
                    std::vector<std::string>& errors, const RowReader& row);

}  // namespace musicgen
