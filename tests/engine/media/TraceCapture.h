#pragma once
// Sends the run's trace to a temporary file for the lifetime of the object, and reads the lines
// back as JSON (used by the media, animator and package suites).
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/core/Json.h"

namespace camp::test {

class TraceCapture {
 public:
  TraceCapture() : _file(std::tmpfile()) { engine::Trace::OpenStream(_file); }
  ~TraceCapture() {
    engine::Trace::Close();
    std::fclose(_file);
  }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  /// Every line written so far.
  std::vector<engine::Json> Lines() const {
    std::fflush(_file);
    std::rewind(_file);
    std::vector<engine::Json> out;
    std::string line;
    for (int c = std::fgetc(_file); c != EOF; c = std::fgetc(_file)) {
      if (c != '\n') {
        line.push_back(static_cast<char>(c));
        continue;
      }
      out.push_back(engine::Json::parse(line));
      line.clear();
    }
    std::fseek(_file, 0, SEEK_END);
    return out;
  }
  /// Lines of kind `ev`, without the time and frame fields.
  std::vector<engine::Json> Of(const std::string& ev) const {
    std::vector<engine::Json> out;
    for (engine::Json& line : Lines()) {
      if (line["ev"] != ev) continue;
      line.erase("t");
      line.erase("f");
      line.erase("ev");
      out.push_back(std::move(line));
    }
    return out;
  }

 private:
  std::FILE* _file;
};

}  // namespace camp::test
