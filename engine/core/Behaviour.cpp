/*
 * Connects a behaviour to the services that run it: flag changes go to World, coroutines to
 * RoutineScheduler and delayed calls to DelayedCalls.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/DelayedCalls.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  // Stored before World is told, so code reached from that call already reads the new value.
  _enabled = enabled;
  World::OnBehaviourEnabledChanged(*this);
}

void Behaviour::SkipStep(unsigned char step) {
  // Bits only accumulate: kNoUpdate (2), then kNoLateUpdate (4), leaves 6.
  _noStep |= step;
  World::OnRunningChanged(*this);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) { return RoutineScheduler::Start(*this, std::move(routine)); }
void Behaviour::StopCoroutine(RoutineHandle routine) { RoutineScheduler::Stop(routine); }
void Behaviour::StopAllCoroutines() { RoutineScheduler::StopAll(*this); }

void Behaviour::Invoke(std::string_view method, float delay) { DelayedCalls::Schedule(*this, method, delay); }
void Behaviour::CancelInvoke(std::string_view method) { DelayedCalls::Cancel(*this, method); }
bool Behaviour::IsInvoking(std::string_view method) const { return DelayedCalls::IsPending(*this, method); }

}  // namespace engine
