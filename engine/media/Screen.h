#pragma once
// The size of the screen the game draws to. Headless runs have no window: the size is a setting,
// 1080 × 1920 pixels (a portrait phone) unless changed; it is back to that at the start of a run.
namespace engine {

class Screen {
 public:
  /// Pixels.
  static int width();
  static int height();
  /// Sizes below 1 pixel are refused with a logged error.
  static void SetResolution(int width, int height);
};

}  // namespace engine
