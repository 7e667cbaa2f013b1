/*
 * Trims typed text and tests whether it can be a single folder name, giving the first reason
 * against it or an empty string. Encoding and length are settled first, then single characters,
 * then the shape of the whole name. The test does not trim, so typed text has to pass through the
 * trimming first.
 */
#include "game/persistence/CheckpointName.h"

#include <array>
#include <cctype>

namespace game {
namespace {

// Counted in code points, not bytes: 64 four-byte characters take 256 bytes and are still
// accepted.
constexpr std::size_t kMaxLength = 64;

// Code points of valid UTF-8 text; -1 when the text is not valid UTF-8.
long CodePoints(std::string_view s) {
  long count = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the sequence length: 0xE2 starts with 1110, so 3. A
    // length of 0 marks a byte that cannot start a character, such as a stray continuation byte.
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return -1;
    // The mask drops the length bits and each following byte adds six more: C3 A9 gives 3, then 3
    // * 64 + 0x29 = 0xE9.
    unsigned cp = len == 1 ? b : b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return -1;
      cp = (cp << 6) | (c & 0x3F);
    }
    // A longer encoding than needed is refused, because C0 AF would decode to '/' without the byte
    // scan for separators seeing one.
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    // C1 controls (U+0080..U+009F) and the line/paragraph separators count as control characters.
    if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) return -2;
    i += len;
    ++count;
  }
  return count;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool IsReservedDeviceName(std::string_view name) {
  // Only the part before the first dot counts: "nul.tar.gz" gives "NUL" and is refused, while
  // "COM10" has five characters and passes.
  const std::string stem = Upper(name.substr(0, name.find('.')));
  static constexpr std::array<const char*, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (const char* r : kPlain)
    if (stem == r) return true;
  if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' && stem[3] <= '9')
    return true;
  return false;
}

}  // namespace

std::string TrimCheckpointName(std::string_view typed) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!typed.empty() && blank(typed.front())) typed.remove_prefix(1);
  while (!typed.empty() && blank(typed.back())) typed.remove_suffix(1);
  return std::string(typed);
}

std::string CheckpointNameRefusal(std::string_view name) {
  if (name.empty()) return "the name is empty";
  const long length = CodePoints(name);
  if (length == -1) return "the name is not valid text";
  if (length == -2) return "the name holds a control character";
  // Both negative results have returned above, so the cast cannot turn one into a huge length.
  if (static_cast<std::size_t>(length) > kMaxLength) return "the name is longer than 64 characters";
  // Scanning bytes is enough here: in valid UTF-8 the bytes of a multi-byte character are all 0x80
  // or above and match none of these.
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return "the name holds a control character";
    if (c == '/' || c == '\\' || c == ':') return "the name holds a folder separator";
    if (std::string_view("<>\"|?*").find(c) != std::string_view::npos) return "the name holds a character names cannot hold";
  }
  if (name == "." || name == "..") return "the name is not a folder name";
  if (name.front() == '.') return "the name starts with a dot";
  // Trimming already removes a typed trailing space, but the store also passes folder names found
  // on disk.
  if (name.back() == '.' || name.back() == ' ') return "the name ends with a dot or a space";
  if (IsReservedDeviceName(name)) return "the name is a reserved device name";
  return {};
}

}  // namespace game
