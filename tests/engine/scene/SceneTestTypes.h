#pragma once
// Small component and asset types for the scene suites; they record what the engine calls.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/scene/ScriptableObject.h"
#include "support/EngineFixture.h"

namespace camp::test {

/// Calls the engine made, in order ("A.Awake", "B.Add(3)").
std::vector<std::string>& SceneCalls();

class SceneCounter final : public engine::ScriptableObject {
 public:
  int value = 0;
  engine::Ref<SceneCounter> next;
  static inline int enables = 0;
  static inline int disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  static void Reflect(engine::TypeBuilder<SceneCounter>& t);
};

class SceneProbe : public engine::Behaviour {
 public:
  int count = 0;
  float speed = 1;
  engine::Ref<engine::Transform> target;
  engine::Ref<SceneProbe> other;
  engine::Ref<engine::GameObject> templ;
  engine::Ref<SceneCounter> counter;
  engine::SceneEvent<> onFire;
  engine::SceneEvent<int> onValue;

  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Ping() { Note("Ping"); }
  void Add(int n) { Note("Add(" + std::to_string(n) + ")"); }
  void Label(std::string text) { Note("Label(" + text + ")"); }
  static void Reflect(engine::TypeBuilder<SceneProbe>& t);

 private:
  void Note(const std::string& what) { SceneCalls().push_back(gameObject().name + "." + what); }
};

/// A box whose size must be above zero (checked at load).
class SceneBox final : public engine::Component {
 public:
  engine::Vector3 size{1};
  static void Reflect(engine::TypeBuilder<SceneBox>& t);
};

/// Brings a SceneBox along when added.
class SceneNeedsBox final : public engine::Behaviour {
 public:
  static void Reflect(engine::TypeBuilder<SceneNeedsBox>& t);
};

/// A run with the scene suites' records cleared.
class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneCalls().clear();
    SceneCounter::enables = SceneCounter::disables = 0;
  }
  /// Live objects (not templates) that remain in the world.
  static std::size_t LiveObjects();
};

}  // namespace camp::test
