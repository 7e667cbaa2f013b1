/*
 * Maps a child's index to a slot in a 3D grid and moves each child there. The setters store a
 * value and mark the layout dirty, so children move at the next check and not inside the setter.
 * Arrange then asks SlotPosition for every child in order.
 */
#include "engine/ui/GridLayout3D.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<GridLayout3D>("GridLayout3D");
}

void GridLayout3D::Reflect(TypeBuilder<GridLayout3D>& t) {
  t.Base<ChildLayout>()
      .Property("columns", &GridLayout3D::columns, &GridLayout3D::SetColumns, true)
      .Property("rows", &GridLayout3D::rows, &GridLayout3D::SetRows, true)
      .Property("layers", &GridLayout3D::layers, &GridLayout3D::SetLayers, true)
      .Property("spacing", &GridLayout3D::spacing, &GridLayout3D::SetSpacing, true)
      .Property("centered", &GridLayout3D::centered, &GridLayout3D::SetCentered, true);
}

void GridLayout3D::SetColumns(int columns) {
  // Columns and rows stay at 1 or more because SlotPosition divides by them.
  _columns = std::max(1, columns);
  SetDirty();
}
void GridLayout3D::SetRows(int rows) {
  _rows = std::max(1, rows);
  SetDirty();
}
void GridLayout3D::SetLayers(int layers) {
  _layers = std::max(0, layers);
  // A new limit arms the overflow warning again.
  _warnedOverflow = false;
  SetDirty();
}
void GridLayout3D::SetSpacing(const Vector3& spacing) {
  _spacing = spacing;
  SetDirty();
}
void GridLayout3D::SetCentered(bool centered) {
  _centered = centered;
  SetDirty();
}

// With 3 columns, 3 rows and spacing 1, index 10 is in layer 1 with 1 left over, so row 0 and
// column 1: (1, 1, 0), or (0, 1, -1) once centred. The layer number has no upper bound here, which
// is why surplus children keep stacking. A negative index counts as slot 0.
Vector3 GridLayout3D::SlotPosition(int index) const {
  index = std::max(0, index);
  const int perLayer = _columns * _rows;
  const int layer = index / perLayer;
  const int inLayer = index % perLayer;
  const int row = inLayer / _columns;
  const int column = inLayer % _columns;
  Vector3 p{column * _spacing.x, layer * _spacing.y, row * _spacing.z};
  if (_centered) {
    // Half the distance between the first and last slot centres: 3 columns at spacing 1 shift by
    // 1, so the middle one lands on x = 0.
    p.x -= (_columns - 1) * _spacing.x * 0.5f;
    p.z -= (_rows - 1) * _spacing.z * 0.5f;
  }
  return p;
}

void GridLayout3D::Arrange(const std::vector<Transform*>& children) {
  const int count = static_cast<int>(children.size());
  // A capacity of 0 means no limit, so it must not count as overflow. The flag keeps the warning
  // from repeating at each rearrangement.
  if (capacity() > 0 && count > capacity() && !_warnedOverflow) {
    _warnedOverflow = true;
    Debug::LogWarning("GridLayout3D '" + transform().GetPath() + "' holds " + std::to_string(count) + " children but has " +
                      std::to_string(capacity()) + " slots; the extra ones stack above its last layer.");
  }
  for (int i = 0; i < count; ++i) children[static_cast<std::size_t>(i)]->SetLocalPosition(SlotPosition(i));
}

}  // namespace engine
