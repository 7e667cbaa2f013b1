#pragma once
// The pixel size of an image file, read from its header (PNG: the IHDR chunk; JPEG: the first
// start-of-frame marker). Nothing else of the image is read.
#include <optional>
#include <string>

namespace engine {

struct ImageSize {
  int width = 0, height = 0;  ///< pixels
};

/// The size of the PNG or JPEG image in `file`; empty when the file is missing, is neither, or
/// its header is cut short or damaged.
std::optional<ImageSize> ReadImageSize(const std::string& file);

}  // namespace engine
