/*
 * Parses JSON text or files, reporting syntax errors as LoadError, and converts floats for output.
 */
#include "engine/reflect/Json.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace engine {

Json ParseJson(std::string_view text, std::string_view file) {
  try {
    return Json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const Json::parse_error& e) {
    throw LoadError(std::string(file) + ": not valid JSON: " + e.what());
  }
}

Json ReadJsonFile(const std::string& path, std::string_view displayName) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(std::string(displayName) + ": cannot open file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  return ParseJson(buffer.str(), displayName);
}

Json FloatToJson(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  double d = 0;
  std::from_chars(buffer, result.ptr, d);
  return d;
}

}  // namespace engine
