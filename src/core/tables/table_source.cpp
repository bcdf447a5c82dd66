/*
 * Compiles tab-separated text into the binary table format, choosing the container by row type
 * name. The text is cut into numbered lines, then directives, header and rows are checked in turn,
 * and only a source without errors is encoded and parsed back as a test. Faults are collected in
 * the result instead of thrown, so one run can report many; invalid UTF-8 or a faulty header stops
 * the work before the rows are read. Lines and cells are views into the caller's text, which must
 * stay alive during the call.
 */
#include "core/tables/table_source.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "core/tables/table_bytes.h"
#include "core/tables/table_encoder.h"
#include "core/tables/table_parser.h"
#include "core/tables/table_rows.h"

namespace qm {
namespace {

// The number counts from 1 and includes skipped lines, so errors match what an editor shows.
struct Line {
  std::size_t number;
  std::string_view text;
};

// Empty cells are kept, so a trailing tab yields one more cell and an empty line yields a single
// empty cell.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      cells.push_back(line.substr(start));
      return cells;
    }
    cells.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

std::string joinNames(std::string_view sep, const auto& fields) {
  std::string out;
  for (const auto& f : fields) {
    if (!out.empty()) out += sep;
    out += f.name;
  }
  return out;
}

std::optional<std::string> unescape(std::string_view cell, std::string& error) {
  std::string out;
  out.reserve(cell.size());
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] != '\\') {
      out.push_back(cell[i]);
      continue;
    }
    if (i + 1 == cell.size()) {
      error = "a lone \\ at the end of the cell";
      return std::nullopt;
    }
    char c = cell[++i];
    switch (c) {
      case 't': out.push_back('\t'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case '\\': out.push_back('\\'); break;
      case '#':
      case '@':
        // i already stands on the character after the backslash, so 1 means the backslash opened
        // the cell: \#1 gives "#1", while a\# has i at 2 and is refused.
        if (i != 1) {
          error = std::string("\\") + c + " is only needed at the start of a cell";
          return std::nullopt;
        }
        out.push_back(c);
        break;
      default:
        error = std::string("unknown escape \\") + c;
        return std::nullopt;
    }
  }
  return out;
}

template <class T>
std::optional<T> parseInteger(std::string_view cell) {
  // from_chars does not accept a leading plus sign.
  if (!cell.empty() && cell.front() == '+') cell.remove_prefix(1);
  T v{};
  auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
  // The end must be reached, so "12a" fails, and 3000000000 fails for an int32 as out of range.
  if (cell.empty() || ec != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
  return v;
}

std::optional<float> parseFloat(std::string_view cell) {
  if (cell.empty()) return std::nullopt;
  std::string copy(cell);  // strtof needs a terminator; from_chars for floats is missing in some libraries
  char* end = nullptr;
  float v = std::strtof(copy.c_str(), &end);
  // Refuses trailing characters as in "1.5x", and also "nan", "inf" and overflow such as 1e99,
  // which strtof would let through.
  if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<bool> parseBool(std::string_view cell) {
  if (cell == "true" || cell == "1") return true;
  if (cell == "false" || cell == "0") return false;
  return std::nullopt;
}

// Parses one cell according to the type of the member the field points to. On failure error is
// filled and that member keeps its former value.
template <class Row>
bool setCell(Row& row, const FieldInfo<Row>& field, std::string_view cell, std::string& error) {
  bool ok = true;
  std::visit(
      [&](auto member) {
        using T = std::remove_reference_t<decltype(row.*member)>;
        if constexpr (std::is_same_v<T, std::string>) {
          auto text = unescape(cell, error);
          if (!text) {
            ok = false;
            return;
          }
          row.*member = std::move(*text);
        } else {
          std::optional<T> v;
          if constexpr (std::is_same_v<T, float>) v = parseFloat(cell);
          else if constexpr (std::is_same_v<T, bool>) v = parseBool(cell);
          else v = parseInteger<T>(cell);
          if (!v) {
            ok = false;
            error = std::string(field.name) + " \"" + std::string(cell) + "\" is not " +
                    (std::is_same_v<T, float>  ? "a number"
                     : std::is_same_v<T, bool> ? "true or false"
                                               : "an integer (" + std::string(tableFieldKindName(field.kind())) + ")");
            return;
          }
          row.*member = *v;
        }
      },
      field.member);
  return ok;
}

template <class Container>
TableSourceResult compile(std::string_view text, std::string_view fileName) {
  using Row = typename Container::Row;
  using Key = typename Container::Key;
  using Schema = RowSchema<Row>;
  TableSourceResult result;
  auto fail = [&](std::size_t line, const std::string& message) {
    result.errors.push_back(std::string(fileName) + ":" + std::to_string(line) + ": " + message);
  };

  // Left in place, the mark would become part of the first line's first cell.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<Line> lines;
  for (std::size_t start = 0, number = 1; start < text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    start = end + 1;
    // Comments are dropped before the UTF-8 check, so their bytes do not matter.
    if (line.empty() || line.front() == '#') continue;
    if (!isValidUtf8(line)) {
      fail(number, "not valid UTF-8");
      continue;
    }
    lines.push_back({number, line});
  }

  // Directives, then the header.
  std::string keyName(Schema::fields.front().name);
  // 0 means no @key was accepted; key faults are then reported at the header line.
  std::size_t keyLine = 0;
  std::size_t next = 0;
  // Directives are recognised only up to the first line without a leading @; after the header such
  // a line is an ordinary row. A repeated @key replaces the earlier one.
  for (; next < lines.size() && lines[next].text.front() == '@'; ++next) {
    auto cells = splitTabs(lines[next].text);
    if (cells[0] != "@key") {
      fail(lines[next].number, "unknown directive \"" + std::string(cells[0]) + "\" (known: @key)");
    } else if (cells.size() != 2 || cells[1].empty()) {
      fail(lines[next].number, "@key takes one column name after a tab");
    } else {
      keyName = std::string(cells[1]);
      keyLine = lines[next].number;
    }
  }
  if (next == lines.size()) {
    fail(lines.empty() ? 1 : lines.back().number, "no header line (" + joinNames("\\t", Schema::fields) + ")");
    return result;
  }
  const Line header = lines[next++];

  std::vector<const FieldInfo<Row>*> columns;
  std::unordered_map<std::string_view, std::size_t> seen;
  for (auto name : splitTabs(header.text)) {
    const FieldInfo<Row>* field = findField<Row>(name);
    if (!field) {
      fail(header.number, "unknown column \"" + std::string(name) + "\" (" + std::string(Schema::typeName) +
                              " has " + joinNames(", ", Schema::fields) + ")");
    } else if (seen.count(name)) {
      fail(header.number, "column \"" + std::string(name) + "\" appears twice");
    }
    seen.emplace(name, columns.size());
    // An unknown name is stored as null to keep positions aligned with the cells; the error check
    // below returns before a null is used.
    columns.push_back(field);
  }
  for (const auto& f : Schema::fields) {
    if (!seen.count(f.name)) fail(header.number, "missing column \"" + std::string(f.name) + "\"");
  }
  const FieldInfo<Row>* keyField = findField<Row>(keyName);
  std::size_t keyAt = keyLine ? keyLine : header.number;
  if (!keyField) {
    fail(keyAt, "key column \"" + keyName + "\" is not a column of " + std::string(Schema::typeName));
  } else if (keyField->kind() != keyKind<Key>()) {
    fail(keyAt, "key column \"" + keyName + "\" must be " + std::string(tableFieldKindName(keyKind<Key>())) + ", not " +
                    std::string(tableFieldKindName(keyField->kind())));
  }
  // From here on keyField is set and of the key's kind, and each entry of columns is non-null;
  // std::get would throw on another kind.
  if (!result.errors.empty()) return result;
  const auto keyMember = std::get<Key Row::*>(keyField->member);

  std::vector<Row> rows;
  std::unordered_map<Key, std::size_t> keyLines;
  for (; next < lines.size(); ++next) {
    const Line& line = lines[next];
    auto cells = splitTabs(line.text);
    if (cells.size() != columns.size()) {
      fail(line.number, std::to_string(cells.size()) + " cells, the header has " + std::to_string(columns.size()));
      continue;
    }
    Row row{};
    bool ok = true;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      std::string error;
      // The remaining cells are still tried after a failure, so one row can report several.
      if (!setCell(row, *columns[c], cells[c], error)) {
        fail(line.number, error);
        ok = false;
      }
    }
    if (!ok) continue;
    const Key& key = row.*keyMember;
    // A numeric key needs no such test, since parseInteger refuses an empty cell.
    if constexpr (std::is_same_v<Key, std::string>) {
      if (key.empty()) {
        fail(line.number, "empty key " + keyName);
        continue;
      }
    }
    // Only rows that parsed reach this point, so a faulty row does not claim its key. The map
    // copies the key, which matters because row is moved from right after.
    if (auto [it, added] = keyLines.emplace(key, line.number); !added) {
      fail(line.number, "duplicate key " + table_detail::describeKey(key) + " (first on line " +
                            std::to_string(it->second) + ")");
      continue;
    }
    rows.push_back(std::move(row));
  }
  if (!result.errors.empty()) return result;

  // encodeRow follows the schema's field order, so the header's column order does not affect the
  // bytes.
  result.bytes = encodeTable(keyName, rows);
  result.rowCount = rows.size();
  // The reader must take back exactly what was written; anything else is a fault of this code.
  auto check = parseTable<Container>(result.bytes);
  // On failure bytes stays filled, so callers must ask ok() first.
  if (!check.table || check.table->dataDic.size() != rows.size()) {
    fail(header.number, "the encoded table does not read back: " + check.error);
  }
  return result;
}

}  // namespace

// Built on the first call and kept for the rest of the run, so the reference stays valid.
const std::vector<std::string_view>& tableSourceRowTypes() {
  static const std::vector<std::string_view> types{RowSchema<productData>::typeName, RowSchema<songData>::typeName,
                                                   RowSchema<translateData>::typeName};
  return types;
}

TableSourceResult compileTableSource(std::string_view rowType, std::string_view text, std::string_view fileName) {
  if (rowType == RowSchema<productData>::typeName) return compile<productDataContainer>(text, fileName);
  if (rowType == RowSchema<songData>::typeName) return compile<songDataContainer>(text, fileName);
  if (rowType == RowSchema<translateData>::typeName) return compile<translateDataContainer>(text, fileName);
  TableSourceResult result;
  result.errors.push_back(std::string(fileName) + ":1: unknown row type \"" + std::string(rowType) + "\"");
  return result;
}

}  // namespace qm
