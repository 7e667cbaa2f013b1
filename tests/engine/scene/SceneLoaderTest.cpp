/*
 * Feeds scene, prefab and data asset JSON to the loader and checks both what is built and how bad
 * input is turned away. Scene text goes straight to SceneManager, while prefabs and assets are
 * registered under a path with AssetDatabase::AddInline and loaded when something asks for that
 * path. Probes note their Awake, Start and Ping calls in the shared SceneCalls list, which shows
 * the order of events and that a refused file ran nothing. A refusal is a LoadError whose text
 * starts with the file's name, followed by the JSON path of the fault where there is one.
 */
#include <gmock/gmock.h>

#include "SceneTestTypes.h"
#include "engine/core/World.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using camp::test::SceneCalls;
using camp::test::SceneCounter;
using camp::test::SceneProbe;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Adds short helpers for loading a scene from text and finding its objects. They are static
// because they work on the engine's global state, not on the fixture.
class SceneLoaderTest : public camp::test::SceneTest {
 protected:
  // The same file name goes to the parser and to the loader, so syntax errors and content errors
  // both begin with "test.scene.json: ".
  static void Load(std::string_view json) {
    SceneManager::LoadSceneJson(ParseJson(json, "test.scene.json"), "test.scene.json");
  }
  static GameObject* At(std::string_view path) { return GameObject::Find(path); }
  // Gives null when there is no object at the path, so a test can assert on the result before
  // using it.
  static SceneProbe* ProbeAt(std::string_view path) {
    return At(path) ? At(path)->GetComponent<SceneProbe>() : nullptr;
  }

  // References inside a prefab are written from its root, "Leaf" and not "Tree/Leaf". That is why
  // they still hold when an instance gets another name.
  static void AddTreePrefab() {
    // The probe refers to its own child, and its event calls that child's probe.
    AssetDatabase::AddInline("prefabs/Tree", ParseJson(R"({
      "name": "Tree",
      "components": [{"type": "SceneProbe", "count": 1, "target": {"ref": "Leaf"}, "other": {"ref": "Leaf"},
                      "onFire": [{"target": "Leaf", "method": "Ping"}]}],
      "children": [{"name": "Leaf", "components": [{"type": "SceneProbe"}]}]
    })",
                                                       "Tree"));
  }
};

// A refers to B and B/Child, which come later in the file, so references can be settled only once
// the objects they name exist.
TEST_F(SceneLoaderTest, BuildsObjectsInFileOrderAndResolvesReferencesAcrossTheFile) {
  Load(R"({"name": "refs", "objects": [
    {"name": "A", "tag": "Player", "layer": "Water", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [{"type": "SceneProbe", "speed": 2.5, "target": {"ref": "B/Child"}, "other": {"ref": "B"}}]},
    {"name": "B", "components": [{"type": "SceneProbe", "enabled": false}],
     "children": [{"name": "Child", "active": false}]}
  ]})");
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "refs");
  GameObject* a = At("A");
  GameObject* b = At("B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->tag, "Player");
  // The file gives the layer by name; the object holds its number.
  EXPECT_EQ(a->layer, 4);
  EXPECT_FLOAT_EQ(a->transform().position().y, 2);
  EXPECT_NEAR(a->transform().forward().x, 1, 1e-5);  // heading 90 faces +x
  EXPECT_FLOAT_EQ(a->transform().localScale().z, 2);
  auto* probe = a->GetComponent<SceneProbe>();
  EXPECT_FLOAT_EQ(probe->speed, 2.5f);
  ASSERT_TRUE(probe->target);
  EXPECT_EQ(probe->target->GetPath(), "B/Child");
  // An inactive object can still be the target of a reference.
  EXPECT_FALSE(probe->target->gameObject().activeSelf());
  EXPECT_EQ(probe->other.Get(), b->GetComponent<SceneProbe>());
  EXPECT_FALSE(b->GetComponent<SceneProbe>()->enabled());
  // Awake for every behaviour, enabled or not, in file order, once the file is accepted.
  EXPECT_THAT(SceneCalls(), ElementsAre("A.Awake", "B.Awake"));
  // The first frame brings Start for A alone: B's probe is disabled, so it had its Awake but gets
  // no Start.
  Frames(1);
  EXPECT_THAT(SceneCalls(), ElementsAre("A.Awake", "B.Awake", "A.Start"));
}

// An override key names its target in one of three ways: a component type for the prefab's root,
// "Leaf:SceneProbe" for a component on a child, and "GameObject" for the fields of the object
// itself. The name and position stand beside the overrides, not in them.
TEST_F(SceneLoaderTest, PrefabInstancesTakeOverridesAndKeepTheirReferencesInside) {
  AddTreePrefab();
  Load(R"({"objects": [
    {"prefab": "prefabs/Tree"},
    {"prefab": "prefabs/Tree", "name": "Big", "position": [5, 0, 0],
     "overrides": {"SceneProbe": {"count": 7}, "Leaf:SceneProbe": {"speed": 3}, "GameObject": {"tag": "Finish"}}}
  ]})");
  SceneProbe* first = ProbeAt("Tree");
  SceneProbe* big = ProbeAt("Big");
  ASSERT_TRUE(first && big);
  // The first instance keeps the prefab's own count of 1, so the override on Big changed neither
  // the prefab nor its other instance.
  EXPECT_EQ(first->count, 1);
  EXPECT_EQ(big->count, 7);
  EXPECT_EQ(big->gameObject().tag, "Finish");
  EXPECT_FLOAT_EQ(big->transform().position().x, 5);
  EXPECT_FLOAT_EQ(ProbeAt("Big/Leaf")->speed, 3);
  EXPECT_FLOAT_EQ(ProbeAt("Tree/Leaf")->speed, 1);
  // Both instances have a child called Leaf. Each must point at its own, which comparing addresses
  // shows and comparing names would not.
  EXPECT_EQ(first->target.Get(), &At("Tree/Leaf")->transform());
  EXPECT_EQ(big->target.Get(), &At("Big/Leaf")->transform());
  // Drops the Awake calls from loading, so that the list below holds just what the event does.
  SceneCalls().clear();
  big->onFire.Invoke();
  EXPECT_THAT(SceneCalls(), ElementsAre("Leaf.Ping"));
  EXPECT_EQ(big->onFire.calls()[0].target.Get(), ProbeAt("Big/Leaf"));
}

// Copying has to redirect every kind of link into the copy: the transform, the component and the
// target of the event call. A link left as it was would make the copies act on the template's
// child.
TEST_F(SceneLoaderTest, InstantiatedPrefabRefersToTheCopysOwnChild) {
  AddTreePrefab();
  GameObject* templ = AssetDatabase::LoadPrefab("prefabs/Tree");
  ASSERT_TRUE(templ && templ->isTemplate());
  EXPECT_EQ(AssetDatabase::LoadPrefab("prefabs/Tree"), templ);  // loaded once per run
  GameObject* copy1 = Instantiate(*templ);
  GameObject* copy2 = Instantiate(*templ);
  // Each copy wakes its root before its child and is finished before the next one begins. The
  // template does not appear, though it was loaded first.
  EXPECT_THAT(SceneCalls(), ElementsAre("Tree(Clone).Awake", "Leaf.Awake", "Tree(Clone).Awake", "Leaf.Awake"));
  for (GameObject* copy : {copy1, copy2}) {
    auto* probe = copy->GetComponent<SceneProbe>();
    GameObject* leaf = &copy->transform().Find("Leaf")->gameObject();
    EXPECT_EQ(probe->target.Get(), &leaf->transform());
    EXPECT_EQ(probe->other.Get(), leaf->GetComponent<SceneProbe>());
    EXPECT_EQ(probe->onFire.calls()[0].target.Get(), leaf->GetComponent<SceneProbe>());
  }
  // The template keeps pointing into itself and was never awoken.
  EXPECT_EQ(templ->GetComponent<SceneProbe>()->target.Get(), templ->transform().Find("Leaf"));
}

// SceneNeedsBox brings a SceneBox with it, and the file then lists one as well. The listed entry
// must set the fields of the box already there: one box remains, with the size from the file.
TEST_F(SceneLoaderTest, ListedCompanionIsFilledInRatherThanAddedTwice) {
  Load(
      R"({"objects": [{"name": "A", "components": [{"type": "SceneNeedsBox"}, {"type": "SceneBox", "size": [2, 3, 4]}]}]})");
  auto boxes = At("A")->GetComponents<camp::test::SceneBox>();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FLOAT_EQ(boxes[0]->size.z, 4);
}

// One bad scene file and the message it must give.
struct Refusal {
  // Becomes the last part of the test's name, so it must be unique in the list and made of
  // letters, digits or underscores.
  const char* name;
  const char* json;
  const char* where;  // expected start of the message after the file name
};

// Joins the scene helpers with GoogleTest's parameter support, so that each Refusal runs as a test
// of its own with a fresh fixture.
class SceneRefusalTest : public SceneLoaderTest, public ::testing::WithParamInterface<Refusal> {};

// The prefab is registered for every case, though just the override case uses it. If nothing is
// thrown, the message stays empty and the first check fails.
TEST_P(SceneRefusalTest, GivesOneMessageWithFileAndPathAndLeavesNothing) {
  AddTreePrefab();
  std::string message;
  try {
    Load(GetParam().json);
  } catch (const LoadError& e) {
    message = e.what();
  }
  EXPECT_THAT(message, StartsWith(std::string("test.scene.json: ") + GetParam().where));
  // Valid entries ahead of the bad one must not remain either: in UnknownType and MissingPrefab
  // the fault lies in objects[1], after a good objects[0].
  EXPECT_EQ(LiveObjects(), 0u);
  EXPECT_TRUE(SceneCalls().empty());  // nothing of it ran
  // The name stays empty as before the load, so a refused scene does not become the active one.
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "");
}

// Indexes in the expected paths count from 0. The large numbers probe for silent wrapping:
// 4294967296 is 2^32 and would become 0 in 32 bits, 4294967297 would become the valid layer 1, and
// 1099511627776 is 2^40. 3e9 is a whole number but above 2147483647. 1e39 fits a double but not a
// float, whose limit is about 3.4e38, so the loader refuses it with a JSON path. 1e400 is beyond a
// double too, so the parser stops first and gives line and column instead.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, SceneRefusalTest,
    ::testing::Values(
        Refusal{"NotJson", R"({"objects": [ {"name": "A"} )", "not valid JSON"},
        Refusal{"UnknownType", R"({"objects": [{"name": "A"}, {"components": [{"type": "Nope"}]}]})",
                "objects[1].components[0].type: unknown type 'Nope'"},
        Refusal{"UnknownField", R"({"objects": [{"components": [{"type": "SceneProbe", "speeed": 1}]}]})",
                "objects[0].components[0]: unknown field 'speeed' of SceneProbe"},
        Refusal{"WrongValueType", R"({"objects": [{"components": [{"type": "SceneProbe", "count": "three"}]}]})",
                "objects[0].components[0].count: expected an integer"},
        Refusal{"WrongVectorSize", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
                "objects[0].position: expected an array of 3"},
        Refusal{"UnknownObjectKey", R"({"objects": [{"name": "A", "colour": 1}]})",
                "objects[0].colour: unknown key 'colour' (expected one of: name, tag, layer, active, position, "
                "rotation, scale, components, children)"},
        Refusal{"UnknownTag", R"({"objects": [{"name": "A", "tag": "Nobody"}]})",
                "objects[0].tag: unknown tag 'Nobody'"},
        Refusal{
            "DanglingReference",
            R"({"objects": [{"name": "A", "children": [{"components": [{"type": "SceneProbe", "target": {"ref": "A/Missing"}}]}]}]})",
            "objects[0].children[0].components[0].target: no object at path 'A/Missing'"},
        Refusal{"ReferenceToMissingComponent",
                R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "other": {"ref": "B"}}]},
                                                              {"name": "B"}]})",
                "objects[0].components[0].other: object 'B' has no SceneProbe"},
        Refusal{
            "UnknownEventOperation",
            R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "onFire": [{"target": "A", "method": "Ping"}, {"target": "A", "method": "Explode"}]}]}]})",
            "objects[0].components[0].onFire[1].method: no component of 'A' has an operation 'Explode'"},
        Refusal{
            "UnknownEventTarget",
            R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "onFire": [{"target": "Z", "method": "Ping"}]}]}]})",
            "objects[0].components[0].onFire[0].target: no object at path 'Z'"},
        Refusal{
            "WrongEventArgument",
            R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "onFire": [{"target": "A", "method": "SceneProbe.Add", "args": ["x"]}]}]}]})",
            "objects[0].components[0].onFire[0].args[0]: expected an integer"},
        Refusal{
            "EventArgumentMissing",
            R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "onFire": [{"target": "A", "method": "Add"}]}]}]})",
            "objects[0].components[0].onFire[0]: operation 'Add' needs an argument of type int"},
        Refusal{"DegenerateValue", R"({"objects": [{"components": [{"type": "SceneBox", "size": [1, 0, 1]}]}]})",
                "objects[0].components[0]: a box needs a size above zero"},
        Refusal{"MissingPrefab", R"({"objects": [{"name": "A"}, {"prefab": "prefabs/Nope"}]})",
                "objects[1].prefab: no prefab 'prefabs/Nope'"},
        Refusal{"OverrideOfAbsentComponent",
                R"({"objects": [{"prefab": "prefabs/Tree", "overrides": {"SceneBox": {"size": [1, 1, 1]}}}]})",
                "objects[0].overrides.SceneBox: prefab 'prefabs/Tree' has no SceneBox"},
        Refusal{"IntegerPastItsType", R"({"objects": [{"components": [{"type": "SceneProbe", "count": 4294967296}]}]})",
                "objects[0].components[0].count: expected an integer from -2147483648 to 2147483647"},
        Refusal{"FloatPastAnInteger", R"({"objects": [{"components": [{"type": "SceneProbe", "count": 1e30}]}]})",
                "objects[0].components[0].count: expected an integer from"},
        Refusal{"FloatPastAnIntegerByLittle", R"({"objects": [{"components": [{"type": "SceneProbe", "count": 3e9}]}]})",
                "objects[0].components[0].count: expected an integer from"},
        Refusal{"LargestUnsigned", R"({"objects": [{"components": [{"type": "SceneProbe", "count": 18446744073709551615}]}]})",
                "objects[0].components[0].count: expected an integer from"},
        Refusal{"EnumPastItsType", R"({"objects": [{"components": [{"type": "Canvas", "renderMode": 1099511627776}]}]})",
                "objects[0].components[0].renderMode: expected an integer from"},
        Refusal{"LayerThatWouldWrap", R"({"objects": [{"name": "A", "layer": 4294967297}]})", "objects[0].layer: unknown layer"},
        // An object's layer and a layer mask's entries are read by one rule.
        Refusal{"LayerOfWrongType", R"({"objects": [{"name": "A", "layer": true}]})",
                "objects[0].layer: expected a layer name or number, got true"},
        Refusal{"MaskEntryOfWrongType", R"({"objects": [{"components": [{"type": "NavMeshSurface", "walkableLayers": [true]}]}]})",
                "objects[0].components[0].walkableLayers[0]: expected a layer name or number, got true"},
        Refusal{"MaskEntryUnknownName", R"({"objects": [{"components": [{"type": "NavMeshSurface", "walkableLayers": ["Lava"]}]}]})",
                "objects[0].components[0].walkableLayers[0]: unknown layer \"Lava\" (a layer is a name or a number from 0 to 31)"},
        Refusal{"MaskEntryPastTheLayers", R"({"objects": [{"components": [{"type": "NavMeshSurface", "walkableLayers": [32]}]}]})",
                "objects[0].components[0].walkableLayers[0]: unknown layer 32"},
        Refusal{"FloatPastAFloat", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
                "objects[0].position[0]: expected a number within a float's range"},
        Refusal{"NumberPastADouble", "{\"objects\": [{\"name\": \"A\",\n \"position\": [1e400, 0, 0]}]}",
                "not valid JSON at line 2, column 15: number too large"},
        Refusal{"DuplicateKey", R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "count": 1, "count": 2}]}]})",
                "objects[0].components[0].count: duplicate key 'count'"},
        Refusal{"PrefabOutsideTheAssets", R"({"objects": [{"prefab": "../../etc/x"}]})", "objects[0].prefab: no prefab '../../etc/x'"},
        Refusal{"MissingAsset",
                R"({"objects": [{"components": [{"type": "SceneProbe", "counter": {"asset": "data/Nope"}}]}]})",
                "objects[0].components[0].counter: no data asset 'data/Nope'"}),
    [](const auto& param) { return std::string(param.param.name); });

// Each case goes past one limit and stays under the other. The chain is 70 levels deep but makes
// few objects. The doubling is 18 levels deep and asks for 1 + 2 + ... + 2^17 = 262143 prefab
// instances.
TEST_F(SceneLoaderTest, NestingAndObjectCountAreCappedPerLoad) {
  struct Case {
    const char* name;
    int prefabs;
    int instancesEach;
    const char* message;
  };
  // A chain of prefabs each holding the next: deeper than any real scene. Two instances of the
  // next per level: 2^18 objects from a few hundred bytes.
  for (const Case& c : {Case{"chain", 70, 1, "nested deeper than 64 levels"},
                        Case{"doubling", 18, 2, "creates more than 200000 objects"}}) {
    // Adds the case's name to any failure, as both cases share the checks below.
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.prefabs; ++i) {
      Json children = Json::array();
      // Prefab i holds instances of prefab i + 1. The last one fails the first condition and stays
      // without children, which ends the chain.
      for (int k = 0; i + 1 < c.prefabs && k < c.instancesEach; ++k)
        children.push_back({{"prefab", std::string("prefabs/") + c.name + std::to_string(i + 1)}});
      // Registers a prefab whose children are not registered yet. This works because their paths
      // are looked up when the scene is loaded, after the loop.
      AssetDatabase::AddInline(std::string("prefabs/") + c.name + std::to_string(i), {{"children", children}});
    }
    std::string message;
    try {
      // Prefab 0 is the outermost, so loading it pulls in all the others.
      Load(std::string(R"({"objects": [{"prefab": "prefabs/)") + c.name + "0\"}]}");
    } catch (const LoadError& e) {
      message = e.what();
    }
    EXPECT_THAT(message, HasSubstr(c.message));
    // The limit is met in the middle of building, so whatever was made up to then must be gone
    // again.
    EXPECT_EQ(LiveObjects(), 0u);
  }
  // The budget is per load: an ordinary load afterwards goes through.
  Load(R"({"objects": [{"name": "A", "children": [{"name": "B"}]}]})");
  EXPECT_NE(At("A/B"), nullptr);
}

// Covers a path that climbs out at once, an absolute path, and one that starts in a valid folder
// but goes one level down and two up. LoadSceneNow throws to its caller, so the message can be
// checked here directly.
TEST_F(SceneLoaderTest, ASceneOutsideTheAssetsFolderIsRefused) {
  for (const char* path : {"../../x", "/etc/passwd", "scenes/../../x"}) {
    SCOPED_TRACE(path);
    try {
      SceneManager::LoadSceneNow(path);
      // Records the failure without leaving the test, so the remaining paths are tried as well.
      ADD_FAILURE() << "accepted";
    } catch (const LoadError& e) {
      EXPECT_THAT(e.what(), HasSubstr("an asset path stays inside the assets folder"));
    }
  }
}

// The fault lies in the prefab, so the message starts with the prefab's path and not with
// test.scene.json. The JSON path starts afresh there too: components[0], with no objects[0] before
// it.
TEST_F(SceneLoaderTest, RefusedPrefabNamesThePrefabFile) {
  AssetDatabase::AddInline("prefabs/Bad",
                           ParseJson(R"({"components": [{"type": "SceneProbe", "count": true}]})", "Bad"));
  try {
    Load(R"({"objects": [{"prefab": "prefabs/Bad"}]})");
    FAIL() << "accepted";
  } catch (const LoadError& e) {
    EXPECT_THAT(e.what(), StartsWith("prefabs/Bad (inline): components[0].count: expected an integer"));
  }
  EXPECT_EQ(LiveObjects(), 0u);
  // A prefab containing itself is refused instead of recursing.
  AssetDatabase::AddInline("prefabs/Loop", ParseJson(R"({"children": [{"prefab": "prefabs/Loop"}]})", "Loop"));
  // Loaded directly, without a scene around it, so the check for a cycle must work for a prefab on
  // its own.
  EXPECT_THROW(AssetDatabase::LoadPrefab("prefabs/Loop"), LoadError);
}

// Runs four bad versions of one asset under the same path, then a good one.
TEST_F(SceneLoaderTest, RefusedDataAssetNamesItsFileAndIsNotKept) {
  struct Case {
    const char* json;
    const char* message;
  };
  // "(top)" stands for the asset's outermost object, where there is no key to name. In the last
  // case the reference fails because a data asset has no scene objects around it to search.
  for (const Case& c :
       {Case{R"({"value": 1})", "data/Bad (inline): (top): a data asset needs a \"type\""},
        Case{R"({"type": "SceneProbe"})", "data/Bad (inline): type: 'SceneProbe' is not a data asset type"},
        Case{R"({"type": "SceneCounter", "valeu": 1})",
             "data/Bad (inline): (top): unknown field 'valeu' of SceneCounter"},
        Case{R"({"type": "SceneCounter", "next": {"ref": "A"}})", "data/Bad (inline): next: no object at path 'A'"}}) {
    // Registering the same path again replaces the earlier text, so each round reads its own case.
    AssetDatabase::AddInline("data/Bad", ParseJson(c.json, "Bad"));
    try {
      AssetDatabase::LoadAsset("data/Bad");
      ADD_FAILURE() << c.json;
    } catch (const LoadError& e) {
      EXPECT_THAT(e.what(), StartsWith(c.message));
    }
  }
  // The last two cases name a real asset type and fail on a field. Even so, no instance of it may
  // have been enabled.
  EXPECT_EQ(SceneCounter::enables, 0);
  // The path that was just refused four times must now load, so a refusal may not be remembered.
  AssetDatabase::AddInline("data/Bad", ParseJson(R"({"type": "SceneCounter", "value": 2})", "Bad"));
  // The cast relies on the "type" in the text above; LoadAsset itself returns a more general type.
  EXPECT_EQ(static_cast<SceneCounter*>(AssetDatabase::LoadAsset("data/Bad"))->value, 2);
}

// Two objects in a scene that is loaded twice share one asset. Its value, its address and the
// counts of enables and disables show that it is made once per run and not once per scene.
TEST_F(SceneLoaderTest, DataAssetIsOneSharedInstanceThatSurvivesSceneLoads) {
  // The asset names itself as "next", so its instance must be known under its path before that
  // reference is settled. Otherwise loading would start over or make a second instance.
  AssetDatabase::AddInline(
      "data/Score", ParseJson(R"({"type": "SceneCounter", "value": 3, "next": {"asset": "data/Score"}})", "Score"));
  AssetDatabase::AddInline(
      "scenes/one",
      ParseJson(
          R"({"objects": [{"name": "P", "components": [{"type": "SceneProbe", "counter": {"asset": "data/Score"}}]},
                                                                    {"name": "Q", "components": [{"type": "SceneProbe", "counter": {"asset": "data/Score"}}]}]})",
          "one"));
  SceneManager::LoadSceneNow("scenes/one");
  SceneCounter* counter = ProbeAt("P")->counter.Get();
  ASSERT_TRUE(counter);
  EXPECT_EQ(ProbeAt("Q")->counter.Get(), counter);
  EXPECT_EQ(counter->value, 3);
  // The name is the last part of the asset's path, as the text gives none.
  EXPECT_EQ(counter->name, "Score");
  EXPECT_EQ(counter->next.Get(), counter);  // an asset may refer to itself
  counter->value = 10;
  // This load waits for the next frame, hence the Frames(1) before the checks.
  SceneManager::LoadScene("scenes/one");
  Frames(1);
  EXPECT_EQ(ProbeAt("P")->counter.Get(), counter);
  // The value set above stays; reading the asset again would have brought back 3.
  EXPECT_EQ(counter->value, 10);
  EXPECT_EQ(SceneCounter::enables, 1);
  // The asset lives as long as the run, so ending the run is what disables it.
  Runtime::EndRun();
  EXPECT_EQ(SceneCounter::disables, 1);
  // Opens a run again, so that the fixture's TearDown finds the state it finds after other tests.
  Runtime::BeginRun();
}

}  // namespace
