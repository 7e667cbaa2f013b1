// The `camp` command:
//   camp play [--scene NAME] [--data-dir DIR] [--seed N] [--headless | --window] [--autopilot] [--seconds S]
//             [--report FILE] [--record FILE] [--screenshot FILE] [--trace FILE]
//   camp run SCENARIO.json [--trace FILE] [--data-dir DIR] [--seed N]
//   camp --help | --version
// Exit status: 0 success, 1 a run that failed, 2 a bad command line.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <iostream>

#include "app/PlayRunner.h"
#include "app/ScenarioRunner.h"

namespace {

constexpr int kBadCommandLine = 2;

// One line on standard error; the full help is one `--help` away.
int Usage(const std::string& error) {
  // Goes to standard error, so a trace that `camp run` writes to standard output is never mixed
  // with it. The status is returned so that main can end with `return Usage(...)`.
  std::cerr << "camp: " << error << " (see camp --help)\n";
  return kBadCommandLine;
}

// Seconds of play: a plain number, 0 or more.
const CLI::Validator kSeconds(
    [](std::string& text) -> std::string {
      // Negative stands for "not a valid number" and shares the rejection of real negatives below.
      double value = -1;
      try {
        std::size_t used = 0;
        value = std::stod(text, &used);
        // stod stops at the first character it cannot use: for "1.5s" it yields 1.5 with `used` 3
        // against a size of 4, so trailing text is refused.
        if (used != text.size()) value = -1;
      } catch (const std::exception&) {
        // stod throws when no number can be read (empty text, "abc") or when it is out of range
        // for a double.
        value = -1;
      }
      // An empty string tells CLI11 the value is accepted; any other is the error text. stod also
      // reads "inf" and "nan": isfinite stops the first, and nan already fails `>= 0`.
      return value >= 0 && std::isfinite(value) ? std::string() : "expected seconds, a number of 0 or more (e.g. 1.5), got '" + text + "'";
    },
    "SECONDS");

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli("Camp: the game and its scenario runner.", "camp");
  cli.set_version_flag("--version", std::string("camp ") + CAMP_VERSION);
  // Zero subcommands pass the parser, so a bare `camp` reaches the last line of main and gets its
  // message there.
  cli.require_subcommand(0, 1);
  cli.footer(
      "\nUsage:\n"
      "  camp play [--scene NAME] [--data-dir DIR] [--seed N] [--headless | --window] [--autopilot] [--seconds S]\n"
      "            [--report FILE] [--record FILE] [--screenshot FILE] [--trace FILE]\n"
      "  camp run SCENARIO.json [--trace FILE] [--data-dir DIR] [--seed N]\n"
      "  camp --help | --version\n"
      "Exit status: 0 success, 1 a run that failed, 2 a bad command line.");

  // The options below bind to these fields by reference, so the struct must outlive the parse; a
  // field whose option is absent keeps its default.
  app::PlayCommand play;
  CLI::App* playCmd = cli.add_subcommand("play", "Play a scene in a window (headless without a display) and print what happened.");
  playCmd->add_option("--scene", play.scene, "Scene name or asset path (default: the project's first scene)");
  playCmd->add_option("--data-dir", play.dataDir, "Persistent data path (default: $CAMP_DATA_DIR, $XDG_DATA_HOME/camp, ~/.local/share/camp)");
  playCmd->add_option("--seed", play.seed, "Seed of the random source (default 1)");
  CLI::Option* headless = playCmd->add_flag("--headless", play.headless, "Play without a window");
  playCmd->add_flag("--window", play.window, "Play in a window, or fail without a display")->excludes(headless);
  playCmd->add_flag("--autopilot", play.autopilot, "Let the autopilot play the game by itself");
  playCmd->add_option("--seconds", play.seconds, "Seconds to play, 0 or more (default: 10 headless, until the window is closed)")
      ->check(kSeconds);
  playCmd->add_option("--report", play.report, "Write what happened as JSON to this file");
  playCmd->add_option("--record", play.record, "Write the play as a scenario that `camp run` replays");
  playCmd->add_option("--screenshot", play.screenshot, "Write the last frame as PNG (needs a window)");
  playCmd->add_option("--trace", play.trace, "Write the run's trace (JSON lines, as `camp run` writes) to this file");

  app::RunCommand run;
  // Kept apart from `run.seed`, which is set only when --seed was given; otherwise the default 1
  // here would override the scenario's own seed.
  std::uint32_t seed = 1;
  CLI::App* runCmd = cli.add_subcommand("run", "Run a scenario file and write its trace (JSON lines).");
  runCmd->add_option("scenario", run.scenario, "Scenario file")->required();
  runCmd->add_option("--trace", run.trace, "Trace file (default: standard output)");
  runCmd->add_option("--data-dir", run.dataDir, "Persistent data path (default: a fresh temporary folder)");
  CLI::Option* seedOption = runCmd->add_option("--seed", seed, "Seed of the random source (default: the scenario's, else 1)");

  // Help and version requests are thrown as subclasses of ParseError, so their handlers must come
  // before the general one, or `--help` would end with status 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    return Usage(e.what());
  }

  // A subcommand converts to true once it was named on the command line.
  if (*playCmd) return app::Play(play);
  if (*runCmd) {
    if (*seedOption) run.seed = seed;
    return app::RunScenario(run);
  }
  return Usage("expected a command: play or run");
}
