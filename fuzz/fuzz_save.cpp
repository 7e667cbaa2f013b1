// The save file's reader: the input is Saves/save.json found in the data dir, read plain and
// scrambled. A record that loads is written back and must read back the same; one that does not
// is moved aside whole.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/Application.h"
#include "engine/reflect/JsonUtility.h"
#include "engine/runtime/Runtime.h"
#include "fuzz/FuzzSupport.h"
#include "game/persistence/FileDataHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  camp::fuzz::Quiet();
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "camp-fuzz-save-XXXXXX").string();
    if (!::mkdtemp(pattern.data()) || !engine::Application::SetPersistentDataPath(pattern)) std::abort();
    return pattern;
  }();
  const std::string folder = dir + "/Saves/";
  engine::Runtime::BeginRun();
  for (bool scrambled : {false, true}) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    if (std::FILE* f = std::fopen((folder + "save.json").c_str(), "wb")) {
      std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
    const game::FileDataHandler handler(folder, "save.json", scrambled);
    if (std::optional<game::GameData> record = handler.Load()) {
      if (!handler.Save(*record)) std::abort();
      std::optional<game::GameData> again = handler.Load();
      if (!again || engine::JsonUtility::ToJson(*again) != engine::JsonUtility::ToJson(*record)) std::abort();
    } else if (std::filesystem::exists(folder + "save.json") ||
               (std::filesystem::file_size(folder + "save.json.corrupt", ec) != size)) {
      std::abort();  // an unusable file is kept aside whole, never left in place or cut
    }
  }
  engine::Runtime::EndRun();
  return 0;
}
