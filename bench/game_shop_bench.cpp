// The shop at full house: 12 customers walking from their house, lining up in four queues,
// asking, being served and paid for, walking home and being sent again, while the player stays
// away and the coin storage is emptied whenever it is nearly full. Measures whole frames (customers' logic, the
// crowd, the requests and payments) with their heap allocations, and one customer's path request
// (the order and the navigation step that plans it).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/core/Json.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/persistence/GameData.h"
#include "game/resources/ResourceStorage.h"
#include "game/shop/Customer.h"
#include "game/shop/SellArea.h"
#include "game/shop/ShopQueue.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr int kCustomers = 12;
// Four queues with a queueMaxCapacity of 3 hold 4 * 3 = 12, which is kCustomers, so a change to
// one of these numbers changes how full the house is.
constexpr int kQueues = 4;

// Builds the whole scene as JSON. Objects point at each other through "ref" entries that hold a
// name or a path such as "CoinStorage/Grid", and the code below finds "Player", "House",
// "Customer0" and the queues by name, so a rename has to be made in each place.
Json ShopScene() {
  Json objects = Json::array();
  objects.push_back({{"name", "Manager"},
                     {"components", Json::array({{{"type", "Manager"}, {"logEnabled", false}}})},
                     {"children", Json::array({
                         {{"name", "PoolManager"},
                          {"components", Json::array({{{"type", "PoolManager"}, {"scriptablePooledObjects", Json::array({{{"asset", "data/pools/Coin"}}})}}})}},
                         {{"name", "CoinManager"}, {"components", Json::array({{{"type", "CoinManager"}}})}},
                         {{"name", "ResourceUIManager"},
                          {"components", Json::array({{{"type", "ResourceUIManager"}, {"allResources", Json::array({{{"resourceType", "Wood"}}})}}})}},
                     })}});
  // The box is 1 high and centred at y = -0.5, so its top is at y = 0. It reaches from -30 to 30
  // on x and z, and every position used below lies inside that.
  objects.push_back({{"name", "Floor"}, {"layer", "Ground"}, {"position", {0, -0.5, 0}},
                     {"components", Json::array({{{"type", "BoxCollider"}, {"size", {60, 1, 60}}}})}});
  objects.push_back({{"name", "Nav"}, {"components", Json::array({{{"type", "NavMeshSurface"}, {"walkableLayers", Json::array({"Ground"})}}})}});
  objects.push_back({{"name", "Player"}, {"layer", "Player"}, {"position", {12, 0, 0}},
                     {"components", Json::array({{{"type", "CharacterController"}, {"center", {0, 1, 0}}, {"radius", 0.5}, {"height", 2}},
                                                 {{"type", "Animator"}, {"controller", "anim/Player"}},
                                                 {{"type", "ResourceCollector"}},
                                                 {{"type", "PlayerController"}}})}});
  // The trigger box is centred on the player's own start point (12, 0, 0). The capacity of 27 is
  // the limit that EmptyWhenNearlyFull works against.
  objects.push_back({{"name", "CoinStorage"}, {"position", {12, 0, 0}},
                     {"components", Json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 2, 3}}, {"center", {0, 1, 0}}},
                                                 {{"type", "ResourceStorage"}, {"myStorageData", {{"fileName", "coins"}}}, {"maxCapacity", 27},
                                                  {"flexGrid", {{"ref", "CoinStorage/Grid"}}}}})},
                     {"children", Json::array({{{"name", "Grid"}, {"components", Json::array({{{"type", "GridLayout3D"}, {"columns", 3}, {"rows", 3}}})}}})}});
  Json props = Json::array();
  for (int i = 0; i < 3; ++i) props.push_back({{"ref", "Counter/P" + std::to_string(i)}});
  // The Wood count starts at 100000, far above maxCapacity, because the benchmark loops do nothing
  // to restock the counter.
  objects.push_back({{"name", "Counter"}, {"position", {0, 0, 6}},
                     {"components", Json::array({{{"type", "SellArea"},
                                                  {"sellableResources", {{"fileName", "shop"},
                                                                         {"shopResources", Json::array({{{"resourceType", "Wood"}, {"coinValue", 1},
                                                                                                         {"maxCapacity", 27}, {"currentCount", 100000},
                                                                                                         {"displayProps", props}}})}}}}})},
                     {"children", Json::array({{{"name", "P0"}}, {{"name", "P1"}}, {{"name", "P2"}}})}});
  Json queues = Json::array();
  for (int q = 0; q < kQueues; ++q) {
    const std::string name = "Queue" + std::to_string(q);
    // The queues stand at x = -6, -2, 2 and 6, three units in front of the counter at z = 6. Each
    // one uses its own object as its queuePoint.
    objects.push_back({{"name", name}, {"position", {-6 + 4 * q, 0, 3}},
                       {"components", Json::array({{{"type", "ShopQueue"}, {"queueMaxCapacity", 3}, {"queuePoint", {{"ref", name}}},
                                                    {"sellArea", {{"ref", "Counter"}}}, {"storage", {{"ref", "CoinStorage"}}}}})}});
    queues.push_back({{"ref", name}});
  }
  objects.push_back({{"name", "Shop"}, {"components", Json::array({{{"type", "SellQueueManager"}, {"shopQueues", queues}}})}});
  Json customers = Json::array();
  for (int c = 0; c < kCustomers; ++c) {
    const std::string name = "Customer" + std::to_string(c);
    // Two rows of six, using integer division for the row: customer 7 has column 1 and row 1, so
    // it stands at x = -13.5, z = -16.
    objects.push_back({{"prefab", "prefabs/Customer"}, {"name", name}, {"position", {-16 + 2.5 * (c % 6), 0, -14 - 2 * (c / 6)}}});
    customers.push_back({{"ref", name}});
  }
  objects.push_back({{"name", "House"}, {"components", Json::array({{{"type", "CustomerHouse"}, {"sellQueueManager", {{"ref", "Shop"}}}, {"myCustomers", customers}}})}});
  return {{"name", "shopbench"}, {"objects", objects}};
}

// Starts an engine run that the caller must close with Runtime::EndRun. The inline scene has to be
// registered before it can be loaded by name. Google Benchmark may call a benchmark function
// several times to settle its iteration count, so each call builds a fresh shop.
void LoadShop() {
  AssetDatabase::LoadProjectSettings();
  Runtime::BeginRun();
  AssetDatabase::AddInline("scenes/shopbench", ShopScene(), "shopbench.scene.json");
  SceneManager::LoadSceneNow("scenes/shopbench");
  Runtime::Step();
}

// Sums the queues' running totals, so callers take the difference of two readings. The scene must
// be loaded, since the lookups are dereferenced directly.
int Served() {
  int served = 0;
  for (int q = 0; q < kQueues; ++q)
    served += GameObject::Find(("Queue" + std::to_string(q)).c_str())->GetComponent<game::ShopQueue>()->ServedCount();
  return served;
}

// Empties the coin storage once it is nearly full, as a player collecting now and then would
// (without the wallet's and collector's work, which are not the shop's): its coins go back to
// their pool, so payments keep flowing into a storage of the game's size.
void EmptyWhenNearlyFull(game::ResourceStorage& storage) {
  // Static, so the empty data is built once, during the warm-up, and not inside the measured
  // frames.
  static const game::GameData kEmpty;
  // Acts from 21 coins on, while there is still room for 6 more below the capacity of 27.
  if (storage.StoredCount() > 20) storage.LoadData(kEmpty);
}

void BM_ShopFullHouse(benchmark::State& state) {
  LoadShop();
  {
    // Takes the player off the coin storage's trigger, where the scene places it, to a spot still
    // on the floor.
    GameObject::Find("Player")->transform().SetPosition(Vector3(0, 0, 25));
    // This reference belongs to the loaded scene, so it is used only inside this block, which
    // closes before EndRun.
    auto& storage = *GameObject::Find("CoinStorage")->GetComponent<game::ResourceStorage>();
    for (int i = 0; i < 60 * 60; ++i) {  // warm: every customer has been served several times
      EmptyWhenNearlyFull(storage);
      Runtime::Step();
    }
    // Read before the heap count, and read again only after allocs/frame is computed, so the
    // lookups and name strings in Served stay out of that figure.
    const int servedBefore = Served();
    const long long before = camp::heap::Allocations();
    long long frames = 0;
    for (auto _ : state) {
      EmptyWhenNearlyFull(storage);
      Runtime::Step();
      ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(frames);
    // 3600 frames are one minute at 60 frames a second: 50 customers served in 6000 frames give 50
    // * 3600 / 6000 = 30 a minute.
    state.counters["served/min"] = static_cast<double>(Served() - servedBefore) * 3600.0 / static_cast<double>(frames);
  }
  Runtime::EndRun();
}
BENCHMARK(BM_ShopFullHouse)->Unit(benchmark::kMicrosecond);

void BM_CustomerPathRequest(benchmark::State& state) {
  LoadShop();
  {
    // With the house switched off, its orders do not compete with the targets set below.
    GameObject::Find("House")->SetActive(false);
    game::Customer* customer = GameObject::Find("Customer0")->GetComponent<game::Customer>();
    // Opposite corners taken in turn, so each request asks for a different destination from the
    // one before.
    const Vector3 ends[2] = {Vector3(20, 0, 20), Vector3(-20, 0, -20)};
    for (int i = 0; i < 10; ++i) Runtime::Step();
    const long long before = camp::heap::Allocations();
    long long requests = 0;
    for (auto _ : state) {
      customer->SetAgentTarget(ends[requests % 2], Vector3(0), nullptr);
      // Steps navigation alone, not a whole engine frame, so the other systems' work stays out of
      // the time.
      NavMesh::Step(1.0f / 60.0f);  // the crowd plans the new path
      ++requests;
    }
    state.counters["allocs/request"] = static_cast<double>(camp::heap::Allocations() - before) / static_cast<double>(requests);
  }
  Runtime::EndRun();
}
BENCHMARK(BM_CustomerPathRequest)->Unit(benchmark::kMicrosecond);

}  // namespace


BENCHMARK_MAIN();
