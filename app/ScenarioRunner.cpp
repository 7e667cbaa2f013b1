#include "app/ScenarioRunner.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/Scenario.h"
#include "app/Services.h"
#include "app/StepKinds.h"
#include "engine/anim/AnimatorController.h"
#include "engine/storage/Application.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/core/LoadContext.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"

namespace app {
using engine::Json;
using engine::LoadContext;
namespace fs = std::filesystem;

namespace {

// A data dir made for one run and removed after it.
class ScratchDir {
 public:
  ScratchDir() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "camp-scenario-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  std::string path;
};

// Every file path resolved as the file service resolves it (links included), before anything is written.
void CheckFiles(const Scenario& s) {
  for (const auto& [rel, text] : s.files)
    if (const std::string why = engine::FileSystem::Refusal(rel); !why.empty())
      throw engine::LoadError(s.file + ": files." + rel + ": " + why);
}

// Through the file service: written whole (temporary file and rename), never through a link out.
void PlaceFiles(const Scenario& s) {
  for (const auto& [rel, text] : s.files) {
    const std::string folder = fs::path(rel).parent_path().generic_string();
    if ((!folder.empty() && !engine::FileSystem::CreateDirectory(folder)) || !engine::FileSystem::WriteAllText(rel, text))
      throw engine::LoadError(s.file + ": files." + rel + ": cannot be written into the data dir (see the error before)");
  }
}

// Everything of the scenario that is not a step, applied after the run began (run state is reset then).
void ApplyInputs(const Scenario& s) {
  LoadContext ctx(s.file);
  {
    auto scope = ctx.Enter("platform");
    ConfigurePlatform(s.platform, ctx);
  }
  // Animator controllers have a loader of their own; every other kind is the asset database's.
  for (auto it = s.assetsInline.begin(); it != s.assetsInline.end(); ++it) {
    if (it.key().starts_with("anim/")) engine::AnimatorController::AddInline(it.key(), it.value());
    else engine::AssetDatabase::AddInline(it.key(), it.value(), s.file + ": assetsInline." + it.key());
  }
  engine::AssetDatabase::CheckInline();  // also what nothing refers to
}

// The first registered concrete component type that is an `abstract` one, or null.
const engine::TypeInfo* ConcreteOf(const engine::TypeInfo& abstract) {
  for (const engine::TypeInfo* t : engine::TypeRegistry::All())
    if (t->create && t->isComponent && t->IsA(abstract)) return t;
  return nullptr;
}

// Why `path` can never exist in `root` (a key into a value that is not an object, an index into
// one that is not a list, a key a record lacks); empty when it exists or may exist later (an
// index past the end of a list a fresh instance holds).
std::string NeverThere(const engine::Json& root, const std::vector<PathStep>& path) {
  auto a = [](const engine::Json& v) {
    const std::string name = v.type_name();
    return (name == "array" || name == "object" ? "an " : "a ") + name;
  };
  const engine::Json* at = &root;
  for (const PathStep& step : path) {
    if (step.isIndex) {
      if (!at->is_array()) return a(*at) + " has no [" + std::to_string(step.index) + "]";
      if (step.index >= at->size()) return {};
      at = &(*at)[step.index];
    } else {
      if (!at->is_object()) return a(*at) + " has no '" + step.key + "'";
      if (!at->contains(step.key)) return "the value has no '" + step.key + "'";
      at = &(*at)[step.key];
    }
  }
  return {};
}

// Sets are tried on a scratch instance of their type (for an abstract type, of the first type
// derived from it), with the checks a scene file's value gets, so a value the loader would
// refuse is refused before the run. Sub-paths into lists a fresh instance lacks are left to the run.
void CheckSetValues(const Scenario& s) {
  engine::GameObject* scratch = engine::World::CreateObject("(scenario check)", true);
  struct Cleanup {
    engine::GameObject* go;
    ~Cleanup() { engine::World::DestroyImmediate(go); }
  } cleanup{scratch};
  for (const Step& step : s.steps) {
    const Address& a = step.address;
    if (step.kind->address != AddressUse::Set || !a.field) continue;
    LoadContext ctx(s.file);
    auto scope = ctx.Enter(step.where + ".value");
    if (a.component != "GameObject" && !FindMemberOwner(*scratch, a, false)) {
      const engine::TypeInfo* concrete = a.type->create ? a.type : ConcreteOf(*a.type);
      if (!concrete)
        ctx.FailAt(step.where + ".set", "'" + a.component + "' is abstract and no registered component type derives from it");
      std::unique_ptr<engine::Object> made = concrete->create();
      auto* component = dynamic_cast<engine::Component*>(made.get());
      if (!component) continue;
      made.release();
      scratch->AddComponent(std::unique_ptr<engine::Component>(component));
    }
    void* self = FindMemberOwner(*scratch, a, false);
    if (!self) continue;
    if (!a.subPath.empty() && a.field) {
      const engine::Json whole = a.field->write(self);
      if (std::string never = NeverThere(whole, a.subPath); !never.empty())
        ctx.FailAt(step.where + ".set", "'" + a.text + "' can never exist: " + never);
      if (!Descend(whole, a.subPath)) continue;
    }
    std::string error;
    if (!WriteValue(self, a, step.value, ctx, error, false)) throw engine::LoadError(error);
    engine::Object* target = a.component == "GameObject" ? static_cast<engine::Object*>(scratch) : nullptr;
    if (!target)
      for (const auto& c : scratch->components())
        if (a.type->cast(c.get())) {
          target = c.get();
          break;
        }
    if (target && target->GetType()) target->GetType()->Check(*target, ctx);
  }
}

class Runner {
 public:
  explicit Runner(const Scenario& s) : _s(s) {}

  void Run() {
    std::size_t next = 0;
    do {
      engine::Runtime::AdvanceClock();
      while (next < _s.steps.size() && engine::Time::ReachedUnscaled(_s.steps[next].at)) Execute(_s.steps[next++]);
      engine::Runtime::Frame();
    } while (!engine::Time::ReachedUnscaled(_s.duration) && !engine::Runtime::quitRequested());
  }

 private:
  void Execute(const Step& step) {
    // References in values resolve to the run's objects; messages name the step.
    LoadContext ctx(_s.file);
    ctx.resolveObject = [](std::string_view path) { return FindObject(path); };
    auto scope = ctx.Enter(step.where);
    const StepKind& kind = *step.kind;
    const bool probe = std::string_view(kind.event) == "probe";
    Json line = Json::object();
    if (!probe) line["op"] = kind.key;
    line["path"] = kind.address ? step.address.text : step.objectPath;
    StepRun run{ctx, line, {}, _warnedNoJoystick, _s.file};
    kind.run(step, run);
    if (!run.error.empty()) {
      line.erase("value");
      line["error"] = run.error;
    }
    engine::Trace::Write(kind.event, line);
  }

  const Scenario& _s;
  bool _warnedNoJoystick = false;
};

int Refuse(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

}  // namespace

int RunScenario(const RunCommand& command) {
  Scenario scenario;
  try {
    scenario = ReadScenario(command.scenario);
  } catch (const engine::LoadError& e) {
    return Refuse(e.what());
  }
  if (command.seed) scenario.seed = *command.seed;

  // Everything is checked before the data dir is touched, in a run of its own (untraced, on a
  // temporary folder): a refused scenario leaves the data dir as it was. Then the files are
  // placed, so that the run proper starts from them (a prefs.json among them is the store it reads).
  try {
    engine::AssetDatabase::LoadProjectSettings();
  } catch (const engine::LoadError& e) {
    return Refuse(e.what());
  }
  engine::Runtime::BeginRun({scenario.seed, scenario.frameRate});
  int status = 0;
  try {
    ApplyInputs(scenario);
    CheckSetValues(scenario);
    if (scenario.scene.empty()) engine::SceneManager::CheckSceneJson(scenario.sceneInline, scenario.file + ": sceneInline");
    else engine::SceneManager::CheckScene(scenario.scene);
  } catch (const engine::LoadError& e) {
    status = Refuse(e.what());
  }
  engine::Runtime::EndRun();
  if (status != 0) return status;

  ScratchDir scratch;
  const std::string dataDir = command.dataDir.empty() ? scratch.path : command.dataDir;
  std::string error;
  if (dataDir.empty() || !engine::Application::SetPersistentDataPath(dataDir, &error))
    return Refuse("camp: " + (error.empty() ? std::string("cannot create a temporary data dir") : error));
  struct Release {
    ~Release() { engine::Application::ClearPersistentDataPath(); }  // and its lock, on every way out
  } release;

  std::FILE* traceFile = nullptr;
  if (!command.trace.empty() && !(traceFile = std::fopen(command.trace.c_str(), "wb")))
    return Refuse("camp: cannot write the trace file '" + command.trace + "'");
  if (traceFile) std::fclose(traceFile);

  try {
    CheckFiles(scenario);
    PlaceFiles(scenario);
  } catch (const engine::LoadError& e) {
    return Refuse(e.what());
  }

  if (command.trace.empty()) engine::Trace::OpenStream(stdout);
  else engine::Trace::Open(command.trace);
  engine::Runtime::BeginRun({scenario.seed, scenario.frameRate});
  try {
    ApplyInputs(scenario);
    for (auto it = scenario.prefs.begin(); it != scenario.prefs.end(); ++it) engine::PlayerPrefs::SetJson(it.key(), it.value());
    if (scenario.scene.empty()) engine::SceneManager::LoadSceneJson(scenario.sceneInline, scenario.file + ": sceneInline");
    else engine::SceneManager::LoadSceneNow(scenario.scene);
  } catch (const engine::LoadError& e) {
    status = Refuse(e.what());
  }
  if (status == 0) Runner(scenario).Run();
  engine::Runtime::EndRun();
  engine::Trace::Close();
  return status;
}

}  // namespace app
