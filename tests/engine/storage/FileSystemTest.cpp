/*
 * Checks the file operations offered to game code by comparing three things: what each call
 * returns, what is really on disk, and what was logged or traced. The calls take paths relative to
 * the data dir or absolute ones inside it, while the checks go round them through std::filesystem,
 * ReadText and WriteText. Several tests plant links to a second scratch folder and then make sure
 * nothing there was read, changed or created.
 */
#include "engine/storage/FileSystem.h"

#include <filesystem>

#include "engine/storage/AppTestSupport.h"

using namespace engine;
using camp::apptest::ReadText;
using camp::apptest::WriteText;
namespace fs = std::filesystem;

namespace {

class FileSystemTest : public camp::apptest::DataDirTest {};

TEST_F(FileSystemTest, EveryOperationIsTracedWithItsPathInTheDataDir) {
  // An absolute path with a trailing slash; the trace is still expected to say just "Saves".
  const std::string saves = Application::persistentDataPath() + "/Saves/";
  ASSERT_TRUE(FileSystem::CreateDirectory(saves));
  ASSERT_TRUE(FileSystem::WriteAllText("Saves/save.json", "{}"));
  ASSERT_EQ(FileSystem::ReadAllText(saves + "save.json"), "{}");
  ASSERT_TRUE(FileSystem::CopyFile("Saves/save.json", "Saves/copy.json"));
  // The "./" must be gone in the trace, which shows "Saves/save.json".
  ASSERT_TRUE(FileSystem::DeleteFile("Saves/./save.json"));
  ASSERT_TRUE(FileSystem::DeleteDirectory("Saves", true));
  // The order counts as well: the vectors compare entry by entry. Only the copy has a second path,
  // under "to".
  const std::vector<Json> expected = {
      {{"op", "mkdir"}, {"path", "Saves"}},
      {{"op", "write"}, {"path", "Saves/save.json"}},
      {{"op", "read"}, {"path", "Saves/save.json"}},
      {{"op", "copy"}, {"path", "Saves/save.json"}, {"to", "Saves/copy.json"}},
      {{"op", "delete"}, {"path", "Saves/save.json"}},
      {{"op", "rmdir"}, {"path", "Saves"}},
  };
  EXPECT_EQ(TraceOf("file"), expected);
  EXPECT_FALSE(fs::exists(Data("Saves")));
}

TEST_F(FileSystemTest, PathsLeavingTheDataDirAreRefused) {
  camp::apptest::TempDir outside;
  WriteText(outside.path / "victim.txt", "keep");
  fs::create_symlink(outside.path, Data("link"));
  // The link's target does not exist, so a write that followed it would create new.txt outside.
  fs::create_symlink(outside.path / "new.txt", Data("dangling"));
  // Five ways out: straight up, up after going down (one "a" against two ".."), an absolute path,
  // a linked folder, and a link with no target.
  const std::string escapes[] = {"../x.txt", "a/../../x.txt", (outside.path / "victim.txt").string(), "link/victim.txt",
                                 "dangling"};
  for (const std::string& path : escapes) {
    SCOPED_TRACE(path);
    camp::test::LogCapture log;
    EXPECT_FALSE(FileSystem::WriteAllText(path, "bad"));
    EXPECT_FALSE(FileSystem::ReadAllText(path).has_value());
    EXPECT_FALSE(FileSystem::CopyFile("prefs.json", path, true));
    EXPECT_FALSE(FileSystem::DeleteFile(path));
    EXPECT_FALSE(FileSystem::DeleteDirectory(path, true));
    EXPECT_FALSE(FileSystem::FileExists(path));
    // Six calls, one error each; even the question whether the file exists is logged as a refusal.
    EXPECT_EQ(log.Errors().size(), 6u);
  }
  EXPECT_EQ(ReadText(outside.path / "victim.txt"), "keep");
  EXPECT_FALSE(fs::exists(outside.path / "new.txt"));
  EXPECT_TRUE(TraceOf("file").empty()) << "a refused path performs nothing";
}

TEST_F(FileSystemTest, FailuresAreLoggedAndLoseNothing) {
  FileSystem::CreateDirectory("A");
  WriteText(Data("A/one.txt"), "one");
  WriteText(Data("two.txt"), "two");
  camp::test::LogCapture log;
  EXPECT_FALSE(FileSystem::CopyFile("two.txt", "A/one.txt")) << "a copy never replaces unless asked";
  EXPECT_EQ(ReadText(Data("A/one.txt")), "one");
  EXPECT_TRUE(FileSystem::CopyFile("two.txt", "A/one.txt", true));
  EXPECT_EQ(ReadText(Data("A/one.txt")), "two");
  EXPECT_FALSE(FileSystem::DeleteDirectory("A")) << "not empty";
  EXPECT_TRUE(fs::exists(Data("A/one.txt")));
  EXPECT_FALSE(FileSystem::DeleteDirectory(".", true)) << "never the data dir itself";
  EXPECT_FALSE(FileSystem::WriteAllText("Missing/x.txt", "x"));
  EXPECT_FALSE(FileSystem::ReadAllText("nothing.txt").has_value());
  EXPECT_TRUE(FileSystem::DeleteFile("nothing.txt")) << "deleting a missing file is no error";
  // The five are the copy without overwrite, the folder that is not empty, the data dir itself,
  // the write into a missing folder and the read of a missing file. Deleting the missing file adds
  // none.
  EXPECT_EQ(log.Errors().size(), 5u);
  EXPECT_TRUE(fs::exists(Data("two.txt")));
}

TEST_F(FileSystemTest, WriteReplacesTheWholeFile) {
  ASSERT_TRUE(FileSystem::WriteAllText("a.txt", "a much longer first text"));
  // 5 characters over 24: writing in place without cutting the file would leave the old tail
  // behind.
  ASSERT_TRUE(FileSystem::WriteAllText("a.txt", "short"));
  EXPECT_EQ(ReadText(Data("a.txt")), "short");
  EXPECT_FALSE(fs::exists(Data("a.txt.tmp")));
}

TEST_F(FileSystemTest, ListingsAreSortedAndJoinedWithTheFolderGiven) {
  // Saves does not exist yet, so its creation as a parent is part of this call; the files written
  // below rely on it.
  FileSystem::CreateDirectory("Saves/b");
  FileSystem::CreateDirectory("Saves/a");
  for (const char* name : {"z.txt", "m.txt", "a.txt"}) WriteText(Data(std::string("Saves/") + name), name);
  // The files were made in the order z, m, a, and the slash already on "Saves/" is not doubled.
  // The subfolders a and b are left out.
  EXPECT_EQ(FileSystem::GetFiles("Saves/"), (std::vector<std::string>{"Saves/a.txt", "Saves/m.txt", "Saves/z.txt"}));
  EXPECT_EQ(FileSystem::GetDirectories("Saves"), (std::vector<std::string>{"Saves/a", "Saves/b"}));
  EXPECT_TRUE(FileSystem::GetFiles("Nowhere").empty());
  EXPECT_EQ(FileSystem::GetFileName("Saves/a/"), "a");
  EXPECT_EQ(FileSystem::Combine("Saves/", "x.txt"), "Saves/x.txt");
  // An absolute second part replaces the folder instead of being appended.
  EXPECT_EQ(FileSystem::Combine("Saves", "/abs"), "/abs");
}

TEST_F(FileSystemTest, LinksPlantedInTheDataDirNeverRedirectAWrite) {
  camp::apptest::TempDir outside;
  const fs::path victim = outside.path / "victim.txt";
  WriteText(victim, "keep");
  WriteText(Data("src.txt"), "new");
  // A hard link shares the other file's data; the old fixed temporary name points outside.
  fs::create_hard_link(victim, Data("hard.txt"));
  fs::create_hard_link(victim, Data("copied.txt"));
  fs::create_symlink(victim, Data("a.txt.tmp"));
  // Writing into the existing file would change victim.txt too, since both names share one file.
  // The checks below hold only if the name ends up on a file of its own.
  ASSERT_TRUE(FileSystem::WriteAllText("hard.txt", "written"));
  ASSERT_TRUE(FileSystem::CopyFile("src.txt", "copied.txt", true));
  ASSERT_TRUE(FileSystem::WriteAllText("a.txt", "plain"));
  EXPECT_EQ(ReadText(victim), "keep");
  EXPECT_EQ(ReadText(Data("hard.txt")), "written");
  EXPECT_EQ(ReadText(Data("copied.txt")), "new");
  EXPECT_EQ(ReadText(Data("a.txt")), "plain");
}

TEST_F(FileSystemTest, APathWithANulIsRefusedAndTheNulNeverPrinted) {
  camp::test::LogCapture log;
  // The length is given because the constructor would otherwise stop at the NUL and yield just
  // "a".
  const std::string path("a\0b", 3);
  EXPECT_FALSE(FileSystem::WriteAllText(path, "x"));
  EXPECT_FALSE(FileSystem::CreateDirectory(path));
  // Shows that the path was not cut at the NUL and used as "a".
  EXPECT_FALSE(fs::exists(Data("a")));
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_EQ(log.Errors()[0].find('\0'), std::string::npos);
  EXPECT_NE(log.Errors()[0].find("a\\u0000b"), std::string::npos) << log.Errors()[0];
  // Refusal returns the reason as text, and an empty string for a path that is accepted.
  EXPECT_NE(FileSystem::Refusal(path), "");
  EXPECT_EQ(FileSystem::Refusal("Saves/ok.json"), "");
}

}  // namespace
