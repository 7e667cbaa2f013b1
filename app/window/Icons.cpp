/*
 * Computes small icons pixel by pixel from shape formulas, without reading any image. Shape
 * functions turn a point into coverage, Paint runs a callback over the pixel grid and stores the
 * result as bytes, and Solid adds shading on top of Paint. MakeSpriteIcon picks the shape and
 * colours by searching the lowercased name for known words, in a fixed order. Nothing is cached
 * here, so each call paints the picture again.
 */
#include "app/window/Icons.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>

namespace app::window {
namespace {

struct Rgb {
  float r, g, b;
};

// Coverage 0..1 of a shape at (x, y) in -1..1 (y up), anti-aliased over about one pixel.
using Shape = std::function<float(float x, float y)>;
// The -1..1 range spans the whole icon, so one pixel is 2 / 64 = 0.03125 units.
constexpr float kPixel = 2.0f / kIconSize;

// Takes a signed distance, negative inside. On the outline coverage is 0.5; half a pixel further
// in it reaches 1, half a pixel out it reaches 0.
float Edge(float distance) { return std::clamp(0.5f - distance / kPixel, 0.0f, 1.0f); }
float Circle(float x, float y, float cx, float cy, float r) { return Edge(std::hypot(x - cx, y - cy) - r); }
// hx and hy are half sizes that already include the corner radius r. For a box of 0.9 by 0.38 with
// r 0.35, the point (0.9, 0) gives qx 0.35 and qy -0.03, so the distance is 0.35 - 0.35 = 0, right
// on the outline.
float RoundBox(float x, float y, float hx, float hy, float r) {
  const float qx = std::abs(x) - hx + r, qy = std::abs(y) - hy + r;
  return Edge(std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r);
}
float Star(float x, float y, float r) {
  const float a = std::atan2(y, x) + 1.5707963f;
  // The absolute cosine of 2.5 times the angle repeats every 72 degrees, which makes five spikes.
  // The outline swings between 0.55 r in the notches and r at the tips.
  const float spike = 0.55f + 0.45f * std::abs(std::cos(a * 2.5f));
  return Edge(std::hypot(x, y) - r * spike);
}

IconImage Paint(const std::function<void(float x, float y, float& a, Rgb& c)>& paint) {
  IconImage img{kIconSize, kIconSize, std::vector<std::uint8_t>(kIconSize * kIconSize * 4)};
  for (int py = 0; py < kIconSize; ++py) {
    for (int px = 0; px < kIconSize; ++px) {
      // Samples pixel centres and flips y, since row 0 is the top: py 0 gives y of about 0.984.
      const float x = (px + 0.5f) / kIconSize * 2 - 1, y = 1 - (py + 0.5f) / kIconSize * 2;
      float a = 0;
      // Callbacks that set only the alpha, such as the rings, come out white.
      Rgb c{1, 1, 1};
      paint(x, y, a, c);
      std::uint8_t* p = &img.rgba[(py * kIconSize + px) * 4];
      // The clamp comes before the cast because converting an out-of-range float to a byte is
      // undefined; callbacks may therefore overshoot.
      p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255);
      p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255);
      p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255);
      p[3] = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255);
    }
  }
  return img;
}

// One filled shape with a darker rim.
IconImage Solid(Rgb fill, const std::function<float(float, float)>& shape) {
  return Paint([&](float x, float y, float& a, Rgb& c) {
    a = shape(x, y);
    // Scaling the coordinates up shrinks the shape to about 89 percent. Between the two outlines
    // inner falls to 0, so the shade at y 0 drops from 1 to 0.65 and forms the rim.
    const float inner = shape(x * 1.12f, y * 1.12f);
    const float shade = 0.65f + 0.35f * inner + 0.12f * y;
    c = {fill.r * shade, fill.g * shade, fill.b * shade};
  });
}

IconImage Potion(Rgb liquid) {
  // The larger of two coverages is their union, here a round body and a neck.
  return Solid(liquid, [](float x, float y) { return std::max(Circle(x, y, 0, -0.25f, 0.62f), RoundBox(x, y - 0.5f, 0.2f, 0.35f, 0.08f)); });
}

bool Has(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

}  // namespace

IconImage MakeSpriteIcon(std::string_view spriteName) {
  std::string name(spriteName);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  // The first match wins, so the order matters: "gold_star" becomes a coin, and the coloured
  // potions must be tried before the plain one.
  if (Has(name, "coin") || Has(name, "money") || Has(name, "gold"))
    return Paint([](float x, float y, float& a, Rgb& c) {
      a = Circle(x, y, 0, 0, 0.9f);
      const float ring = Circle(x, y, 0, 0, 0.62f) - Circle(x, y, 0, 0, 0.5f);
      c = {1.0f - 0.25f * ring, 0.78f - 0.25f * ring, 0.15f};
    });
  if (Has(name, "wood") || Has(name, "log")) return Solid({0.55f, 0.33f, 0.16f}, [](float x, float y) { return RoundBox(x, y, 0.9f, 0.38f, 0.35f); });
  if (Has(name, "blue") && Has(name, "potion")) return Potion({0.2f, 0.45f, 1.0f});
  if (Has(name, "red") && Has(name, "potion")) return Potion({0.95f, 0.2f, 0.2f});
  if (Has(name, "purple") && Has(name, "potion")) return Potion({0.65f, 0.25f, 0.9f});
  if (Has(name, "potion")) return Potion({0.3f, 0.85f, 0.5f});
  if (Has(name, "berry"))
    return Solid({0.25f, 0.35f, 0.9f}, [](float x, float y) {
      return std::max({Circle(x, y, -0.4f, -0.25f, 0.42f), Circle(x, y, 0.4f, -0.25f, 0.42f), Circle(x, y, 0, 0.4f, 0.42f)});
    });
  // The spikes get 0.4 coverage outside the body; where both overlap the sum reaches 1.4 and Paint
  // clamps it.
  if (Has(name, "durian")) return Solid({0.55f, 0.7f, 0.2f}, [](float x, float y) { return Star(x, y, 0.95f) * 0.4f + Circle(x, y, 0, 0, 0.7f); });
  if (Has(name, "star")) return Solid({1.0f, 0.85f, 0.2f}, [](float x, float y) { return Star(x, y, 0.95f); });
  if (Has(name, "firefl"))
    return Paint([](float x, float y, float& a, Rgb& c) {
      const float d = std::hypot(x, y);
      // Solid up to a distance of about 0.15, then fading to nothing at about 0.92.
      a = std::clamp(1.2f - d * 1.3f, 0.0f, 1.0f);
      c = {0.9f, 1.0f, 0.4f};
    });
  // A progress ring (filled images sweep it): white, tinted by the image's colour.
  if (Has(name, "ring"))
    return Paint([](float x, float y, float& a, Rgb&) { a = std::max(0.0f, Circle(x, y, 0, 0, 0.95f) - Circle(x, y, 0, 0, 0.68f)); });
  // Anything else: a rounded tile in a colour of its own, from the name.
  const std::size_t h = std::hash<std::string>()(name);
  // Each channel takes one byte of the hash and lands between 0.35 and 0.9875, so no tile is very
  // dark. std::hash may differ between standard libraries, and the colours with it.
  const Rgb tint{0.35f + (h & 0xFF) / 400.0f, 0.35f + ((h >> 8) & 0xFF) / 400.0f, 0.35f + ((h >> 16) & 0xFF) / 400.0f};
  return Solid(tint, [](float x, float y) { return RoundBox(x, y, 0.85f, 0.85f, 0.3f); });
}

IconImage MakeRingIcon() {
  // A bright rim from 0.84 to 0.96 around a faint fill of 0.18 alpha.
  return Paint([](float x, float y, float& a, Rgb&) { a = std::max(0.0f, Circle(x, y, 0, 0, 0.96f) - Circle(x, y, 0, 0, 0.84f)) + 0.18f * Circle(x, y, 0, 0, 0.84f); });
}

IconImage MakeDiscIcon() {
  return Paint([](float x, float y, float& a, Rgb&) { a = Circle(x, y, 0, 0, 0.94f); });
}

}  // namespace app::window
