#include "app/Services.h"

#include "engine/app/Application.h"
#include "engine/packages/Joystick.h"
#include "engine/platform/PlatformConfig.h"
#include "engine/reflect/LoadContext.h"

namespace app {

void FeedJoystick(float x, float y) { engine::Joystick::Feed(engine::Vector2(x, y)); }

void ConfigurePlatform(const engine::Json& block, engine::LoadContext& ctx) {
  engine::Application::Configure(block, ctx);
  engine::PlatformConfig::Configure(block, ctx);
}

}  // namespace app
