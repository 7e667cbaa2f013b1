#include "engine/scene/ImageInfo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace engine {
namespace {

// Images are small; the header is all that is read, and at most this much of a JPEG is scanned.
constexpr std::size_t kMaxJpegScan = 1 << 20;

std::uint32_t Big(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

std::optional<ImageSize> Valid(std::uint32_t w, std::uint32_t h) {
  if (w == 0 || h == 0 || w > 1u << 24 || h > 1u << 24) return std::nullopt;
  return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<ImageSize> Png(const std::vector<unsigned char>& d) {
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (d.size() < 24 || !std::equal(kSignature.begin(), kSignature.end(), d.begin())) return std::nullopt;
  if (d[12] != 'I' || d[13] != 'H' || d[14] != 'D' || d[15] != 'R') return std::nullopt;
  return Valid(Big(&d[16], 4), Big(&d[20], 4));
}

std::optional<ImageSize> Jpeg(const std::vector<unsigned char>& d) {
  if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return std::nullopt;
  std::size_t i = 2;
  while (i + 4 <= d.size()) {
    if (d[i] != 0xFF) return std::nullopt;
    const unsigned char marker = d[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // no length
      i += 2;
      continue;
    }
    const std::size_t length = Big(&d[i + 2], 2);
    if (length < 2) return std::nullopt;
    // Start of frame: every C0..CF but C4 (huffman tables), C8 (reserved) and CC (arithmetic).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (i + 9 > d.size() || length < 7) return std::nullopt;
      return Valid(Big(&d[i + 7], 2), Big(&d[i + 5], 2));
    }
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // image data before any frame header
    i += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageSize> ReadImageSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> data(kMaxJpegScan);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  data.resize(static_cast<std::size_t>(in.gcount()));
  if (auto png = Png(data)) return png;
  return Jpeg(data);
}

}  // namespace engine
