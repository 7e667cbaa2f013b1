/*
 * Passes the player's body from the trigger callback to GoUp on the Platform cached at Awake;
 * whether a lift starts is decided there, so repeated entries need no check here.
 */
#include "game/player/PlatformTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "game/player/Platform.h"
#include "game/player/PlayerBody.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<PlatformTrigger>("PlatformTrigger");
}

void PlatformTrigger::Awake() {
  engine::Transform* parent = transform().parent();
  _platform = parent ? parent->GetComponent<Platform>() : nullptr;
  if (!_platform)
    engine::Debug::LogError("PlatformTrigger '" + transform().GetPath() + "': its parent has no Platform; it lifts nothing");
}

void PlatformTrigger::OnTriggerEnter(engine::Collider& other) {
  // Either may be null: the parent carries no Platform, or the collider is not the player's body.
  Platform* platform = _platform.Get();
  PlayerController* player = PlayerBodyOf(other);
  if (platform && player) platform->GoUp(*player);
}

void PlatformTrigger::Reflect(engine::TypeBuilder<PlatformTrigger>& t) {
  t.Base<engine::Behaviour>().RuntimeField("_platform", &PlatformTrigger::_platform);
}

}  // namespace game
