// The world's type searches against a plain walk over every component of every object: same
// components, same order, through every kind of change to the world.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/reflect/Reflect.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// An interface outside the component hierarchy. Wheel takes it as a second base, so a search for
// it must cast from the component, and the pointer it gives may have another address.
class IPart {
 public:
  virtual ~IPart() = default;
};

class Part : public Behaviour {
 public:
  static void Reflect(TypeBuilder<Part>& t) { t.Base<Behaviour>(); }
};
class Wheel : public Part, public IPart {
 public:
  static void Reflect(TypeBuilder<Wheel>& t) { t.Base<Part>(); }
};
class Door : public Part {
 public:
  static void Reflect(TypeBuilder<Door>& t) { t.Base<Part>(); }
};
class Spare final : public Wheel {};  // never registered: found through its bases all the same
class Plain : public Component {};

// Initialising this constant does the registering, before a test runs. The && would skip the later
// types if one failed.
const bool kRegistered = RegisterType<Part>("SearchPart") && RegisterType<Wheel>("SearchWheel") &&
                         RegisterType<Door>("SearchDoor") && RegisterType<Plain>("SearchPlain");

// What the searches returned before the world kept its lists: a dynamic_cast over everything.
template <class T>
std::vector<T*> Walk(bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* go : World::Objects()) {
    // Null slots are passed over. An object under an inactive parent counts as inactive too, while
    // a component's own enabled flag plays no part.
    if (!go || (!includeInactive && !go->activeInHierarchy())) continue;
    for (const auto& c : go->components())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
void ExpectSameAsWalk(const std::string& step) {
  // The vectors are compared element by element, so a wrong order fails as well as a missing
  // component. The single search must give the walk's first hit, or null when there is none.
  for (bool inactive : {false, true}) {
    const std::vector<T*> walked = Walk<T>(inactive);
    EXPECT_EQ(World::FindObjectsOfType<T>(inactive), walked) << step << (inactive ? " (inactive too)" : "");
    EXPECT_EQ(World::FindObjectOfType<T>(inactive), walked.empty() ? nullptr : walked.front()) << step;
  }
}

class TypeSearchTest : public camp::test::EngineTest {
 protected:
  GameObject* Make(const char* name) { return GameObject::Create(name); }
  void ExpectAll(const std::string& step) {
    ExpectSameAsWalk<Part>(step);
    ExpectSameAsWalk<Wheel>(step);
    ExpectSameAsWalk<Door>(step);
    ExpectSameAsWalk<Spare>(step);
    ExpectSameAsWalk<IPart>(step);
    ExpectSameAsWalk<Transform>(step);
    ExpectSameAsWalk<Plain>(step);
    ExpectSameAsWalk<Behaviour>(step);
  }
};

TEST_F(TypeSearchTest, SearchesMatchAWalkOverEveryComponentThroughTheWorldsChanges) {
  GameObject* a = Make("A");
  GameObject* b = Make("B");
  GameObject* c = Make("C");
  GameObject* prefab = World::CreateObject("Prefab", true);  // templates are never found
  prefab->AddComponent<Wheel>();
  ExpectAll("empty");  // searches made before any component of their type exists

  struct Step {
    const char* what;
    std::function<void()> apply;
  };
  // The steps run in order on one world and build on each other. Once C is destroyed with its
  // child B, the later steps touch A and new objects alone, and A itself goes last.
  const Step steps[] = {
      {"interleaved kinds", [&] {
         // The components are added out of object order. A search for Part must give A's Door, A's
         // Wheel, B's Spare, C's Wheel, although C's Wheel was added first.
         c->AddComponent<Wheel>();
         a->AddComponent<Door>();
         b->AddComponent<Spare>();
         a->AddComponent<Wheel>();  // an early object's later component comes before B's
         b->AddComponent<Plain>();
       }},
      {"a child deactivated", [&] {
         // B goes inactive only through its new parent, so the search has to follow the hierarchy.
         b->transform().SetParent(&c->transform());
         c->SetActive(false);
       }},
      {"reactivated", [&] { c->SetActive(true); }},
      {"a copy", [&] { World::Instantiate(*a); }},
      {"a copy of the template", [&] { World::Instantiate(*prefab); }},
      {"a component destroyed", [&] {
         // The frame lets the destruction be carried out before the search; DestroyImmediate in
         // the last step needs none.
         World::Destroy(a->GetComponent<Door>());
         Frames(1);
       }},
      {"an object destroyed, the lists compacted", [&] {
         World::Destroy(c);  // with its child B
         Frames(1);
       }},
      {"objects added after the compaction", [&] {
         // D's Door is added first, yet A's new Door must come before it, as A is the earlier
         // object.
         Make("D")->AddComponent<Door>();
         a->AddComponent<Door>();
       }},
      {"destroyed at once", [&] { World::DestroyImmediate(a); }},
  };
  for (const Step& step : steps) {
    step.apply();
    ExpectAll(step.what);
  }
}

TEST_F(TypeSearchTest, RegisteredTypeSearchFindsItsSubtypesAndNoUnregisteredOnes) {
  GameObject* a = Make("A");
  a->AddComponent<Door>();
  a->AddComponent<Spare>();  // its type is not registered
  GameObject* b = Make("B");
  b->AddComponent<Wheel>();
  b->SetActive(false);
  // This search goes by registered types, so A's Spare stays out although it is a Part in C++; the
  // template search returns it.
  const TypeInfo& part = *TypeRegistry::Find("SearchPart");
  EXPECT_EQ(World::FindObjectsOfType(part), (std::vector<Component*>{a->GetComponent<Door>()}));
  EXPECT_EQ(World::FindObjectsOfType(part, true),
            (std::vector<Component*>{a->GetComponent<Door>(), b->GetComponent<Wheel>()}));
}

TEST_F(TypeSearchTest, ListsAreEmptyInTheNextRun) {
  Make("A")->AddComponent<Wheel>();
  EXPECT_EQ(World::FindObjectsOfType<Wheel>().size(), 1u);
  Runtime::EndRun();
  Runtime::BeginRun();
  // Inactive objects are included here, so the empty result means the Wheel is gone and not just
  // switched off.
  EXPECT_TRUE(World::FindObjectsOfType<Wheel>(true).empty());
  Make("B")->AddComponent<Wheel>();
  ExpectSameAsWalk<Wheel>("next run");
}

}  // namespace
