#include "app/PlayRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>

#include "app/Address.h"
#include "app/Autopilot.h"
#include "app/PlayReport.h"
#include "app/window/PlayRecorder.h"
#include "app/window/WindowSession.h"
#include "app/Services.h"
#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/media/Screen.h"
#include "engine/packages/Joystick.h"
#include "engine/core/LoadContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"

namespace app {
namespace {

constexpr int kShownLines = 20;
constexpr double kAutopilotSeconds = 7200;

// Counts the run's log lines and shows the first few as they happen.
struct LogSummary {
  int counts[3] = {0, 0, 0};  // info, warning, error
  int shown = 0;

  void Add(engine::LogLevel level, std::string_view msg) {
    const int slot = level == engine::LogLevel::Info ? 0 : level == engine::LogLevel::Warning ? 1 : 2;
    ++counts[slot];
    if (shown++ >= kShownLines) return;
    std::printf("[%8.3f s] %s: %.*s\n", engine::Time::timeAsDouble(), engine::LogLevelName(level), static_cast<int>(msg.size()),
                msg.data());
  }
  int total() const { return counts[0] + counts[1] + counts[2]; }
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

// The stand-ins' settings of `play`: the "platform" block of <data dir>/settings.json, if any.
engine::Json PlatformSettings() {
  const std::filesystem::path file = std::filesystem::path(engine::Application::persistentDataPath()) / "settings.json";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return engine::Json::object();
  const engine::Json settings = engine::ReadJsonFile(file.string(), file.string());
  if (!settings.is_object()) throw engine::LoadError(file.string() + ": (top): expected an object");
  return settings.value("platform", engine::Json::object());
}

// Escape's hook: the game has no settings menu yet; once it does, this opens it.
void OpenSettingsMenu() {}

// A tap of the autopilot on a button or toggle, as a player's tap (recorded alike).
void Tap(engine::ObjectId id, window::PlayRecorder* recorder) {
  auto* go = dynamic_cast<engine::GameObject*>(engine::Object::Resolve(id));
  if (!go) return;
  auto* button = go->GetComponent<engine::Button>();
  auto* toggle = go->GetComponent<engine::Toggle>();
  if (!button && !toggle) return;
  if (recorder) recorder->Tap(engine::Time::unscaledTimeAsDouble(), window::ObjectPath(*go));
  if (button) button->Click();
  else toggle->Click();
}

// Seconds of play when none are given: headless, a short look (10), or for the autopilot an
// upper bound long enough for the whole game; in a window, until it is closed.
double PlaySeconds(const PlayCommand& command, bool window) {
  if (command.seconds >= 0) return command.seconds;
  if (window) return std::numeric_limits<double>::infinity();
  return command.autopilot ? kAutopilotSeconds : 10.0;
}

// Written whole or not at all: into a neighbour first, then renamed over the file.
bool WriteReport(const std::string& file, const engine::Json& report, std::string* error) {
  const std::string part = file + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << report.dump(2) << "\n";
    out.flush();
    if (out) {
      out.close();
      std::error_code ec;
      std::filesystem::rename(part, file, ec);
      if (!ec) return true;
    }
  }
  std::error_code ignored;
  std::filesystem::remove(part, ignored);
  *error = "cannot write the report '" + file + "'";
  return false;
}

// The trace file of --trace, open from before the first scene load until the run has ended.
struct TraceFile {
  bool open = false;
  ~TraceFile() {
    if (open) engine::Trace::Close();
  }
};

std::string DefaultScene() {
  const auto& scenes = engine::ProjectSettings::Current().scenes;
  return scenes.empty() ? "demo" : scenes.front();
}

}  // namespace

int Play(const PlayCommand& command) {
  std::string error;
  const std::string dataDir = command.dataDir.empty() ? engine::Application::DefaultDataPath() : command.dataDir;
  if (!engine::Application::SetPersistentDataPath(dataDir, &error)) return Fail("camp: " + error);

  engine::Json platform;
  try {
    engine::AssetDatabase::LoadProjectSettings();
    platform = PlatformSettings();
  } catch (const engine::LoadError& e) {
    return Fail(e.what());
  }
  const std::string scene = command.scene.empty() ? DefaultScene() : command.scene;

  // A window where a display exists; --window insists, --headless declines.
  std::unique_ptr<window::PlayRecorder> recorder;
  if (!command.record.empty()) {
    recorder = std::make_unique<window::PlayRecorder>(scene, command.seed, engine::ProjectSettings::Current().frameRate, platform);
    recorder->CaptureDataDir(engine::Application::persistentDataPath(), command.record);
  }
  std::unique_ptr<window::WindowSession> session;
  if (!command.headless) {
    window::SessionOptions options;
    options.fixedFrames = recorder != nullptr;
    options.autopilot = command.autopilot;
    options.screenshotDir = engine::Application::persistentDataPath();
    options.recorder = recorder.get();
    options.onEscape = [] { OpenSettingsMenu(); };
    session = window::WindowSession::Open(options, &error);
    if (!session && command.window) return Fail("camp: " + error);
    if (!session) std::printf("camp: %s; playing headless\n", error.c_str());
  }
  if (!session && !command.screenshot.empty()) return Fail("camp: --screenshot needs a window: " + error);

  TraceFile trace;
  if (!command.trace.empty()) {
    if (!engine::Trace::Open(command.trace)) return Fail("camp: cannot write the trace file '" + command.trace + "'");
    trace.open = true;
  }
  // A frame that changed the preference store does not wait for the disk (the run's end does).
  engine::PlayerPrefs::SetWriteBehind(true);
  LogSummary log;
  engine::Debug::SetSink([&log](engine::LogLevel level, std::string_view msg) { log.Add(level, msg); });
  engine::Runtime::BeginRun({command.seed, 0});
  int status = 0;
  try {
    engine::LoadContext ctx(engine::Application::persistentDataPath() + "/settings.json");
    auto scope = ctx.Enter("platform");
    ConfigurePlatform(platform, ctx);
    if (session) engine::Screen::SetResolution(session->window().width(), session->window().height());
    engine::SceneManager::LoadSceneNow(scene);
  } catch (const engine::LoadError& e) {
    status = Fail(e.what());
  }
  const double end = PlaySeconds(command, session != nullptr);
  PlayObserver observer;
  const auto wallStart = std::chrono::steady_clock::now();  // for the report's figure only
  // With the autopilot the play is over once the last level is won.
  auto over = [&] {
    return engine::Time::ReachedUnscaled(end) || engine::Runtime::quitRequested() || (command.autopilot && observer.lastLevelWon());
  };
  Autopilot pilot;
  // A development aid: each new goal on standard output.
  if (std::getenv("CAMP_AUTOPILOT_LOG")) pilot.SetLog(stdout);
  if (status == 0 && session) {
    do {
      session->Frame();
      observer.Observe();
    } while (!over());
    if (!command.screenshot.empty() && !window::WritePng(session->Capture(), command.screenshot, &error)) status = Fail("camp: " + error);
  } else if (status == 0) {
    do {
      engine::Runtime::AdvanceClock();
      if (command.autopilot)
        if (const engine::ObjectId tap = pilot.Steer()) Tap(tap, recorder.get());
      if (recorder) recorder->Joystick(engine::Time::unscaledTimeAsDouble(), engine::Joystick::fed());
      engine::Runtime::Frame();
      observer.Observe();
    } while (!over());
  }
  PlayFigures figures;
  figures.scene = scene;
  figures.seed = command.seed;
  figures.frames = engine::Time::frameCount();
  figures.gameSeconds = engine::Time::timeAsDouble();
  figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double playTime = engine::Time::unscaledTimeAsDouble();
  figures.quit = engine::Runtime::quitRequested();
  const bool closedByPlayer = session && session->closed();
  const engine::GameObject* player = FindObject("Player");
  figures.player = player ? engine::Json::array({player->transform().position().x, player->transform().position().y,
                                                 player->transform().position().z})
                          : engine::Json();
  figures.holdings = PlayObserver::Holdings();
  if (command.autopilot) {
    const std::map<std::string, int>& goals = session ? session->pilot().goals() : pilot.goals();
    figures.autopilot = {{"goals", goals}, {"sideSteps", session ? session->pilot().sideSteps() : pilot.sideSteps()}};
  }
  engine::Runtime::EndRun();
  engine::Debug::SetSink(nullptr);
  session.reset();
  if (status != 0) return status;
  // A play the game itself ended by quitting has no frame after it for the final probe.
  const bool probe = !figures.player.is_null() && (!figures.quit || closedByPlayer);
  if (recorder && !recorder->Write(command.record, playTime, probe, &error)) return Fail("camp: " + error);

  if (log.shown > kShownLines) std::printf("... %d more log lines\n", log.shown - kShownLines);
  std::printf("played scene '%s': %lld frames, %.2f s of game time%s; %d log lines (%d info, %d warnings, %d errors)\n",
              scene.c_str(), static_cast<long long>(figures.frames), figures.gameSeconds, figures.quit ? ", quit" : "",
              log.total(), log.counts[0], log.counts[1], log.counts[2]);
  std::copy(std::begin(log.counts), std::end(log.counts), figures.logCounts);
  PrintSummary(stdout, figures, observer);
  if (!command.report.empty() && !WriteReport(command.report, ReportJson(figures, observer), &error)) return Fail("camp: " + error);
  return 0;
}

}  // namespace app
