#include "engine/core/Trace.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Room for the longest usual line, so warm frames do not grow the buffer.
constexpr std::size_t kLineCapacity = 1024;

struct TraceState {
  std::FILE* file = nullptr;
  bool owned = false;
  std::string line;
  // Buffers of the lines under construction; a second one is needed only when formatting a
  // field of one line writes another line. Kept between lines.
  std::vector<std::unique_ptr<std::string>> building;
  std::size_t depth = 0;
};

TraceState& State() {
  static TraceState state;
  return state;
}

void Emit(const std::string& line) { std::fwrite(line.data(), 1, line.size(), State().file); }

// Game seconds rounded to 0.1 ms keep lines short and stable. Every line of a frame carries the
// frame's time as "t", so it never goes backwards; a line written inside a physics step adds that
// step's own time as "ft", after its fields.
double Rounded(double seconds) { return std::round(seconds * 10000.0) / 10000.0; }

// A double as the JSON writer writes it (the shortest form that reads back the same; null when
// not finite).
void AppendDouble(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buffer[64];
  char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, end);
}

void AppendInteger(std::string& out, std::int64_t v) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, result.ptr);
}

// Length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  if (i + n > s.size() || byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return n;
}

// The inside of a JSON string as the JSON writer writes it (UTF-8 kept; control characters,
// quotes and backslashes escaped). Text that is not well-formed UTF-8 goes through the JSON writer
// itself, which replaces the bad bytes.
void AppendEscaped(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::size_t start = out.size();
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const std::size_t n = Utf8Length(s, i);
      if (n == 0) {
        out.resize(start);
        const std::string quoted = Trace::Fields(std::string(s)).dump(-1, ' ', false, Trace::Fields::error_handler_t::replace);
        out.append(quoted, 1, quoted.size() - 2);
        return;
      }
      out.append(s.data() + i, n);
      i += n - 1;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
}

void AppendString(std::string& out, std::string_view s) {
  out.push_back('"');
  AppendEscaped(out, s);
  out.push_back('"');
}

void AppendKey(std::string& out, std::string_view key) {
  out.push_back(',');
  AppendString(out, key);
  out.push_back(':');
}

// Names from the root down, joined by "/".
void AppendPathNames(std::string& out, const Transform& t) {
  if (const Transform* parent = t.parent()) {
    AppendPathNames(out, *parent);
    out.push_back('/');
  }
  AppendEscaped(out, t.gameObject().name);
}

}  // namespace

bool Trace::Open(const std::string& path) {
  Close();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  State().file = f;
  State().owned = true;
  return true;
}

void Trace::OpenStream(std::FILE* stream) {
  Close();
  State().file = stream;
  State().owned = false;
}

void Trace::Close() {
  TraceState& s = State();
  if (s.file && s.owned) std::fclose(s.file);
  else if (s.file) std::fflush(s.file);
  s.file = nullptr;
  s.owned = false;
}

bool Trace::IsOpen() { return State().file != nullptr; }

void Trace::Write(std::string_view ev, const Fields& fields) {
  TraceState& s = State();
  if (!s.file) return;
  Fields line = Fields::object();
  line["t"] = Rounded(Time::frameTimeAsDouble());
  line["f"] = Time::frameCount();
  line["ev"] = ev;
  if (fields.is_object()) {
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  }
  if (Time::inFixedTimeStep()) line["ft"] = Rounded(Time::timeAsDouble());
  s.line = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  s.line.push_back('\n');
  Emit(s.line);
}

void Trace::Flush() {
  if (State().file) std::fflush(State().file);
}

// --- Line ----------------------------------------------------------------------------------------

Trace::Line::Line(std::string_view ev) : _out(nullptr) {
  TraceState& s = State();
  if (!s.file) return;
  if (s.building.size() <= s.depth) {
    s.building.push_back(std::make_unique<std::string>());
    s.building.back()->reserve(kLineCapacity);
  }
  _out = s.building[s.depth++].get();
  _out->clear();
  *_out += "{\"t\":";
  AppendDouble(*_out, Rounded(Time::frameTimeAsDouble()));
  *_out += ",\"f\":";
  AppendInteger(*_out, Time::frameCount());
  AppendKey(*_out, "ev");
  AppendString(*_out, ev);
}

Trace::Line::~Line() {
  if (!_out) return;
  TraceState& s = State();
  --s.depth;
  if (Time::inFixedTimeStep()) {
    AppendKey(*_out, "ft");
    AppendDouble(*_out, Rounded(Time::timeAsDouble()));
  }
  _out->append("}\n");
  if (s.file) Emit(*_out);
}

Trace::Line& Trace::Line::Text(std::string_view key, std::string_view value) {
  if (!_out) return *this;
  AppendKey(*_out, key);
  AppendString(*_out, value);
  return *this;
}

Trace::Line& Trace::Line::Number(std::string_view key, float value) {
  if (!_out) return *this;
  // The float's shortest decimal form, read as a double: what the JSON codec stores for a float.
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double d = value;
  if (std::isfinite(value)) std::from_chars(buffer, written.ptr, d);
  return Number(key, d);
}

Trace::Line& Trace::Line::Number(std::string_view key, double value) {
  if (!_out) return *this;
  AppendKey(*_out, key);
  AppendDouble(*_out, value);
  return *this;
}

Trace::Line& Trace::Line::Integer(std::string_view key, std::int64_t value) {
  if (!_out) return *this;
  AppendKey(*_out, key);
  AppendInteger(*_out, value);
  return *this;
}

Trace::Line& Trace::Line::Bool(std::string_view key, bool value) {
  if (!_out) return *this;
  AppendKey(*_out, key);
  *_out += value ? "true" : "false";
  return *this;
}

Trace::Line& Trace::Line::Path(std::string_view key, const Transform& t) {
  if (!_out) return *this;
  AppendKey(*_out, key);
  _out->push_back('"');
  AppendPathNames(*_out, t);
  _out->push_back('"');
  return *this;
}

Trace::Line& Trace::Line::Value(std::string_view key, const Fields& value) {
  if (!_out) return *this;
  AppendKey(*_out, key);
  *_out += value.dump(-1, ' ', false, Fields::error_handler_t::replace);
  return *this;
}

}  // namespace engine
