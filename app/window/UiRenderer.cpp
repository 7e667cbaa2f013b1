/*
 * Turns UI items and the joystick into coloured, textured triangles, queues them in memory and
 * sends them to OpenGL in one upload. Begin empties the queue, the Draw calls fill it and End
 * draws it without emptying it, so each frame needs its own Begin. Shapes pass through Triangle,
 * which groups neighbours with the same texture into runs of one draw call apiece. _depth is
 * shared state: it is set before an item is queued and copied into each of its vertices.
 */
#include "app/window/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "app/window/Icons.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace app::window {
namespace {

using engine::Vector2;
using engine::Vector4;

// Maps pixels to clip space: on an 800 × 600 screen, (0, 0) becomes (-1, -1) and (400, 300)
// becomes (0, 0). Depth passes through with w = 1, so it must already be a normalised device
// depth.
const char* const kVertex = R"(
layout(location = 0) in vec3 aPosition;  // pixels, and the depth tested against the world
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.xy / uScreen * 2.0 - 1.0, aPosition.z, 1.0);
}
)";

const char* const kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

GlTexture Upload(const IconImage& img) { return MakeRgbaTexture(img.width, img.height, img.rgba.data()); }

// The point where a ray from `c` at `angle` (radians, 0 = +x, counter-clockwise) leaves the unit square.
Vector2 RayToSquare(Vector2 c, float angle) {
  const Vector2 d(std::cos(angle), std::sin(angle));
  float t = 1e9f;
  // Only sides the ray heads towards count, and the nearest one wins. From (0.5, 0.5) at angle 0
  // the direction is (1, 0), so t = 0.5 and the result is (1, 0.5).
  if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
  // The margin matters when `c` lies on a side. From (0.5, 0) at a float pi the sine is about
  // -9e-8; without the margin this line would give t = 0 and return `c` itself instead of the
  // corner near (0, 0).
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  return c + d * t;
}

}  // namespace

UiRenderer::UiRenderer(TextCache& text) : _text(text) {
  _program = BuildProgram(kVertex, kFragment, "ui");
  _screenSize = glGetUniformLocation(_program.get(), "uScreen");
  _buffer = MakeBuffer();
  _vao = MakeTexturedVertexArray(_buffer);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  _white = MakeRgbaTexture(1, 1, white);
  _ring = Upload(MakeRingIcon());
  _disc = Upload(MakeDiscIcon());
}

void UiRenderer::Begin(int width, int height) {
  // At least 1, because the vertex shader divides by this size.
  _width = std::max(width, 1);
  _height = std::max(height, 1);
  _vertices.clear();
  _runs.clear();
}

void UiRenderer::Triangle(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c) {
  // Only the last run is compared, so textures A, A, B, A make three runs; merging the A runs
  // would break the drawing order that blending depends on. Opened before the vertices are added,
  // so `first` is the index of its first vertex.
  if (_runs.empty() || _runs.back().texture != texture) _runs.push_back({texture, _vertices.size(), 0});
  _vertices.push_back(a);
  _vertices.push_back(b);
  _vertices.push_back(c);
  _runs.back().count += 3;
}

// Textures have their first row at the top: uv (0, 0) is the top left of the picture.
void UiRenderer::Quad(GLuint texture, const PixelRect& r, const Vector4& color, Vector2 uv0, Vector2 uv1) {
  // Pixel y grows upwards but v grows downwards, so the bottom corners take uv1.y and the top ones
  // uv0.y.
  const Vertex a{{r.x, r.y, _depth}, {uv0.x, uv1.y}, color}, b{{r.x + r.width, r.y, _depth}, {uv1.x, uv1.y}, color};
  const Vertex c{{r.x + r.width, r.y + r.height, _depth}, {uv1.x, uv0.y}, color};
  const Vertex d{{r.x, r.y + r.height, _depth}, {uv0.x, uv0.y}, color};
  Triangle(texture, a, b, c);
  Triangle(texture, a, c, d);
}

GLuint UiRenderer::SpriteTexture(const std::string& name) {
  auto it = _sprites.find(name);
  if (it == _sprites.end()) it = _sprites.emplace(name, Upload(MakeSpriteIcon(name))).first;
  return it->second.get();
}

void UiRenderer::RadialFill(GLuint texture, const PixelRect& r, const Vector4& color, const engine::Image& image) {
  constexpr float kPi = 3.14159265f;
  Vector2 centre(0.5f, 0.5f);
  float sweep = 2 * kPi, start = -kPi / 2;  // Radial360 from the bottom
  const int origin = image.fillOrigin;
  if (image.fillMethod == engine::FillMethod::Radial360) {
    start = -kPi / 2 + origin * kPi / 2;  // bottom, right, top, left
  } else if (image.fillMethod == engine::FillMethod::Radial180) {
    sweep = kPi;
    const Vector2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right edge
    centre = centres[origin & 3];
    // atan2 points from the centre to the middle of the square; the fill starts half a sweep to
    // one side of that. Origin 0 clockwise: up is pi/2, plus pi/2 gives pi, so it runs from the
    // left over the top to the right.
    start = std::atan2(0.5f - centre.y, 0.5f - centre.x) + (image.fillClockwise ? kPi / 2 : -kPi / 2);
  } else {
    sweep = kPi / 2;
    const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    centre = corners[origin & 3];
    start = std::atan2(0.5f - centre.y, 0.5f - centre.x) + (image.fillClockwise ? kPi / 4 : -kPi / 4);
  }
  const float dir = image.fillClockwise ? -1.0f : 1.0f;
  const float amount = sweep * image.fillAmount();
  // About 64 steps to a full turn plus 2, so half a turn gets 34 and a tiny fill still gets 2.
  const int steps = std::max(2, static_cast<int>(64 * amount / (2 * kPi)) + 2);
  auto vertex = [&](Vector2 f) { return Vertex{{r.x + f.x * r.width, r.y + f.y * r.height, _depth}, {f.x, 1 - f.y}, color}; };
  const Vertex c = vertex(centre);
  Vector2 prev = RayToSquare(centre, start);
  for (int i = 1; i <= steps; ++i) {
    const Vector2 next = RayToSquare(centre, start + dir * amount * i / steps);
    Triangle(texture, c, vertex(prev), vertex(next));
    prev = next;
  }
}

void UiRenderer::DrawImage(const engine::Image& image, const UiItem& item) {
  const std::string sprite = image.spriteName();
  const GLuint texture = sprite.empty() ? _white.get() : SpriteTexture(sprite);
  PixelRect r = item.rect;
  if (image.preserveAspect && !sprite.empty()) {
    const float side = std::min(r.width, r.height);
    r = {r.x + (r.width - side) / 2, r.y + (r.height - side) / 2, side, side};
  }
  if (image.type != engine::ImageType::Filled) return Quad(texture, r, item.color);
  const float f = image.fillAmount();
  if (f <= 0) return;
  switch (image.fillMethod) {
    case engine::FillMethod::Horizontal:
      // The uv range is cut by the same fraction as the rectangle, so the picture is cropped, not
      // squeezed. With f = 0.25 and a width of 200, this draws the right 50 pixels with u from
      // 0.75 to 1.
      if (image.fillOrigin == 1) Quad(texture, {r.x + r.width * (1 - f), r.y, r.width * f, r.height}, item.color, {1 - f, 0}, {1, 1});
      else Quad(texture, {r.x, r.y, r.width * f, r.height}, item.color, {0, 0}, {f, 1});
      return;
    case engine::FillMethod::Vertical:
      if (image.fillOrigin == 1) Quad(texture, {r.x, r.y + r.height * (1 - f), r.width, r.height * f}, item.color, {0, 0}, {1, f});
      else Quad(texture, {r.x, r.y, r.width, r.height * f}, item.color, {0, 1 - f}, {1, 1});
      return;
    default:
      return RadialFill(texture, r, item.color, image);
  }
}

void UiRenderer::DrawText(const engine::Text& text, const UiItem& item) {
  const std::string shown = text.richText ? TextCache::StripTags(text.text) : text.text;
  const int size = static_cast<int>(std::lround(text.fontSize * item.pixelScale));
  const int wrap = shown.find(' ') != std::string::npos ? static_cast<int>(item.rect.width) : 0;
  const TextTexture t = _text.Get(shown, size, std::max(wrap, 0));
  if (!t.texture) return;
  // Centred in its rectangle, over a soft drop shadow that keeps light text readable on light
  // ground, markers and sky.
  const float x = std::round(item.rect.x + (item.rect.width - t.width) / 2);
  const float y = std::round(item.rect.y + (item.rect.height - t.height) / 2);
  const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
  // A size of 32 gives 2 pixels; small text still gets 1. The shadow is queued first so that the
  // text blends over it.
  const float offset = std::max(1.0f, std::round(static_cast<float>(size) / 16.0f));
  Quad(t.texture, {x + offset, y - offset, w, h}, Vector4(0, 0, 0, 0.5f * item.color.w));
  Quad(t.texture, {x, y, w, h}, item.color);
}

void UiRenderer::DrawItems(const std::vector<UiItem>& items) {
  for (const UiItem& item : items) {
    if (item.color.w <= 0.001f) continue;
    _depth = item.depth;
    if (const auto* image = dynamic_cast<const engine::Image*>(item.graphic)) DrawImage(*image, item);
    else if (const auto* text = dynamic_cast<const engine::Text*>(item.graphic)) DrawText(*text, item);
  }
}

void UiRenderer::DrawJoystick(Vector2 centre, Vector2 thumb, float radius) {
  // DrawItems leaves the last item's depth behind, so it is set again here.
  _depth = kOverTheWorld;
  Quad(_ring.get(), {centre.x - radius, centre.y - radius, radius * 2, radius * 2}, Vector4(1, 1, 1, 0.8f));
  const float t = radius * 0.45f;
  Quad(_disc.get(), {thumb.x - t, thumb.y - t, t * 2, t * 2}, Vector4(1, 1, 1, 0.85f));
}

void UiRenderer::End() {
  if (!_vertices.empty()) {
    // World-space labels are hidden by what stands in front of them; the rest, at the near
    // plane, always passes. Nothing writes depth: labels overlap in their drawing order.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    UseAlphaBlending();
    glViewport(0, 0, _width, _height);
    glUseProgram(_program.get());
    glUniform2f(_screenSize, static_cast<float>(_width), static_cast<float>(_height));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _buffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data(), GL_STREAM_DRAW);
    for (const Run& run : _runs) {
      glBindTexture(GL_TEXTURE_2D, run.texture);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    }
    glBindVertexArray(0);
    // glClear obeys the depth mask, so leaving it off would keep a later depth clear from working.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
  }
  // Called even when nothing was queued, and only after drawing, because the runs refer to the
  // text cache's textures by id.
  _text.EndFrame();
}

}  // namespace app::window
