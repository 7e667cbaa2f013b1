#pragma once
// The run's trace: one JSON object per line, {"t": game seconds, "f": frame, "ev": kind, ...}.
// Lines are written in the order the calls happen; nothing is written when no trace is open.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

class Trace {
 public:
  using Fields = nlohmann::ordered_json;
  /// Opens `path` for writing (replacing it); false when it cannot be created.
  static bool Open(const std::string& path);
  /// Sends lines to an already open stream (not owned), e.g. stdout.
  static void OpenStream(std::FILE* stream);
  static void Close();
  static bool IsOpen();
  /// Writes a line of kind `ev`; `fields` must be an object (or null) and is appended after "ev".
  static void Write(std::string_view ev, const Fields& fields = Fields::object());
  static void Flush();
};

}  // namespace engine
