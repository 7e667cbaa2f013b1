#include "engine/core/Trace.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {
namespace {

struct TraceState {
  std::FILE* file = nullptr;
  bool owned = false;
  std::string line;
};

TraceState& State() {
  static TraceState state;
  return state;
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
  // Game seconds rounded to 0.1 ms keep lines short and stable.
  // Every line of a frame carries the frame's time, so `t` never goes backwards; a line written
  // inside a physics step adds that step's own time as "ft".
  auto rounded = [](double seconds) { return std::round(seconds * 10000.0) / 10000.0; };
  line["t"] = rounded(Time::frameTimeAsDouble());
  line["f"] = Time::frameCount();
  line["ev"] = ev;
  if (fields.is_object()) {
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  }
  if (Time::inFixedTimeStep()) line["ft"] = rounded(Time::timeAsDouble());
  s.line = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  s.line.push_back('\n');
  std::fwrite(s.line.data(), 1, s.line.size(), s.file);
}

void Trace::Flush() {
  if (State().file) std::fflush(State().file);
}

}  // namespace engine
