/*
 * Turns controller JSON into the immutable data that animators share, and refuses anything
 * malformed with a message naming the JSON path. Load normalises the asset path, then tries the
 * finished controllers, the inline content and the assets folder in that order, and hands the JSON
 * to FromJson. FromJson reads parameters, then states, then the default state, then transitions,
 * because the later parts name the earlier ones and are stored as indices into them. The readers
 * rely on LoadContext::Fail throwing: the code after a Fail call uses the value it has just
 * checked.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <initializer_list>
#include <map>

#include "engine/anim/Animator.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Codec.h"
#include "engine/core/LoadContext.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/AssetDatabase.h"

namespace engine {
namespace {

// Both maps use the path without its extension as key. `loaded` holds finished controllers and
// `inlined` the raw JSON given to AddInline, which is parsed only when Load asks for it.
// std::less<> allows lookups by string_view without building a string.
struct ControllerCache {
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> loaded;
  std::map<std::string, Json, std::less<>> inlined;
};

// Load and AddInline must reach the same instance, or added content would not be seen.
ControllerCache& Cache() { return Statics::RunState<ControllerCache>(); }

constexpr std::string_view kExtension = ".controller.json";

// Makes both spellings of a path share one cache entry: "anim/Player.controller.json" and
// "anim/Player" both give "anim/Player".
std::string Normalise(std::string_view path) {
  std::string key(path);
  if (key.ends_with(kExtension)) key.resize(key.size() - kExtension.size());
  return key;
}

// --- small JSON readers that name the path of what they refuse ---

void ExpectObject(const Json& v, LoadContext& ctx, std::initializer_list<std::string_view> keys) {
  if (!v.is_object()) ctx.Fail("expected an object");
  for (auto it = v.begin(); it != v.end(); ++it) {
    // A key outside the list is refused rather than ignored, so a misspelt optional key such as
    // "lop" cannot silently leave its default in place.
    if (std::find(keys.begin(), keys.end(), it.key()) != keys.end()) continue;
    std::string allowed;
    for (std::string_view k : keys) allowed += (allowed.empty() ? "" : ", ") + std::string(k);
    ctx.Fail("unknown key '" + it.key() + "' (expected one of: " + allowed + ")");
  }
}

// The pointer refers into `obj` and is valid only while that lives. A key whose value is an
// explicit JSON null still counts as present and gives a non-null pointer.
const Json* Member(const Json& obj, std::string_view key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// Passing a fallback is what makes the key optional. It stands in only for an absent key: a key
// that is present with an empty string is refused either way.
std::string ReadString(const Json& obj, std::string_view key, LoadContext& ctx, const std::string* fallback = nullptr) {
  const Json* v = Member(obj, key);
  if (!v) {
    if (fallback) return *fallback;
    ctx.Fail("missing '" + std::string(key) + "'");
  }
  // Entered only after the absence check, so a missing key is reported against the object that
  // lacks it and a bad value against the key itself.
  auto scope = ctx.Enter(key);
  if (!v->is_string() || v->get<std::string>().empty()) ctx.Fail("expected a non-empty string");
  return v->get<std::string>();
}

// `fallback` has no effect when `required` is set, since an absent key then fails.
float ReadNumber(const Json& obj, std::string_view key, LoadContext& ctx, float fallback, bool required = false) {
  const Json* v = Member(obj, key);
  if (!v) {
    if (required) ctx.Fail("missing '" + std::string(key) + "'");
    return fallback;
  }
  auto scope = ctx.Enter(key);
  return detail::ReadFloat(*v, ctx);
}

bool ReadBool(const Json& obj, std::string_view key, LoadContext& ctx, bool fallback) {
  const Json* v = Member(obj, key);
  if (!v) return fallback;
  auto scope = ctx.Enter(key);
  if (!v->is_boolean()) ctx.Fail("expected true or false");
  return v->get<bool>();
}

// Returns a reference in both cases: into `obj`, or to the static empty array when the key is
// absent, so callers can loop without a null check. `obj` must outlive the result.
const Json& ReadArray(const Json& obj, std::string_view key, LoadContext& ctx) {
  static const Json empty = Json::array();
  const Json* v = Member(obj, key);
  if (!v) return empty;
  if (!v->is_array()) {
    auto scope = ctx.Enter(key);
    ctx.Fail("expected an array");
  }
  return *v;
}

// --- the parts of a controller ---

AnimatorParameter ReadParameter(const Json& v, LoadContext& ctx) {
  ExpectObject(v, ctx, {"name", "type", "default"});
  AnimatorParameter p;
  p.name = ReadString(v, "name", ctx);
  p.id = Animator::StringToHash(p.name);
  const std::string type = ReadString(v, "type", ctx);
  const Json* def = Member(v, "default");
  // Enters "default" only when called, so errors about other keys do not carry it in their path.
  // The caller must hold the returned scope for as long as it should apply.
  auto defScope = [&] { return ctx.Enter("default"); };
  if (type == "float") {
    p.type = AnimatorParameterType::Float;
    p.defaultFloat = ReadNumber(v, "default", ctx, 0);
  } else if (type == "int") {
    p.type = AnimatorParameterType::Int;
    if (def) {
      auto scope = defScope();
      // Checks the JSON kind before the codec runs, so a number written as 2.5 is refused instead
      // of being rounded.
      if (!def->is_number_integer()) ctx.Fail("expected an integer");
      Codec<int>::Read(*def, p.defaultInt, ctx);
    }
  } else if (type == "bool") {
    p.type = AnimatorParameterType::Bool;
    p.defaultBool = ReadBool(v, "default", ctx, false);
  } else if (type == "trigger") {
    p.type = AnimatorParameterType::Trigger;
    if (def) {
      // The mere presence of "default" is refused here, even with the value false.
      auto scope = defScope();
      ctx.Fail("a trigger has no default (it starts unset)");
    }
  } else {
    auto scope = ctx.Enter("type");
    ctx.Fail("unknown parameter type '" + type + "' (expected float, int, bool or trigger)");
  }
  return p;
}

// True when some registered type has an operation `method` taking `arity` arguments; the
// animator's object is only known at run time, so this is the check a file can get.
bool SomeTypeHasOperation(std::string_view method, int arity, bool* anyArity) {
  // The search goes on after a name match with the wrong arity, because another type may have an
  // operation of the same name that fits. `anyArity` is only ever set to true, so the caller must
  // start it at false; it separates an unknown name from a wrong argument count.
  bool matched = false;
  for (const TypeInfo* type : TypeRegistry::All()) {
    for (const MethodInfo& m : type->methods) {
      if (m.name != method) continue;
      *anyArity = true;
      if (m.arity == arity) matched = true;
    }
  }
  return matched;
}

AnimationEventData ReadEvent(const Json& v, float length, LoadContext& ctx) {
  ExpectObject(v, ctx, {"time", "method", "arg"});
  AnimationEventData e;
  e.time = ReadNumber(v, "time", ctx, 0, true);
  // Both ends are allowed: in a clip of 1.5 seconds, events at 0 and at 1.5 pass and one at 1.6 is
  // refused.
  if (e.time < 0 || e.time > length) {
    auto scope = ctx.Enter("time");
    ctx.Fail("event time " + std::to_string(e.time) + " s lies outside the clip (0 to " + std::to_string(length) + " s)");
  }
  e.method = ReadString(v, "method", ctx);
  if (const Json* arg = Member(v, "arg")) {
    // Kept apart from the value so that "arg": null still counts as one argument and is matched
    // against operations of arity 1.
    e.hasArg = true;
    e.arg = *arg;
  }
  bool known = false;
  if (!SomeTypeHasOperation(e.method, e.hasArg ? 1 : 0, &known)) {
    auto scope = ctx.Enter("method");
    // Fail leaves the function, so the arity message below is reached only when the name exists
    // somewhere.
    if (!known) ctx.Fail("unknown operation '" + e.method + "' (no registered type has it)");
    ctx.Fail("operation '" + e.method + "' takes " + (e.hasArg ? "no argument, but \"arg\" is given" : "an argument; give it as \"arg\""));
  }
  return e;
}

AnimatorClipData ReadClip(const Json& v, const std::string& stateName, LoadContext& ctx) {
  ExpectObject(v, ctx, {"name", "length", "loop", "speed", "events"});
  AnimatorClipData clip;
  // A clip without a name takes the name of its state.
  clip.name = ReadString(v, "name", ctx, &stateName);
  clip.length = ReadNumber(v, "length", ctx, 1, true);
  // Written as a negated comparison so that a NaN is refused as well as zero and negative lengths.
  // It has to precede the events, whose times are checked against this length.
  if (!(clip.length > 0)) {
    auto scope = ctx.Enter("length");
    ctx.Fail("a clip's length must be more than 0 seconds");
  }
  clip.loop = ReadBool(v, "loop", ctx, false);
  clip.speed = ReadNumber(v, "speed", ctx, 1);
  // Zero is accepted, so only rates below it fail.
  if (clip.speed < 0) {
    auto scope = ctx.Enter("speed");
    ctx.Fail("a clip's speed must not be negative");
  }
  const Json& events = ReadArray(v, "events", ctx);
  // Entered after ReadArray, which enters the same key for its own error; the other way round,
  // that path would contain "events" twice.
  auto scope = ctx.Enter("events");
  for (std::size_t i = 0; i < events.size(); ++i) {
    auto item = ctx.Enter(i);
    clip.events.push_back(ReadEvent(events[i], clip.length, ctx));
  }
  // The file may list events in any order. The stable sort keeps file order among equal times: A
  // at 0.5, B at 0.2 and C at 0.2 become B, C, A.
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const AnimationEventData& a, const AnimationEventData& b) { return a.time < b.time; });
  return clip;
}

// Resolves the parameter name to an index first, because the parameter's type decides which modes
// are legal. `c` must already hold all its parameters.
AnimatorCondition ReadCondition(const Json& v, const AnimatorController& c, LoadContext& ctx) {
  ExpectObject(v, ctx, {"param", "mode", "value"});
  AnimatorCondition cond;
  const std::string name = ReadString(v, "param", ctx);
  const int index = c.FindParameter(std::string_view(name));
  if (index < 0) {
    auto scope = ctx.Enter("param");
    ctx.Fail("unknown parameter '" + name + "'");
  }
  cond.parameter = static_cast<std::size_t>(index);
  const AnimatorParameterType type = c.parameters[cond.parameter].type;
  const std::string trigger = "trigger";
  // Triggers have just one mode, so it may be left out for them; for the other types a missing
  // "mode" is an error.
  const std::string mode = ReadString(v, "mode", ctx, type == AnimatorParameterType::Trigger ? &trigger : nullptr);
  struct Mode {
    std::string_view name;
    AnimatorConditionMode mode;
    AnimatorParameterType type;
  };
  // Each row is a legal pair of mode name and parameter type. "greater" and "less" appear once for
  // Float and once for Int, while "equals" exists for Int only, so "equals" on a float parameter
  // finds no row and is refused.
  static const Mode kModes[] = {
      {"true", AnimatorConditionMode::If, AnimatorParameterType::Bool},
      {"false", AnimatorConditionMode::IfNot, AnimatorParameterType::Bool},
      {"greater", AnimatorConditionMode::Greater, AnimatorParameterType::Float},
      {"less", AnimatorConditionMode::Less, AnimatorParameterType::Float},
      {"greater", AnimatorConditionMode::Greater, AnimatorParameterType::Int},
      {"less", AnimatorConditionMode::Less, AnimatorParameterType::Int},
      {"equals", AnimatorConditionMode::Equals, AnimatorParameterType::Int},
      {"trigger", AnimatorConditionMode::Trigger, AnimatorParameterType::Trigger},
  };
  const Mode* found = nullptr;
  for (const Mode& m : kModes)
    if (m.name == mode && m.type == type) found = &m;
  if (!found) {
    auto scope = ctx.Enter("mode");
    const char* allowed = type == AnimatorParameterType::Bool    ? "true or false"
                          : type == AnimatorParameterType::Float ? "greater or less"
                          : type == AnimatorParameterType::Int   ? "equals, greater or less"
                                                                 : "trigger";
    ctx.Fail("mode '" + mode + "' does not apply to " + AnimatorParameterTypeName(type) + " parameter '" + name +
             "' (expected " + allowed + ")");
  }
  cond.mode = found->mode;
  const bool needsValue = cond.mode == AnimatorConditionMode::Greater || cond.mode == AnimatorConditionMode::Less ||
                          cond.mode == AnimatorConditionMode::Equals;
  // The value is mandatory for the comparing modes and forbidden for the others, so a stray
  // "value" on a bool or trigger condition is reported instead of ignored.
  if (needsValue) {
    cond.threshold = ReadNumber(v, "value", ctx, 0, true);
  } else if (Member(v, "value")) {
    auto scope = ctx.Enter("value");
    ctx.Fail("mode '" + mode + "' takes no value");
  }
  return cond;
}

// The result is never negative, as an unknown name fails, which is why FromJson can cast it to an
// unsigned index.
int ReadStateName(const Json& v, std::string_view key, const AnimatorController& c, LoadContext& ctx) {
  const std::string name = ReadString(v, key, ctx);
  const int index = c.FindState(name);
  if (index < 0) {
    auto scope = ctx.Enter(key);
    ctx.Fail("unknown state '" + name + "'");
  }
  return index;
}

AnimatorTransition ReadTransition(const Json& v, const AnimatorController& c, LoadContext& ctx) {
  ExpectObject(v, ctx, {"from", "to", "conditions", "exitTime"});
  AnimatorTransition t;
  // Leaving out "from" is how a file declares an any-state transition; there is no state name for
  // it.
  t.from = Member(v, "from") ? ReadStateName(v, "from", c, ctx) : AnimatorTransition::kAnyState;
  t.to = ReadStateName(v, "to", c, ctx);
  const Json& conditions = ReadArray(v, "conditions", ctx);
  {
    auto scope = ctx.Enter("conditions");
    for (std::size_t i = 0; i < conditions.size(); ++i) {
      auto item = ctx.Enter(i);
      t.conditions.push_back(ReadCondition(conditions[i], c, ctx));
    }
  }
  // When the key is absent, exitTime keeps its negative default, which means none. An explicit 0
  // is therefore a real exit time and satisfies the check below even without conditions.
  if (Member(v, "exitTime")) {
    t.exitTime = ReadNumber(v, "exitTime", ctx, 0);
    if (t.exitTime < 0) {
      auto scope = ctx.Enter("exitTime");
      ctx.Fail("exitTime must not be negative");
    }
  }
  // With neither, nothing in the data would say when the transition is to be taken.
  if (t.conditions.empty() && t.exitTime < 0) ctx.Fail("a transition needs conditions or an exitTime");
  return t;
}

}  // namespace

const char* AnimatorParameterTypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  // Reached only by a value outside the enum; the switch covers every enumerator.
  return "bool";
}

// A linear scan that returns the first match. FromJson refuses duplicate names and ids, so in a
// controller it built there is at most one.
int AnimatorController::FindParameter(int id) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].id == id) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const Json& json, std::string file) {
  auto c = std::make_shared<AnimatorController>();
  // Must be copied before the next line moves `file` away.
  c->file = file;
  LoadContext ctx(std::move(file));
  ExpectObject(json, ctx, {"parameters", "states", "transitions", "defaultState"});

  const Json& parameters = ReadArray(json, "parameters", ctx);
  {
    auto scope = ctx.Enter("parameters");
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      auto item = ctx.Enter(i);
      AnimatorParameter p = ReadParameter(parameters[i], ctx);
      if (c->FindParameter(std::string_view(p.name)) >= 0) ctx.Fail("parameter '" + p.name + "' is declared twice");
      // Two different names can hash to the same 32-bit id, and animators address parameters by
      // id, so one of them would be unreachable. The name is compared first because a repeated
      // name also repeats the id and deserves the clearer message.
      if (c->FindParameter(p.id) >= 0) ctx.Fail("parameter '" + p.name + "' has the same id as another parameter");
      c->parameters.push_back(std::move(p));
    }
  }

  const Json& states = ReadArray(json, "states", ctx);
  // defaultState starts at 0, which is a valid index only if there is at least one state.
  if (states.empty()) ctx.Fail("a controller needs at least one state in 'states'");
  {
    auto scope = ctx.Enter("states");
    for (std::size_t i = 0; i < states.size(); ++i) {
      auto item = ctx.Enter(i);
      ExpectObject(states[i], ctx, {"name", "clip"});
      AnimatorStateData s;
      s.name = ReadString(states[i], "name", ctx);
      if (c->FindState(s.name) >= 0) ctx.Fail("state '" + s.name + "' is declared twice");
      const Json* clip = Member(states[i], "clip");
      if (!clip) ctx.Fail("missing 'clip'");
      auto clipScope = ctx.Enter("clip");
      s.clip = ReadClip(*clip, s.name, ctx);
      c->states.push_back(std::move(s));
    }
  }

  // Read after the states so that the name can be resolved. Without the key, the first state in
  // the file is the default.
  if (Member(json, "defaultState")) c->defaultState = static_cast<std::size_t>(ReadStateName(json, "defaultState", *c, ctx));

  const Json& transitions = ReadArray(json, "transitions", ctx);
  auto scope = ctx.Enter("transitions");
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    auto item = ctx.Enter(i);
    c->transitions.push_back(ReadTransition(transitions[i], *c, ctx));
  }
  return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
  ControllerCache& cache = Cache();
  const std::string key = Normalise(path);
  // Later calls get the same object, so animators naming one path share it.
  if (auto it = cache.loaded.find(key); it != cache.loaded.end()) return it->second;
  const std::string display = key + std::string(kExtension);
  std::shared_ptr<const AnimatorController> made;
  // Inline content wins over a file at the same path, and the suffix on the display name shows in
  // messages which of the two was read.
  if (auto it = cache.inlined.find(key); it != cache.inlined.end()) {
    made = FromJson(it->second, display + " (inline)");
  } else {
    made = FromJson(ReadJsonFile(AssetDatabase::root() + "/" + display, display), display);
  }
  // Stored only once parsing has succeeded, so a refused controller leaves no entry and the next
  // Load reads it again.
  cache.loaded.emplace(key, made);
  return made;
}

// The content is not checked here; errors in it surface from the next Load of the path.
void AnimatorController::AddInline(std::string path, Json content) {
  ControllerCache& cache = Cache();
  const std::string key = Normalise(path);
  // Drops the finished controller so that the next Load parses the new content. Holders of the old
  // one keep it alive through their shared_ptr and are not switched over.
  cache.loaded.erase(key);
  cache.inlined.insert_or_assign(key, std::move(content));
}

}  // namespace engine
