#include "engine/nav/NavCrowd.h"

#include <algorithm>
#include <cstring>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"

namespace engine {
namespace {

// Slots of a new crowd; a full crowd doubles.
constexpr int kInitialCapacity = 32;
// A resting agent wakes once a walker is this much nearer than the walker's neighbour range
// (world units): it is then in the crowd before the walker could see it, or push it into others.
constexpr float kWakeMargin = 1.0f;

float Distance2DSquared(const float* a, const float* b) {
  const float dx = a[0] - b[0], dz = a[2] - b[2];
  return dx * dx + dz * dz;
}

// Detour sizes the crowd's neighbour grid at three times the radius it is given, and an agent's
// neighbour search walks every cell its range covers: cells as wide as the neighbour range of an
// agent of the surface's radius (12 radii, see NavMeshAgent::FillParams) make that 4 to 9 cells
// instead of about 50. The radius also widens the box Detour searches for an agent's polygon,
// which is harmless: agents are placed at mesh points, so the nearest polygon is the one under it.
constexpr float kGridCellRadii = 12.0f;

dtCrowd* MakeCrowd(int capacity, float maxAgentRadius, dtNavMesh& mesh) {
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(capacity, maxAgentRadius * kGridCellRadii / 3.0f, &mesh);
  return crowd;
}

}  // namespace

NavCrowd::NavCrowd(NavMeshSurface& owner, NavMeshData& data, float maxAgentRadius)
    : _owner(owner), _data(data), _maxAgentRadius(std::max(maxAgentRadius, 0.1f)), _capacity(kInitialCapacity),
      _crowd(MakeCrowd(_capacity, _maxAgentRadius, data.mesh())) {
  ConfigureAvoidance(*_crowd);
  _agents.reserve(static_cast<std::size_t>(_capacity));
  _lost.reserve(static_cast<std::size_t>(_capacity));
  _walkers.reserve(static_cast<std::size_t>(_capacity));
  _calm.reserve(static_cast<std::size_t>(_capacity));
}

NavCrowd::~NavCrowd() {
  ReleaseAll();
  dtFreeCrowd(_crowd);
}

// Slots 0..3 serve AvoidanceQuality Low..High: more velocity samples for better steering.
void NavCrowd::ConfigureAvoidance(dtCrowd& crowd) {
  struct Quality { unsigned char divs, rings, depth; };
  static constexpr Quality kQualities[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 2}, {7, 3, 3}};
  dtObstacleAvoidanceParams params;
  std::memcpy(&params, crowd.getObstacleAvoidanceParams(0), sizeof(params));
  params.velBias = 0.5f;
  for (int i = 0; i < 4; ++i) {
    params.adaptiveDivs = kQualities[i].divs;
    params.adaptiveRings = kQualities[i].rings;
    params.adaptiveDepth = kQualities[i].depth;
    crowd.setObstacleAvoidanceParams(i, &params);
  }
}

bool NavCrowd::Add(NavMeshAgent& agent, const Vector3& meshPosition) {
  if (static_cast<int>(_agents.size()) >= _capacity) Grow();
  dtCrowdAgentParams params;
  agent.FillParams(params);
  const float position[3] = {meshPosition.x, meshPosition.y, meshPosition.z};
  const int index = AddAgent(position, params);
  if (index < 0) return false;
  if (_crowd->getAgent(index)->state == DT_CROWDAGENT_STATE_INVALID) {
    _crowd->removeAgent(index);
    return false;
  }
  _agents.push_back(&agent);
  agent.Joined(_owner, index);
  return true;
}

int NavCrowd::AddAgent(const float* position, const dtCrowdAgentParams& params) {
  // Detour takes the first slot switched off, which may be a resting agent's.
  if (_resting > 0) ShowResting(true);
  const int index = _crowd->addAgent(position, &params);
  if (_resting > 0) ShowResting(false);
  return index;
}

void NavCrowd::ShowResting(bool active) {
  for (NavMeshAgent* agent : _agents)
    if (agent->_resting) _crowd->getEditableAgent(agent->_index)->active = active;
}

void NavCrowd::Rest(NavMeshAgent& agent) {
  _crowd->getEditableAgent(agent._index)->active = false;
  agent._resting = true;
  ++_resting;
}

void NavCrowd::Wake(NavMeshAgent& agent) {
  if (!agent._resting) return;
  _crowd->getEditableAgent(agent._index)->active = true;
  agent._resting = false;
  --_resting;
  agent.SyncParams(*_crowd);
}

void NavCrowd::Remove(NavMeshAgent& agent) {
  Wake(agent);
  if (agent._index >= 0) _crowd->removeAgent(agent._index);
  agent._index = -1;
  std::erase(_agents, &agent);
}

void NavCrowd::ReleaseAll() {
  std::vector<NavMeshAgent*> agents;
  agents.swap(_agents);
  _resting = 0;
  for (NavMeshAgent* agent : agents) {
    if (agent->_index >= 0) _crowd->removeAgent(agent->_index);
    agent->Dropped();
  }
  _agents.reserve(static_cast<std::size_t>(_capacity));
}

void NavCrowd::ReleaseStale() {
  const dtNavMesh& mesh = _data.mesh();
  auto stale = [&](const NavMeshAgent* agent) {
    if (agent->_index < 0) return true;
    const dtCrowdAgent& a = *_crowd->getAgent(agent->_index);
    if (a.partial || a.targetState == DT_CROWDAGENT_TARGET_FAILED || a.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
        a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE || a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
      return true;
    if (a.targetRef && !mesh.isValidPolyRef(a.targetRef)) return true;
    const dtPolyRef* path = a.corridor.getPath();
    for (int i = 0; i < a.corridor.getPathCount(); ++i)
      if (!mesh.isValidPolyRef(path[i])) return true;
    return false;
  };
  std::vector<NavMeshAgent*> kept;
  kept.reserve(static_cast<std::size_t>(_capacity));
  std::vector<NavMeshAgent*> agents;
  agents.swap(_agents);
  for (NavMeshAgent* agent : agents) {
    if (!stale(agent)) {
      kept.push_back(agent);
      continue;
    }
    Wake(*agent);
    if (agent->_index >= 0) _crowd->removeAgent(agent->_index);
    agent->Dropped();
  }
  _agents.swap(kept);
}

void NavCrowd::Update(float deltaTime) {
  for (NavMeshAgent* agent : _agents) agent->PreStep(*this);
  // With every agent resting, the crowd has nothing to do.
  if (Settle()) _crowd->update(deltaTime, nullptr);
  for (NavMeshAgent* agent : _agents)
    if (agent->_index >= 0 && !agent->_resting) agent->PostStep(*this, deltaTime);
  for (NavMeshAgent* agent : _lost) {
    std::erase(_agents, agent);
    agent->Dropped();
  }
  _lost.clear();
}

// The crowd's update sees an agent only through the neighbour lists of others (the agents within
// their collisionQueryRange at the step's start) and moves one without an order and at rest only
// when another touches it. So an agent still through the last step, with neither a target nor a
// velocity, can leave the update while no walker comes within its neighbour range.
bool NavCrowd::Settle() {
  _walkers.clear();
  _calm.clear();
  for (NavMeshAgent* agent : _agents) {
    if (agent->_index < 0) continue;  // lost this step
    if (agent->_resting || agent->CanRest(*this)) _calm.push_back(agent);
    else _walkers.push_back(agent);
  }
  for (NavMeshAgent* agent : _calm) {
    const float* here = _crowd->getAgent(agent->_index)->npos;
    bool near = false;
    for (const NavMeshAgent* walker : _walkers) {
      const dtCrowdAgent* w = _crowd->getAgent(walker->_index);
      const float range = w->params.collisionQueryRange + kWakeMargin;
      if (Distance2DSquared(here, w->npos) < range * range) {
        near = true;
        break;
      }
    }
    if (near) Wake(*agent);
    else if (!agent->_resting) Rest(*agent);
  }
  return static_cast<int>(_walkers.size() + _calm.size()) > _resting;
}

// A new crowd of twice the slots takes every agent where it stands, with its velocity and its
// order; Detour crowds cannot be resized in place.
void NavCrowd::Grow() {
  const int capacity = _capacity * 2;
  dtCrowd* next = MakeCrowd(capacity, _maxAgentRadius, _data.mesh());
  ConfigureAvoidance(*next);
  _resting = 0;  // every agent joins the new crowd awake
  for (NavMeshAgent* agent : _agents) {
    agent->_resting = false;
    const dtCrowdAgent* old = _crowd->getAgent(agent->_index);
    const int index = next->addAgent(old->npos, &old->params);
    std::memcpy(next->getEditableAgent(index)->vel, old->vel, sizeof(old->vel));
    agent->_index = index;
  }
  dtFreeCrowd(_crowd);
  _crowd = next;
  _capacity = capacity;
  _agents.reserve(static_cast<std::size_t>(capacity));
  _lost.reserve(static_cast<std::size_t>(capacity));
  _walkers.reserve(static_cast<std::size_t>(capacity));
  _calm.reserve(static_cast<std::size_t>(capacity));
  for (NavMeshAgent* agent : _agents)
    if (agent->_hasOrder) agent->RequestTarget();
}

}  // namespace engine
