#pragma once
// Places the children of its object in the slots of a 3D grid: a pile of items in a storage, a
// stack on a carrier's back. Slot i fills columns along local x first, then rows along local z,
// then layers up local y, so the first child sits in slot 0 and each new child takes the next
// free slot; when one leaves, the later ones close up. Only local positions are set. Timing as
// for every ChildLayout: a child added during a frame stands in its slot before the next frame.
#include "engine/core/Math.h"
#include "engine/ui/ChildLayout.h"

namespace engine {

template <class C> class TypeBuilder;

class GridLayout3D final : public ChildLayout {
 public:
  /// Slots along local x; at least 1.
  int columns() const { return _columns; }
  void SetColumns(int columns);
  /// Slots along local z; at least 1.
  int rows() const { return _rows; }
  void SetRows(int rows);
  /// Layers up local y; 0 for no limit. Children beyond columns × rows × layers keep stacking
  /// upwards (nothing is ever dropped) and a warning names the layout once.
  int layers() const { return _layers; }
  void SetLayers(int layers);
  /// Distance between neighbouring slot centres along x, y and z, world units (local space).
  Vector3 spacing() const { return _spacing; }
  void SetSpacing(const Vector3& spacing);
  /// Centre the columns and rows on the object's origin (else slot 0 sits at the origin). The
  /// first layer always rests at y = 0.
  bool centered() const { return _centered; }
  void SetCentered(bool centered);

  /// Local position of slot `index` (0 for the first).
  Vector3 SlotPosition(int index) const;
  /// Slots before the layer limit; 0 when unlimited.
  int capacity() const { return _layers > 0 ? _columns * _rows * _layers : 0; }

  static void Reflect(TypeBuilder<GridLayout3D>& t);

 protected:
  void Arrange(const std::vector<Transform*>& children) override;

 private:
  int _columns = 3;
  int _rows = 3;
  int _layers = 0;
  Vector3 _spacing{1, 1, 1};
  bool _centered = true;
  bool _warnedOverflow = false;
};

}  // namespace engine
