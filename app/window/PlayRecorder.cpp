/*
 * Builds one JSON scenario in two parts: fixed settings and captured files go into _scenario,
 * while timed inputs are appended to _steps in the order they are reported. CaptureDataDir belongs
 * before the play, because it reads the files as they are on disk at that moment. ToJson joins the
 * two parts on copies, so it can be called more than once, and Write saves its result through a
 * partial file.
 */
#include "app/window/PlayRecorder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace app::window {
namespace fs = std::filesystem;
using engine::Json;

namespace {
constexpr std::uintmax_t kLargestFile = 1u << 20;
}

PlayRecorder::PlayRecorder(std::string scene, std::uint32_t seed, int frameRate, Json platform) {
  _scenario = Json::object();
  _scenario["description"] = "A play recorded by `camp play --record`.";
  _scenario["scene"] = std::move(scene);
  _scenario["seed"] = seed;
  _scenario["frameRate"] = frameRate;
  if (platform.is_object() && !platform.empty()) _scenario["platform"] = std::move(platform);
}

void PlayRecorder::CaptureDataDir(const std::string& dir, const std::string& except) {
  std::error_code ec;
  const fs::path root(dir);
  const fs::path skip = except.empty() ? fs::path() : fs::weakly_canonical(fs::absolute(except, ec), ec);
  Json files = Json::object();
  // increment clears ec when it succeeds, so an error on one file doesn't end the walk. A missing
  // root or a failed step does, and what was gathered so far is kept.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path rel = fs::relative(it->path(), root, ec);
    if (rel.filename() == "settings.json" && rel.parent_path().empty()) continue;  // the platform block carries it
    if (!skip.empty() && fs::weakly_canonical(it->path(), ec) == skip) continue;
    // A file of exactly 1,048,576 bytes still passes. If the size can't be read, file_size returns
    // the largest value, so that file is skipped too.
    if (it->file_size(ec) > kLargestFile) {
      engine::Debug::LogWarning("record: '" + rel.generic_string() + "' is too large to go into the recording; skipped");
      continue;
    }
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Json value = text.str();
    try {
      (void)value.dump();  // only valid UTF-8 text can be a JSON string
    } catch (const Json::exception&) {
      engine::Debug::LogWarning("record: '" + rel.generic_string() + "' is not text; left out of the recording");
      continue;
    }
    files[rel.generic_string()] = std::move(value);
  }
  if (!files.empty()) _scenario["files"] = std::move(files);
}

void PlayRecorder::Joystick(double at, engine::Vector2 stick) {
  // _stick starts at zero, so a stick that has not yet left the centre adds no step.
  if (stick == _stick) return;
  _stick = stick;
  _steps.push_back({{"at", at}, {"joystick", {stick.x, stick.y}}});
}

void PlayRecorder::Tap(double at, const std::string& objectPath) { _steps.push_back({{"at", at}, {"tap", objectPath}}); }

void PlayRecorder::Pause(double at, bool paused) { _steps.push_back({{"at", at}, {"pause", paused}}); }

// Kept out of _steps because ToJson may have to move the quit behind the probe.
void PlayRecorder::Quit(double at) { _quitAt = at; }

Json PlayRecorder::ToJson(double duration, bool probePlayer) const {
  Json out = _scenario;
  Json steps = _steps;
  if (probePlayer) {
    // Steps run at the start of a frame: the probe of where the play ended goes at the start of
    // one frame more, and a closing of the window (the quit) after it, so the probe runs.
    duration += 1.0 / _scenario["frameRate"].get<double>();
    // At 50 frames a second a play of 2.0 s gets its probe at 2.02, and so does the quit,
    // replacing its recorded time.
    steps.push_back({{"at", duration}, {"probe", "Player:Transform.position"}});
    if (_quitAt) steps.push_back({{"at", duration}, {"quit", true}});
  } else if (_quitAt) {
    steps.push_back({{"at", *_quitAt}, {"quit", true}});
  }
  out["duration"] = duration;
  out["steps"] = std::move(steps);
  return out;
}

bool PlayRecorder::Write(const std::string& file, double duration, bool probePlayer, std::string* error) const {
  std::error_code ec;
  const fs::path target(file);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string partial = file + ".partial";
  {
    std::ofstream out(partial, std::ios::binary);
    out << ToJson(duration, probePlayer).dump(2) << "\n";
    if (!out) {
      fs::remove(partial, ec);
      if (error) *error = "cannot write the recording '" + file + "'";
      return false;
    }
  }
  // The inner block has closed the stream by now. Writing beside the target and renaming leaves an
  // earlier recording in place until the new file takes its name.
  fs::rename(partial, target, ec);
  if (ec) {
    fs::remove(partial, ec);
    if (error) *error = "cannot write the recording '" + file + "': " + ec.message();
    return false;
  }
  return true;
}

}  // namespace app::window
