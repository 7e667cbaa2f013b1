#pragma once
// JSON types of the engine and the reader used for every file (comments allowed).
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// Objects keep their keys in insertion (declaration) order.
using Json = nlohmann::ordered_json;

/// A refused file or value: the message names the file, the JSON path and what was expected.
/// Control characters (a NUL from a file, a line break in a key) are shown escaped, so the
/// message stays one printable line.
class LoadError : public std::runtime_error {
 public:
  explicit LoadError(const std::string& what);
};

/// `text` with control characters written as \u00XX (never a raw NUL or line break).
std::string Printable(std::string_view text);

/// Deepest nesting of arrays and objects any file may have (real files stay far below).
inline constexpr int kMaxJsonDepth = 128;

/// Parses `text` (// and /* */ comments allowed); throws LoadError naming `file` and the line and
/// column of a syntax error or a number too large for a double, or the JSON path of a duplicate
/// key or of nesting deeper than kMaxJsonDepth. Messages never quote the file's bytes.
Json ParseJson(std::string_view text, std::string_view file);
/// Reads and parses a file; throws LoadError when it is missing or invalid.
Json ReadJsonFile(const std::string& path, std::string_view displayName);
/// Floats written with the shortest text that reads back as the same float (0.1f as 0.1).
Json FloatToJson(float value);
/// A value as shown in messages: compact JSON, cut to about 80 characters.
std::string ShortDump(const Json& value);

}  // namespace engine
