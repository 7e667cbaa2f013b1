/*
 * Picks the closest of a set of colliders in one linear pass, and draws random x/z points inside a
 * box.
 */
#include "game/core/MyExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

engine::Collider* MyExtensions::FindNearestObject(const std::vector<engine::Collider*>& colliders, const engine::Transform& from) {
  // A full-width index: the walk stays correct past 255 colliders.
  engine::Collider* nearest = nullptr;
  float best = 0;
  for (engine::Collider* c : colliders) {
    if (!c) continue;
    const float d = engine::math::Distance(from.position(), c->transform().position());
    // The first non-null collider is taken whatever `best` holds; at distances 4, 2, 2 the second
    // wins, as the third isn't strictly nearer.
    if (!nearest || d < best) {
      nearest = c;
      best = d;
    }
  }
  if (!nearest) engine::Debug::LogError("FindNearestObject: there is no collider to choose from");
  return nearest;
}

engine::Vector3 MyExtensions::RandomPointInBoundsWithY(const engine::Bounds& box) {
  const engine::Vector3 lo = box.center - box.extents, hi = box.center + box.extents;
  const float x = engine::Random::Range(lo.x, hi.x);
  const float z = engine::Random::Range(lo.z, hi.z);
  // The box's own height plays no part.
  return {x, 0.5f, z};
}

}  // namespace game
