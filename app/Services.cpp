/*
 * Passes joystick input and platform settings on to the engine.
 */
#include "app/Services.h"

#include "engine/storage/Application.h"
#include "engine/core/World.h"
#include "engine/packages/Joystick.h"
#include "engine/platform/PlatformConfig.h"
#include "engine/core/LoadContext.h"

namespace app {

bool FeedJoystick(float x, float y) {
  // Fed even when no Joystick exists; the result only reports that.
  engine::Joystick::Feed(engine::Vector2(x, y));
  return engine::World::FindObjectOfType<engine::Joystick>(true) != nullptr;
}

void ConfigurePlatform(const engine::Json& block, engine::LoadContext& ctx) {
  // Both receive the whole block, not a part each.
  engine::Application::Configure(block, ctx);
  engine::PlatformConfig::Configure(block, ctx);
}

}  // namespace app
