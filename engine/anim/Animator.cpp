/*
 * Runs a state machine of clips whose states, transitions and parameters come from a shared,
 * read-only controller, while each animator holds its own values, state and clip time. Setters
 * find a parameter through Lookup and store it through Change; the frame hook calls Advance, which
 * tries the transitions, moves the clip time and raises the events passed. _values runs parallel
 * to the controller's parameters, index for index, so both must be replaced together.
 * _transitionsIdle lets Advance skip a search that cannot succeed, and _generation tells a running
 * Advance that an event changed the state.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/LiveList.h"
#include "engine/core/LoadContext.h"
#include "engine/reflect/Reflect.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// Names seen by StringToHash, so messages about an id can name the parameter. A cache of a pure
// function: it is not run state and needs no reset.
std::unordered_map<int, std::string>& HashNames() {
  static std::unordered_map<int, std::string> names;
  return names;
}

// An id whose text was not cached is shown as its number, such as "Hash 123".
std::string NameOf(int id) {
  auto it = HashNames().find(id);
  return it != HashNames().end() ? it->second : "Hash " + std::to_string(id);
}

LiveList<Animator>& Animators() {
  static LiveList<Animator> animators;
  return animators;
}

// After Update and the routines, before the tweens (order 0) and the delayed calls (100).
const bool kHooked = Runtime::AddHook(FramePhase::Tweens, -50, [] {
  // Disabled animators stay in the list but are skipped here, so their clip time and transitions
  // stand still.
  const float dt = Time::deltaTime();
  Animators().ForEach([dt](Animator& a) {
    if (a.isActiveAndEnabled()) a.Advance(dt);
  });
});

// A looping clip passes at most this many loops in one step; the rest is skipped.
constexpr int kMaxLoopsPerStep = 64;

// The two dynamic hooks let reflection read and write animator parameters by name as if they were
// fields. RegisterType has to run first, because the result of Find is dereferenced at once.
bool Register() {
  RegisterType<Animator>("Animator");
  auto& info = const_cast<TypeInfo&>(*TypeRegistry::Find(typeid(Animator)));
  info.dynamicGet = [](const void* self, std::string_view name) {
    return static_cast<const Animator*>(self)->GetParameterJson(name);
  };
  info.dynamicSet = [](void* self, std::string_view name, const Json& value) {
    return static_cast<Animator*>(self)->SetParameterJson(name, value);
  };
  return true;
}

const bool kRegistered = Register();

}  // namespace

// This is the 32-bit FNV-1a hash; it works on unsigned values so that overflow wraps, and the
// final cast can give a negative id. Ids must match those the controller looks up.
int Animator::StringToHash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  const int id = static_cast<int>(h);
  auto& names = HashNames();
  // The cap bounds the cache when names are generated at run time. Past it ids are still right,
  // and just the messages lose the name. On a collision the first name stays.
  if (names.size() < 4096) names.try_emplace(id, text);
  return id;
}

void Animator::SetControllerPath(const std::string& path) {
  // The same path is loaded again if no controller is held, for instance after SetController was
  // given null.
  if (path == _controllerPath && (_controller || path.empty())) return;
  SetController(path.empty() ? nullptr : AnimatorController::Load(path));  // may throw: nothing changed then
  _controllerPath = path;
}

// Rebuilds _values in parameter order and enters the default state, which must exist in the
// controller. The defaults are written directly, not through Change, so this puts no parameter
// lines in the trace.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  _controller = std::move(controller);
  _transitionsIdle = false;
  _warnedNoController.clear();
  _values.clear();
  if (_controller) {
    for (const AnimatorParameter& p : _controller->parameters) _values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool, 0});
    EnterState(_controller->defaultState);
  } else {
    _state = 0;
    _time = 0;
    _loops = 0;
    // Without a controller EnterState is not called, so the count is raised here; an Advance that
    // is raising events then sees the swap and stops.
    ++_generation;
  }
}

// Gives the index into _values, or -1 after a warning when there is no controller, no such
// parameter or another type. Types must match exactly: asking for a trigger with GetBool warns and
// gives false. Unlike the missing controller, the other two mistakes warn on each call.
int Animator::Lookup(int id, AnimatorParameterType type, const char* operation) const {
  auto where = [this] { return "Animator on '" + transform().GetPath() + "'"; };
  if (!_controller) {
    // Once per animator and parameter: game code sets parameters every frame.
    if (std::find(_warnedNoController.begin(), _warnedNoController.end(), id) == _warnedNoController.end()) {
      _warnedNoController.push_back(id);
      Debug::LogWarning(where() + " has no controller: " + operation + " '" + NameOf(id) + "' does nothing");
    }
    return -1;
  }
  const int index = _controller->FindParameter(id);
  if (index < 0) {
    Debug::LogWarning(where() + ": parameter '" + NameOf(id) + "' does not exist");
    return -1;
  }
  const AnimatorParameterType actual = _controller->parameters[static_cast<std::size_t>(index)].type;
  if (actual != type) {
    Debug::LogWarning(where() + ": parameter '" + NameOf(id) + "' is a " + AnimatorParameterTypeName(actual) + ", not a " +
                      AnimatorParameterTypeName(type));
    return -1;
  }
  return index;
}

// Stores a value for the setters, Rebind and the use of triggers, so that waking the transitions
// and tracing happen in one place. The trace gets a line just when the value itself differs.
void Animator::Change(std::size_t index, Value next) {
  Value& current = _values[index];
  const AnimatorParameter& p = _controller->parameters[index];
  bool changed = false;
  switch (p.type) {
    case AnimatorParameterType::Float: changed = next.f != current.f; break;
    case AnimatorParameterType::Int: changed = next.i != current.i; break;
    case AnimatorParameterType::Bool:
    case AnimatorParameterType::Trigger: changed = next.b != current.b; break;
  }
  // A new value may make a transition hold, so the search must run again. A change of velocity
  // alone cannot, as no condition reads it.
  if (next.f != current.f || next.i != current.i || next.b != current.b) _transitionsIdle = false;
  // Stored before the early return, because a damped float may have a new velocity even when its
  // value is the same.
  current = next;
  if (!changed || !Trace::IsOpen()) return;
  Trace::Line line("anim");
  line.Path("object", transform()).Text("param", p.name);
  switch (p.type) {
    case AnimatorParameterType::Float: line.Number("value", next.f); break;
    case AnimatorParameterType::Int: line.Integer("value", next.i); break;
    case AnimatorParameterType::Bool:
    case AnimatorParameterType::Trigger: line.Bool("value", next.b); break;
  }
}

bool Animator::HasParameter(int id) const { return _controller && _controller->FindParameter(id) >= 0; }

float Animator::GetFloat(int id) const {
  const int i = Lookup(id, AnimatorParameterType::Float, "GetFloat");
  return i < 0 ? 0.0f : _values[static_cast<std::size_t>(i)].f;
}

void Animator::SetFloat(int id, float value) {
  const int i = Lookup(id, AnimatorParameterType::Float, "SetFloat");
  if (i < 0) return;
  Value next = _values[static_cast<std::size_t>(i)];
  next.f = value;
  // A direct set drops the damping speed, so a later damped call starts from rest.
  next.velocity = 0;
  Change(static_cast<std::size_t>(i), next);
}

// Moves the value part of the way to the target, so it has to be called frame after frame to
// arrive. The velocity is kept with the parameter between calls, which makes the movement
// continuous.
void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
  const int i = Lookup(id, AnimatorParameterType::Float, "SetFloat");
  if (i < 0) return;
  Value next = _values[static_cast<std::size_t>(i)];
  next.f = math::SmoothDamp(next.f, value, next.velocity, dampTime, deltaTime);
  Change(static_cast<std::size_t>(i), next);
}

bool Animator::GetBool(int id) const {
  const int i = Lookup(id, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && _values[static_cast<std::size_t>(i)].b;
}

void Animator::SetBool(int id, bool value) {
  const int i = Lookup(id, AnimatorParameterType::Bool, "SetBool");
  if (i < 0) return;
  Value next = _values[static_cast<std::size_t>(i)];
  next.b = value;
  Change(static_cast<std::size_t>(i), next);
}

int Animator::GetInteger(int id) const {
  const int i = Lookup(id, AnimatorParameterType::Int, "GetInteger");
  return i < 0 ? 0 : _values[static_cast<std::size_t>(i)].i;
}

void Animator::SetInteger(int id, int value) {
  const int i = Lookup(id, AnimatorParameterType::Int, "SetInteger");
  if (i < 0) return;
  Value next = _values[static_cast<std::size_t>(i)];
  next.i = value;
  Change(static_cast<std::size_t>(i), next);
}

// The trigger stays set until a taken transition uses it, or ResetTrigger or Rebind clears it.
// Setting it twice before that counts once.
void Animator::SetTrigger(int id) {
  const int i = Lookup(id, AnimatorParameterType::Trigger, "SetTrigger");
  if (i < 0) return;
  Value next = _values[static_cast<std::size_t>(i)];
  next.b = true;
  Change(static_cast<std::size_t>(i), next);
}

void Animator::ResetTrigger(int id) {
  const int i = Lookup(id, AnimatorParameterType::Trigger, "ResetTrigger");
  if (i < 0) return;
  Value next = _values[static_cast<std::size_t>(i)];
  next.b = false;
  Change(static_cast<std::size_t>(i), next);
}

// Puts parameters back to their defaults through Change, so real differences are traced, then
// restarts the default state even if it is the current one.
void Animator::Rebind() {
  if (!_controller) return;
  for (std::size_t i = 0; i < _values.size(); ++i) {
    const AnimatorParameter& p = _controller->parameters[i];
    Change(i, {p.defaultFloat, p.defaultInt, p.defaultBool, 0});
  }
  EnterState(_controller->defaultState);
}

std::string Animator::currentStateName() const { return _controller ? _controller->states[_state].name : std::string(); }

// Whole loops plus the fraction of the current one: 3 loops and 0.5 s into a 2 s clip give 3.25. A
// clip that does not loop stays at 1 once it ends. The clip length must not be 0.
float Animator::normalizedTime() const {
  if (!_controller) return 0;
  return static_cast<float>(_loops) + _time / _controller->states[_state].clip.length;
}

// Entering the current state again also restarts its clip and raises the generation, so remaining
// events of a running step are dropped.
void Animator::EnterState(std::size_t state) {
  _transitionsIdle = false;
  _state = state;
  _time = 0;
  _loops = 0;
  ++_generation;
}

bool Animator::Holds(const AnimatorTransition& t) const {
  if (t.exitTime >= 0 && normalizedTime() < t.exitTime) return false;
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = _values[c.parameter];
    const bool isFloat = _controller->parameters[c.parameter].type == AnimatorParameterType::Float;
    const float number = isFloat ? v.f : static_cast<float>(v.i);
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
      case AnimatorConditionMode::Trigger: ok = v.b; break;
      case AnimatorConditionMode::IfNot: ok = !v.b; break;
      case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
      case AnimatorConditionMode::Less: ok = number < c.threshold; break;
      // Rounded rather than cut, so a threshold held as 2.9999 compares as 3, not 2.
      case AnimatorConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Takes at most one transition per call. Those from any state come before the current state's own,
// and within each group the first in list order that holds wins. An any-state transition into the
// current state is passed over, or it would restart that state as long as its conditions held.
bool Animator::TryTransitions() {
  const AnimatorTransition* taken = nullptr;
  bool timed = false;  // a transition looked at waits for a clip time
  for (const AnimatorTransition& t : _controller->transitions)
    if (t.from == AnimatorTransition::kAnyState && static_cast<std::size_t>(t.to) != _state) {
      timed = timed || t.exitTime >= 0;
      if (Holds(t)) {
        taken = &t;
        break;
      }
    }
  if (!taken)
    for (const AnimatorTransition& t : _controller->transitions)
      if (t.from == static_cast<int>(_state)) {
        timed = timed || t.exitTime >= 0;
        if (Holds(t)) {
          taken = &t;
          break;
        }
      }
  if (!taken) {
    // With no transition waiting for clip time, the answer can change only through a parameter or
    // a new state, and Change and EnterState both clear this flag. With a timed one the search
    // must be repeated each step.
    _transitionsIdle = !timed;
    return false;
  }
  // Uses up just the triggers named by the transition taken; others stay set for a later one.
  for (const AnimatorCondition& c : taken->conditions) {
    if (c.mode != AnimatorConditionMode::Trigger) continue;
    Value next = _values[c.parameter];
    next.b = false;
    Change(c.parameter, next);
  }
  EnterState(static_cast<std::size_t>(taken->to));
  return true;
}

// Transitions come first, so a state entered now also gets this whole step, and a step of 0 can
// still change state. Clip time is moved before the events are raised, so a receiver that reads
// normalizedTime sees the end of the step.
void Animator::Advance(float deltaTime) {
  if (!_controller) return;
  if (!_transitionsIdle) TryTransitions();
  // Taken after TryTransitions, which may have changed _state. The reference points into the
  // controller, as do the events below, so the controller has to outlive the loop.
  const AnimatorStateData& state = _controller->states[_state];
  std::shared_ptr<const AnimatorController> keep;  // an event may replace the controller
  if (!state.clip.events.empty()) keep = _controller;
  const float step = deltaTime * std::max(0.0f, speed) * state.clip.speed;
  const float length = state.clip.length;
  // Written as a negation so that a NaN step is refused along with zero and negative ones.
  if (!(step > 0)) return;

  // Windows of clip time passed in this step: [from, to), the last one of a loop up to its end.
  struct Window {
    float from, to;
    bool includeEnd;
  };
  // One more than the loop limit, for the unfinished loop that follows the full ones.
  Window windows[kMaxLoopsPerStep + 1];
  int count = 0;
  if (!state.clip.loop) {
    // A finished clip stays at its end, so an event placed exactly there is raised once.
    if (_time >= length) return;
    const float to = _time + step;
    windows[count++] = {_time, std::min(to, length), to >= length};
    _time = std::min(to, length);
  } else {
    // For a 1 s clip at 0.8 and a step of 1.5, to is 2.3: the windows are 0.8 to 1, 0 to 1 and 0
    // to 0.3, _loops grows by 2 and _time becomes 0.3.
    float from = _time, to = _time + step;
    while (to >= length && count < kMaxLoopsPerStep) {
      windows[count++] = {from, length, true};
      from = 0;
      to -= length;
      ++_loops;
    }
    // Reached with a full loop left only when the limit stopped the loop above. The loops cut off
    // here raise no events and are not added to _loops.
    if (to >= length) to = std::fmod(to, length);
    windows[count++] = {from, to, false};
    _time = to;
  }
  // Read after the transitions were tried, so that only changes made by the events themselves end
  // the loop.
  const unsigned generation = _generation;
  for (int w = 0; w < count; ++w) {
    for (const AnimationEventData& e : state.clip.events) {
      // The start counts and the end normally does not, so an event at 0.5 is raised once when one
      // step ends at 0.5 and the next begins there.
      const bool inside = e.time >= windows[w].from && (e.time < windows[w].to || (windows[w].includeEnd && e.time <= windows[w].to));
      if (!inside) continue;
      RaiseEvent(e);
      // The event changed the state machine, or switched the animator off: the rest is void.
      if (_generation != generation || !isActiveAndEnabled()) return;
    }
  }
}

// Calls the named method on each component of the object that has it. A missing argument, a
// destroyed receiver or a LoadError affects that receiver alone; the rest are still called.
void Animator::RaiseEvent(const AnimationEventData& e) {
  // Receivers are gathered first: a call may add components to the object.
  struct Receiver {
    Ref<Component> component;
    const TypeInfo* declaring = nullptr;
    const MethodInfo* method = nullptr;
  };
  // A few receivers sit in place (clip events fire every stroke: no allocation); more spill over.
  constexpr std::size_t kInPlace = 8;
  Receiver inPlace[kInPlace];
  std::size_t count = 0;
  std::vector<Receiver> spill;
  for (const auto& c : gameObject().components()) {
    const TypeInfo* type = c->GetType();
    const TypeInfo* declaring = nullptr;
    const MethodInfo* m = type ? type->FindMethod(e.method, &declaring) : nullptr;
    if (!m) continue;
    if (count < kInPlace) inPlace[count] = {c.get(), declaring, m};
    else spill.push_back({c.get(), declaring, m});
    ++count;
  }
  if (count == 0) {
    Debug::LogWarning("AnimationEvent '" + e.method + "' on animator '" + transform().GetPath() +
                      "' has no receiver: no component of the object has that operation");
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // The ninth receiver, i = 8, is spill[0].
    const Receiver& r = i < kInPlace ? inPlace[i] : spill[i - kInPlace];
    // An earlier receiver may have destroyed this component, so it is looked up again just before
    // its call.
    Component* target = r.component.Get();
    if (!target) continue;
    if (r.method->arity == 1 && !e.hasArg) {
      Debug::LogWarning("AnimationEvent '" + e.method + "' on '" + transform().GetPath() + "': " +
                        std::string(target->GetTypeName()) + "." + e.method + " takes an argument, and the event gives none");
      continue;
    }
    CallArg arg;
    // An argument given to a method that takes none is ignored. The pointer leads into the event,
    // which the caller must keep alive during the call.
    if (r.method->arity == 1) arg.json = &e.arg;
    try {
      // The method may be inherited, so the target is first cast to the type that declares it.
      r.method->invoke(r.declaring->cast(target), arg);
    } catch (const LoadError& error) {
      Debug::LogError("AnimationEvent '" + e.method + "' on '" + transform().GetPath() + "': " + error.what());
    }
  }
}

// Gives JSON null for an unknown parameter, without the warning Lookup would write.
Json Animator::GetParameterJson(std::string_view parameter) const {
  if (!_controller) return nullptr;
  const int i = _controller->FindParameter(parameter);
  if (i < 0) return nullptr;
  const Value& v = _values[static_cast<std::size_t>(i)];
  switch (_controller->parameters[static_cast<std::size_t>(i)].type) {
    case AnimatorParameterType::Float: return FloatToJson(v.f);
    case AnimatorParameterType::Int: return v.i;
    case AnimatorParameterType::Bool:
    case AnimatorParameterType::Trigger: return v.b;
  }
  return nullptr;
}

// False means there is no such parameter, while a value of the wrong kind throws. The checks come
// before the setter, so a refused value changes nothing.
bool Animator::SetParameterJson(std::string_view parameter, const Json& value) {
  if (!_controller) return false;
  const int i = _controller->FindParameter(parameter);
  if (i < 0) return false;
  const AnimatorParameter& p = _controller->parameters[static_cast<std::size_t>(i)];
  const std::string what = "Animator parameter '" + p.name + "' is a " + AnimatorParameterTypeName(p.type) + ": expected ";
  switch (p.type) {
    case AnimatorParameterType::Float:
      // The negated comparison also refuses NaN; 1e39 is refused because it is beyond a float.
      if (!value.is_number() || !(std::fabs(value.get<double>()) <= std::numeric_limits<float>::max()))
        throw LoadError(what + "a number within a float's range");
      SetFloat(p.id, static_cast<float>(value.get<double>()));
      break;
    case AnimatorParameterType::Int:
      // Unsigned values are checked on their own: 18446744073709551615 read as a signed number
      // would become -1 and pass the range test.
      if (!value.is_number_integer() || (value.is_number_unsigned() && value.get<unsigned long long>() > INT_MAX) ||
          (!value.is_number_unsigned() && (value.get<long long>() < INT_MIN || value.get<long long>() > INT_MAX)))
        throw LoadError(what + "an integer from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX));
      SetInteger(p.id, static_cast<int>(value.get<long long>()));
      break;
    case AnimatorParameterType::Bool:
      if (!value.is_boolean()) throw LoadError(what + "true or false");
      SetBool(p.id, value.get<bool>());
      break;
    case AnimatorParameterType::Trigger:
      if (!value.is_boolean()) throw LoadError(what + "true (set) or false (reset)");
      if (value.get<bool>()) SetTrigger(p.id);
      else ResetTrigger(p.id);
      break;
  }
  return true;
}

// The reset waits until the animator is enabled again, so its values and state can still be read
// while it is off.
void Animator::OnEnable() {
  if (_resetOnEnable) Rebind();
  _resetOnEnable = false;
}

// The setting is read at this moment; changing it while the animator is disabled does not affect
// the next enable.
void Animator::OnDisable() { _resetOnEnable = !keepAnimatorStateOnDisable; }

void Animator::OnAttached() { Animators().Add(this); }
void Animator::OnDetached() { Animators().Remove(this); }

// Writing "controller" goes through SetControllerPath, so it loads the asset and resets parameters
// and state. The parameters are not listed here, as they differ by controller and are reached
// through the dynamic hooks.
void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Base<Behaviour>()
      .Property("controller", &Animator::controllerPath, &Animator::SetControllerPath, true)
      .Field("speed", &Animator::speed)
      .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
      .ReadOnly("currentState", &Animator::currentStateName)
      .Method("Rebind", &Animator::Rebind);
}

}  // namespace engine
