// The scenario reader and runner: the input is a scenario file. Accepted scenarios run, with their
// end brought forward to at most a quarter second of game time so each input stays quick.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/ScenarioRunner.h"
#include "engine/core/Json.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr double kLongest = 0.25;

// A folder of this process for the scenario and its trace.
const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "camp-fuzz-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()) ? pattern : "/tmp");
  }();
  return dir;
}

void Shorten(engine::Json& doc) {
  if (!doc.is_object()) return;
  if (auto d = doc.find("duration"); d != doc.end() && d->is_number()) *d = std::min(d->get<double>(), kLongest);
  if (auto steps = doc.find("steps"); steps != doc.end() && steps->is_array())
    for (engine::Json& step : *steps)
      if (step.is_object())
        if (auto at = step.find("at"); at != step.end() && at->is_number()) *at = std::min(at->get<double>(), kLongest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  camp::fuzz::Quiet();
  const std::filesystem::path file = Scratch() / "input.run.json";
  std::string text(camp::fuzz::Text(data, size));
  // Valid JSON is shortened; anything else goes to the reader as it is.
  try {
    engine::Json doc = engine::ParseJson(text, "input");
    Shorten(doc);
    text = doc.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
  } catch (const engine::LoadError&) {
  }
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  app::RunCommand command;
  command.scenario = file.string();
  command.trace = (Scratch() / "trace.jsonl").string();
  app::RunScenario(command);
  return 0;
}
