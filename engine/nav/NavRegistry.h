#pragma once
// The enabled surfaces and agents of the run, in enabling order (reset with every run).
#include <vector>

namespace engine {

class NavMeshAgent;
class NavMeshSurface;

struct NavRegistry {
  std::vector<NavMeshSurface*> surfaces;
  std::vector<NavMeshAgent*> agents;

  static NavRegistry& Get();
};

}  // namespace engine
