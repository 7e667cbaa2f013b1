#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavRegistry.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {

const bool kRegistered =
    RegisterEnum<AvoidanceQuality>("AvoidanceQuality", {{"None", AvoidanceQuality::None},
                                                        {"Low", AvoidanceQuality::Low},
                                                        {"Medium", AvoidanceQuality::Medium},
                                                        {"Good", AvoidanceQuality::Good},
                                                        {"High", AvoidanceQuality::High}}) &&
    RegisterType<NavMeshAgent>("NavMeshAgent");

constexpr float kInfinity = std::numeric_limits<float>::infinity();
/// A transform this far from where the agent last put it was moved by someone else.
constexpr float kMovedTolerance = 1e-3f;
/// Below this speed (units per second) the agent keeps its facing.
constexpr float kTurnMinSpeed = 0.1f;
/// With stoppingDistance 0, the agent has arrived this close (the crowd stops 0.01 short).
constexpr float kArriveMin = 0.02f;
/// An arrived agent pushed this much farther than its stopping distance walks back.
constexpr float kPushedBack = 0.05f;
/// The last stretch of a walk, steered without avoidance, is at least this long (world units).
constexpr float kFinalStretchMin = 1.0f;

std::string Where(const Vector3& p) { return fmt::format("({:g}, {:g}, {:g})", p.x, p.y, p.z); }

bool Pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
  return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
         a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
         a.pathOptimizationRange == b.pathOptimizationRange && a.updateFlags == b.updateFlags &&
         a.obstacleAvoidanceType == b.obstacleAvoidanceType;
}

void RefuseNegative(LoadContext& ctx, const char* field, float value, bool zeroAllowed = true) {
  if (zeroAllowed ? value >= 0 : value > 0) return;
  auto scope = ctx.Enter(field);
  ctx.Fail(zeroAllowed ? "expected a value of zero or more" : "expected a value greater than zero");
}

}  // namespace

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
  t.Base<Behaviour>()
      .Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("baseOffset", &NavMeshAgent::baseOffset)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Field("avoidance", &NavMeshAgent::avoidance)
      .Field("sampleDistance", &NavMeshAgent::sampleDistance)
      .RuntimeField("isStopped", &NavMeshAgent::isStopped)
      .Property("destination", &NavMeshAgent::destination,
                [](NavMeshAgent& agent, const Vector3& target) { agent.SetDestination(target); })
      .ReadOnly("remainingDistance", &NavMeshAgent::remainingDistance)
      .ReadOnly("pathPending", &NavMeshAgent::pathPending)
      .ReadOnly("hasPath", &NavMeshAgent::hasPath)
      .ReadOnly("velocity", &NavMeshAgent::velocity)
      .ReadOnly("isOnNavMesh", &NavMeshAgent::isOnNavMesh)
      .Method("SetDestination", &NavMeshAgent::SetDestination)
      .Method("Warp", &NavMeshAgent::Warp)
      .Method("ResetPath", &NavMeshAgent::ResetPath)
      .Validate([](const NavMeshAgent& a, LoadContext& ctx) {
        RefuseNegative(ctx, "speed", a.speed);
        RefuseNegative(ctx, "angularSpeed", a.angularSpeed);
        RefuseNegative(ctx, "acceleration", a.acceleration);
        RefuseNegative(ctx, "stoppingDistance", a.stoppingDistance);
        RefuseNegative(ctx, "radius", a.radius);
        RefuseNegative(ctx, "sampleDistance", a.sampleDistance);
        RefuseNegative(ctx, "height", a.height, false);
      });
}

// ---- orders -----------------------------------------------------------------------------------

bool NavMeshAgent::SetDestination(const Vector3& target) {
  const std::string& who = gameObject().name;
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("NavMeshAgent '" + who + "': SetDestination ignored: the agent is disabled or inactive");
    return false;
  }
  NavMesh::FollowLevel();  // an order given right after a zone opened walks on the new mesh
  // An order kept while off the mesh (also one a re-bake just took off) is renewed here only if
  // this order is refused: it would be replaced anyway.
  const bool renewPrevious = _orderLost;
  _orderLost = false;
  if (!TryJoin()) {
    _orderLost = renewPrevious;
    Debug::LogWarning("NavMeshAgent '" + who + "': SetDestination ignored: the agent is not on a navigation mesh");
    return false;
  }
  const Vector3 previous = _destination;
  _destination = target;
  if (!RequestTarget()) {
    _destination = previous;
    Debug::LogWarning("NavMeshAgent '" + who + "': SetDestination ignored: no navigation mesh within " +
                      fmt::format("{:g}", sampleDistance) + " units of " + Where(target) +
                      "; the agent keeps its previous order");
    if (renewPrevious && _hasOrder && !RequestTarget()) _hasOrder = false;  // the old one is off the mesh too
    return false;
  }
  _hasOrder = true;
  _orderLost = false;
  return true;
}

Vector3 NavMeshAgent::destination() const { return _hasOrder ? _destination : transform().position(); }

void NavMeshAgent::ResetPath() {
  if (isOnNavMesh()) _surface->_crowd->crowd().resetMoveTarget(_index);
  _hasOrder = false;
  _arrived = _parked = false;
  _orderLost = false;
}

bool NavMeshAgent::Warp(const Vector3& position) {
  const std::string& who = gameObject().name;
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("NavMeshAgent '" + who + "': Warp ignored: the agent is disabled or inactive");
    return false;
  }
  NavMesh::FollowLevel();
  NavMeshPoint hit;
  NavMeshSurface* best = NearestSurface(position, hit);
  if (!best) {
    Debug::LogWarning("NavMeshAgent '" + who + "': Warp ignored: no navigation mesh near " + Where(position));
    return false;
  }
  Leave();
  _hasOrder = _arrived = _orderLost = _finalStretch = false;
  if (!best->_crowd->Add(*this, hit.position)) return false;
  WriteTransform(hit.position);
  return true;
}

bool NavMeshAgent::RequestTarget() {
  NavCrowd& crowd = *_surface->_crowd;
  auto hit = crowd.data().Nearest(_destination, sampleDistance);
  if (!hit) return false;
  crowd.Wake(*this);
  const float point[3] = {hit->position.x, hit->position.y, hit->position.z};
  crowd.crowd().requestMoveTarget(_index, hit->polygon, point);
  _arrived = _parked = _straight = _alone = false;  // judged again at the first step
  _finalStretch = false;
  return true;
}

// ---- state ------------------------------------------------------------------------------------

const dtCrowdAgent* NavMeshAgent::crowdAgent() const {
  return isOnNavMesh() ? _surface->_crowd->crowd().getAgent(_index) : nullptr;
}

bool NavMeshAgent::isOnNavMesh() const { return _surface && _index >= 0; }

float NavMeshAgent::remainingDistance() const {
  if (!_hasOrder) return 0;
  const dtCrowdAgent* a = crowdAgent();
  if (!a) return kInfinity;
  if (_parked) return dtVdist(a->npos, &_parkedEnd.x);
  switch (a->targetState) {
    case DT_CROWDAGENT_TARGET_VALID: return DistanceLeft();
    case DT_CROWDAGENT_TARGET_NONE:
    case DT_CROWDAGENT_TARGET_VELOCITY: return 0;
    default: return kInfinity;
  }
}

bool NavMeshAgent::pathPending() const {
  if (!_hasOrder) return false;
  const dtCrowdAgent* a = crowdAgent();
  return a ? Pending(a->targetState) : _orderLost;
}

bool NavMeshAgent::hasPath() const {
  const dtCrowdAgent* a = crowdAgent();
  return _hasOrder && a &&
         (_parked || a->targetState == DT_CROWDAGENT_TARGET_VALID || a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
          a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

Vector3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* a = crowdAgent();
  return a ? Vector3(a->vel[0], a->vel[1], a->vel[2]) : Vector3(0);
}

float NavMeshAgent::DistanceLeft() const {
  const dtCrowdAgent* a = crowdAgent();
  // Near the end the crowd's own corners (the straight path from here) already reach it.
  if (a->ncorners == 0 || (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    float length = 0;
    const float* from = a->npos;
    for (int i = 0; i < a->ncorners; ++i) {
      length += dtVdist(from, &a->cornerVerts[i * 3]);
      from = &a->cornerVerts[i * 3];
    }
    if (a->ncorners == 0) length = dtVdist(a->npos, a->corridor.getTarget());
    return length;
  }
  const dtPathCorridor& corridor = a->corridor;
  const float* end = corridor.getTarget();
  return _surface->_crowd->data().PathLength(Vector3(a->npos[0], a->npos[1], a->npos[2]), Vector3(end[0], end[1], end[2]),
                                             corridor.getPath(), corridor.getPathCount());
}

Vector3 NavMeshAgent::standingPoint() const { return transform().position() - Vector3(0, baseOffset, 0); }

float NavMeshAgent::placementDistance() const { return std::max(2.0f, height); }

bool NavMeshAgent::Alone(dtCrowd& crowd, const dtCrowdAgent& a) {
  // The crowd steers round the boundary's edges that face the agent, and no others.
  for (int i = 0; i < a.boundary.getSegmentCount(); ++i) {
    const float* s = a.boundary.getSegment(i);
    if (dtTriArea2D(a.npos, s, s + 3) >= 0.0f) return false;
  }
  // Neighbours count while the agent's wanted velocity, against theirs, would bring the two
  // within a radius more than touching inside the avoidance's horizon.
  const float horizon = crowd.getObstacleAvoidanceParams(a.params.obstacleAvoidanceType)->horizTime;
  for (int i = 0; i < a.nneis; ++i) {
    const dtCrowdAgent* other = crowd.getAgent(a.neis[i].idx);
    const float dx = other->npos[0] - a.npos[0], dz = other->npos[2] - a.npos[2];
    const float vx = a.dvel[0] - other->vel[0], vz = a.dvel[2] - other->vel[2];
    const float reach = 2 * a.params.radius + other->params.radius;
    const float speed2 = vx * vx + vz * vz;
    const float t = speed2 > 0 ? std::clamp((dx * vx + dz * vz) / speed2, 0.0f, horizon) : 0.0f;
    const float cx = dx - vx * t, cz = dz - vz * t;
    if (cx * cx + cz * cz < reach * reach) return false;
  }
  return true;
}

bool NavMeshAgent::CanRest(NavCrowd& crowd) const {
  const dtCrowdAgent* a = crowd.crowd().getAgent(_index);
  return _still && a->state == DT_CROWDAGENT_STATE_WALKING && a->targetState == DT_CROWDAGENT_TARGET_NONE &&
         a->vel[0] == 0 && a->vel[1] == 0 && a->vel[2] == 0;
}

float NavMeshAgent::FinalStretch() const { return std::max(2 * radius, kFinalStretchMin); }

void NavMeshAgent::FillParams(dtCrowdAgentParams& p) const {
  std::memset(&p, 0, sizeof(p));
  p.radius = std::max(0.0f, radius);
  p.height = std::max(0.01f, height);
  p.maxAcceleration = std::max(0.0f, acceleration);
  p.maxSpeed = isStopped || _arrived ? 0.0f : std::max(0.0f, speed);
  const float reach = std::max(p.radius, 0.1f);
  p.collisionQueryRange = reach * 12.0f;
  p.pathOptimizationRange = reach * 30.0f;
  // Agents steer round each other (avoidance) but do not repel each other from afar (no separation).
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
  // The shortcut search (a ray of pathOptimizationRange each step) is skipped while the end is in
  // straight line: the ray would cross the polygons of the path itself.
  if (!_straight) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
  // On its last stretch the agent heads straight for its end: the avoidance also keeps agents a
  // radius away from the mesh's edges, and would hold it short of an end on an edge (where every
  // sampled destination off the mesh lies).
  // Only a walking agent samples velocities: one held at top speed 0 (arrived, stopped) has
  // only the zero velocity to choose from, and one without an order stands where it is (the
  // walkers steer round it). A crowd at rest then costs little more than its neighbour grid.
  // Nor does one with nothing near to steer round: it takes its path's velocity as it is, which
  // is what the sampling would come near.
  if (avoidance != AvoidanceQuality::None && !_finalStretch && !_alone && _hasOrder && p.maxSpeed > 0) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(avoidance) - 1);
  }
}

// ---- membership -------------------------------------------------------------------------------

void NavMeshAgent::OnEnable() {
  _written = Vector3(std::numeric_limits<float>::quiet_NaN());
  if (_registered) return;
  NavRegistry::Get().agents.push_back(this);
  _registered = true;
}

void NavMeshAgent::OnDisable() {
  Leave();
  _hasOrder = _arrived = _orderLost = _finalStretch = false;
  if (!_registered) return;
  std::erase(NavRegistry::Get().agents, this);
  _registered = false;
}

void NavMeshAgent::OnDetached() { OnDisable(); }

bool NavMeshAgent::TryJoin() {
  if (isOnNavMesh()) return true;
  NavMeshPoint hit;
  NavMeshSurface* best = NearestSurface(standingPoint(), hit);
  return best && best->_crowd->Add(*this, hit.position);
}

NavMeshSurface* NavMeshAgent::NearestSurface(const Vector3& point, NavMeshPoint& hit) const {
  NavMeshSurface* best = nullptr;
  for (NavMeshSurface* surface : NavRegistry::Get().surfaces) {
    if (!surface->EnsureBaked()) continue;
    auto found = surface->_data->Nearest(point, placementDistance());
    if (found && (!best || found->distance < hit.distance)) best = surface, hit = *found;
  }
  return best;
}

void NavMeshAgent::Leave() {
  if (_surface && _surface->_crowd) _surface->_crowd->Remove(*this);
  _surface = nullptr;
  _index = -1;
  _parked = _resting = _still = false;
}

void NavMeshAgent::Joined(NavMeshSurface& surface, int index) {
  _surface = &surface;
  _index = index;
  _written = Vector3(std::numeric_limits<float>::quiet_NaN());
  _still = _alone = _straight = false;
  _stepEnd = Vector3(std::numeric_limits<float>::quiet_NaN());
  if (_orderLost) {
    _orderLost = false;
    if (!RequestTarget()) {
      _hasOrder = false;
      Debug::LogWarning("NavMeshAgent '" + gameObject().name + "': its destination " + Where(_destination) +
                        " is no longer near a navigation mesh; the order is dropped");
    }
  }
}

void NavMeshAgent::Dropped() {
  _surface = nullptr;
  _index = -1;
  _parked = _resting = _still = false;
  if (_hasOrder) _orderLost = true;
  _written = Vector3(std::numeric_limits<float>::quiet_NaN());
}

// ---- frame step -------------------------------------------------------------------------------

void NavMeshAgent::PreStep(NavCrowd& crowd) {
  if (updatePosition && !std::isnan(_written.x)) {
    const Vector3 now = transform().position();
    if (math::Distance(now, _written) > kMovedTolerance) {
      Relocate(crowd, now - Vector3(0, baseOffset, 0));
      if (_index < 0) return;
    }
  }
  if (!_resting) SyncParams(crowd.crowd());  // a resting agent's settings are copied in as it wakes
}

void NavMeshAgent::SyncParams(dtCrowd& crowd) const {
  dtCrowdAgentParams wanted;
  FillParams(wanted);
  if (!SameParams(wanted, crowd.getAgent(_index)->params)) crowd.updateAgentParameters(_index, &wanted);
}

void NavMeshAgent::Relocate(NavCrowd& crowd, const Vector3& point) {
  dtCrowd& c = crowd.crowd();
  crowd.Wake(*this);
  c.removeAgent(_index);
  _index = -1;
  _still = _alone = _straight = false;
  _stepEnd = Vector3(std::numeric_limits<float>::quiet_NaN());
  auto hit = crowd.data().Nearest(point, placementDistance());
  if (!hit) {
    crowd.MarkLost(*this);
    return;
  }
  dtCrowdAgentParams params;
  FillParams(params);
  const float position[3] = {hit->position.x, hit->position.y, hit->position.z};
  _index = crowd.AddAgent(position, params);  // the slot just freed is free
  _written = Vector3(std::numeric_limits<float>::quiet_NaN());
  if (_index >= 0 && _hasOrder) RequestTarget();
  if (_index < 0) crowd.MarkLost(*this);
}

void NavMeshAgent::PostStep(NavCrowd& crowd, float deltaTime) {
  const dtCrowdAgent* a = crowd.crowd().getAgent(_index);
  _still = a->npos[0] == _stepEnd.x && a->npos[1] == _stepEnd.y && a->npos[2] == _stepEnd.z;
  _stepEnd = Vector3(a->npos[0], a->npos[1], a->npos[2]);
  _alone = Alone(crowd.crowd(), *a);
  _straight = a->targetState == DT_CROWDAGENT_TARGET_VALID && a->ncorners == 1 && (a->cornerFlags[0] & DT_STRAIGHTPATH_END);
  if (updatePosition) WriteTransform(Vector3(a->npos[0], a->npos[1], a->npos[2]));
  if (updateRotation && angularSpeed > 0) {
    const float vx = a->vel[0], vz = a->vel[2];
    if (vx * vx + vz * vz > kTurnMinSpeed * kTurnMinSpeed) {
      Transform& t = transform();
      const Vector3 forward = t.forward();
      const float current = std::atan2(forward.x, forward.z) * math::kRad2Deg;
      const float turn = math::DeltaAngle(current, std::atan2(vx, vz) * math::kRad2Deg);
      const float step = std::clamp(turn, -angularSpeed * deltaTime, angularSpeed * deltaTime);
      if (step != 0) t.SetRotation(math::AngleAxis(current + step, Vector3(0, 1, 0)));
    }
  }
  if (_parked) {
    if (dtVdist(a->npos, &_parkedEnd.x) > std::max(stoppingDistance, kArriveMin) + kPushedBack) RequestTarget();
    return;
  }
  if (!_hasOrder || a->targetState != DT_CROWDAGENT_TARGET_VALID) {
    _finalStretch = false;
    return;
  }
  const bool nearEnd = a->ncorners == 0 || (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END);
  const float left = nearEnd || _arrived ? DistanceLeft() : kInfinity;  // near the end: the cheap corner sum
  _finalStretch = nearEnd && left <= FinalStretch();
  if (!_arrived) {
    if (nearEnd && left <= std::max(stoppingDistance, kArriveMin)) _arrived = true;  // brakes from the next step on
  } else if (left > std::max(stoppingDistance, kArriveMin) + kPushedBack) {
    _arrived = false;  // pushed away by others: walk back
  } else if (a->vel[0] == 0 && a->vel[1] == 0 && a->vel[2] == 0) {
    // At rest on arrival (top speed 0: it would not move again unless pushed): the crowd can
    // drop the target.
    const float* end = a->corridor.getTarget();
    _parkedEnd = Vector3(end[0], end[1], end[2]);
    crowd.crowd().resetMoveTarget(_index);
    _parked = true;
    _finalStretch = false;
  }
}

void NavMeshAgent::WriteTransform(const Vector3& meshPosition) {
  const Vector3 p = meshPosition + Vector3(0, baseOffset, 0);
  if (p == _written) return;
  transform().SetPosition(p);
  _written = p;
}

}  // namespace engine
