#pragma once
// The engine's log: info, warning, error and exception messages, one global on/off switch.
// Every message goes to the trace (kind "log") and to the installed sink.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  /// An exception that a managed engine would have caught and logged; written with level "error".
  static void LogException(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  /// The global switch; when false, nothing is logged at all. Default true; reset per run.
  static bool logEnabled();
  static void SetLogEnabled(bool enabled);

  /// Where messages go besides the trace (default: standard error for warnings and errors).
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static void SetSink(Sink sink);
};

const char* LogLevelName(LogLevel level);

}  // namespace engine
