#pragma once
// `camp run`: reads a scenario, prepares the data dir, runs the scene frame by frame with the
// scenario's steps and writes the trace. Returns the process exit status (0 done, 1 refused or
// failed; the reason is one line on stderr).
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct RunCommand {
  std::string scenario;
  /// Empty: the trace goes to standard output.
  std::string trace;
  /// Empty: a fresh temporary folder, removed after the run.
  std::string dataDir;
  /// Replaces the scenario's seed.
  std::optional<std::uint32_t> seed;
};

int RunScenario(const RunCommand& command);

}  // namespace app
