#include "engine/core/DelayedCalls.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"

namespace engine {
namespace {

struct Call {
  Ref<Behaviour> target;
  const Behaviour* owner;  // identity for Cancel, never dereferenced
  std::string method;
  const MethodInfo* info;
  const TypeInfo* declaring;
  double at;
  std::uint64_t seq;  // request order, for calls due at the same time
  bool cancelled = false;
};

// Kept sorted by due time, then request order.
std::uint64_t gNextSeq = 0;

std::vector<Call>& Calls() {
  static std::vector<Call> calls;
  static const bool registered = Statics::Register([] {
    Calls().clear();
    gNextSeq = 0;
  });
  (void)registered;
  return calls;
}

}  // namespace

void DelayedCalls::Schedule(Behaviour& target, std::string_view method, float delay) {
  const TypeInfo* type = target.GetType();
  const TypeInfo* declaring = nullptr;
  const MethodInfo* info = type ? type->FindMethod(method, &declaring) : nullptr;
  if (!info || info->arity != 0) {
    Debug::LogError("Trying to Invoke method: " + std::string(target.GetTypeName()) + "." + std::string(method) +
                    " couldn't be called.");
    return;
  }
  const double at = Time::timeAsDouble() + std::max(0.0f, delay);
  std::vector<Call>& calls = Calls();
  auto pos = std::upper_bound(calls.begin(), calls.end(), at, [](double t, const Call& c) { return t < c.at; });
  calls.insert(pos, Call{&target, &target, std::string(method), info, declaring, at, gNextSeq++});
}

void DelayedCalls::Cancel(const Behaviour& target, std::string_view method) {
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
  // Due calls form a prefix; ones requested during this pass (even if due) wait for the next one.
  const std::uint64_t limit = gNextSeq;
  for (std::size_t i = 0; i < calls.size() && Time::Reached(calls[i].at); ++i) {
    if (calls[i].cancelled || calls[i].seq >= limit) continue;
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
