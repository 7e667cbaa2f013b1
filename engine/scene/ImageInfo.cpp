#include "engine/scene/ImageInfo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

namespace engine {
namespace {

// A JPEG's frame header comes after its tables; give up after this many segments.
constexpr int kMaxJpegSegments = 256;

std::uint32_t Big(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

std::optional<ImageSize> Valid(std::uint32_t w, std::uint32_t h) {
  if (w == 0 || h == 0 || w > 1u << 24 || h > 1u << 24) return std::nullopt;
  return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

bool Read(std::ifstream& in, unsigned char* out, std::size_t n) {
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
  return static_cast<std::size_t>(in.gcount()) == n;
}

// The 8-byte signature, then the IHDR chunk: length, "IHDR", width, height (big-endian).
std::optional<ImageSize> Png(const unsigned char* d) {
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(kSignature.begin(), kSignature.end(), d)) return std::nullopt;
  if (d[12] != 'I' || d[13] != 'H' || d[14] != 'D' || d[15] != 'R') return std::nullopt;
  return Valid(Big(&d[16], 4), Big(&d[20], 4));
}

// Walks the marker segments after the start-of-image marker up to the first frame header.
std::optional<ImageSize> Jpeg(std::ifstream& in) {
  in.clear();
  in.seekg(2);
  for (int segment = 0; segment < kMaxJpegSegments; ++segment) {
    unsigned char m[2];
    if (!Read(in, m, 2) || m[0] != 0xFF) return std::nullopt;
    while (m[1] == 0xFF)  // fill bytes before the marker
      if (!Read(in, &m[1], 1)) return std::nullopt;
    const unsigned char marker = m[1];
    if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) continue;  // markers without a length
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;          // image data before any frame header
    unsigned char len[2];
    if (!Read(in, len, 2)) return std::nullopt;
    const std::uint32_t length = Big(len, 2);
    if (length < 2) return std::nullopt;
    // Start of frame: every C0..CF but C4 (huffman tables), C8 (reserved) and CC (arithmetic).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      unsigned char frame[5];  // precision, height, width
      if (length < 7 || !Read(in, frame, 5)) return std::nullopt;
      return Valid(Big(&frame[3], 2), Big(&frame[1], 2));
    }
    in.seekg(length - 2, std::ios::cur);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageSize> ReadImageSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24];
  if (!in || !Read(in, head, 2)) return std::nullopt;
  if (head[0] == 0xFF && head[1] == 0xD8) return Jpeg(in);
  if (!Read(in, head + 2, sizeof(head) - 2)) return std::nullopt;
  return Png(head);
}

}  // namespace engine
