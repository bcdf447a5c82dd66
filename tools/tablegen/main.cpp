// Builds a table file from its readable source:
//   quillmere_tablegen <source.tsv> <output.bytes>
// The source's file name names the row type (productData.tsv holds productData rows). Every fault of the
// source is printed as "<file>:<line>: <message>" and fails the run, so a broken table fails the build.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "core/tables/table_source.h"
#include "engine/atomic_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quillmere_tablegen <source.tsv> <output.bytes>\n";
    return 2;
  }
  const std::filesystem::path source = argv[1];
  const std::filesystem::path output = argv[2];
  const std::optional<std::string> read = qm::readFile(source);
  if (!read) {
    std::cerr << source.string() << ": cannot read the file\n";
    return 1;
  }
  const std::string& text = *read;
  const std::string rowType = source.stem().string();
  qm::TableSourceResult result = qm::compileTableSource(rowType, text, source.string());
  if (!result.ok()) {
    for (const auto& e : result.errors) std::cerr << e << '\n';
    std::cerr << source.string() << ": " << result.errors.size() << " error(s), no table written\n";
    return 1;
  }
  if (qm::Status written = qm::writeFileAtomic(output, result.bytes, qm::FileAccess::Shared); !written.ok()) {
    std::cerr << output.string() << ": " << written.message() << '\n';
    return 1;
  }
  std::cout << output.filename().string() << ": " << result.rowCount << " rows\n";
  return 0;
}
