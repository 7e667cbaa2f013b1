/*
 * Installs itself as the engine's log sink on construction and appends each message with its
 * level, in arrival order. The query methods all read that one list, so a test creates the object
 * before the code whose logging it checks.
 */
#pragma once
// Collects log messages for the lifetime of the object (and restores the default sink after).
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace camp::test {

class LogCapture {
 public:
  LogCapture() {
    engine::Debug::SetSink([this](engine::LogLevel level, std::string_view msg) { entries.emplace_back(level, std::string(msg)); });
  }
  ~LogCapture() { engine::Debug::SetSink(nullptr); }
  // The installed sink holds this object's address, and a copy's destructor would remove the sink
  // while the original was still collecting.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::pair<engine::LogLevel, std::string>> entries;

  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.second);
    return out;
  }
  /// Warnings and errors only.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& e : entries)
      if (e.first != engine::LogLevel::Info) out.push_back(e.second);
    return out;
  }
  bool Contains(std::string_view text) const {
    for (const auto& e : entries)
      if (e.second.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace camp::test
