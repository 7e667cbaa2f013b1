// Write errors injected with strace into each step of a store write (write, flush, close, rename):
// the old file stays byte for byte and one error names the reason. Skipped without strace.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/AppTestSupport.h"
#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kHelperDir = "CAMP_FAULT_HELPER_DIR";

// Runs in the traced child only: one change of the store, written when the run ends.
TEST(FaultInjectionHelper, WritesTheStoreOnce) {
  const char* dir = std::getenv(kHelperDir);
  if (!dir) GTEST_SKIP() << "run by FaultInjectionTest under strace";
  ASSERT_TRUE(Application::SetPersistentDataPath(dir));
  Runtime::BeginRun();
  PlayerPrefs::SetInt("Coins", 2);
  Runtime::EndRun();
  Application::ClearPersistentDataPath();
}

std::string SelfPath() { return fs::read_symlink("/proc/self/exe").string(); }

bool HaveStrace() { return std::system("strace -V >/dev/null 2>&1") == 0; }

// Runs the helper under strace with `straceArgs`; its standard error goes to `errFile`.
int RunHelper(const fs::path& dir, const std::vector<std::string>& straceArgs, const fs::path& errFile) {
  // The leak checker stops the world with ptrace, which a traced process cannot: off here.
  std::string cmd = std::string(kHelperDir) + "='" + dir.string() + "' ASAN_OPTIONS=detect_leaks=0 strace -f";
  for (const std::string& a : straceArgs) cmd += " '" + a + "'";
  cmd += " -- '" + SelfPath() + "' --gtest_filter=FaultInjectionHelper.WritesTheStoreOnce 2>'" + errFile.string() +
         "' >/dev/null";
  return std::system(cmd.c_str());
}

struct Call {
  std::string name;  // as strace names it
  int ordinal;       // its position among the helper's calls of that name, from 1
};

// In a recorded trace, the call of kind `kind` ("write", "fsync", "close", "rename") that works
// on the store's temporary file.
std::optional<Call> FindTempCall(const std::string& log, const std::string& kind) {
  std::istringstream lines(log);
  std::map<std::string, int> counts;
  std::string tempFd, line;
  const std::regex open(R"(openat\(.*/\.prefs\.json\.tmp-[^"]*".*\) = (\d+))");
  const std::regex call(R"(^\d+ +([a-z0-9_]+)\((\d+)?)");
  while (std::getline(lines, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, call)) continue;
    const std::string name = m[1];
    const int ordinal = ++counts[name];
    std::smatch o;
    if (name == "openat" && std::regex_search(line, o, open)) tempFd = o[1];
    if (tempFd.empty()) continue;
    const bool onTemp = m[2].matched && m[2] == tempFd;
    if (kind == "write" && name == "pwrite64" && onTemp) return Call{name, ordinal};
    if (kind == "fsync" && name == "fsync" && onTemp) return Call{name, ordinal};
    if (kind == "close" && name == "close" && onTemp) return Call{name, ordinal};
    if (kind == "rename" && name.starts_with("rename") && line.find(".prefs.json.tmp-") != std::string::npos)
      return Call{name, ordinal};
  }
  return std::nullopt;
}

TEST(FaultInjectionTest, AFailedStepOfAWriteKeepsTheOldFileAndLogsOneError) {
  if (!HaveStrace()) GTEST_SKIP() << "strace is not installed: the fault-injection test needs it";
  struct Case {
    const char* kind;
    const char* error;
    const char* reason;
  };
  for (const Case& c : {Case{"write", "ENOSPC", "No space left on device"}, Case{"fsync", "EIO", "Input/output error"},
                        Case{"close", "EIO", "Input/output error"}, Case{"rename", "EIO", "Input/output error"}}) {
    SCOPED_TRACE(c.kind);
    camp::apptest::TempDir data, work;
    const std::string old = "{\n  \"Coins\": 1\n}\n";
    camp::apptest::WriteText(data.path / "prefs.json", old);

    // First a recorded run finds which call to fail; the run is the same each time.
    const fs::path record = work.path / "record.log";
    ASSERT_EQ(RunHelper(data.path,
                        {"-o", record.string(), "-e", "trace=openat,pwrite64,fsync,close,rename,renameat,renameat2"},
                        work.path / "record.err"),
              0);
    const auto target = FindTempCall(camp::apptest::ReadText(record), c.kind);
    ASSERT_TRUE(target.has_value()) << camp::apptest::ReadText(record);
    camp::apptest::WriteText(data.path / "prefs.json", old);

    const fs::path err = work.path / "inject.err";
    RunHelper(data.path,
              {"-o", (work.path / "inject.log").string(), "-e", "trace=" + target->name, "-e",
               "inject=" + target->name + ":error=" + c.error + ":when=" + std::to_string(target->ordinal)},
              err);
    EXPECT_EQ(camp::apptest::ReadText(data.path / "prefs.json"), old);
    const std::string errors = camp::apptest::ReadText(err);
    std::vector<std::string> errorLines;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("error: ")) errorLines.push_back(line);
    ASSERT_EQ(errorLines.size(), 1u) << errors;
    EXPECT_NE(errorLines[0].find(c.reason), std::string::npos) << errorLines[0];
    for (const auto& entry : fs::directory_iterator(data.path))
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
  }
}

}  // namespace
