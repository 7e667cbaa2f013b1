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
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Parses `text` (// and /* */ comments allowed); throws LoadError naming `file` and the position.
Json ParseJson(std::string_view text, std::string_view file);
/// Reads and parses a file; throws LoadError when it is missing or invalid.
Json ReadJsonFile(const std::string& path, std::string_view displayName);
/// Floats written with the shortest text that reads back as the same float (0.1f as 0.1).
Json FloatToJson(float value);

}  // namespace engine
