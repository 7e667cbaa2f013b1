#include "game/shop/NavAgent.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/tween/Tweens.h"
#include "game/core/AnimatorParams.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<NavAgent>("NavAgent");
}

void NavAgent::Awake() {
  CachedAnimator::Awake();
  if (engine::NavMeshAgent* a = agent.Get()) _agentTurns = a->updateRotation;
}

void NavAgent::SetAgentTarget(const engine::Vector3& target, const engine::Vector3& rotAtEnd, StopAction onStopAction) {
  _rotate = true;
  _rotAtEnd = rotAtEnd;
  Order(target, true, std::move(onStopAction));
}

void NavAgent::SetAgentTarget(const engine::Vector3& target, StopAction onStopAction) {
  _rotate = false;
  Order(target, true, std::move(onStopAction));
}

void NavAgent::SetAgentTargetWithoutLookAt(const engine::Vector3& target, StopAction onStopAction) {
  _rotate = false;
  Order(target, false, std::move(onStopAction));
}

void NavAgent::Order(const engine::Vector3& target, bool lookAt, StopAction onStopAction) {
  engine::NavMeshAgent* nav = agent.Get();
  if (!nav) {
    engine::Debug::LogError(fmt::format("{} on '{}': no navigation agent set; the order is skipped", GetTypeName(), gameObject().name));
    return;
  }
  engine::Vector3 point = target;
  if (auto hit = engine::NavMesh::SamplePosition(target, kSnapDistance, engine::NavMesh::AllAreas)) point = hit->position;

  _turn.Kill();
  if (lookAt) {
    LookAtWhileSettingOff(point);
  } else {
    nav->updateRotation = _agentTurns;
  }
  PlayAnim(AnimatorParams::IsMoving(), true);
  AgentIsMoving = true;
  OnStopAgent = std::move(onStopAction);
  // A refused order (the engine warns once) is reported as an arrival where the agent stands,
  // so whoever waits on the callback is not left waiting for a walk that was never made.
  if (!nav->SetDestination(point)) nav->ResetPath();
}

void NavAgent::LookAtWhileSettingOff(const engine::Vector3& target) {
  engine::Vector3 level = target;
  level.y = CachedTransform->position().y;
  engine::NavMeshAgent* nav = agent.Get();
  if (engine::math::Distance(level, CachedTransform->position()) < 1e-4f) {
    nav->updateRotation = _agentTurns;  // no direction: keep the facing
    return;
  }
  // The look-at owns the rotation while it runs; the agent turns with its motion afterwards.
  nav->updateRotation = false;
  engine::Ref<NavAgent> self(this);
  _turn = engine::Tweens::LookAt(CachedTransform, level, kLookAtSpeed).SetSpeedBased().OnComplete([self] {
    if (NavAgent* me = self.Get(); me && me->agent) me->agent->updateRotation = me->_agentTurns;
  });
}

void NavAgent::Update() {
  if (!AgentIsMoving) return;
  engine::NavMeshAgent* nav = agent.Get();
  if (!nav || nav->pathPending()) return;
  if (nav->remainingDistance() < nav->stoppingDistance + kArrivalMargin) Arrive();
}

void NavAgent::Arrive() {
  AgentIsMoving = false;
  PlayAnim(AnimatorParams::IsMoving(), false);
  if (_rotate) {
    _turn.Kill();
    if (engine::NavMeshAgent* nav = agent.Get()) nav->updateRotation = false;  // the final facing holds
    _turn = engine::Tweens::Rotate(CachedTransform, _rotAtEnd, kFinalTurnTime, engine::RotateMode::Fast);
  }
  // Taken out before it runs: the callback may give the next order, which replaces it.
  StopAction stop = std::move(OnStopAgent);
  if (stop) stop();
}

void NavAgent::Reflect(engine::TypeBuilder<NavAgent>& t) {
  t.Base<CachedAnimator>()
      .Field("agent", &NavAgent::agent)
      .RuntimeField("AgentIsMoving", &NavAgent::AgentIsMoving)
      .RuntimeField("_rotAtEnd", &NavAgent::_rotAtEnd)
      .RuntimeField("_rotate", &NavAgent::_rotate);
}

}  // namespace game
