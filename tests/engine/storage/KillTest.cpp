// A writer killed at random moments: what it leaves behind always reads, and never goes back.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/storage/AppTestSupport.h"
#include "engine/storage/Application.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/core/Log.h"
#include "engine/core/Json.h"
#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

// The child: counts on from what the store holds, writing the store and a save file every frame.
[[noreturn]] void Writer(const std::string& dir) {
  Debug::SetSink([](LogLevel, std::string_view) {});
  if (!Application::SetPersistentDataPath(dir)) ::_exit(3);
  Runtime::BeginRun();
  FileSystem::CreateDirectory("Saves");
  for (int n = PlayerPrefs::GetInt("Counter", 0) + 1;; ++n) {
    PlayerPrefs::SetInt("Counter", n);
    PlayerPrefs::SetString("Padding", std::string(static_cast<std::size_t>(n % 4096), 'x'));
    FileSystem::WriteAllText("Saves/save.json", "{\"counter\": " + std::to_string(n) + ", \"pad\": \"" +
                                                    std::string(static_cast<std::size_t>(n % 8192), 'y') + "\"}");
    Runtime::Step();
  }
}

// The counter a file holds; -1 when it does not parse or has none.
int CounterIn(const std::filesystem::path& file, const char* key) {
  try {
    const Json doc = ParseJson(camp::apptest::ReadText(file), file.string());
    return doc.at(key).get<int>();
  } catch (const std::exception&) {
    return -1;
  }
}

TEST(KillTest, FilesParseAndNoValueGoesBackwardsAfterRandomKills) {
  camp::apptest::TempDir data;
  std::mt19937 random(20261224);  // the same moments on every run of the test
  std::uniform_int_distribution<int> delayMicros(0, 15000);
  int lastPrefs = 0, lastSave = 0;
  constexpr int kKills = 200;
  for (int i = 0; i < kKills; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) Writer(data.path.string());
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own at kill " << i << ", status " << status;

    const auto prefs = data.path / "prefs.json", save = data.path / "Saves" / "save.json";
    if (std::filesystem::exists(prefs)) {
      const int n = CounterIn(prefs, "Counter");
      ASSERT_GE(n, lastPrefs) << "prefs.json unreadable or gone back at kill " << i << ":\n"
                              << camp::apptest::ReadText(prefs);
      lastPrefs = n;
    }
    if (std::filesystem::exists(save)) {
      const int n = CounterIn(save, "counter");
      ASSERT_GE(n, lastSave) << "save.json unreadable or gone back at kill " << i;
      lastSave = n;
    }
  }
  EXPECT_GT(lastPrefs, 0) << "the writer never got to write";
  EXPECT_FALSE(std::filesystem::exists(data.path / "prefs.json.corrupt"));
}

}  // namespace
