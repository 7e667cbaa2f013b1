/*
 * Describes the scene suites' types to the engine's reflection and registers each under a fixed
 * name. The field and method names given as strings are what reflection knows the members by, so
 * renaming a C++ member alone leaves them as they are.
 */
#include "SceneTestTypes.h"

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

using namespace engine;

namespace camp::test {

std::vector<std::string>& SceneCalls() {
  // Built on the first call, so it is ready whichever file's code asks for it first.
  static std::vector<std::string> calls;
  return calls;
}

void SceneCounter::Reflect(TypeBuilder<SceneCounter>& t) {
  t.Base<ScriptableObject>().Field("value", &SceneCounter::value).Field("next", &SceneCounter::next);
}

void SceneProbe::Reflect(TypeBuilder<SceneProbe>& t) {
  t.Base<Behaviour>()
      .Field("count", &SceneProbe::count)
      .Field("speed", &SceneProbe::speed)
      .Field("target", &SceneProbe::target)
      .Field("other", &SceneProbe::other)
      .Field("templ", &SceneProbe::templ)
      .Field("counter", &SceneProbe::counter)
      .Field("onFire", &SceneProbe::onFire)
      .Field("onValue", &SceneProbe::onValue)
      .Method("Ping", &SceneProbe::Ping)
      .Method("Add", &SceneProbe::Add)
      .Method("Label", &SceneProbe::Label);
}

void SceneBox::Reflect(TypeBuilder<SceneBox>& t) {
  t.Base<Component>().Field("size", &SceneBox::size).Validate([](const SceneBox& box, LoadContext& ctx) {
    // Zero is refused as well as negative values, and one bad axis is enough: (1, 0, 1) fails.
    if (box.size.x <= 0 || box.size.y <= 0 || box.size.z <= 0) ctx.Fail("a box needs a size above zero on every axis");
  });
}

void SceneNeedsBox::Reflect(TypeBuilder<SceneNeedsBox>& t) { t.Base<Behaviour>().Requires<SceneBox>(); }

std::size_t SceneTest::LiveObjects() {
  std::size_t n = 0;
  // The list can hold null entries; they are skipped, not counted.
  for (GameObject* go : World::Objects()) n += go ? 1 : 0;
  return n;
}

namespace {
// Runs while the program's static objects are set up. The && chain stops at the first registration
// that returns false, so the ones after it would not be tried.
const bool kRegistered = RegisterType<SceneCounter>("SceneCounter") && RegisterType<SceneProbe>("SceneProbe") &&
                         RegisterType<SceneBox>("SceneBox") && RegisterType<SceneNeedsBox>("SceneNeedsBox");
}  // namespace

}  // namespace camp::test
