#pragma once
// What the bare-window floors share with the program's window: the same size and flags, the same renderer
// kind, one frame drawn and shown. Only SDL, so the floors measure SDL and the window system, not the app.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace qm::bench {

struct FloorWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// "--renderer software|accelerated" (accelerated when not given); false for anything else.
inline bool parseRendererKind(int argc, char** argv, int& at, bool& software) {
  if (std::strcmp(argv[at], "--renderer") != 0) return false;
  if (at + 1 >= argc) return false;
  const std::string kind = argv[++at];
  if (kind != "software" && kind != "accelerated") return false;
  software = kind == "software";
  return true;
}

// Initialises SDL as the window runner does and opens its 540x960 window with a renderer of the asked kind,
// vsynced as the program's accelerated one is. Says which renderer it got on stderr, so a measurement can
// tell that both sides drew with the same one. False with the reason printed.
inline bool openFloorWindow(bool software, FloorWindow& out) {
  // As the program does: a software window draws into the window system's own surface, not into a GL
  // texture that would load the GL driver anyway.
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "cannot start the window system: %s\n", SDL_GetError());
    return false;
  }
  out.window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!out.window) {
    std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  const Uint32 flags = software ? Uint32{SDL_RENDERER_SOFTWARE}
                                : Uint32{SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC};
  out.renderer = SDL_CreateRenderer(out.window, -1, flags);
  if (!out.renderer) {
    std::fprintf(stderr, "cannot make a %s renderer: %s\n", software ? "software" : "accelerated", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(out.renderer, &info);
  std::fprintf(stderr, "renderer: %s\n", info.name ? info.name : "?");
  return true;
}

// One frame: a background and a panel-sized rectangle, shown.
inline void drawFloorFrame(const FloorWindow& w) {
  SDL_SetRenderDrawColor(w.renderer, 40, 60, 80, 255);
  SDL_RenderClear(w.renderer);
  SDL_SetRenderDrawColor(w.renderer, 230, 220, 200, 255);
  const SDL_Rect panel{40, 120, 460, 720};
  SDL_RenderFillRect(w.renderer, &panel);
  SDL_RenderPresent(w.renderer);
}

inline void closeFloorWindow(FloorWindow& w) {
  if (w.renderer) SDL_DestroyRenderer(w.renderer);
  if (w.window) SDL_DestroyWindow(w.window);
  w = {};
  SDL_Quit();
}

}  // namespace qm::bench
