/*
 * Renders strings in white with SDL_ttf, uploads them as OpenGL textures and caches them by text,
 * size and wrap width. Get draws on a miss and stamps the entry with the current frame; EndFrame
 * advances that frame count and drops entries left unstamped too long. Fonts are opened once per
 * pixel size and stay open until the cache is destroyed. Get does not call StripTags, so tags have
 * to be removed beforehand. Get needs the OpenGL context current.
 */
#include "app/window/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace app::window {
namespace {
// About three seconds at 60 frames a second.
constexpr long kKeptFrames = 180;
}

std::unique_ptr<TextCache> TextCache::Open(const std::string& fontFile, std::string* error) {
  // Checked first, so a missing file gets the install hint rather than a general font error.
  if (!std::ifstream(fontFile)) {
    if (error) *error = "missing font '" + fontFile + "' (install fonts-dejavu-core)";
    return nullptr;
  }
  if (!TTF_WasInit() && TTF_Init() != 0) {
    if (error) *error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    return nullptr;
  }
  std::unique_ptr<TextCache> cache(new TextCache(fontFile));
  // Opening one size proves that the file is a usable font; the size stays in _fonts for later.
  if (!cache->Font(24)) {
    if (error) *error = "cannot read the font '" + fontFile + "': " + TTF_GetError();
    return nullptr;
  }
  return cache;
}

TextCache::~TextCache() {
  _entries.clear();
  // Fonts have to be closed while SDL_ttf is still running, so before TTF_Quit.
  for (auto& [size, font] : _fonts) TTF_CloseFont(font);
  if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* TextCache::Font(int pixelSize) {
  auto it = _fonts.find(pixelSize);
  if (it != _fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(_fontFile.c_str(), pixelSize);
  // A failed open is not remembered, so the next call tries again.
  if (font) _fonts.emplace(pixelSize, font);
  return font;
}

std::string TextCache::StripTags(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only '<' before a letter or '/', with a '>' further on, counts as a tag: "<b>Hi</b>" gives
    // "Hi", while "<3" and "a < b" stay.
    if (text[i] == '<' && i + 1 < text.size() && (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '/')) {
      const std::size_t close = text.find('>', i);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

TextTexture TextCache::Get(const std::string& text, int pixelSize, int wrapWidth) {
  if (text.empty()) return {};
  // Clamped before the key is built, so sizes 256 and 300 share one entry.
  pixelSize = std::clamp(pixelSize, 4, 256);
  wrapWidth = std::max(wrapWidth, 0);
  auto key = std::make_tuple(text, pixelSize, wrapWidth);
  auto it = _entries.find(key);
  if (it == _entries.end()) {
    TTF_Font* font = Font(pixelSize);
    if (!font) return {};
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* drawn = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth))
                                       : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!drawn) return {};
    // On little-endian machines this format lies in memory as R, G, B, A bytes, the order of an
    // RGBA upload.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return {};
    Entry e;
    e.width = rgba->w;
    e.height = rgba->h;
    // SDL may pad the surface's rows, so OpenGL is told the real row length in pixels; it is set
    // back to 0 so that later uploads are not skewed.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    e.texture = MakeRgbaTexture(rgba->w, rgba->h, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    SDL_FreeSurface(rgba);
    it = _entries.emplace(std::move(key), std::move(e)).first;
  }
  it->second.lastUsed = _frame;
  return {it->second.texture.get(), it->second.width, it->second.height};
}

void TextCache::EndFrame() {
  ++_frame;
  std::erase_if(_entries, [this](const auto& kv) { return _frame - kv.second.lastUsed > kKeptFrames; });
}

}  // namespace app::window
