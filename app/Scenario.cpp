/*
 * Turns a scenario's JSON into a Scenario that the runner can play without going back to the file.
 * ReadScenario picks the scene source, has ReadInputs copy the optional settings and ReadStep
 * build the steps, then settles the duration and sorts. One LoadContext is passed through: Enter
 * adds a key or index to its path while the scope lives, so Fail can name the place. Fail must not
 * return, because the code after it uses the value as checked. Platform settings, inline assets
 * and set values get at most a shape check here; the runner tries them later.
 */
#include "app/Scenario.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "app/StepKinds.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/core/KnownKeys.h"
#include "engine/core/LoadContext.h"
#include "engine/core/TypeInfo.h"

namespace app {
using engine::Json;
using engine::LoadContext;

namespace {

// "description" is accepted but not read or type-checked below.
constexpr std::string_view kTopKeys[] = {"scene", "sceneInline", "assetsInline", "seed",  "frameRate", "duration",
                                         "prefs", "files",       "platform",     "steps", "description"};

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// The result refers into `object`, which must outlive it.
const Json& Member(const Json& object, const char* key, LoadContext& ctx) {
  auto it = object.find(key);
  if (it == object.end()) ctx.Fail(std::string("missing \"") + key + "\"");
  return *it;
}

// Game time beyond a day is refused: a run that long is a mistake, and 1e300 would never end.
constexpr double kMaxSeconds = 86400;

Step ReadStep(const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected a step object");
  Step step;
  const StepKind* kind = nullptr;
  std::string kinds;
  for (const StepKind& k : StepKinds()) {
    kinds += (kinds.empty() ? "" : ", ") + std::string(k.key);
    if (!j.contains(k.key)) continue;
    if (kind) ctx.Fail(std::string("a step has one kind, found \"") + kind->key + "\" and \"" + k.key + "\"");
    kind = &k;
  }
  // The list in this message is complete, since getting here without a kind means the loop went
  // through the whole table.
  if (!kind) ctx.Fail("expected one of " + kinds);
  std::vector<std::string_view> allowed{"at", kind->key};
  allowed.insert(allowed.end(), kind->extra.begin(), kind->extra.end());
  engine::CheckKnownKeys(j, allowed, ctx);
  step.kind = kind;
  // Taken before "at" is entered, so it stays "steps[3]" and not "steps[3].at", and before
  // check(), which may build messages from it.
  step.where = ctx.path();
  {
    auto scope = ctx.Enter("at");
    const Json& at = Member(j, "at", ctx);
    // Written as a negated range so that a NaN, which fails both comparisons, would be refused
    // too.
    if (!at.is_number() || !(at.get<double>() >= 0 && at.get<double>() <= kMaxSeconds))
      ctx.Fail("expected seconds from 0 to 86400 (a day), got " + engine::ShortDump(at));
    step.at = at.get<double>();
  }
  kind->check(j, step, ctx);
  return step;
}

// A path that stays inside the data dir.
std::string DataPath(const std::string& key, LoadContext& ctx) {
  // Normalising first exposes hidden climbs: "a/../b.json" becomes "b.json" and passes, while
  // "a/../../b.json" becomes "../b.json" and is refused by its first element.
  const std::filesystem::path p = std::filesystem::path(key).lexically_normal();
  if (key.find('\0') != std::string::npos) ctx.Fail("a file path may not contain a NUL character");
  // The empty tests must come before *p.begin(), which an empty path does not have. "saves/" is
  // refused because it ends without a file name.
  if (key.empty() || p.is_absolute() || p.empty() || *p.begin() == ".." || !p.has_filename())
    ctx.Fail("expected a file path inside the data dir, got " + Quoted(key));
  return p.generic_string();
}

void ReadInputs(const Json& doc, Scenario& s, LoadContext& ctx) {
  if (auto it = doc.find("seed"); it != doc.end()) {
    auto scope = ctx.Enter("seed");
    // Compared in 64 bits before narrowing: 4294967296 would otherwise wrap to seed 0. Both -1 and
    // 1.0 fail the unsigned test.
    if (!it->is_number_unsigned() || it->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
      ctx.Fail("expected a whole number from 0 to 4294967295, got " + engine::ShortDump(*it));
    s.seed = it->get<std::uint32_t>();
  }
  if (auto it = doc.find("frameRate"); it != doc.end()) {
    auto scope = ctx.Enter("frameRate");
    // 60.0 is refused as it is not stored as an integer. Without the key frameRate stays 0, which
    // means the project's rate.
    if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 1000)
      ctx.Fail("expected frames per second from 1 to 1000, got " + engine::ShortDump(*it));
    s.frameRate = it->get<int>();
  }
  if (auto it = doc.find("prefs"); it != doc.end()) {
    auto scope = ctx.Enter("prefs");
    if (!it->is_object()) ctx.Fail("expected an object of preference keys");
    for (auto p = it->begin(); p != it->end(); ++p) {
      auto key = ctx.Enter(p.key());
      // Refusal returns the reason, or an empty string for a value the store takes. The prefs
      // themselves are set only once the run has begun.
      if (const std::string why = engine::PlayerPrefs::Refusal(*p); !why.empty()) ctx.Fail(why);
    }
    s.prefs = *it;
  }
  if (auto it = doc.find("files"); it != doc.end()) {
    auto scope = ctx.Enter("files");
    if (!it->is_object()) ctx.Fail("expected an object of file paths");
    for (auto f = it->begin(); f != it->end(); ++f) {
      auto key = ctx.Enter(f.key());
      // Text as it is; any other JSON value is written as pretty-printed JSON.
      s.files.emplace_back(DataPath(f.key(), ctx), f->is_string() ? f->get<std::string>() : f->dump(2));
    }
  }
  if (auto it = doc.find("platform"); it != doc.end()) {
    auto scope = ctx.Enter("platform");
    if (!it->is_object()) ctx.Fail("expected an object of platform settings");
    s.platform = *it;
  }
  if (auto it = doc.find("assetsInline"); it != doc.end()) {
    auto scope = ctx.Enter("assetsInline");
    if (!it->is_object()) ctx.Fail("expected an object of asset paths");
    s.assetsInline = *it;
  }
}

}  // namespace

Scenario ReadScenario(const std::string& path) {
  Scenario s;
  s.file = path;
  std::error_code ec;
  // With the error code a missing path does not throw here; it goes on to ReadJsonFile.
  if (std::filesystem::is_directory(path, ec)) throw engine::LoadError(path + ": is a folder, not a scenario file");
  const Json doc = engine::ReadJsonFile(path, path);
  LoadContext ctx(path);
  if (!doc.is_object()) ctx.Fail("expected a scenario object");
  engine::CheckKnownKeys(doc, kTopKeys, ctx);

  const bool hasScene = doc.contains("scene"), hasInline = doc.contains("sceneInline");
  // Equal flags mean both keys or neither, and each case is refused.
  if (hasScene == hasInline) ctx.Fail("expected either \"scene\" or \"sceneInline\"");
  if (hasScene) {
    auto scope = ctx.Enter("scene");
    if (!doc["scene"].is_string()) ctx.Fail("expected a scene name or path, got " + engine::ShortDump(doc["scene"]));
    s.scene = doc["scene"].get<std::string>();
  } else {
    auto scope = ctx.Enter("sceneInline");
    if (!doc["sceneInline"].is_object()) ctx.Fail("expected a scene object");
    s.sceneInline = doc["sceneInline"];
  }
  ReadInputs(doc, s, ctx);

  if (auto it = doc.find("steps"); it != doc.end()) {
    auto scope = ctx.Enter("steps");
    if (!it->is_array()) ctx.Fail("expected an array of steps");
    for (std::size_t i = 0; i < it->size(); ++i) {
      auto index = ctx.Enter(i);
      s.steps.push_back(ReadStep((*it)[i], ctx));
    }
  }
  // Without a "duration" the run lasts until its latest step: steps at 1, 4 and 2 give 4. With no
  // steps it is 0, and the runner still plays one frame because it tests the end after the frame.
  double last = 0;
  for (const Step& step : s.steps) last = std::max(last, step.at);
  s.duration = last;
  if (auto it = doc.find("duration"); it != doc.end()) {
    auto scope = ctx.Enter("duration");
    if (!it->is_number() || !(it->get<double>() > 0 && it->get<double>() <= kMaxSeconds))
      ctx.Fail("expected seconds above 0 and at most 86400 (a day), got " + engine::ShortDump(*it));
    s.duration = it->get<double>();
    // A step exactly at the end is allowed, as the runner executes due steps before it tests the
    // duration. With duration 5, a step at 5 runs and one at 5.5 is refused, under the step's own
    // path.
    for (const Step& step : s.steps)
      if (step.at > s.duration) ctx.FailAt(step.where + ".at", "the step comes after the run's end (duration " + engine::ShortDump(*it) + ")");
  }
  // The runner walks the steps with one index and stops at the first that is not due, so they must
  // be in time order. The sort is stable to keep file order among equal times; `where` still holds
  // the index from the file.
  std::stable_sort(s.steps.begin(), s.steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
  return s;
}

}  // namespace app
