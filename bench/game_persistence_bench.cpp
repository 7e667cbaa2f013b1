// Cost of the save file: writing a full camp's record (40 storages, 20 unlockables, 4 potion
// stations, a counter with 6 goods) including the flush to disk, and reading it back.
#include <benchmark/benchmark.h>

#include "engine/storage/Application.h"
#include "engine/storage/FileSystem.h"
#include "engine/reflect/JsonUtility.h"
#include "engine/runtime/Runtime.h"
#include "game/persistence/FileDataHandler.h"

using namespace game;

namespace {

GameData CampRecord() {
  GameData d;
  for (int i = 0; i < 8; ++i) d.CollectiblesData[static_cast<std::size_t>(i)] = 100 * i + 7;
  for (int i = 0; i < 40; ++i) d.ResourceStorageData.push_back({"Storage" + std::to_string(i), 10 + i});
  for (int i = 0; i < 20; ++i)
    d.UnlockRequirement.push_back({"Unlockable" + std::to_string(i),
                                   {{ResourceType::Coin, 250 + i, {}}, {ResourceType::Wood, 30, {}}, {ResourceType::BlueBerry, 12, {}}}});
  for (int i = 0; i < 4; ++i) d.PortionCockingData.push_back({"Lab" + std::to_string(i), i});
  SellAreaResources counter{"Counter", {}};
  for (int i = 0; i < 6; ++i) {
    ShopResource good;
    good.isUnlocked = i < 3;
    good.resourceType = static_cast<ResourceType>(i);
    good.coinValue = 2 + i;
    good.maxCapacity = 20;
    good.currentCount = 5 + i;
    good.displayProps.resize(8);
    counter.shopResources.push_back(good);
  }
  d.SellAreaResources.push_back(counter);
  return d;
}

FileDataHandler Handler(bool scrambled) {
  return FileDataHandler(engine::Application::persistentDataPath() + "/Saves/", "save.json", scrambled);
}

void BM_Save(benchmark::State& state) {
  engine::Runtime::BeginRun();
  const FileDataHandler handler = Handler(state.range(0) != 0);
  const GameData record = CampRecord();
  for (auto _ : state) benchmark::DoNotOptimize(handler.Save(record));
  engine::Runtime::EndRun();
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->ArgName("scrambled")->Unit(benchmark::kMicrosecond);

// The peer: the same text written by the file service alone (the same flushes), so the handler's
// own share (the JSON writer, the scrambling) shows apart from the disk's.
void BM_WriteTextOnly(benchmark::State& state) {
  engine::Runtime::BeginRun();
  const std::string folder = engine::Application::persistentDataPath() + "/Saves/";
  engine::FileSystem::CreateDirectory(folder);
  const std::string text = engine::JsonUtility::ToJson(CampRecord(), true);
  for (auto _ : state) benchmark::DoNotOptimize(engine::FileSystem::WriteAllText(folder + "save.json", text));
  state.counters["bytes"] = static_cast<double>(text.size());
  engine::Runtime::EndRun();
}
BENCHMARK(BM_WriteTextOnly)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
  engine::Runtime::BeginRun();
  const FileDataHandler handler = Handler(state.range(0) != 0);
  handler.Save(CampRecord());
  for (auto _ : state) {
    std::optional<GameData> loaded = handler.Load();
    if (!loaded) state.SkipWithError("the record did not load");
    benchmark::DoNotOptimize(loaded);
  }
  engine::Runtime::EndRun();
}
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->ArgName("scrambled")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
