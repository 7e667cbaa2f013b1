/*
 * Takes start requests, writes each to the trace and keeps one flag telling whether any was
 * accepted. The configuration is only read for the trace and the token check; no copy of it is
 * kept. The name functions turn the enum values into the trace's text.
 */
#include "engine/platform/Attribution.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {

// The reset callback is registered on the first call, together with the flag itself, so whoever
// first reads or sets the flag also arranges for its reset.
bool& Started() {
  static bool started = false;
  static const bool registered = Statics::Register([] { Started() = false; });
  (void)registered;
  return started;
}

}  // namespace

AttributionConfig::AttributionConfig(std::string appToken, AttributionEnvironment environment, bool allowSuppressLogLevel)
    : _appToken(std::move(appToken)), _environment(environment), _allowSuppressLogLevel(allowSuppressLogLevel) {}

void Attribution::Start(const AttributionConfig& config) {
  const bool refused = config.appToken().empty();
  // Traced before the flag changes: the first accepted start shows "ignored" false, the next one
  // true. Written after the assignment below, it would show true every time.
  Trace::Write("attribution", {{"op", "start"},
                               {"appToken", config.appToken()},
                               {"environment", AttributionEnvironmentName(config.environment())},
                               {"logLevel", AttributionLogLevelName(config.logLevel())},
                               {"allowSuppressLogLevel", config.allowSuppressLogLevel()},
                               {"sendInBackground", config.sendInBackground()},
                               {"ignored", refused || Started()}});
  if (refused) {
    Debug::LogError("Attribution: Start needs an app token; the service is not started.");
    return;
  }
  Started() = true;
}

bool Attribution::isStarted() { return Started(); }

const char* AttributionEnvironmentName(AttributionEnvironment environment) {
  return environment == AttributionEnvironment::Sandbox ? "sandbox" : "production";
}

const char* AttributionLogLevelName(AttributionLogLevel level) {
  switch (level) {
    case AttributionLogLevel::Verbose: return "verbose";
    case AttributionLogLevel::Debug: return "debug";
    case AttributionLogLevel::Info: return "info";
    case AttributionLogLevel::Warn: return "warn";
    case AttributionLogLevel::Error: return "error";
    case AttributionLogLevel::Assert: return "assert";
    case AttributionLogLevel::Suppress: return "suppress";
  }
  // Reached only by a value outside the enum.
  return "info";
}

}  // namespace engine
