/*
 * Drives a snake through patrol, chase and death with two flags: _canSearch lets Update look for
 * the player, _followPlayer keeps the snake heading there. The patrol feeds itself: RoamInTheArea
 * sets one point as the target and passes itself as the callback that picks the next. Sighting the
 * player swaps the flags, and Update then re-aims the agent from frame to frame. StopChasingPlayer
 * leads through SearchAgain back to a freshly picked area, while OnDead clears both flags and
 * starts the sink.
 */
#include "game/combat/Snake.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/media/Renderer.h"
#include "engine/physics/Physics.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/Tweens.h"
#include "game/core/AnimatorParams.h"
#include "game/core/Manager.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerController.h"

namespace game {
namespace {

constexpr float kGiveUpDelay = 1;
constexpr engine::Color kHitTint{1, 0.35f, 0.35f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr float kHitSeconds = 0.3f;
constexpr float kSinkDelay = 1.5f;
constexpr float kSinkDepth = 4;
constexpr float kSinkSeconds = 3;
constexpr float kRemoveDelay = 2;

}  // namespace

void Snake::Start() {
  _hsc = GetComponent<engine::Health>();
  _player = Manager::PlayerController();
  if (engine::GameObject* model = gfx.Get()) {
    engine::Renderer* renderer = model->GetComponent<engine::Renderer>();
    if (!renderer) renderer = model->GetComponentInChildren<engine::Renderer>();
    if (renderer) _myMat = renderer->material();
  }
  _canSearch = true;
  FindRoamArea();
  if (engine::Health* health = _hsc.Get()) {
    _deadConnection = health->OnDead([this] { OnDead(); });
    _damagedConnection = health->OnDamaged([this](float) { OnDamaged(); });
  }
}

void Snake::Update() {
  NavAgent::Update();
  if (engine::Health* health = _hsc.Get(); health && health->IsDead()) return;
  PlayerController* player = _player.Get();
  // One query a frame: a player outside the search circle is outside the attack circle within it.
  const bool seen = _canSearch && PlayerWithin(searchRadius);
  if (seen) {
    // Leaving here keeps _canSearch true, so a player seen off the water is checked again next
    // frame; animator and patrol target stay as they are.
    if (!player || !player->IsPlayerOnWaterGround()) return;
    _followPlayer = true;
    _canSearch = false;
    if (engine::NavMeshAgent* nav = agent.Get()) nav->speed = kChaseSpeed;
    PlayAnim(AnimatorParams::AttackMode(), true);
  } else {
    // In a chase _canSearch is false, so the attack circle is queried. It is also queried when
    // attackRadius exceeds searchRadius, say 6 against 5, because a miss at 5 then proves nothing
    // about 6.
    const bool outOfSearch = _canSearch && attackRadius <= searchRadius;
    PlayAnim(AnimatorParams::Attack(), !outOfSearch && PlayerWithin(attackRadius));
  }
  if (_followPlayer && player) SetAgentTargetWithoutLookAt(player->transform().position(), {});
}

bool Snake::PlayerWithin(float radius) const {
  return engine::Physics::CheckSphere(transform().position(), radius, playerLayer);
}

int Snake::PickArea() {
  const int count = static_cast<int>(allAreas.size());
  int usable = 0;
  int only = -1;
  for (int i = 0; i < count; ++i)
    if (allAreas[static_cast<std::size_t>(i)].HasPoints()) {
      ++usable;
      only = i;
    }
  // A snake with one usable area comes back here after every three passes; the flag keeps that to
  // a single log entry.
  if (usable < 2 && !_reportedAreas) {
    _reportedAreas = true;
    engine::Debug::LogError(fmt::format("Snake '{}': {} patrol area(s) with points, two are needed to change areas{}",
                                        gameObject().name, usable, usable == 1 ? "; it keeps to the only one" : "; it stands still"));
  }
  if (usable < 2) return only;
  // Starting from the previous index forces at least one draw, and two usable areas guarantee an
  // end. With areas 0, 1 and 2, area 1 empty and 0 the previous, draws are rejected until 2 comes
  // up.
  int index = _previousAreaIndex;
  while (index == _previousAreaIndex || !allAreas[static_cast<std::size_t>(index)].HasPoints())
    index = engine::Random::Range(0, count);
  return index;
}

void Snake::FindRoamArea() {
  const int area = PickArea();
  if (area < 0) return;
  _previousAreaIndex = area;
  RoamInTheArea(area);
}

// With 4 points the counter runs from 0 to 3; at 4 it restarts and counts a pass. The third pass
// hands over to FindRoamArea with both counters back at 0.
void Snake::RoamInTheArea(int area) {
  const auto& points = allAreas[static_cast<std::size_t>(area)].points;
  const int count = static_cast<int>(points.size());
  // A counter beyond this area's points (left from a longer area) counts as a finished pass.
  while (_pointIndex >= count) {
    _pointIndex = 0;
    ++_cycleCount;
    if (_cycleCount >= kPassesPerArea) {
      _cycleCount = 0;
      FindRoamArea();
      return;
    }
  }
  const engine::Transform* point = points[static_cast<std::size_t>(_pointIndex)].Get();
  const engine::Vector3 target = point ? point->position() : transform().position();
  // Advanced before the target is set, so the callback finds the counter already at the next
  // point.
  ++_pointIndex;
  SetAgentTargetWithoutLookAt(target, [this, area] { RoamInTheArea(area); });
}

void Snake::StopChasingPlayer() {
  engine::Tweens::DelayedCall(kGiveUpDelay, [this] { SearchAgain(); }).SetTarget(this);
}

void Snake::SearchAgain() {
  // The chase may have ended during the delay, and a snake that died meanwhile must not start
  // patrolling again.
  if (!_followPlayer) return;
  StopChase();
  if (engine::NavMeshAgent* nav = agent.Get()) nav->speed = kPatrolSpeed;
  FindRoamArea();
  // Must follow StopChase, which clears this flag.
  _canSearch = true;
}

void Snake::StopChase() {
  _followPlayer = false;
  _canSearch = false;
  PlayAnim(AnimatorParams::Attack(), false);
  PlayAnim(AnimatorParams::AttackMode(), false);
  AgentIsMoving = false;
}

void Snake::OnDamaged() {
  if (engine::Material* mat = _myMat.Get()) {
    // The tween may outlast the material, so the callback checks a Ref instead of keeping the raw
    // pointer.
    engine::Ref<engine::Material> ref(mat);
    engine::GraphicTweens::Tint(mat, kHitTint, kHitSeconds).OnComplete([ref] {
      if (engine::Material* m = ref.Get()) m->SetColor(kWhite);
    });
  }
  GameController::Vibrate();
}

void Snake::OnDead() {
  _deadConnection = {};
  _damagedConnection = {};
  if (engine::NavMeshAgent* nav = agent.Get()) nav->SetEnabled(false);
  StopChase();
  gameObject().layer = 0;
  SetEnabled(false);
  PlayAnim(AnimatorParams::Die());
  engine::Transform& body = transform();
  const float sunk = body.position().y - kSinkDepth;
  engine::Ref<engine::GameObject> self(&gameObject());
  // Uses a Ref to the object and no member of the snake. The countdown for a new snake starts
  // here, when the sink ends, not at death.
  engine::Tweens::MoveY(&body, sunk, kSinkSeconds).SetDelay(kSinkDelay).OnComplete([self] {
    if (engine::GameObject* go = self.Get()) engine::Destroy(go, kRemoveDelay);
    if (GameController* spawner = Manager::GameController()) spawner->StartCounterForNewSnake();
  });
}

void Snake::Reflect(engine::TypeBuilder<Snake>& t) {
  t.Base<NavAgent>()
      .Field("allAreas", &Snake::allAreas)
      .Field("playerLayer", &Snake::playerLayer)
      .Field("searchRadius", &Snake::searchRadius)
      .Field("attackRadius", &Snake::attackRadius)
      .Field("gfx", &Snake::gfx)
      .RuntimeField("_pointIndex", &Snake::_pointIndex)
      .RuntimeField("_previousAreaIndex", &Snake::_previousAreaIndex)
      .RuntimeField("_cycleCount", &Snake::_cycleCount)
      .RuntimeField("_followPlayer", &Snake::_followPlayer)
      .RuntimeField("_canSearch", &Snake::_canSearch)
      .Method("StopChasingPlayer", &Snake::StopChasingPlayer);
}

namespace {
const bool kRegistered = engine::RegisterType<Snake>("Snake");
}

}  // namespace game
