#pragma once
// Position, rotation and scale of a GameObject, and its place in the hierarchy.
// Local values are relative to the parent; world values are computed through the parent chain.
#include <cstdint>
#include <string_view>
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Vector3 localPosition() const { return _localPosition; }
  void SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    Touch();
  }
  Quaternion localRotation() const { return _localRotation; }
  void SetLocalRotation(const Quaternion& q) {
    _localRotation = glm::normalize(q);
    Touch();
  }
  Vector3 localScale() const { return _localScale; }
  void SetLocalScale(const Vector3& s) {
    _localScale = s;
    Touch();
  }
  /// Local Euler angles in degrees, each in [0, 360).
  Vector3 localEulerAngles() const { return math::EulerAngles(_localRotation); }
  void SetLocalEulerAngles(const Vector3& degrees) {
    _localRotation = math::Euler(degrees);
    Touch();
  }

  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  /// World Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }
  /// Product of the scales up the chain (exact without rotated non-uniform parents).
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  /// Turns the transform so +z points along `direction` (world space); a zero (or not finite)
  /// direction keeps the rotation.
  void SetForward(const Vector3& direction);
  void SetForward(const Vector3& direction, const Vector3& up);

  /// Null for a root.
  Transform* parent() const { return _parent; }
  /// Re-parents (null = make root). With `worldPositionStays` the world pose is kept, otherwise
  /// the local values are kept. Refuses (with an error) to parent under its own descendant.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  int childCount() const { return static_cast<int>(_children.size()); }
  /// Null (with a logged error) when `index` is out of range.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return _children; }
  /// Room for `count` children, so parenting up to that many allocates nothing (a holder that
  /// knows its capacity, such as a storage's grid).
  void ReserveChildren(int count) { _children.reserve(static_cast<std::size_t>(std::max(count, 0))); }
  /// Descendant by relative path "A/B/C"; null when missing.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(_parent ? _parent->_children.size() : 0)); }

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  /// Rotation only.
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }
  /// Rotation and scale, no translation.
  Vector3 TransformVector(const Vector3& local) const;
  Vector3 InverseTransformVector(const Vector3& world) const;
  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

  /// Turns +z towards `worldPosition`; a point at the transform's own position (no direction)
  /// keeps the rotation.
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3(0, 1, 0));
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3(0, 1, 0)) { LookAt(target.position(), worldUp); }
  void Translate(const Vector3& offset, Space relativeTo = Space::Self);
  /// Rotates by Euler angles in degrees, about local (Self) or world axes.
  void Rotate(const Vector3& degrees, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);

  /// Path from the scene root, names joined by "/".
  std::string GetPath() const;

  /// Run-wide stamp of the last change to this transform's local pose or parent. A world pose is
  /// unchanged since stamp S while no transform up its parent chain has changedAt() > S.
  std::uint64_t changedAt() const { return _changedAt; }
  /// The latest stamp handed out to any transform (lets physics skip worlds where nothing moved).
  static std::uint64_t poseStamp() { return _poseStamp; }
  /// Bumped by every SetParent that changes a parent (lets physics skip unchanged hierarchies).
  static std::uint64_t hierarchyStamp() { return _hierarchyStamp; }
  /// Transforms whose local pose or parent changed since the last ClearMoved, each once, in the
  /// order of their first change; the entries of transforms destroyed since are null. Lets
  /// physics refresh only the colliders at or below them.
  static const std::vector<Transform*>& moved() { return _moved; }
  static void ClearMoved();
  /// Bumped whenever this transform's children change: one added, removed or moved among its
  /// siblings, or a child's active flag, destroy flag or component list changed (layouts look
  /// at their children again only then).
  std::uint32_t childrenStamp() const { return _childrenStamp; }

  Transform() = default;
  ~Transform() override;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

 private:
  friend class GameObject;
  friend class World;
  Vector3 _localPosition{0};
  Quaternion _localRotation{1, 0, 0, 0};
  Vector3 _localScale{1};
  Transform* _parent = nullptr;
  std::uint64_t _changedAt = 0;  // beside _parent: both are read when physics walks the chain
  std::vector<Transform*> _children;
  // World matrix and rotation, computed on demand and kept until this transform or one above it
  // changes. A stale flag implies the same flag stale on every descendant, so marking stops at a
  // transform already marked.
  mutable glm::mat4 _worldMatrix{1};
  mutable Quaternion _worldRotation{1, 0, 0, 0};
  mutable bool _matrixStale = true;
  mutable bool _rotationStale = true;
  static inline std::uint64_t _poseStamp = 0;
  static inline std::uint64_t _hierarchyStamp = 0;
  static inline std::vector<Transform*> _moved;
  std::int32_t _movedIndex = -1;  // place in _moved, or -1
  std::uint32_t _childrenStamp = 0;
  void ChildrenChanged() { ++_childrenStamp; }
  void Touch() {
    _changedAt = ++_poseStamp;
    if (_movedIndex < 0) {
      _movedIndex = static_cast<std::int32_t>(_moved.size());
      _moved.push_back(this);
    }
    if (!_matrixStale || !_rotationStale) MarkStale();
  }
  void MarkStale();
  /// Marks the whole subtree stale, whatever its flags say (after the world rewires it directly).
  void ForgetWorldPose();
};

}  // namespace engine
