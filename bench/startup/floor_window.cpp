// The floor of the window start: SDL started, the program's window opened with the same kind of renderer,
// one frame drawn and shown, then out.
//
//   floor_window [--renderer software|accelerated]
#include <cstdio>

#include "floor_window.h"

int main(int argc, char** argv) {
  bool software = false;
  for (int i = 1; i < argc; ++i) {
    if (!qm::bench::parseRendererKind(argc, argv, i, software)) {
      std::fprintf(stderr, "usage: floor_window [--renderer software|accelerated]\n");
      return 2;
    }
  }
  qm::bench::FloorWindow w;
  const bool ok = qm::bench::openFloorWindow(software, w);
  if (ok) qm::bench::drawFloorFrame(w);
  qm::bench::closeFloorWindow(w);
  return ok ? 0 : 1;
}
