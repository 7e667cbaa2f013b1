/*
 * Turns pointer presses and drags, or key states, into a stick vector of length at most 1. Press
 * fixes the centre, Drag moves the pointer, and Stick reads both through thumb().
 */
#include "app/window/TouchJoystick.h"

#include <algorithm>

namespace app::window {

// A 720 × 1280 window gives 72 pixels. The floor of 12 keeps Stick from dividing by zero in a tiny
// window.
void TouchJoystick::SetWindowSize(int width, int height) { _radius = std::max(12.0f, 0.1f * static_cast<float>(std::min(width, height))); }

void TouchJoystick::Press(engine::Vector2 at) {
  _active = true;
  _centre = _pointer = at;
}

void TouchJoystick::Drag(engine::Vector2 at) {
  if (_active) _pointer = at;
}

void TouchJoystick::Release() { _active = false; }

engine::Vector2 TouchJoystick::thumb() const {
  const engine::Vector2 d = _pointer - _centre;
  const float len = glm::length(d);
  return len > _radius ? _centre + d * (_radius / len) : _pointer;
}

void TouchJoystick::SetKeys(int horizontal, int vertical) {
  _keysX = std::clamp(horizontal, -1, 1);
  _keysY = std::clamp(vertical, -1, 1);
}

engine::Vector2 TouchJoystick::Stick() const {
  engine::Vector2 s(0);
  if (_active) {
    s = (thumb() - _centre) / _radius;
    if (glm::length(s) < kDeadZone) s = engine::Vector2(0);
  } else {
    s = engine::Vector2(static_cast<float>(_keysX), static_cast<float>(_keysY));
  }
  const float len = glm::length(s);
  // Two keys at once give (1, 1), shortened to about (0.71, 0.71), so diagonals are no faster.
  return len > 1 ? s / len : s;
}

}  // namespace app::window
