#pragma once
// Names of the virtual joystick's two axes.

namespace game {

struct Axis {
  static constexpr const char* Horizontal = "Horizontal";
  static constexpr const char* Vertical = "Vertical";
};

}  // namespace game
