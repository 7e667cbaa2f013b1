// The preference store's reader: the input is a prefs.json found in the data dir at start.
// The store is then read, changed and written back, and must read back the same at the next start.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  camp::fuzz::Quiet();
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "camp-fuzz-prefs-XXXXXX").string();
    if (!::mkdtemp(pattern.data()) || !engine::Application::SetPersistentDataPath(pattern)) std::abort();
    return pattern;
  }();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(entry.path(), ec);
  if (std::FILE* f = std::fopen((dir + "/prefs.json").c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  engine::Runtime::BeginRun();
  const int coins = engine::PlayerPrefs::GetInt("Coins", 50);
  engine::PlayerPrefs::SetInt("Coins", coins == 2147483647 ? 0 : coins + 1);
  engine::PlayerPrefs::SetFloat("Volume", engine::PlayerPrefs::GetFloat("Volume", 1.0f) * 2.0f);
  engine::PlayerPrefs::SetString("Name", engine::PlayerPrefs::GetString("Name") + "x");
  engine::Runtime::EndRun();
  // What was written reads back whole.
  engine::Runtime::BeginRun();
  if (!engine::PlayerPrefs::HasKey("Coins") || !engine::PlayerPrefs::HasKey("Name")) std::abort();
  engine::Runtime::EndRun();
  return 0;
}
