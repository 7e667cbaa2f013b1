#include "app/Services.h"

#include "engine/app/Application.h"
#include "engine/packages/Joystick.h"
#include "engine/reflect/LoadContext.h"

// The stand-in services' settings live with them; until they exist only "os" and "internet" apply.
#if __has_include("engine/platform/PlatformConfig.h")
#include "engine/platform/PlatformConfig.h"
#define CAMP_HAS_PLATFORM_CONFIG 1
#endif

namespace app {

void FeedJoystick(float x, float y) { engine::Joystick::Feed(engine::Vector2(x, y)); }

void ConfigurePlatform(const engine::Json& block, engine::LoadContext& ctx) {
  engine::Application::Configure(block, ctx);
#ifdef CAMP_HAS_PLATFORM_CONFIG
  try {
    engine::PlatformConfig::Configure(block);
  } catch (const engine::LoadError& e) {
    ctx.Fail(e.what());
  }
#endif
}

}  // namespace app
