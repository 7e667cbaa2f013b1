#pragma once
// The phone's floating joystick, driven by a pointer: a press starts it where it lands, dragging
// moves the thumb within a radius, the stick is the thumb's offset over the radius (a small dead
// zone reads as zero), release ends it. Keys (WASD, arrows) steer while no drag is on.
#include "engine/core/Math.h"

namespace app::window {

class TouchJoystick {
 public:
  /// Radius in pixels for a window of width × height (a tenth of its smaller side).
  void SetWindowSize(int width, int height);
  float radius() const { return _radius; }

  /// Pointer in window pixels, origin at the bottom left.
  void Press(engine::Vector2 at);
  void Drag(engine::Vector2 at);
  void Release();
  bool active() const { return _active; }
  engine::Vector2 centre() const { return _centre; }
  /// Where the thumb is drawn: the pointer, kept within the radius.
  engine::Vector2 thumb() const;

  /// Key state: each -1, 0 or 1 (right/up positive).
  void SetKeys(int horizontal, int vertical);

  /// The stick for this frame: the drag while active, else the keys (length at most 1).
  engine::Vector2 Stick() const;

  /// Fraction of the radius below which a drag reads as zero.
  static constexpr float kDeadZone = 0.08f;

 private:
  float _radius = 60;
  bool _active = false;
  engine::Vector2 _centre{0}, _pointer{0};
  int _keysX = 0, _keysY = 0;
};

}  // namespace app::window
