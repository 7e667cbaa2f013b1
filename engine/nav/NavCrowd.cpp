#include "engine/nav/NavCrowd.h"

#include <algorithm>
#include <cstring>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"

namespace engine {
namespace {

// Slots of a new crowd; a full crowd doubles.
constexpr int kInitialCapacity = 32;

dtCrowd* MakeCrowd(int capacity, float maxAgentRadius, dtNavMesh& mesh) {
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(capacity, maxAgentRadius, &mesh);
  return crowd;
}

}  // namespace

NavCrowd::NavCrowd(NavMeshSurface& owner, NavMeshData& data, float maxAgentRadius)
    : _owner(owner), _data(data), _maxAgentRadius(std::max(maxAgentRadius, 0.1f)), _capacity(kInitialCapacity),
      _crowd(MakeCrowd(_capacity, _maxAgentRadius, data.mesh())) {
  ConfigureAvoidance(*_crowd);
  _agents.reserve(static_cast<std::size_t>(_capacity));
  _lost.reserve(static_cast<std::size_t>(_capacity));
}

NavCrowd::~NavCrowd() {
  ReleaseAll();
  dtFreeCrowd(_crowd);
}

// Slots 0..3 serve AvoidanceQuality Low..High: more velocity samples for better steering.
void NavCrowd::ConfigureAvoidance(dtCrowd& crowd) {
  struct Quality { unsigned char divs, rings, depth; };
  static constexpr Quality kQualities[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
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
  const int index = _crowd->addAgent(position, &params);
  if (index < 0) return false;
  if (_crowd->getAgent(index)->state == DT_CROWDAGENT_STATE_INVALID) {
    _crowd->removeAgent(index);
    return false;
  }
  _agents.push_back(&agent);
  agent.Joined(_owner, index);
  return true;
}

void NavCrowd::Remove(NavMeshAgent& agent) {
  if (agent._index >= 0) _crowd->removeAgent(agent._index);
  agent._index = -1;
  std::erase(_agents, &agent);
}

void NavCrowd::ReleaseAll() {
  std::vector<NavMeshAgent*> agents;
  agents.swap(_agents);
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
    if (agent->_index >= 0) _crowd->removeAgent(agent->_index);
    agent->Dropped();
  }
  _agents.swap(kept);
}

void NavCrowd::Update(float deltaTime) {
  for (NavMeshAgent* agent : _agents) agent->PreStep(*this);
  _crowd->update(deltaTime, nullptr);
  for (NavMeshAgent* agent : _agents)
    if (agent->_index >= 0) agent->PostStep(*this, deltaTime);
  for (NavMeshAgent* agent : _lost) {
    std::erase(_agents, agent);
    agent->Dropped();
  }
  _lost.clear();
}

// A new crowd of twice the slots takes every agent where it stands, with its velocity and its
// order; Detour crowds cannot be resized in place.
void NavCrowd::Grow() {
  const int capacity = _capacity * 2;
  dtCrowd* next = MakeCrowd(capacity, _maxAgentRadius, _data.mesh());
  ConfigureAvoidance(*next);
  for (NavMeshAgent* agent : _agents) {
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
  for (NavMeshAgent* agent : _agents)
    if (agent->_hasOrder) agent->RequestTarget();
}

}  // namespace engine
