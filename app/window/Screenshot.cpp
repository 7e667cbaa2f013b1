/*
 * Reads the drawn frame back from OpenGL into top-down, opaque RGBA rows and saves such pixels as
 * a PNG. ReadFramebuffer fills a Pixels, which WritePng hands to stb_image_write under a temporary
 * name and then renames. ScreenshotName builds a path that can serve as the target.
 */
#include "app/window/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>
#include <filesystem>

namespace app::window {

Pixels ReadFramebuffer(int width, int height) {
  // Widened to size_t before multiplying, so a large window cannot overflow int.
  Pixels p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  // Rows come back without padding, as the flip below and Pixels::At count on.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  // OpenGL's first row is the bottom one.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> swap(row);
  // Swaps rows from the outside in: with height 5 it swaps 0 with 4 and 1 with 3, and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = &p.rgba[y * row];
    std::uint8_t* b = &p.rgba[(height - 1 - y) * row];
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;  // a screenshot is opaque
  return p;
}

bool WritePng(const Pixels& pixels, const std::string& file, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(file);
  // A failure here is not reported by itself; the write below then fails.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string partial = file + ".partial";
  if (!stbi_write_png(partial.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4)) {
    fs::remove(partial, ec);
    if (error) *error = "cannot write the screenshot '" + file + "'";
    return false;
  }
  // The temporary file lies in the target's own folder, so the rename stays within one file
  // system.
  fs::rename(partial, target, ec);
  if (ec) {
    fs::remove(partial, ec);
    if (error) *error = "cannot write the screenshot '" + file + "': " + ec.message();
    return false;
  }
  return true;
}

std::string ScreenshotName(const std::string& dir, long long frame) {
  return (std::filesystem::path(dir) / ("screenshot-" + std::to_string(frame) + ".png")).string();
}

}  // namespace app::window
