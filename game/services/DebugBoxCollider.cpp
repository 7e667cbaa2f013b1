/*
 * Computes a box collider's outline as plain data and exposes its colour to reflection. Reset
 * picks the collider, and WireBox reads collider and transform afresh on each call, so nothing has
 * to be refreshed after a move or a resize.
 */
#include "game/services/DebugBoxCollider.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace game {

void DebugBoxCollider::Reset() { col = GetComponent<engine::BoxCollider>(); }

bool DebugBoxCollider::WireBox(WireBoxShape* out) const {
  const engine::BoxCollider* box = col.Get();
  // Returns before anything is written, so the caller's shape keeps its old contents.
  if (!box) return false;
  const engine::Transform& t = transform();
  const engine::Vector3 scale = t.localScale();
  out->position = t.position();
  out->rotation = t.rotation();
  out->center = box->center();
  // The scale is multiplied in here because the pose carries none: size (2, 1, 1) at local scale
  // (3, 1, 1) gives (6, 1, 1).
  out->size = {box->size().x * scale.x, box->size().y * scale.y, box->size().z * scale.z};
  out->color = gizmoColor;
  return true;
}

void DebugBoxCollider::Reflect(engine::TypeBuilder<DebugBoxCollider>& t) {
  t.Base<engine::Behaviour>()
      .Field("col", &DebugBoxCollider::col)
      .Property(
          "gizmoColor",
          [](const DebugBoxCollider& d) {
            const engine::Color32 c = d.gizmoColor;
            return engine::Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
          },
          [](DebugBoxCollider& d, const engine::Color& c) {
            // Clamping keeps the value within a byte, and adding 0.5 makes the cast round to
            // nearest: 0.5 becomes 127.5 + 0.5 = 128, while 1.7 is cut to 1 and gives 255.
            auto channel = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            d.gizmoColor = {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
          },
          true)
      .Method("Reset", &DebugBoxCollider::Reset);
}

namespace {
const bool kRegistered = engine::RegisterType<DebugBoxCollider>("DebugBoxCollider");
}

}  // namespace game
