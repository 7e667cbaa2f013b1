#pragma once
// What the main camera sees this frame, gathered on the CPU for the scene renderer: one instance
// (model matrix and colour) per active, enabled renderer, in batches by primitive; opaque
// instances grouped by material inside their primitive, transparent ones (colour alpha below 1)
// sorted back to front; soft blob shadows under characters (character controllers and
// navigation agents); particles as billboards. Reading the scene changes nothing in it.
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "app/window/Primitives.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Component;
class Mesh;
}  // namespace engine

namespace app::window {

/// Laid out as the renderer's per-instance vertex attributes.
struct Instance {
  glm::mat4 model;
  engine::Vector4 color;
};

/// Instances [first, first + count) of one primitive.
struct DrawBatch {
  Primitive primitive = Primitive::Cube;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

/// A camera-facing square: centre in world units, side in world units, colour.
struct Billboard {
  engine::Vector3 position;
  float size = 0.2f;
  engine::Vector4 color;
};

struct CameraView {
  bool valid = false;  ///< false: the scene has no main camera
  glm::mat4 view{1}, projection{1}, viewProjection{1};
  engine::Vector3 position{0}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  float nearClip = 0.3f, farClip = 1000.0f;  ///< world units along `forward`
};

/// The projection of a camera looking along +z (left-handed view space, as the engine's
/// WorldToScreenPoint): OpenGL clip space for a viewport of `aspect` (width / height).
CameraView MakeCameraView(const engine::Camera& camera, float aspect);

class SceneDrawList {
 public:
  /// Gathers the scene as the main camera sees it on a screen of `aspect` (width / height).
  void Gather(float aspect);

  const CameraView& camera() const { return _camera; }
  /// Opaque instances first (batches `opaque()`), then transparent ones (batches `transparent()`).
  const std::vector<Instance>& instances() const { return _instances; }
  const std::vector<DrawBatch>& opaque() const { return _opaque; }
  /// Back to front; consecutive instances of one primitive share a batch.
  const std::vector<DrawBatch>& transparent() const { return _transparent; }
  /// Blob shadows: flat unit discs on the ground (model scales them), colour alpha is the darkness.
  const std::vector<Instance>& shadows() const { return _shadows; }
  const std::vector<Billboard>& particles() const { return _particles; }
  /// Renderers drawn this frame.
  std::size_t drawnCount() const { return _instances.size(); }

 private:
  struct Pending {
    Primitive primitive;
    const void* material;
    float depth;
    Instance instance;
  };
  enum class Kind { Other, Renderer, Character, Agent, Particles };
  Kind KindOf(const engine::Component& c);
  Primitive PrimitiveOf(const engine::Mesh* mesh);
  void AddShadow(const engine::Vector3& feet, float radius);
  void AddParticles(const engine::Object& system, const engine::Vector3& at, float age);

  CameraView _camera;
  std::vector<Pending> _opaquePending, _transparentPending;
  std::vector<Instance> _instances, _shadows;
  std::vector<DrawBatch> _opaque, _transparent;
  std::vector<Billboard> _particles;
  std::unordered_map<const engine::Mesh*, Primitive> _primitiveOfMesh;
  std::unordered_map<const std::type_info*, Kind> _kindOfType;
};

}  // namespace app::window
