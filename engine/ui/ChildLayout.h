#pragma once
// Base of the layouts that place an object's children by themselves (GridLayoutGroup for UI
// rows and cells, GridLayout3D for piles and stacks of world objects).
//
// When: a layout arranges its children whenever the list of its eligible children (active, not
// being destroyed, in sibling order) differs from the one it last arranged, or its settings
// changed. The engine checks every enabled layout twice a frame: at the end of the frame (after
// deferred destroys) and at the frame's start (after a pending scene load). So a child added or
// removed during a frame stands in its slot before the next frame's Update and routines, and the
// others close up. Children are only moved at those moments: code may move a child afterwards
// and the layout leaves it there until its children change again. LayoutNow arranges at once.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {

template <class C> class TypeBuilder;
class Transform;

class ChildLayout : public Behaviour {
 public:
  /// Arranges the current eligible children at once (when enabled on an active object).
  void LayoutNow();
  /// Makes the next check arrange the children even if they did not change.
  void SetDirty() { _dirty = true; }

  void OnEnable() override { SetDirty(); }

  /// Room for `count` arranged children, so a layout filling up to that many allocates nothing.
  void ReserveChildren(int count);

  /// Checks every live layout (the engine calls this at the moments above).
  static void CheckAll();

  static void Reflect(TypeBuilder<ChildLayout>& t);

 protected:
  ChildLayout() = default;
  /// Places `children` (eligible ones, in sibling order); slot i holds children[i].
  virtual void Arrange(const std::vector<Transform*>& children) = 0;
  /// Whether a child takes part (beyond being active and alive); UI layouts need a RectTransform.
  virtual bool Accepts(const Transform& /*child*/) const { return true; }

  void OnAttached() override;
  void OnDetached() override;

 private:
  void CheckChildren();
  void Apply(const std::vector<Transform*>& children);
  void Collect(std::vector<Transform*>& out) const;
  std::vector<ObjectId> _arranged;
  std::uint32_t _checkedStamp = 0;  // the transform's childrenStamp() when last collected
  bool _dirty = true;
};

}  // namespace engine
