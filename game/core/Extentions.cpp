/*
 * Holds the longer shortcuts: directions, child look-ups, audio and particle control, and two ways
 * to measure an object's bounds. The two GetBounds overloads differ in more than their arguments.
 * One works in world space on active objects, using renderers or colliders; the other works in the
 * root's space on mesh data and includes inactive descendants.
 */
#include "game/core/Extentions.h"

#include "engine/media/AudioSource.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"

namespace game {

engine::Vector3 Extentions::DirectionTo(const engine::Vector3& s, const engine::Vector3& d) {
  const engine::Vector3 diff = d - s;
  const float len = glm::length(diff);
  // The length test avoids dividing by zero when both points coincide. From (0,0,0) to (0,3,4) the
  // length is 5 and the result is (0, 0.6, 0.8).
  return len > 1e-5f ? diff / len : engine::Vector3(0);
}

engine::Transform* Extentions::FirstChild(const engine::Transform& t) {
  if (t.childCount() == 0) {
    engine::Debug::LogError("Trying to get FirstChild but there is not child at all");
    return nullptr;
  }
  return t.children().front();
}

engine::Transform* Extentions::LastChild(const engine::Transform& t) {
  if (t.childCount() == 0) {
    engine::Debug::LogError("Trying to get LastChild but there is not child at all");
    return nullptr;
  }
  return t.children().back();
}

void Extentions::PlayIfNotPlaying(engine::AudioSource& source) {
  // Calling this every frame leaves a running sound alone instead of starting it again.
  if (!source.isPlaying()) source.Play();
}

void Extentions::StopAndClear(engine::ParticleSystem& particles, bool withChildren) {
  particles.Stop(withChildren, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
}

void Extentions::StopEmission(engine::ParticleSystem& particles, bool withChildren) {
  particles.Stop(withChildren, engine::ParticleSystemStopBehavior::StopEmitting);
}

namespace {

// Calls `fn` on `t` and each active descendant, depth first; walks the tree in place, so a
// harvest stroke's bounds allocate nothing.
template <class Fn>
void ForEachActive(engine::Transform& t, Fn& fn) {
  // The starting object is visited without an active check, so the callback runs at least once;
  // the division by `parts` in GetBounds relies on that.
  fn(t);
  for (engine::Transform* child : t.children())
    if (child->gameObject().activeInHierarchy()) ForEachActive(*child, fn);
}

}  // namespace

engine::Bounds Extentions::GetBounds(const engine::Component& root, float expand) {
  engine::Transform& top = root.transform();
  engine::Vector3 mean(0);
  int parts = 0;
  auto sum = [&](engine::Transform& t) {
    mean += t.position();
    ++parts;
  };
  ForEachActive(top, sum);
  mean /= static_cast<float>(parts);
  // The box starts as a point at the mean position, so it always contains that point and has a
  // sensible place even when no renderer or collider is found.
  engine::Bounds box{mean, engine::Vector3(0)};
  auto grow = [&](engine::Transform& t) {
    // A collider counts only on an object without a mesh renderer, so an object with both
    // contributes its renderer's bounds alone.
    if (auto* renderer = t.gameObject().GetComponent<engine::MeshRenderer>()) box.Encapsulate(renderer->bounds());
    else if (auto* collider = t.gameObject().GetComponent<engine::Collider>()) box.Encapsulate(collider->bounds());
  };
  ForEachActive(top, grow);
  // Extents are half sizes, hence the half: an `expand` of 2 adds 1 on each side and 2 to the full
  // width.
  box.extents += engine::Vector3(expand * 0.5f);
  return box;
}

engine::Bounds Extentions::GetBounds(const engine::GameObject& root) {
  // The box starts at the root's origin, so the result always includes it: a mesh spanning 2 to 3
  // on x gives 0 to 3.
  engine::Bounds box{engine::Vector3(0), engine::Vector3(0)};
  const engine::Transform& space = root.transform();
  auto visit = [&](auto& self, const engine::Transform& t) -> void {
    if (auto* filter = t.gameObject().GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh) {
      const engine::Bounds local = filter->sharedMesh->bounds();
      // Only the two extreme corners are carried over, as the layout tools expect.
      box.Encapsulate(space.InverseTransformPoint(t.TransformPoint(local.min())));
      box.Encapsulate(space.InverseTransformPoint(t.TransformPoint(local.max())));
    }
    for (const engine::Transform* child : t.children()) self(self, *child);
  };
  visit(visit, space);
  return box;
}

}  // namespace game
