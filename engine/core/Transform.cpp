/*
 * Turns local poses into world poses and back, and edits the tree that links them. World values
 * come from walking up the parent chain; a matrix and a rotation are kept per transform behind
 * stale flags and rebuilt on demand. World setters convert their input to local values through the
 * parent, then call Touch, which stamps the change and puts the transform in the shared moved
 * list. Parent and child links are changed in pairs, with the parent's children stamp bumped for
 * layouts.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

glm::mat4 Transform::localToWorldMatrix() const {
  if (_matrixStale) {
    // Applied to a point from right to left: scale, then rotation, then translation, and the
    // parent's matrix last.
    const glm::mat4 local = glm::translate(glm::mat4(1), _localPosition) * glm::mat4_cast(_localRotation) *
                            glm::scale(glm::mat4(1), _localScale);
    _worldMatrix = _parent ? _parent->localToWorldMatrix() * local : local;
    _matrixStale = false;
  }
  return _worldMatrix;
}

Transform::~Transform() {
  // The slot is nulled rather than erased, because the other listed transforms hold their own
  // index into this vector.
  if (_movedIndex >= 0) _moved[static_cast<std::size_t>(_movedIndex)] = nullptr;
}

void Transform::ClearMoved() {
  // Indices go back to -1 before the list is emptied; otherwise Touch would take these transforms
  // as still listed and never add them again.
  for (Transform* t : _moved)
    if (t) t->_movedIndex = -1;
  _moved.clear();
}

void Transform::MarkStale() {
  _matrixStale = _rotationStale = true;
  for (Transform* child : _children)
    if (!child->_matrixStale || !child->_rotationStale) child->MarkStale();
}

void Transform::ForgetWorldPose() {
  _matrixStale = _rotationStale = true;
  for (Transform* child : _children) child->ForgetWorldPose();
}

// Needs only the parent's matrix, so reading a position does not build this transform's own.
Vector3 Transform::position() const {
  return _parent ? Vector3(_parent->localToWorldMatrix() * glm::vec4(_localPosition, 1)) : _localPosition;
}

void Transform::SetPosition(const Vector3& world) {
  // With an unrotated parent at x = 10 and scale 2, world x = 14 becomes local x = 2.
  _localPosition = _parent ? Vector3(_parent->worldToLocalMatrix() * glm::vec4(world, 1)) : world;
  Touch();
}

Quaternion Transform::rotation() const {
  if (!_parent) return _localRotation;
  if (_rotationStale) {
    _worldRotation = glm::normalize(_parent->rotation() * _localRotation);
    _rotationStale = false;
  }
  return _worldRotation;
}

void Transform::SetRotation(const Quaternion& world) {
  _localRotation = glm::normalize(_parent ? glm::inverse(_parent->rotation()) * world : world);
  Touch();
}

// Multiplies axis by axis and ignores rotations between the levels.
Vector3 Transform::lossyScale() const { return _parent ? _parent->lossyScale() * _localScale : _localScale; }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  // IsChildOf also accepts the transform itself; refusing here keeps the parent chain free of
  // cycles, which the upward loops need in order to end.
  if (parent && (parent == this || parent->IsChildOf(*this))) {
    Debug::LogError("Cannot parent '" + gameObject().name + "' under itself or its own descendant");
    return;
  }
  // The world pose must be read before the links change, as it is computed through the old parent.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  if (_parent) {
    std::erase(_parent->_children, this);
    _parent->ChildrenChanged();
  }
  _parent = parent;
  if (parent) {
    parent->_children.push_back(this);
    parent->ChildrenChanged();
  }
  Touch();
  ++_hierarchyStamp;
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vector3 parentScale = parent ? parent->lossyScale() : Vector3(1);
    // World scale 6 under a parent scale of 2 gives local 3. An axis where the parent's scale is 0
    // takes the world value undivided. No Touch follows: the setters above have made one, and
    // nothing since has rebuilt this transform's matrix.
    _localScale = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                          parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                          parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
  }
  // Comes last because it may run OnEnable or OnDisable callbacks, which then see the final links
  // and pose.
  World::OnHierarchyActiveChanged(gameObject());
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError("Transform child out of bounds: '" + gameObject().name + "' has " + std::to_string(childCount()) +
                    " children, asked for index " + std::to_string(index));
    return nullptr;
  }
  return _children[static_cast<std::size_t>(index)];
}

// Descends one name per level and takes the first child that matches, without backtracking: if two
// children are called "A" and only the second has a "B", "A/B" gives null. An empty path returns
// this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty() && current) {
    const std::size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : current->_children)
      if (c->gameObject().name == step) {
        next = c;
        break;
      }
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

// Counts a transform as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == &ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!_parent) return 0;
  auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
  return static_cast<int>(it - _parent->_children.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  std::erase(siblings, this);
  // The index refers to the list without this transform: moving A to 1 in [A, B, C] gives [B, A,
  // C]. Clamping after the erase lets SetAsLastSibling pass the full count, here 3, and land at 2.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
  _parent->ChildrenChanged();
}

// A w of 1 applies the matrix's translation to points; the 0 used for vectors below leaves it out.
Vector3 Transform::TransformPoint(const Vector3& local) const { return Vector3(localToWorldMatrix() * glm::vec4(local, 1)); }
Vector3 Transform::InverseTransformPoint(const Vector3& world) const { return Vector3(worldToLocalMatrix() * glm::vec4(world, 1)); }
Vector3 Transform::TransformVector(const Vector3& local) const { return Vector3(localToWorldMatrix() * glm::vec4(local, 0)); }
Vector3 Transform::InverseTransformVector(const Vector3& world) const { return Vector3(worldToLocalMatrix() * glm::vec4(world, 0)); }

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) { SetForward(worldPosition - position(), worldUp); }

void Transform::SetForward(const Vector3& direction) { SetForward(direction, Vector3(0, 1, 0)); }

void Transform::SetForward(const Vector3& direction, const Vector3& up) {
  const float length = glm::length(direction);
  // The negated comparison also catches NaN, which fails every ordered comparison.
  if (!(length >= 1e-6f) || !std::isfinite(length)) return;  // no direction: keep the rotation
  SetRotation(math::LookRotation(direction, up));
}

void Transform::Translate(const Vector3& offset, Space relativeTo) {
  // A Self offset is rotated but not scaled, so a length of 1 moves one world unit even under a
  // scaled parent.
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const Vector3& degrees, Space relativeTo) {
  const Quaternion q = math::Euler(degrees);
  // Multiplying on the right turns about the transform's own axes, on the left about the world's.
  if (relativeTo == Space::Self) SetLocalRotation(_localRotation * q);
  else SetRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion q = math::AngleAxis(degrees, axis);
  // Swings the offset from the pivot: half a turn about y around the origin takes (1, 0, 0) to
  // (-1, 0, 0). The next line turns the orientation by the same amount.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

// Starts with the root's name, whereas Find expects a path below the transform it is called on.
std::string Transform::GetPath() const {
  std::string path = gameObject().name;
  for (const Transform* t = _parent; t; t = t->_parent) path = t->gameObject().name + "/" + path;
  return path;
}

}  // namespace engine
