/*
 * Parses the arguments and hands them to the app; a parse error exits with 2, help with 0.
 */
#include <iostream>

#include "app/app.h"
#include "app/options.h"

int main(int argc, char** argv) {
  qm::app::Options options;
  std::string error;
  if (!qm::app::parseOptions(argc, argv, options, error)) {
    std::cerr << "quillmere: " << error << "\n" << qm::app::usage();
    return 2;
  }
  if (options.help) {
    std::cout << qm::app::usage();
    return 0;
  }
  return qm::app::run(options);
}
