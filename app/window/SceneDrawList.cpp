/*
 * Turns the world's objects into flat arrays ready for upload, rebuilt on each Gather. The camera
 * is resolved first, since the depth of transparent items is measured against it; without a main
 * camera the arrays stay empty. A walk over the objects then turns renderers into pending
 * instances, characters and agents into shadows, and live particle systems into billboards.
 * Finally both pending lists are sorted and copied into one instance array, opaque part first,
 * with batches holding ranges of it. The caches by component type and by mesh carry over to the
 * next Gather.
 */
#include "app/window/SceneDrawList.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"

namespace app::window {
namespace {

using engine::Vector3;
using engine::Vector4;

constexpr Vector4 kNoMaterial{0.8f, 0.8f, 0.8f, 1};
constexpr int kParticlesPerSystem = 12;

// A hash of integers to 0..1: particle placement is a look, not game logic, so it must not draw
// from the engine's random source.
float Hash01(std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  // 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

}  // namespace

CameraView MakeCameraView(const engine::Camera& camera, float aspect) {
  CameraView v;
  v.valid = true;
  const engine::Transform& t = camera.transform();
  v.position = t.position();
  v.right = t.right();
  v.up = t.up();
  v.forward = t.forward();
  // Rows: right, up, forward (view space looks along +z).
  glm::mat4 view(1);
  // glm indexes columns first, so view[i][0] lies in row 0. Axes laid in rows undo the camera's
  // rotation.
  for (int i = 0; i < 3; ++i) {
    view[i][0] = v.right[i];
    view[i][1] = v.up[i];
    view[i][2] = v.forward[i];
  }
  view[3] = glm::vec4(-glm::dot(v.right, v.position), -glm::dot(v.up, v.position), -glm::dot(v.forward, v.position), 1);
  // f - n is a divisor below, so far is kept beyond near. A near plane of 0 would give every
  // perspective point the same depth.
  const float n = std::max(camera.nearClipPlane, 0.01f), f = std::max(camera.farClipPlane, n + 0.01f);
  glm::mat4 p(0);
  if (camera.orthographic) {
    // orthographicSize is half the height: with 5 and an aspect of 2 the view spans 20 by 10
    // units.
    const float h = std::max(camera.orthographicSize, 1e-3f);
    p[0][0] = 1 / (h * aspect);
    p[1][1] = 1 / h;
    p[2][2] = 2 / (f - n);
    p[3][2] = -(f + n) / (f - n);
    p[3][3] = 1;
  } else {
    // The angle is the vertical one: 60 degrees gives a focal of about 1.73. The clamp keeps the
    // tangent positive and finite.
    const float focal = 1 / std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * 0.5f * engine::math::kDeg2Rad);
    p[0][0] = focal / aspect;
    p[1][1] = focal;
    p[2][2] = (f + n) / (f - n);
    p[3][2] = -2 * f * n / (f - n);
    // Puts view z into w for the perspective divide; z = n then lands at -1 and z = f at +1.
    p[2][3] = 1;
  }
  v.nearClip = n;
  v.farClip = f;
  v.view = view;
  v.projection = p;
  v.viewProjection = p * view;
  return v;
}

// What a component is to the drawing, found once per dynamic type (a cast per component and
// frame is most of the walk's cost).
SceneDrawList::Kind SceneDrawList::KindOf(const engine::Component& c) {
  // typeid on a polymorphic object yields its run-time class, so the casts below run only when a
  // class is first met.
  const std::type_info* type = &typeid(c);
  auto it = _kindOfType.find(type);
  if (it != _kindOfType.end()) return it->second;
  Kind k = Kind::Other;
  if (dynamic_cast<const engine::Renderer*>(&c)) k = Kind::Renderer;
  else if (dynamic_cast<const engine::CharacterController*>(&c)) k = Kind::Character;
  else if (dynamic_cast<const engine::NavMeshAgent*>(&c)) k = Kind::Agent;
  else if (dynamic_cast<const engine::ParticleSystem*>(&c)) k = Kind::Particles;
  return _kindOfType.emplace(type, k).first->second;
}

Primitive SceneDrawList::PrimitiveOf(const engine::Mesh* mesh) {
  if (!mesh) return Primitive::Cube;
  auto it = _primitiveOfMesh.find(mesh);
  if (it != _primitiveOfMesh.end()) return it->second;
  bool known = false;
  const Primitive p = PrimitiveForMesh(mesh->name, &known);
  // The result is cached for known and unknown names alike, so the warning appears once per mesh.
  if (!known) engine::Debug::LogWarning("window: mesh '" + mesh->name + "' names no primitive; drawn as a cube");
  return _primitiveOfMesh.emplace(mesh, p).first->second;
}

void SceneDrawList::AddShadow(const Vector3& feet, float radius) {
  glm::mat4 m(1);
  // DrawSprites halves these axes, so the value acts as the full width of the spot: a controller
  // of radius 0.5 passes 1.5 and gets a spot 1.5 across.
  m[0][0] = m[2][2] = radius;
  m[3] = glm::vec4(feet.x, feet.y + 0.03f, feet.z, 1);
  _shadows.push_back({m, Vector4(0, 0, 0, 0.45f)});
}

void SceneDrawList::AddParticles(const engine::Object& system, const Vector3& at, float age) {
  const std::uint32_t seed = system.id().index;
  for (int i = 0; i < kParticlesPerSystem; ++i) {
    // Each particle rises and spreads over a 1.2 s life, staggered along the cycle.
    const float life = std::fmod(age + i * (1.2f / kParticlesPerSystem), 1.2f) / 1.2f;
    const float angle = Hash01(seed, i) * 6.2831853f;
    const float spread = 0.2f + 0.5f * life;
    const Vector3 p = at + Vector3(std::cos(angle) * spread, 0.2f + life * 0.9f, std::sin(angle) * spread);
    _particles.push_back({p, 0.45f * (1 - 0.5f * life), Vector4(0.92f, 0.92f, 0.95f, 0.7f * (1 - life))});
  }
}

void SceneDrawList::Gather(float aspect) {
  _opaquePending.clear();
  _transparentPending.clear();
  _instances.clear();
  _shadows.clear();
  _particles.clear();
  _opaque.clear();
  _transparent.clear();
  engine::Camera* cam = engine::Camera::main();
  _camera = cam ? MakeCameraView(*cam, aspect) : CameraView{};
  if (!cam) return;

  for (engine::GameObject* go : engine::World::Objects()) {
    if (!go || !go->activeInHierarchy()) continue;
    for (const auto& c : go->components()) {
      engine::Component* component = c.get();
      switch (KindOf(*component)) {
        case Kind::Other:
          break;
        case Kind::Renderer: {
          auto* r = static_cast<engine::Renderer*>(component);
          if (!r->enabled()) break;
          const engine::Material* mat = r->sharedMaterial();
          const engine::Color col = mat ? mat->color : engine::Color{kNoMaterial.x, kNoMaterial.y, kNoMaterial.z, 1};
          const glm::mat4 model = go->transform().localToWorldMatrix();
          const Pending p{PrimitiveOf(r->mesh()), mat, 0, {model, Vector4(col.r, col.g, col.b, col.a)}};
          if (col.a < 0.999f) {
            _transparentPending.push_back(p);
            // Measured along the view direction to the object's origin, not to its nearest point.
            _transparentPending.back().depth = glm::dot(Vector3(model[3]) - _camera.position, _camera.forward);
          } else {
            _opaquePending.push_back(p);
          }
          break;
        }
        case Kind::Character: {
          auto* cc = static_cast<engine::CharacterController*>(component);
          if (cc->enabled()) AddShadow(go->transform().position(), cc->radius() * 3.0f);
          break;
        }
        case Kind::Agent: {
          auto* agent = static_cast<engine::NavMeshAgent*>(component);
          if (agent->enabled()) AddShadow(go->transform().position(), agent->radius * 3.0f);
          break;
        }
        case Kind::Particles: {
          auto* ps = static_cast<engine::ParticleSystem*>(component);
          if (ps->enabled() && ps->IsAlive()) AddParticles(*ps, go->transform().position(), engine::Time::time() * ps->simulationSpeed);
          break;
        }
      }
    }
  }

  // Opaque: by primitive, then by material, so each primitive is one instanced draw.
  std::stable_sort(_opaquePending.begin(), _opaquePending.end(), [](const Pending& a, const Pending& b) {
    // std::less gives pointers to unrelated objects a defined order, which plain < does not.
    return a.primitive != b.primitive ? a.primitive < b.primitive : std::less<const void*>()(a.material, b.material);
  });
  for (const Pending& p : _opaquePending) {
    // Materials don't split a batch because the colour travels with each instance. Three cubes and
    // two spheres give batches {Cube, 0, 3} and {Sphere, 3, 2}.
    if (_opaque.empty() || _opaque.back().primitive != p.primitive)
      _opaque.push_back({p.primitive, static_cast<std::uint32_t>(_instances.size()), 0});
    ++_opaque.back().count;
    _instances.push_back(p.instance);
  }
  std::stable_sort(_transparentPending.begin(), _transparentPending.end(),
                   [](const Pending& a, const Pending& b) { return a.depth > b.depth; });
  for (const Pending& p : _transparentPending) {
    // Only neighbours merge, to keep the back-to-front order: cube, quad, cube makes three
    // batches. Their first goes on counting after the opaque instances.
    if (_transparent.empty() || _transparent.back().primitive != p.primitive)
      _transparent.push_back({p.primitive, static_cast<std::uint32_t>(_instances.size()), 0});
    ++_transparent.back().count;
    _instances.push_back(p.instance);
  }
}

}  // namespace app::window
