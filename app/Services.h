#pragma once
// The engine services the runners drive from outside the game: the joystick and the stand-in
// platform services. Kept in one place so the runners need not know where each lives.
#include "engine/core/Json.h"

namespace engine {
class LoadContext;
}

namespace app {

/// Sets the virtual joystick's stick (each axis -1..1) until the next feed. False when the scene
/// has no Joystick component (active or not) to read it.
bool FeedJoystick(float x, float y);
/// Applies a platform settings block ("os", "internet" and the stand-in services' behaviour);
/// throws LoadError through `ctx` for a refused value. Call after the run has begun.
void ConfigurePlatform(const engine::Json& block, engine::LoadContext& ctx);

}  // namespace app
