// Registration slips caught by walking the registry: every component type of the engine and the
// game reaches Component through registered bases, can be created, and its fields written and
// read back into a fresh instance.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/LoadContext.h"
#include "engine/reflect/Reflect.h"
#include "engine/core/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class TypeRegistrationTest : public camp::test::EngineTest {};

TEST_F(TypeRegistrationTest, EveryBaseIsRegistered) { EXPECT_EQ(TypeRegistry::UnregisteredBases(), std::vector<std::string>{}); }

TEST_F(TypeRegistrationTest, EveryComponentTypeReachesComponentAndIsCreatedWrittenAndReadBack) {
  const TypeInfo* component = TypeRegistry::Find(typeid(Component));
  ASSERT_NE(component, nullptr);
  int checked = 0;
  for (const TypeInfo* type : TypeRegistry::All()) {
    if (!type->isComponent || type == component) continue;
    SCOPED_TRACE(type->name);
    EXPECT_TRUE(type->IsA(*component)) << type->name << ": its declared bases do not reach Component";
    if (!type->create || type->type == typeid(Transform)) continue;  // abstract
    // Templates take no lifecycle: fields are written and read without any game code running.
    GameObject* a = World::CreateObject("A", true);
    GameObject* b = World::CreateObject("B", true);
    auto make = [&](GameObject& go) {
      std::unique_ptr<Object> made = type->create();
      EXPECT_EQ(made->GetType(), type) << "the created object does not report its own type";
      return go.AddComponent(std::unique_ptr<Component>(static_cast<Component*>(made.release())));
    };
    Component* source = make(*a);
    Component* copy = make(*b);
    LoadContext ctx(type->name);
    type->ForEachField([&](const TypeInfo& owner, const FieldInfo& f) {
      if (!f.serialized) return;
      const Json written = f.write(owner.cast(source));
      try {
        f.read(owner.cast(copy), written, ctx);
        ctx.RunDeferred();
      } catch (const LoadError& e) {
        ADD_FAILURE() << type->name << "." << f.name << ": its own written value " << written.dump()
                      << " is refused: " << e.what();
        return;
      }
      EXPECT_EQ(f.write(owner.cast(copy)), written) << type->name << "." << f.name;
    });
    World::DestroyImmediate(a);
    World::DestroyImmediate(b);
    ++checked;
  }
  EXPECT_GT(checked, 50);  // the walk saw the engine's and the game's types
}

// A base that is named but never registered is found when the first run begins.
class Unlisted : public Behaviour {};
class ChildOfUnlisted : public Unlisted {
 public:
  static void Reflect(TypeBuilder<ChildOfUnlisted>& t) { t.Base<Unlisted>(); }
};

TEST(TypeRegistrationDeathTest, AnUnregisteredBaseStopsTheProgramAtStartUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        RegisterType<ChildOfUnlisted>("ChildOfUnlisted");
        TypeRegistry::VerifyOrAbort();
      },
      "type 'ChildOfUnlisted' declares base .*Unlisted, which is not registered");
}

}  // namespace
