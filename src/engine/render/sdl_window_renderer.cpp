#include "engine/render/sdl_window_renderer.h"

#include <SDL.h>

#include <cstring>

#include "engine/log.h"

namespace qm {

namespace {

// The GL driver behind an OpenGL renderer, read from its context (current once the renderer is made);
// empty for other renderers.
std::string glRendererOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return "";
  if (std::strcmp(info.name, "opengl") != 0 && std::strcmp(info.name, "opengles2") != 0) return "";
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
  return text ? reinterpret_cast<const char*>(text) : "";
}

// "opengl on Mesa Intel(R) UHD Graphics", or the renderer's name alone.
std::string describe(SDL_Renderer* renderer, const std::string& gl) {
  SDL_RendererInfo info{};
  std::string name = SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "unknown";
  return gl.empty() ? name : name + " on " + gl;
}

// SDL's software renderer draws into the window's surface. Left to itself SDL backs that surface with a
// texture of an accelerated renderer, which would load the GL driver after all; the window system's own
// framebuffer (shared memory on X11) is what drawing in software wants.
SDL_Renderer* createSoftware(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

SdlWindowRenderer::SdlWindowRenderer(SDL_Window* window, void* sdlRenderer, const RendererCacheLimits& limits)
    : SdlRenderer(sdlRenderer, nullptr, limits), window_(window) {}

std::unique_ptr<SdlWindowRenderer> SdlWindowRenderer::create(SDL_Window* window, bool vsync, RendererRequest request,
                                                             std::string& error, const RendererCacheLimits& limits) {
  if (!window) {
    error = "window renderer: no window";
    return nullptr;
  }
  SDL_Renderer* renderer = nullptr;
  std::optional<RendererChoice> choice = chooseBeforeTrying(request, readGraphicsHints());
  if (!choice) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? Uint32{SDL_RENDERER_PRESENTVSYNC} : Uint32{0});
    renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) {
      std::string accelerated = SDL_GetError();
      log::warning("[Renderer] no hardware renderer (" + accelerated + "), drawing in software");
      choice = RendererChoice{true, "no accelerated renderer"};
      if (!(renderer = createSoftware(window))) {
        error = "window renderer: " + accelerated + "; software: " + SDL_GetError();
        return nullptr;
      }
    } else if (const std::string gl = glRendererOf(renderer); request == RendererRequest::Auto && isSoftwareRasterizer(gl)) {
      SDL_DestroyRenderer(renderer);  // before the software one takes the window
      renderer = nullptr;
      choice = RendererChoice{true, "the only accelerated driver is " + gl};
    } else {
      const bool asked = request == RendererRequest::Accelerated;
      choice = RendererChoice{false, describe(renderer, gl) + (asked ? ", --renderer accelerated" : "")};
    }
  }
  if (!renderer && !(renderer = createSoftware(window))) {
    error = std::string("window renderer: software: ") + SDL_GetError();
    return nullptr;
  }
  log::info(std::string("[Renderer] ") + (choice->software ? "software" : "accelerated") + " (" + choice->reason + ")");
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

std::unique_ptr<SdlWindowRenderer> makeWindowRenderer(SDL_Window* window, RendererRequest request, std::string& error,
                                                      bool vsync) {
  return SdlWindowRenderer::create(window, vsync, request, error);
}

}  // namespace qm
