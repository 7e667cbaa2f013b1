#pragma once
// A scenario file of `camp run`: the scene, the run's inputs and the timed steps, read and
// checked whole before anything runs. A refused file throws engine::LoadError
// "FILE: JSON.PATH: what".
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/Address.h"
#include "engine/core/Json.h"

namespace app {

struct StepKind;  // app/StepKinds.h

struct Step {
  /// Unscaled seconds since the run started.
  double at = 0;
  /// The step's kind (an entry of StepKinds()).
  const StepKind* kind = nullptr;
  /// Where the step is in the file ("steps[3]"), for messages.
  std::string where;
  /// call, set, probe.
  Address address;
  /// move, active, tap (the button's object).
  std::string objectPath;
  /// joystick [x, y]; set value; call args (an array); move position; pause, active and quit flags.
  engine::Json value;
};

struct Scenario {
  /// The file as named on the command line (messages name it so).
  std::string file;
  std::string scene;  ///< asset path or scene name; empty when inline
  engine::Json sceneInline;
  engine::Json assetsInline = engine::Json::object();
  std::uint32_t seed = 1;
  int frameRate = 0;  ///< 0: the project's
  /// Unscaled seconds; the run ends with the first frame that reaches it.
  double duration = 0;
  engine::Json prefs = engine::Json::object();
  /// Path inside the data dir → content.
  std::vector<std::pair<std::string, std::string>> files;
  engine::Json platform = engine::Json::object();
  /// In the order they run: by time, then file order.
  std::vector<Step> steps;
};

/// Reads and checks a scenario file (types, fields and operations against the registered types).
Scenario ReadScenario(const std::string& path);

}  // namespace app
