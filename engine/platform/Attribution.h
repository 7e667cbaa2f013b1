#pragma once
// Stand-in for the attribution service: a configuration, then one start. The start is traced
// (ev "attribution", op "start", with the whole configuration); nothing is sent anywhere.
#include <string>

namespace engine {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

class AttributionConfig {
 public:
  /// `appToken`: the application's token at the service; `allowSuppressLogLevel` lets the log
  /// level Suppress silence the service entirely.
  AttributionConfig(std::string appToken, AttributionEnvironment environment, bool allowSuppressLogLevel = false);

  void SetLogLevel(AttributionLogLevel level) { _logLevel = level; }
  void SetSendInBackground(bool send) { _sendInBackground = send; }

  const std::string& appToken() const { return _appToken; }
  AttributionEnvironment environment() const { return _environment; }
  bool allowSuppressLogLevel() const { return _allowSuppressLogLevel; }
  AttributionLogLevel logLevel() const { return _logLevel; }
  bool sendInBackground() const { return _sendInBackground; }

 private:
  std::string _appToken;
  AttributionEnvironment _environment;
  bool _allowSuppressLogLevel;
  AttributionLogLevel _logLevel = AttributionLogLevel::Info;
  bool _sendInBackground = false;
};

class Attribution {
 public:
  /// Starts the service once per run. Refused with a logged error for an empty token; a second
  /// start is traced as ignored.
  static void Start(const AttributionConfig& config);
  static bool isStarted();
};

const char* AttributionEnvironmentName(AttributionEnvironment environment);
const char* AttributionLogLevelName(AttributionLogLevel level);

}  // namespace engine
