#pragma once
// How the water, platform and gate volumes recognise the player: by its body, the solid collider
// it walks with. The player's own trigger volumes (the pick-up sphere reaches 5 units) touch a
// volume long before the player is in it, so they never count.
namespace engine {
class Collider;
}

namespace game {

class PlayerController;

/// The player whose body `other` is (a non-trigger collider on an object carrying a
/// PlayerController); null for anything else. Valid for the current call.
PlayerController* PlayerBodyOf(const engine::Collider& other);
/// Whether `other` is a non-trigger collider on an object tagged "Player".
bool IsTaggedPlayerBody(const engine::Collider& other);

}  // namespace game
