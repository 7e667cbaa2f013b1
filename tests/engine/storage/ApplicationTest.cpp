/*
 * Exercises the application service against real folders: choosing, locking and cleaning the data
 * dir, reading the platform block, tracing links and asking the runner to quit. The fixture sets a
 * data dir, opens the trace and starts a run before each test body. Tests that move the service to
 * another scratch folder point it back at the fixture's dir before that folder is deleted. The
 * last test needs no run and works on the process environment, which it has to put back.
 */
#include "engine/storage/Application.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/storage/AppTestSupport.h"
#include "engine/core/LoadContext.h"
#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

class ApplicationTest : public camp::apptest::DataDirTest {};

TEST_F(ApplicationTest, ADataDirThatCannotBeMadeIsRefusedAndTheOldOneStays) {
  const std::string before = Application::persistentDataPath();
  // A regular file stands where a parent folder would be needed, so creating "plain/sub" has to
  // fail.
  camp::apptest::WriteText(Data("plain"), "x");
  std::string error;
  EXPECT_FALSE(Application::SetPersistentDataPath((Data("plain") / "sub").string(), &error));
  EXPECT_NE(error.find("cannot be created"), std::string::npos) << error;
  EXPECT_FALSE(Application::SetPersistentDataPath("", &error));
  EXPECT_EQ(Application::persistentDataPath(), before);

  // Neither "new" nor "deep" exists yet, so the missing parent has to be made too.
  ASSERT_TRUE(Application::SetPersistentDataPath((Data("new") / "deep").string(), &error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(Data("new/deep")));
}

TEST_F(ApplicationTest, TheDataDirIsLockedWhileSetAndASecondHolderIsRefused) {
  // flock locks belong to one open of the folder: a second open conflicts even in this process.
  auto tryLock = [](const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // LOCK_NB makes a conflict return at once instead of waiting for the holder. Closing the
    // descriptor drops a lock the probe did get, so probing leaves the folder free.
    const bool got = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return got;
  };
  EXPECT_FALSE(tryLock(dataDir.path)) << "held for the run";

  camp::apptest::TempDir other;
  // The test itself plays the other holder through its own descriptor; the refused switch must
  // leave the current dir in place.
  const int held = ::open(other.path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  std::string error;
  EXPECT_FALSE(Application::SetPersistentDataPath(other.path.string(), &error));
  EXPECT_EQ(error, "data dir '" + other.path.string() + "' is in use by another camp");
  EXPECT_EQ(Application::persistentDataPath(), dataDir.path.string());
  ::close(held);

  ASSERT_TRUE(Application::SetPersistentDataPath(other.path.string(), &error)) << error;
  // A successful switch moves the lock: the old dir can be locked again while the new one is held.
  EXPECT_TRUE(tryLock(dataDir.path)) << "the old dir is let go";
  Application::ClearPersistentDataPath();
  EXPECT_TRUE(tryLock(other.path));
  // Back to the fixture's dir, because `other` is deleted when this body ends.
  ASSERT_TRUE(Application::SetPersistentDataPath(dataDir.path.string(), &error)) << error;
}

TEST_F(ApplicationTest, StartingOnADirRemovesStaleTemporariesAndFollowsNoPlantedLink) {
  camp::apptest::TempDir outside, dir;
  const std::filesystem::path victim = outside.path / "victim.txt";
  camp::apptest::WriteText(victim, "keep");
  std::filesystem::create_directory(dir.path / "Saves");
  // The first two carry a leading dot and a six-character ending, the third is the plain fixed
  // name. One lies in a subfolder, so the cleanup has to look below the top level.
  for (const char* stale : {".prefs.json.tmp-a1B2c3", "Saves/.save.json.tmp-ZZZZZZ", "prefs.json.tmp"})
    camp::apptest::WriteText(dir.path / stale, "half");
  camp::apptest::WriteText(dir.path / "notes.tmp-abcdef", "mine");  // not a name the engine makes
  std::filesystem::create_symlink(victim, dir.path / ".camp-write-check");
  // The name fits the pattern of a temporary, but it is a link: it is expected to stay, and its
  // target to keep its text.
  std::filesystem::create_symlink(victim, dir.path / ".x.tmp-AAAAAA");
  std::string error;
  ASSERT_TRUE(Application::SetPersistentDataPath(dir.path.string(), &error)) << error;
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path))
    left.push_back(e.path().lexically_relative(dir.path).string());
  // Directory iteration has no fixed order, so the names are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".camp-write-check", ".x.tmp-AAAAAA", "Saves", "notes.tmp-abcdef"}));
  EXPECT_EQ(camp::apptest::ReadText(victim), "keep");
  ASSERT_TRUE(Application::SetPersistentDataPath(dataDir.path.string(), &error)) << error;
}

TEST_F(ApplicationTest, PlatformSettingsAreReadFromTheBlockAndResetEachRun) {
  struct Case {
    const char* block;
    RuntimePlatform platform;
    NetworkReachability net;
  };
  const Case cases[] = {
      {R"({"os": "android", "internet": false})", RuntimePlatform::Android, NetworkReachability::NotReachable},
      {R"({"os": "ios", "internet": "carrier", "ads": {}})", RuntimePlatform::IOS, NetworkReachability::ReachableViaCarrierDataNetwork},
      {R"({})", RuntimePlatform::Other, NetworkReachability::ReachableViaLocalAreaNetwork},
  };
  // The empty block comes last on purpose: after the Android and iOS rounds it yields the defaults
  // only if a new run forgets the earlier settings.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    Runtime::EndRun();
    Runtime::BeginRun();
    LoadContext ctx("run.json");
    Application::Configure(Json::parse(c.block), ctx);
    EXPECT_EQ(Application::platform(), c.platform);
    EXPECT_EQ(Application::internetReachability(), c.net);
  }
  LoadContext ctx("run.json");
  // While this scope lives, errors carry "platform" in front of the key, which gives the
  // "platform.os" expected below.
  auto scope = ctx.Enter("platform");
  EXPECT_THROW(
      {
        try {
          Application::Configure(Json::parse(R"({"os": "windows"})"), ctx);
        } catch (const LoadError& e) {
          EXPECT_STREQ(e.what(), "run.json: platform.os: expected \"android\", \"ios\" or \"other\", got \"windows\"");
          // Thrown on so that EXPECT_THROW still sees it; the inner catch is there only to check
          // the text.
          throw;
        }
      },
      LoadError);
  EXPECT_THROW(Application::Configure(Json::parse(R"({"internet": 1})"), ctx), LoadError);
}

TEST_F(ApplicationTest, LinksAreTracedAndQuitStopsTheRunner) {
  Application::OpenURL("https://example.org/privacy");
  // TraceOf strips the "t", "f" and "ev" keys, so only the operation and its address are compared.
  EXPECT_EQ(TraceOf("url"), (std::vector<Json>{{{"op", "open"}, {"url", "https://example.org/privacy"}}}));
  EXPECT_FALSE(Runtime::quitRequested());
  Application::Quit();
  EXPECT_TRUE(Runtime::quitRequested());
}

TEST(ApplicationDefaults, DataDirComesFromTheEnvironmentInOrder) {
  const char* saved[] = {std::getenv("CAMP_DATA_DIR"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME")};
  // The texts are copied because setenv may invalidate what getenv returned. `saved` is used
  // afterwards only to tell a variable that was unset from one that was empty.
  const std::string keep[] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
  ::setenv("CAMP_DATA_DIR", "/d/camp", 1);
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  ::setenv("HOME", "/home/p", 1);
  EXPECT_EQ(Application::DefaultDataPath(), "/d/camp");
  ::unsetenv("CAMP_DATA_DIR");
  EXPECT_EQ(Application::DefaultDataPath(), "/xdg/camp");
  ::setenv("XDG_DATA_HOME", "", 1);
  // An empty XDG_DATA_HOME counts as unset, so the path falls through to HOME.
  EXPECT_EQ(Application::DefaultDataPath(), "/home/p/.local/share/camp");
  const char* names[] = {"CAMP_DATA_DIR", "XDG_DATA_HOME", "HOME"};
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) ::setenv(names[i], keep[i].c_str(), 1);
    else ::unsetenv(names[i]);
  }
}

}  // namespace
