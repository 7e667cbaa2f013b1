#pragma once
// The key-value preference store: integers, floats and strings under string keys, kept in
// "prefs.json" in the data dir. Read when a run starts; written when a frame that changed it
// ends and when the run ends, through a temporary file and a rename, so a crash mid-write leaves
// the previous file whole. A file that is not valid JSON is logged as an error, kept beside as
// "prefs.json.corrupt" and the store starts empty; a file with some bad entries keeps its good
// ones (the original is kept beside, the bad keys are logged). A "prefs.json" that is a link is
// never read. Floats are finite: infinity or NaN is refused at the call (logged, the old value
// stays). Every change is traced (ev "pref").
#include <string>
#include <string_view>

#include "engine/core/Json.h"

namespace engine {

class PlayerPrefs {
 public:
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  /// The stored value, or `defaultValue` when the key is missing or holds another kind.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// Writes the file now if anything changed since the last write (after a write in flight).
  static void Save();
  /// Process setting, kept across runs: with it the write at a frame's end goes to a writer
  /// thread (WriteBehind), so the frame does not wait for the disk's flushes; `Save()` and the
  /// run's end still write before they return. A failed write is then logged at a later frame's
  /// end and tried again. Off by default, so tests and scenarios see a failure in its own frame.
  static void SetWriteBehind(bool on);

  /// Sets a key from JSON (an integer, a float or a string), as the store's file holds it.
  /// Throws LoadError for another kind. For presets (scenario "prefs"): not traced.
  static void SetJson(std::string_view key, const Json& value);
  /// Why the store cannot hold `value` (not an integer in int's range, a float in float's range
  /// or a string); empty when it can.
  static std::string Refusal(const Json& value);
  /// Name of the store's file inside the data dir.
  static constexpr const char* kFileName = "prefs.json";
};

}  // namespace engine
