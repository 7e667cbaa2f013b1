/*
 * Keeps a list of parameterless behaviour methods to be called by name after a delay. Schedule
 * resolves the method and appends an entry, Cancel only marks entries, and Advance runs the due
 * ones in the order they were scheduled, then erases what is marked. A reset of the statics
 * empties the list.
 */
#include "engine/runtime/DelayedCalls.h"

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

struct Call {
  Ref<Behaviour> target;
  const Behaviour* owner;  // identity for Cancel, never dereferenced
  std::string method;
  const MethodInfo* info;
  const TypeInfo* declaring;
  double at;
  bool cancelled = false;
};

std::vector<Call>& Calls() {
  static std::vector<Call> calls;
  static const bool registered = Statics::Register([] { Calls().clear(); });
  (void)registered;
  return calls;
}

const bool kHooked = Runtime::AddHook(FramePhase::Tweens, 100, [] { DelayedCalls::Advance(); });

}  // namespace

void DelayedCalls::Schedule(Behaviour& target, std::string_view method, float delay) {
  const TypeInfo* type = target.GetType();
  const TypeInfo* declaring = nullptr;
  const MethodInfo* info = type ? type->FindMethod(method, &declaring) : nullptr;
  // Checked when scheduling, so an unknown name or a method with a parameter is logged here and
  // never queued.
  if (!info || info->arity != 0) {
    Debug::LogError("Trying to Invoke method: " + std::string(target.GetTypeName()) + "." + std::string(method) +
                    " couldn't be called.");
    return;
  }
  // At time 2.0 a delay of 0.5 gives 2.5; a negative delay counts as 0, and even then the call
  // waits for Advance.
  Calls().push_back({&target, &target, std::string(method), info, declaring, Time::timeAsDouble() + std::max(0.0f, delay)});
}

void DelayedCalls::Cancel(const Behaviour& target, std::string_view method) {
  // Marks without erasing, because a method run by Advance may cancel while Advance is indexing
  // this list. An empty name matches every call of the target.
  for (Call& c : Calls())
    if (c.owner == &target && (method.empty() || c.method == method)) c.cancelled = true;
}

bool DelayedCalls::IsPending(const Behaviour& target, std::string_view method) {
  for (const Call& c : Calls())
    if (!c.cancelled && c.owner == &target && c.target && (method.empty() || c.method == method)) return true;
  return false;
}

void DelayedCalls::Advance() {
  std::vector<Call>& calls = Calls();
  // Calls added by the methods run below lie past this count and wait for the next Advance.
  const std::size_t count = calls.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (calls[i].cancelled || !Time::Reached(calls[i].at)) continue;
    // Marked before invoking, so the method no longer counts as pending and can schedule itself
    // again. It also means a due call on an inactive object is dropped, not postponed.
    calls[i].cancelled = true;
    Behaviour* b = calls[i].target.Get();
    if (!b || !b->gameObject().activeInHierarchy()) continue;
    const MethodInfo* info = calls[i].info;
    void* self = calls[i].declaring->cast(b);
    info->invoke(self, CallArg{});  // may schedule more: `calls` may grow, so no reference is kept
  }
  std::erase_if(calls, [](const Call& c) { return c.cancelled; });
}

}  // namespace engine
