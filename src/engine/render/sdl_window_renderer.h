#pragma once
// The renderer of the program's window; only the windowed runner includes this.
#include <memory>
#include <string>

#include "engine/render/renderer_choice.h"
#include "engine/render/sdl_renderer.h"

struct SDL_Window;

namespace qm {

class SdlWindowRenderer : public SdlRenderer {
 public:
  // Null, with the reason in `error`, when no renderer can be made for the window. Unless `request` says
  // which, an accelerated one is tried first, and SDL's software one taken when that fails or would draw in
  // software anyway (renderer_choice.h); one log line says which and why. The window must outlive the
  // renderer.
  static std::unique_ptr<SdlWindowRenderer> create(SDL_Window* window, bool vsync, RendererRequest request,
                                                   std::string& error, const RendererCacheLimits& limits = {});

  // Shows the finished frame. Read-back and savePng see the frame between endFrame and this call.
  void present();

  using Renderer::screenToCanvas;
  // Window coordinates, as pointer events give them, to canvas pixels. On a high-density display the
  // window's coordinates are not its output pixels, so this is not screenToCanvas of the output.
  Vec2 screenToCanvas(float windowX, float windowY) const;

 private:
  SdlWindowRenderer(SDL_Window* window, void* sdlRenderer, const RendererCacheLimits& limits);
  SDL_Window* window_;
};

std::unique_ptr<SdlWindowRenderer> makeWindowRenderer(SDL_Window* window, RendererRequest request, std::string& error,
                                                      bool vsync = true);

}  // namespace qm
