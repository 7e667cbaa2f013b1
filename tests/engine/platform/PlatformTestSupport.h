#pragma once
// A run whose trace goes to a temporary file, read back as parsed lines.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/core/Json.h"
#include "support/EngineFixture.h"

namespace camp::test {

class PlatformTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _file = std::tmpfile();
    ASSERT_NE(_file, nullptr);
    engine::Trace::OpenStream(_file);
  }
  void TearDown() override {
    engine::Trace::Close();
    if (_file) std::fclose(_file);
    EngineTest::TearDown();
  }

  /// Every trace line so far of kind `ev` (all kinds when empty).
  std::vector<engine::Json> Lines(const std::string& ev = {}) {
    engine::Trace::Flush();
    std::fflush(_file);
    std::rewind(_file);
    std::vector<engine::Json> out;
    char buffer[4096];
    std::string line;
    while (std::fgets(buffer, sizeof buffer, _file)) {
      line += buffer;
      if (line.empty() || line.back() != '\n') continue;
      engine::Json j = engine::Json::parse(line);
      line.clear();
      if (ev.empty() || j["ev"] == ev) out.push_back(std::move(j));
    }
    std::fseek(_file, 0, SEEK_END);
    return out;
  }
  /// "ev:op" (or "ev:kind" for analytics, "ev:kind:op" when it has both) of every line of
  /// the stand-ins' kinds, in order.
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const engine::Json& j : Lines()) {
      const std::string ev = j["ev"];
      if (ev != "ads" && ev != "analytics" && ev != "social" && ev != "review" && ev != "attribution") continue;
      std::string entry = ev;
      // append, not ":" + text: GCC 12 warns falsely about that concatenation in Release
      if (j.contains("kind")) entry.append(":").append(j["kind"].get<std::string>());
      if (j.contains("op")) entry.append(":").append(j["op"].get<std::string>());
      out.push_back(entry);
    }
    return out;
  }

 private:
  std::FILE* _file = nullptr;
};

}  // namespace camp::test
