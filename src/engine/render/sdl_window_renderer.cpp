#include "engine/render/sdl_window_renderer.h"

#include <SDL.h>

#include "engine/log.h"

namespace qm {

SdlWindowRenderer::SdlWindowRenderer(SDL_Window* window, void* sdlRenderer, const RendererCacheLimits& limits)
    : SdlRenderer(sdlRenderer, nullptr, limits), window_(window) {}

std::unique_ptr<SdlWindowRenderer> SdlWindowRenderer::create(SDL_Window* window, bool vsync, std::string& error,
                                                             const RendererCacheLimits& limits) {
  if (!window) {
    error = "window renderer: no window";
    return nullptr;
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? Uint32{SDL_RENDERER_PRESENTVSYNC} : Uint32{0});
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (!renderer) {
    std::string accelerated = SDL_GetError();
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
      error = "window renderer: " + accelerated + "; software: " + SDL_GetError();
      return nullptr;
    }
    log::warning("[Renderer] no hardware renderer (" + accelerated + "), drawing in software");
  }
  return std::unique_ptr<SdlWindowRenderer>(new SdlWindowRenderer(window, renderer, limits));
}

void SdlWindowRenderer::present() { SDL_RenderPresent(static_cast<SDL_Renderer*>(native())); }

Vec2 SdlWindowRenderer::screenToCanvas(float windowX, float windowY) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  PixelSize out = outputSize();
  float sx = ww > 0 ? static_cast<float>(out.width) / static_cast<float>(ww) : 1.f;
  float sy = wh > 0 ? static_cast<float>(out.height) / static_cast<float>(wh) : 1.f;
  return canvas().screenToCanvas(Vec2{windowX * sx, windowY * sy});
}

std::unique_ptr<SdlWindowRenderer> makeWindowRenderer(SDL_Window* window, std::string& error, bool vsync) {
  return SdlWindowRenderer::create(window, vsync, error);
}

}  // namespace qm
