#pragma once
// Helpers of the application-service suites: a scratch data dir per test, the trace and the log
// captured as lines.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/Application.h"
#include "engine/core/Trace.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

// Own namespace: helper names of other suites live in camp::test.
namespace camp::apptest {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "camp-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = std::filesystem::canonical(pattern);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  std::filesystem::path path;
};

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

/// A run with its own data dir (set before the run starts) and its trace written to a file.
class DataDirTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(engine::Application::SetPersistentDataPath(dataDir.path.string(), &error)) << error;
    engine::Trace::Open((traceDir.path / "trace.jsonl").string());
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Trace::Close();
    engine::Application::ClearPersistentDataPath();
  }
  /// Trace lines of one kind written so far, without "t" and "f".
  std::vector<engine::Json> TraceOf(std::string_view ev) {
    engine::Trace::Flush();
    std::vector<engine::Json> out;
    std::istringstream lines(ReadText(traceDir.path / "trace.jsonl"));
    for (std::string line; std::getline(lines, line);) {
      engine::Json j = engine::Json::parse(line);
      if (j["ev"] != ev) continue;
      j.erase("t");
      j.erase("f");
      j.erase("ev");
      out.push_back(std::move(j));
    }
    return out;
  }
  std::filesystem::path Data(const std::string& rel) const { return dataDir.path / rel; }

  TempDir dataDir;
  TempDir traceDir;
};

}  // namespace camp::apptest
