#include "game/core/Extentions.h"

namespace game {

engine::Vector3 Extentions::DirectionTo(const engine::Vector3& s, const engine::Vector3& d) {
  const engine::Vector3 diff = d - s;
  const float len = glm::length(diff);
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

}  // namespace game
