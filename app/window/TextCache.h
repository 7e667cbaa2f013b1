#pragma once
// Text drawn with SDL2_ttf (DejaVu Sans) into textures, kept while they are used: a text that was
// not drawn for a few seconds of frames is dropped. Rich-text tags are dropped, not drawn.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "app/window/GlUtil.h"

typedef struct _TTF_Font TTF_Font;

namespace app::window {

struct TextTexture {
  GLuint texture = 0;  ///< white text on clear, valid until the next EndFrame
  int width = 0, height = 0;
};

class TextCache {
 public:
  /// Opens the font file; null with a one-line reason when SDL_ttf or the file fails.
  static std::unique_ptr<TextCache> Open(const std::string& fontFile, std::string* error);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// `text` at `pixelSize` (clamped to 4..256), wrapped at `wrapWidth` pixels (0: no wrap).
  /// An empty text gives a zero texture.
  TextTexture Get(const std::string& text, int pixelSize, int wrapWidth);
  /// Drops the textures not used for a while; call once per drawn frame.
  void EndFrame();

  /// The text without rich-text tags such as <b>, </color> or <size=40>.
  static std::string StripTags(const std::string& text);

 private:
  explicit TextCache(std::string fontFile) : _fontFile(std::move(fontFile)) {}
  TTF_Font* Font(int pixelSize);
  struct Entry {
    GlTexture texture;
    int width = 0, height = 0;
    long lastUsed = 0;
  };
  std::string _fontFile;
  std::map<int, TTF_Font*> _fonts;
  std::map<std::tuple<std::string, int, int>, Entry> _entries;
  long _frame = 0;
};

}  // namespace app::window
