/*
 * Sends a message first to the trace and then to the installed sink, or to standard error when
 * there is none. One lazily created state holds the switch and the sink, and the switch is tested
 * before either output.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <string>

#include "engine/core/Statics.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {

struct LogState {
  bool enabled = true;
  Debug::Sink sink;
};

LogState& State() {
  static LogState state;
  // Registered once, on first use; the reset turns logging back on but leaves the sink in place.
  static const bool registered = Statics::Register([] { State().enabled = true; });
  (void)registered;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error:
    case LogLevel::Exception: return "error";
  }
  return "info";
}

void Debug::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  if (!state.enabled) return;
  Trace::Write("log", {{"level", LogLevelName(level)}, {"msg", message}});
  // A sink replaces standard error entirely; without one, Info messages reach only the trace.
  if (state.sink) {
    state.sink(level, message);
  } else if (level != LogLevel::Info) {
    // One printable line: control characters (a NUL from a file, a line break) are escaped.
    std::string shown;
    for (char c : message) {
      // Where char is signed, UTF-8 bytes above 0x7f would be negative and get escaped like
      // control characters; the cast lets them through.
      const auto u = static_cast<unsigned char>(c);
      if (u >= 0x20 && u != 0x7f) {
        shown.push_back(c);
      } else {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
        shown += escaped;
      }
    }
    std::fprintf(stderr, "%s: %s\n", LogLevelName(level), shown.c_str());
  }
}

void Debug::Log(std::string_view message) { Write(LogLevel::Info, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }
void Debug::LogException(std::string_view message) { Write(LogLevel::Exception, message); }
bool Debug::logEnabled() { return State().enabled; }
void Debug::SetLogEnabled(bool enabled) { State().enabled = enabled; }
void Debug::SetSink(Sink sink) { State().sink = std::move(sink); }

}  // namespace engine
