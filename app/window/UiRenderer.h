#pragma once
// Draws the laid-out UI (UiLayout) and the touch joystick over the world: images as coloured
// rectangles or generated sprite icons, filled images along their fill method, texts through
// the text cache. Pixels have their origin at the bottom left. World-space labels are depth-tested
// against the world drawn before (UiItem::depth); everything else is drawn over it.
#include <map>
#include <string>
#include <vector>

#include "app/window/GlUtil.h"
#include "app/window/TextCache.h"
#include "app/window/UiLayout.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace app::window {

class UiRenderer {
 public:
  /// Needs the window's context current. `text` is borrowed and must outlive this renderer.
  explicit UiRenderer(TextCache& text);

  /// Starts the UI pass on a window of width × height pixels.
  void Begin(int width, int height);
  void DrawItems(const std::vector<UiItem>& items);
  /// A joystick ring at `centre` with its thumb at `thumb` (pixels), `radius` in pixels.
  void DrawJoystick(engine::Vector2 centre, engine::Vector2 thumb, float radius);
  /// Sends everything queued since Begin to the screen.
  void End();

 private:
  using Vertex = TexturedVertex;
  struct Run {
    GLuint texture;
    std::size_t first, count;
  };
  void Quad(GLuint texture, const PixelRect& r, const engine::Vector4& color, engine::Vector2 uv0 = {0, 0}, engine::Vector2 uv1 = {1, 1});
  void Triangle(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c);
  void DrawImage(const engine::Image& image, const UiItem& item);
  void DrawText(const engine::Text& text, const UiItem& item);
  void RadialFill(GLuint texture, const PixelRect& r, const engine::Vector4& color, const engine::Image& image);
  GLuint SpriteTexture(const std::string& name);

  TextCache& _text;
  GlProgram _program;
  GLint _screenSize = -1;
  GlVertexArray _vao;
  GlBuffer _buffer;
  GlTexture _white, _ring, _disc;
  std::map<std::string, GlTexture> _sprites;
  std::vector<Vertex> _vertices;
  std::vector<Run> _runs;
  int _width = 1, _height = 1;
  float _depth = kOverTheWorld;  // of the item being queued
};

}  // namespace app::window
