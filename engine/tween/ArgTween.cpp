/*
 * Turns a list of named arguments into a configured tween. Read checks the arguments one by one
 * and fills a Request; the first bad one is logged and the call gives back an inactive handle,
 * before anything is created. MoveTo then builds its tween through Tweens, while the two scale
 * effects share ScaleEffect, which fills a slot of TweenStore directly. Both paths end in Finish,
 * which sets the delay and time scale and copies whatever the completion call will need, because
 * the arguments are only views that may be gone by then.
 */
#include "engine/tween/ArgTween.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/tween/TweenStore.h"
#include "engine/tween/Tweens.h"

namespace engine {

namespace {

// Sizes are compared first, so std::equal never runs past the end of `b`. The casts matter because
// std::tolower is undefined for negative char values other than EOF.
bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

constexpr std::pair<std::string_view, Ease> kEaseNames[] = {
    {"Linear", Ease::Linear},       {"InSine", Ease::InSine},   {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine}, {"InQuad", Ease::InQuad},   {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad}, {"InBack", Ease::InBack},   {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack}, {"InExpo", Ease::InExpo},   {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},
};

// What a call asked for, once its arguments are read.
struct Request {
  // The initial values below are what a call gets for each key it leaves out. `onComplete` and
  // `params` still point into the caller's arguments, so a Request must not outlive the call that
  // made it.
  explicit Request(const char* name) : op(name) {}
  const char* op;
  bool hasPosition = false, hasAmount = false;
  Vector3 position{0}, amount{0};
  float time = 1, delay = 0;
  Ease ease = TweenStore::DefaultEase();  // the fluent library's, so both follow the project
  bool ignoreTimeScale = false;
  std::string_view onComplete;
  const TweenArg* params = nullptr;
  Ref<GameObject> receiver;
};

// Always false, so a reader can log and give up in a single return statement.
bool Fail(const Request& r, std::string_view key, std::string_view expected) {
  Debug::LogError(std::string("ArgTween.") + r.op + ": argument \"" + std::string(key) + "\" must be " +
                  std::string(expected) + "; no tween was made.");
  return false;
}

// A bool is refused although TweenArg can hold one: "time" set to true is an error, not 1 second.
// On refusal `out` keeps its value.
bool ReadNumber(const TweenArg& v, float& out) {
  if (auto* f = std::get_if<float>(&v)) out = *f;
  else if (auto* d = std::get_if<double>(&v)) out = static_cast<float>(*d);
  else if (auto* i = std::get_if<int>(&v)) out = static_cast<float>(*i);
  else return false;
  return true;
}

bool ReadPoint(const TweenArg& v, Vector3& out) {
  if (auto* p = std::get_if<Vector3>(&v)) {
    out = *p;
    return true;
  }
  Object* const* o = std::get_if<Object*>(&v);
  // Another kind of value and a null object pointer are both refused here, before the casts look
  // at the object.
  if (!o || !*o) return false;
  if (auto* t = dynamic_cast<Transform*>(*o)) out = t->position();
  else if (auto* g = dynamic_cast<GameObject*>(*o)) out = g->transform().position();
  else return false;
  return true;
}

bool ReadEase(const TweenArg& v, Ease& out) {
  if (auto* e = std::get_if<Ease>(&v)) {
    out = *e;
    return true;
  }
  auto* name = std::get_if<std::string_view>(&v);
  if (!name) return false;
  for (const auto& [n, e] : kEaseNames)
    if (SameKey(n, *name)) {
      out = e;
      return true;
    }
  return false;
}

// Reads every argument; `moves` tells MoveTo (position, ease) from the scale effects (amount).
bool Read(const TweenArgs& args, bool moves, Request& r) {
  // TweenArgs::Set keeps keys unique, so no argument can override an earlier one here and their
  // order affects only which error is reported first.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto& [key, v] = args[i];
    if (SameKey(key, "time")) {
      if (!ReadNumber(v, r.time) || r.time < 0) return Fail(r, key, "a number of seconds, 0 or more");
    } else if (SameKey(key, "delay")) {
      if (!ReadNumber(v, r.delay) || r.delay < 0) return Fail(r, key, "a number of seconds, 0 or more");
    } else if (SameKey(key, "ignoretimescale")) {
      auto* b = std::get_if<bool>(&v);
      if (!b) return Fail(r, key, "true or false");
      r.ignoreTimeScale = *b;
    } else if (SameKey(key, "oncomplete")) {
      auto* name = std::get_if<std::string_view>(&v);
      if (!name || name->empty()) return Fail(r, key, "the name of an operation");
      r.onComplete = *name;
    } else if (SameKey(key, "oncompleteparams")) {
      // The address of the element inside `args`, not of a local copy, so it stays good until
      // Finish has copied the value.
      r.params = &v;
    } else if (SameKey(key, "oncompletetarget")) {
      Object* const* o = std::get_if<Object*>(&v);
      // The cast of a null pointer gives null, so a null target is an error too; it does not fall
      // back to the tweened object.
      GameObject* g = o ? dynamic_cast<GameObject*>(*o) : nullptr;
      if (!g) return Fail(r, key, "a game object");
      r.receiver = g;
    } else if (moves && SameKey(key, "position")) {
      // A key that belongs to the other kind of call fails the `moves` test and reaches the last
      // branch: "amount" given to MoveTo is refused as unknown.
      if (!ReadPoint(v, r.position)) return Fail(r, key, "a Vector3, a Transform or a GameObject");
      r.hasPosition = true;
    } else if (moves && SameKey(key, "easetype")) {
      if (!ReadEase(v, r.ease)) return Fail(r, key, "an Ease or the name of one (\"linear\", \"OutBack\"...)");
    } else if (!moves && SameKey(key, "amount")) {
      auto* a = std::get_if<Vector3>(&v);
      if (!a) return Fail(r, key, "a Vector3");
      r.amount = *a;
      r.hasAmount = true;
    } else {
      return Fail(r, key, "one of the keys this call knows (see ArgTween.h)");
    }
  }
  if (moves && !r.hasPosition) return Fail(r, "position", "given");
  if (!moves && !r.hasAmount) return Fail(r, "amount", "given");
  return true;
}

// The completion argument, kept safely until the end: objects as handles, the rest as JSON.
struct Param {
  bool given = false;
  bool isObject = false;
  Ref<Object> object;
  Json json;
};

// Text is copied out of its view, a vector becomes an array of three numbers, and an ease becomes
// its enum number (OutQuad gives 5). With no argument, `given` stays false.
Param KeepParam(const TweenArg* v) {
  Param p;
  if (!v) return p;
  p.given = true;
  std::visit(
      [&p](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Object*>) {
          p.isObject = true;
          p.object = x;
        } else if constexpr (std::is_same_v<T, Vector3>) {
          p.json = Json::array({x.x, x.y, x.z});
        } else if constexpr (std::is_same_v<T, std::string_view>) {
          p.json = std::string(x);
        } else if constexpr (std::is_same_v<T, Ease>) {
          p.json = static_cast<int>(x);
        } else {
          p.json = x;
        }
      },
      *v);
  return p;
}

// Calls `method` on every behaviour of `receiver` whose type has it.
void CallOnBehaviours(GameObject& receiver, const std::string& method, const Param& param) {
  // The operation receives the address of this local, so it has to live across the whole loop.
  Object* asObject = param.isObject ? param.object.Get() : nullptr;
  bool found = false;
  const std::size_t count = receiver.components().size();
  // An operation may change the component list. The count taken beforehand leaves out components
  // appended meanwhile, and the live size keeps the index in range when some were removed.
  for (std::size_t i = 0; i < count && i < receiver.components().size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(receiver.components()[i].get());
    const TypeInfo* type = b ? b->GetType() : nullptr;
    const TypeInfo* declaring = nullptr;
    const MethodInfo* m = type ? type->FindMethod(method, &declaring) : nullptr;
    if (!m) continue;
    found = true;
    CallArg arg;
    // An operation without a parameter ignores the one supplied; one that expects a parameter gets
    // an empty `arg` when none was supplied.
    if (m->arity == 1 && param.given) {
      if (param.isObject) {
        arg.raw = &asObject;
        arg.type = &typeid(Object*);
      } else {
        arg.json = &param.json;
      }
    }
    // A LoadError is logged for this behaviour only, and the loop goes on to the next.
    try {
      m->invoke(declaring->cast(b), arg);
    } catch (const LoadError& e) {
      Debug::LogError("ArgTween: oncomplete " + std::string(type->name) + "." + method + " failed: " + e.what());
    }
  }
  if (!found)
    Debug::LogWarning("ArgTween: no behaviour of '" + receiver.name + "' has an operation '" + method +
                      "' for oncomplete.");
}

Tween Finish(Tween t, GameObject& object, Request& r) {
  t.SetDelay(r.delay).SetUpdate(r.ignoreTimeScale);
  // The lambda owns its copies of the name and parameter, since it runs long after the caller's
  // arguments. The receiver is held as a Ref and looked up at the end; if that gives null, nothing
  // is called.
  if (!r.onComplete.empty()) {
    Ref<GameObject> receiver = r.receiver ? r.receiver : Ref<GameObject>(&object);
    // Larger than the inline capture of a tween callback: this one is kept on the heap.
    t.OnComplete([receiver, method = std::string(r.onComplete), param = KeepParam(r.params)] {
      if (GameObject* g = receiver.Get()) CallOnBehaviours(*g, method, param);
    });
  }
  return t;
}

// The null test comes before Read, so a null object gives one warning even when its arguments are
// wrong as well.
Tween ScaleEffect(TweenKind kind, const char* op, GameObject* object, const TweenArgs& args) {
  if (!object) {
    Debug::LogWarning(std::string("ArgTween.") + op + ": the object is null; no tween was made.");
    return Tween();
  }
  Request r(op);
  if (!Read(args, false, r)) return Tween();
  Transform* t = &object->transform();
  // The slot is created only after Read has succeeded, so a refused call leaves nothing in the
  // store.
  const std::uint32_t slot = TweenStore::Create(kind, t, r.time);
  tween_detail::Cold& c = TweenStore::ColdOf(slot);
  c.transform = t;
  c.v1 = Vector4(r.amount, 0);
  TweenStore::HotOf(slot).ease = Ease::Linear;  // the effect has its own curve
  return Finish(Tween(TweenStore::HandleOf(slot)), *object, r);
}

}  // namespace

// Going through Set applies the same rules to a literal list: {"time", 1}, {"TIME", 2} leaves one
// item holding 2.
TweenArgs::TweenArgs(std::initializer_list<std::pair<std::string_view, TweenArg>> items) {
  for (const auto& [key, value] : items) Set(key, value);
}

// Existing keys are searched before the capacity is tested, so a full set still accepts a new
// value for a key it has. The item keeps its place and first spelling.
TweenArgs& TweenArgs::Set(std::string_view key, TweenArg value) {
  for (std::size_t i = 0; i < _count; ++i)
    if (SameKey(_items[i].first, key)) {
      _items[i].second = value;
      return *this;
    }
  if (_count == kCapacity) {
    Debug::LogError("TweenArgs: more than 12 arguments; \"" + std::string(key) + "\" was dropped.");
    return *this;
  }
  _items[_count++] = {key, value};
  return *this;
}

// The pointer leads into this set, so a later Set of the same key changes the value seen through
// it.
const TweenArg* TweenArgs::Find(std::string_view key) const {
  for (std::size_t i = 0; i < _count; ++i)
    if (SameKey(_items[i].first, key)) return &_items[i].second;
  return nullptr;
}

Tween ArgTween::MoveTo(GameObject* object, const TweenArgs& args) {
  if (!object) {
    Debug::LogWarning("ArgTween.MoveTo: the object is null; no tween was made.");
    return Tween();
  }
  Request r("MoveTo");
  if (!Read(args, true, r)) return Tween();
  // The ease is set even when the call named none, because the Request already starts with the
  // store's default.
  return Finish(Tweens::Move(&object->transform(), r.position, r.time).SetEase(r.ease), *object, r);
}

Tween ArgTween::ShakeScale(GameObject* object, const TweenArgs& args) {
  return ScaleEffect(TweenKind::ShakeScale, "ShakeScale", object, args);
}

Tween ArgTween::PunchScale(GameObject* object, const TweenArgs& args) {
  return ScaleEffect(TweenKind::PunchScale, "PunchScale", object, args);
}

}  // namespace engine
