/*
 * Holds the table of step kinds, each entry pairing a check made while the file is read with a run
 * function called when the step is due. The check fills the Step's address, object path or value;
 * the run function uses just those, so it may index and convert the value without testing it
 * again. While reading, a bad value ends the load through ctx.Fail. While running, a problem goes
 * into StepRun::error instead, which the runner writes to the step's trace line before going on to
 * the next step.
 */
#include "app/StepKinds.h"

#include <cmath>
#include <limits>

#include "app/Scenario.h"
#include "app/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace app {
using engine::Json;
using engine::LoadContext;

namespace {

// ---- reading ----------------------------------------------------------------------------------

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Fail has to throw here, or the end iterator would be dereferenced.
const Json& Member(const Json& object, const char* key, LoadContext& ctx) {
  auto it = object.find(key);
  if (it == object.end()) ctx.Fail(std::string("missing \"") + key + "\"");
  return *it;
}

// The size is tested first, so the loop never indexes a non-array or runs past its end. Numbers
// beyond the float range, such as 1e39, are refused because the run functions read them as float.
void ExpectNumbers(const Json& v, std::size_t count, LoadContext& ctx) {
  bool ok = v.is_array() && v.size() == count;
  for (std::size_t i = 0; ok && i < count; ++i)
    ok = v[i].is_number() && std::fabs(v[i].get<double>()) <= std::numeric_limits<float>::max();
  if (!ok) ctx.Fail("expected an array of " + std::to_string(count) + " numbers, got " + engine::ShortDump(v));
}

void ExpectFlag(const Json& v, LoadContext& ctx) {
  if (!v.is_boolean()) ctx.Fail("expected true or false, got " + engine::ShortDump(v));
}

// The step's own value, read with the path at its key.
template <class Fn>
void Own(const Json& object, const char* key, LoadContext& ctx, Fn read) {
  // The key must be present, since a const object cannot add a missing one. ReadStep guarantees
  // it: it chose this kind because the object contains its key.
  auto scope = ctx.Enter(key);
  read(object[key]);
}

// A key that goes with the step, read with the path at it.
template <class Fn>
void Extra(const Json& object, const char* key, LoadContext& ctx, Fn read) {
  // An extra key may be absent, so it goes through Member. Entering first makes the message point
  // at the missing key, as in "steps[3].position".
  auto scope = ctx.Enter(key);
  read(Member(object, key, ctx));
}

std::string ObjectPath(const Json& v, LoadContext& ctx) {
  if (!v.is_string() || v.get<std::string>().empty()) ctx.Fail("expected an object path string, got " + engine::ShortDump(v));
  return v.get<std::string>();
}

// ParseAddress fills step.address and returns a message only on failure. No scene object is looked
// up here; that waits for StepRun::Owner.
void ReadAddress(const Json& object, const char* key, AddressUse use, Step& step, LoadContext& ctx) {
  Own(object, key, ctx, [&](const Json& v) {
    if (!v.is_string()) ctx.Fail("expected an address string, got " + engine::ShortDump(v));
    if (auto error = ParseAddress(v.get<std::string>(), use, step.address)) ctx.Fail(*error);
  });
}

// A JSON argument the operation's parameter type cannot take is refused now.
void CheckArgs(const Step& step, LoadContext& ctx) {
  // Needs an address already parsed for a call and step.value already known to be an array.
  const engine::MethodInfo& m = *step.address.method;
  const std::size_t given = step.value.size();
  // The "args" scope has closed by now, so the path is given in full. An operation of arity 1
  // called without "args" fails with "takes 1 argument, 0 given".
  if (given != static_cast<std::size_t>(m.arity))
    ctx.FailAt(step.where + ".args", "operation " + Quoted(step.address.member) + " takes " + std::to_string(m.arity) +
                                         " argument" + (m.arity == 1 ? "" : "s") + ", " + std::to_string(given) + " given");
  // A trial read whose result is dropped; Call hands the same JSON to the operation during the
  // run. An error is placed at "steps[3].args[0]".
  if (given == 1 && m.readArg) {
    auto args = ctx.Enter("args");
    auto first = ctx.Enter(std::size_t{0});
    m.readArg(step.value[0], ctx);
  }
}

// ---- running ----------------------------------------------------------------------------------

// A click as a pointer gives it: the button (or toggle) on the object, if it takes clicks now.
void Tap(engine::GameObject& go, std::string& error) {
  // An object with both components gets the click on its Button only, even if the Button refuses
  // it.
  if (auto* button = go.GetComponent<engine::Button>()) {
    if (!button->Click()) error = "button '" + go.name + "' does not take clicks now";
  } else if (auto* toggle = go.GetComponent<engine::Toggle>()) {
    if (!toggle->Click()) error = "toggle '" + go.name + "' does not take clicks now";
  } else {
    error = "object '" + go.name + "' has no Button";
  }
}

// Without arguments `arg` stays as constructed. Otherwise it points into the step's own value,
// which outlives the call.
void Call(void* self, const Step& step, LoadContext& ctx, std::string& error) {
  engine::CallArg arg;
  if (!step.value.empty()) {
    arg.json = &step.value[0];
    arg.ctx = &ctx;
  }
  try {
    step.address.method->invoke(self, arg);
    // Runs inside the try so that a LoadError from deferred work also becomes this step's error
    // and does not end the run.
    ctx.RunDeferred();
  } catch (const engine::LoadError& e) {
    error = e.what();
  }
}

// ---- the kinds --------------------------------------------------------------------------------

const StepKind kKinds[] = {
    {"joystick", {}, std::nullopt, "step",
     [](const Json& j, Step& step, LoadContext& ctx) {
       Own(j, "joystick", ctx, [&](const Json& v) {
         ExpectNumbers(v, 2, ctx);
         step.value = v;
       });
     },
     [](const Step& step, StepRun& run) {
       // The runner puts a "path" on the line for every kind; a joystick step has no object to
       // name.
       run.line.erase("path");
       run.line["value"] = step.value;
       // The feed stands first in the condition, so the stick is set at each joystick step, also
       // after the warning has been given.
       if (!FeedJoystick(step.value[0].get<float>(), step.value[1].get<float>()) && !run.warnedNoJoystick) {
         run.warnedNoJoystick = true;  // once per run
         engine::Debug::LogWarning(run.file + ": " + step.where + ": the scene has no Joystick; joystick steps move nothing");
       }
     }},
    {"call", {"args"}, AddressUse::Call, "step",
     [](const Json& j, Step& step, LoadContext& ctx) {
       ReadAddress(j, "call", AddressUse::Call, step, ctx);
       {
         auto scope = ctx.Enter("args");
         // A missing "args" counts as an empty list, which CheckArgs then accepts only for an
         // operation without parameters.
         step.value = j.value("args", Json::array());
         if (!step.value.is_array()) ctx.Fail("expected an array of arguments, got " + engine::ShortDump(step.value));
       }
       CheckArgs(step, ctx);
     },
     [](const Step& step, StepRun& run) {
       if (!step.value.empty()) run.line["args"] = step.value;
       if (void* self = run.Owner(step, true)) Call(self, step, run.ctx, run.error);
     }},
    {"set", {"value"}, AddressUse::Set, "step",
     [](const Json& j, Step& step, LoadContext& ctx) {
       ReadAddress(j, "set", AddressUse::Set, step, ctx);
       // Any JSON is taken here. Whether the field accepts it is tried on a scratch instance by
       // the runner's CheckSetValues before the run.
       Extra(j, "value", ctx, [&](const Json& v) { step.value = v; });
     },
     [](const Step& step, StepRun& run) {
       // Logged before the attempt; if the write fails, the runner removes "value" again and puts
       // "error" in its place.
       run.line["value"] = step.value;
       if (void* self = run.Owner(step, false)) WriteValue(self, step.address, step.value, run.ctx, run.error);
     }},
    {"probe", {}, AddressUse::Probe, "probe",
     [](const Json& j, Step& step, LoadContext& ctx) { ReadAddress(j, "probe", AddressUse::Probe, step, ctx); },
     [](const Step& step, StepRun& run) {
       // Steps run before the frame's update, so a probe sees the effect of earlier steps due in
       // the same frame but not yet that of the frame itself.
       if (void* self = run.Owner(step, false))
         if (auto value = ReadValue(self, step.address, run.error)) run.line["value"] = *value;
     }},
    {"move", {"position"}, std::nullopt, "step",
     [](const Json& j, Step& step, LoadContext& ctx) {
       Own(j, "move", ctx, [&](const Json& v) { step.objectPath = ObjectPath(v, ctx); });
       Extra(j, "position", ctx, [&](const Json& v) {
         step.value = v;
         ExpectNumbers(v, 3, ctx);
       });
     },
     [](const Step& step, StepRun& run) {
       run.line["value"] = step.value;
       if (engine::GameObject* go = run.Object(step.objectPath))
         go->transform().SetPosition({step.value[0].get<float>(), step.value[1].get<float>(), step.value[2].get<float>()});
     }},
    {"pause", {}, std::nullopt, "step",
     [](const Json& j, Step& step, LoadContext& ctx) {
       Own(j, "pause", ctx, [&](const Json& v) {
         ExpectFlag(v, ctx);
         step.value = v;
       });
     },
     [](const Step& step, StepRun& run) {
       run.line.erase("path");
       run.line["value"] = step.value;
       engine::Runtime::SetPaused(step.value.get<bool>());
     }},
    {"active", {"value"}, std::nullopt, "step",
     [](const Json& j, Step& step, LoadContext& ctx) {
       Own(j, "active", ctx, [&](const Json& v) { step.objectPath = ObjectPath(v, ctx); });
       Extra(j, "value", ctx, [&](const Json& v) {
         step.value = v;
         ExpectFlag(v, ctx);
       });
     },
     [](const Step& step, StepRun& run) {
       run.line["value"] = step.value;
       if (engine::GameObject* go = run.Object(step.objectPath)) go->SetActive(step.value.get<bool>());
     }},
    {"tap", {}, std::nullopt, "step",
     [](const Json& j, Step& step, LoadContext& ctx) {
       Own(j, "tap", ctx, [&](const Json& v) { step.objectPath = ObjectPath(v, ctx); });
     },
     [](const Step& step, StepRun& run) {
       if (engine::GameObject* go = run.Object(step.objectPath)) Tap(*go, run.error);
     }},
    {"quit", {}, std::nullopt, "step",
     [](const Json& j, Step& step, LoadContext& ctx) {
       Own(j, "quit", ctx, [&](const Json& v) {
         // {"quit": false} is refused, and so is 1, which does not compare equal to true.
         if (v != true) ctx.Fail("expected true, got " + v.dump());
         step.value = v;
       });
     },
     [](const Step&, StepRun& run) {
       run.line.erase("path");
       // The runner looks for a quit request only after the frame, so other steps due now still
       // execute.
       engine::Application::Quit();
     }},
};

}  // namespace

// The table is static, so the pointers that steps keep to its entries stay valid for the whole
// program. Its order is also the order in which ReadStep lists the kinds in its message.
std::span<const StepKind> StepKinds() { return kKinds; }

// Looked up anew at each step, because objects can come and go during a run. On null the error is
// already set, and the caller has only to skip its work.
engine::GameObject* StepRun::Object(const std::string& path) {
  engine::GameObject* go = FindObject(path);
  if (!go) error = "no object at '" + path + "'";
  return go;
}

// Null has two causes with different messages: no object at the path, set by Object, or an object
// without the addressed component, set here.
void* StepRun::Owner(const Step& step, bool forMethod) {
  engine::GameObject* go = Object(step.address.objectPath);
  if (!go) return nullptr;
  void* self = FindMemberOwner(*go, step.address, forMethod);
  if (!self) error = "object '" + step.address.objectPath + "' has no " + step.address.component;
  return self;
}

}  // namespace app
