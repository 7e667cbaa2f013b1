#pragma once
// Simple generated pictures for sprites: there are no image files to draw, so a sprite is drawn
// as an icon made from its name (one per resource kind: coin, wood, berries, durian, star fruit,
// fireflies, the three potions; a white progress ring for "ring"; a rounded tile in a colour of
// the name for anything else), plus
// the joystick's ring and thumb. Pixels are RGBA8, the first row at the top.
#include <cstdint>
#include <string_view>
#include <vector>

namespace app::window {

struct IconImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

constexpr int kIconSize = 64;

/// The icon of a sprite name ("coin", "Wood_Icon", ...; case is ignored).
IconImage MakeSpriteIcon(std::string_view spriteName);
/// A white ring (the joystick's base) and a white disc (its thumb, also the plain round spot).
IconImage MakeRingIcon();
IconImage MakeDiscIcon();

}  // namespace app::window
