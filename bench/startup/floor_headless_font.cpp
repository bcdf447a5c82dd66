// The floor of the headless start: SDL set up as the headless runner sets it up (no window, no sound
// device), the font renderer started, and the home screen's font file opened at each size its texts are
// drawn at, each laying out one line; then out.
//
//   floor_headless_font [--face N] [--text TEXT] FONT_FILE SIZE...
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int usage() {
  std::fprintf(stderr, "usage: floor_headless_font [--face N] [--text TEXT] FONT_FILE SIZE...\n");
  return 2;
}

bool parsePositive(const char* text, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value <= 0 || value > 4096) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int face = 0;
  std::string text = "To-do  Settings  4820  37";
  const char* file = nullptr;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--face") == 0 && i + 1 < argc) {
      char* end = nullptr;
      face = static_cast<int>(std::strtol(argv[++i], &end, 10));
      if (*end != '\0' || face < 0) return usage();
    } else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) {
      text = argv[++i];
    } else if (!file) {
      file = argv[i];
    } else {
      int size = 0;
      if (!parsePositive(argv[i], size)) return usage();
      sizes.push_back(size);
    }
  }
  if (!file || sizes.empty()) return usage();

  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "cannot start SDL or its font renderer: %s\n", SDL_GetError());
    return 1;
  }
  int code = 0;
  for (int size : sizes) {
    TTF_Font* font = TTF_OpenFontIndex(file, size, face);
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) {
      std::fprintf(stderr, "cannot open %s face %d at %d px: %s\n", file, face, size, TTF_GetError());
      code = 1;
    }
    if (font) TTF_CloseFont(font);
  }
  TTF_Quit();
  SDL_Quit();
  return code;
}
