/*
 * Two tests that both turn trigger colliders away first; one then asks for the PlayerController
 * component, the other only for the tag, so an object can pass one and fail the other.
 */
#include "game/player/PlayerBody.h"

#include "engine/physics/Collider.h"
#include "game/core/Tags.h"
#include "game/player/PlayerController.h"

namespace game {

PlayerController* PlayerBodyOf(const engine::Collider& other) {
  return other.isTrigger ? nullptr : other.GetComponent<PlayerController>();
}

bool IsTaggedPlayerBody(const engine::Collider& other) {
  return !other.isTrigger && other.CompareTag(Tags::PLAYER);
}

}  // namespace game
