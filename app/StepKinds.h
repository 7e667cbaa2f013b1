#pragma once
// The kinds of scenario step, one table entry each (StepKinds.cpp): the step's key, the keys that
// may go with it, how a file's step is checked before any run, and how it is carried out. A new
// kind is one entry there; the reader and the runner know no kind by name.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/Address.h"
#include "engine/core/Json.h"

namespace engine {
class GameObject;
class LoadContext;
}  // namespace engine

namespace app {

struct Step;

/// What a step's run works with: the trace line it fills (`line`), the error it reports
/// (`error`, empty when it went well), references resolved against the run's objects (`ctx`).
struct StepRun {
  engine::LoadContext& ctx;
  engine::Json& line;
  std::string error;
  /// Set once a joystick step found no joystick (the warning is logged once per run).
  bool& warnedNoJoystick;
  const std::string& file;

  /// The object at `path`; null with `error` set when there is none.
  engine::GameObject* Object(const std::string& path);
  /// The addressed member's owner on the step's object; null with `error` set when missing.
  void* Owner(const Step& step, bool forMethod);
};

struct StepKind {
  /// The step's own key ("probe"); also the "op" of its trace line.
  const char* key;
  /// Keys the step may carry besides "at" and its own.
  std::vector<const char*> extra;
  /// Probe, set and call steps name an address; the others an object path or a value.
  std::optional<AddressUse> address;
  /// Trace event of the step's line: "step" lines carry "op", "probe" lines do not.
  const char* event;
  /// Reads the step's value and extra keys from `object` into `step` (`ctx` at the step);
  /// refuses with ctx.Fail.
  void (*check)(const engine::Json& object, Step& step, engine::LoadContext& ctx);
  /// Carries the step out when its time has come.
  void (*run)(const Step& step, StepRun& run);
};

/// Every step kind, in the order a refusal lists them.
std::span<const StepKind> StepKinds();

}  // namespace app
