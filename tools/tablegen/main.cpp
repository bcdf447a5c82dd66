// Builds a table file from its readable source:
//   quillmere_tablegen <source.tsv> <output.bytes>
// The source's file name names the row type (productData.tsv holds productData rows). Every fault of the
// source is printed as "<file>:<line>: <message>" and fails the run, so a broken table fails the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

#include "core/tables/table_source.h"

namespace {

bool readAll(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return !in.bad();
}

// Writes beside the target and renames, so an interrupted run never leaves a half table behind.
bool writeReplacing(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot create " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      error = "cannot write " + temp.string();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = "cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quillmere_tablegen <source.tsv> <output.bytes>\n";
    return 2;
  }
  const std::filesystem::path source = argv[1];
  const std::filesystem::path output = argv[2];
  std::string text;
  if (!readAll(source, text)) {
    std::cerr << source.string() << ": cannot read the file\n";
    return 1;
  }
  const std::string rowType = source.stem().string();
  qm::TableSourceResult result = qm::compileTableSource(rowType, text, source.string());
  if (!result.ok()) {
    for (const auto& e : result.errors) std::cerr << e << '\n';
    std::cerr << source.string() << ": " << result.errors.size() << " error(s), no table written\n";
    return 1;
  }
  std::string error;
  if (!writeReplacing(output, result.bytes, error)) {
    std::cerr << output.string() << ": " << error << '\n';
    return 1;
  }
  std::cout << output.filename().string() << ": " << result.rowCount << " rows\n";
  return 0;
}
