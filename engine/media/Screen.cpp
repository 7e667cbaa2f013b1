/*
 * Holds the screen size for the current run, 1080 x 1920 until changed, which Camera reads for its
 * projections.
 */
#include "engine/media/Screen.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"

namespace engine {
namespace {

struct ScreenSize {
  int width = 1080;
  int height = 1920;
};

ScreenSize& Size() { return Statics::RunState<ScreenSize>(); }

}  // namespace

int Screen::width() { return Size().width; }
int Screen::height() { return Size().height; }

void Screen::SetResolution(int width, int height) {
  // A refused size leaves the old one in place, so Camera never divides by a zero width or height.
  if (width < 1 || height < 1) {
    Debug::LogError("Screen.SetResolution: " + std::to_string(width) + " x " + std::to_string(height) +
                    " is not a screen size");
    return;
  }
  Size() = {width, height};
}

}  // namespace engine
