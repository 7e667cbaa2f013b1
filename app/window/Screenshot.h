#pragma once
// Screenshots: the window's last drawn frame as a PNG (stb_image_write). The file is written
// beside its final name and renamed, so a failed write leaves nothing half-written.
#include <cstdint>
#include <string>
#include <vector>

namespace app::window {

struct Pixels {
  int width = 0, height = 0;
  /// RGBA8, the first row at the top.
  std::vector<std::uint8_t> rgba;
  /// Pixel (x, y) with y counted from the top; 4 bytes.
  const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

/// Reads the current framebuffer (width × height pixels); needs the context current.
Pixels ReadFramebuffer(int width, int height);
/// Writes `pixels` to `file` as PNG; false with a one-line reason in `error` when it cannot.
bool WritePng(const Pixels& pixels, const std::string& file, std::string* error);
/// "<dir>/screenshot-<frame>.png", a name for F12's shots in the data dir.
std::string ScreenshotName(const std::string& dir, long long frame);

}  // namespace app::window
