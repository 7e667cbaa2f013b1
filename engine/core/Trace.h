#pragma once
// The run's trace: one JSON object per line, {"t": game seconds, "f": frame, "ev": kind, ...}.
// Lines are written in the order they end; nothing is written when no trace is open.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

class Transform;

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
  /// Building `fields` allocates even when no trace is open: lines written during frames use Line.
  static void Write(std::string_view ev, const Fields& fields = Fields::object());
  static void Flush();

  class Line;
};

/// A line written field by field straight into the trace's buffer, for the kinds written during
/// frames: it allocates nothing once the buffer has reached the longest line, and does nothing at
/// all (no argument is formatted) when no trace is open. The line is written when the object goes
/// away, so use it as one expression:
///   Trace::Line("anim").Path("object", transform()).Text("param", name).Number("value", v);
/// Keys are written as given and must not repeat "t", "f" or "ev".
class Trace::Line {
 public:
  explicit Line(std::string_view ev);
  ~Line();
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  Line& Text(std::string_view key, std::string_view value);
  /// Written as the shortest decimal that reads back as the same float (as the JSON codec does).
  Line& Number(std::string_view key, float value);
  Line& Number(std::string_view key, double value);
  Line& Integer(std::string_view key, std::int64_t value);
  Line& Bool(std::string_view key, bool value);
  /// The object path of `t` ("Root/Child/Name"), built without a temporary string.
  Line& Path(std::string_view key, const Transform& t);
  /// Any JSON value (allocates: for values only a slow path has).
  Line& Value(std::string_view key, const Fields& value);

 private:
  std::string* _out;  // null: no trace open
};

}  // namespace engine
