// The floor of an idle window: the program's window with one frame shown, then a loop that sleeps in
// SDL's event wait for SECONDS, redrawing only when the window system asks for the picture again.
//
//   floor_idle SECONDS [--renderer software|accelerated]
#include <cstdio>
#include <cstdlib>

#include "floor_window.h"

int main(int argc, char** argv) {
  bool software = false;
  double seconds = -1;
  for (int i = 1; i < argc; ++i) {
    if (qm::bench::parseRendererKind(argc, argv, i, software)) continue;
    char* end = nullptr;
    const double value = std::strtod(argv[i], &end);
    if (seconds >= 0 || end == argv[i] || *end != '\0' || !(value >= 0)) {
      seconds = -2;
      break;
    }
    seconds = value;
  }
  if (seconds < 0) {
    std::fprintf(stderr, "usage: floor_idle SECONDS [--renderer software|accelerated]\n");
    return 2;
  }
  qm::bench::FloorWindow w;
  bool ok = qm::bench::openFloorWindow(software, w);
  if (ok) {
    qm::bench::drawFloorFrame(w);
    // Tells a measurement that the window is up and the wait begins.
    std::printf("waiting\n");
    std::fflush(stdout);
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000.0);
    for (Uint64 now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
      SDL_Event e;
      if (!SDL_WaitEventTimeout(&e, static_cast<int>(end - now))) continue;
      if (e.type == SDL_QUIT) break;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) qm::bench::drawFloorFrame(w);
    }
  }
  qm::bench::closeFloorWindow(w);
  return ok ? 0 : 1;
}
