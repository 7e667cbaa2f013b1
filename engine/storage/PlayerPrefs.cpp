/*
 * Keeps typed preferences in memory during a run and mirrors them to a JSON file in the data dir.
 * Runtime hooks load the file at the run's start and write changes at each frame's end and at the
 * run's end; the setters only change the map and mark it dirty. A write happens only while the
 * store is dirty, and Settle marks it dirty again after a failure. With write-behind on, frame
 * ends hand finished text to the Writer, and Save waits for it before writing directly, which
 * keeps the writes in order.
 */
#include "engine/storage/PlayerPrefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <vector>
#include <system_error>
#include <variant>

#include "engine/storage/Application.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/WriteBehind.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Trace.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

using Value = std::variant<int, float, std::string>;

// `dirty` means the map holds changes not yet written or handed to the writer. The transparent
// comparator lets lookups take a string_view without building a string.
struct PrefsState {
  std::map<std::string, Value, std::less<>> values;  // sorted: the file is the same for the same store
  bool dirty = false;
  bool failing = false;  // the last write failed (logged once until one succeeds)
};

PrefsState& State() { return Statics::RunState<PrefsState>(); }

// FromJson picks the type from the kind of JSON number (1 is an int, 1.0 a float), so a float has
// to be written in a form that reads back as one.
Json ToJson(const Value& v) {
  if (const int* i = std::get_if<int>(&v)) return *i;
  if (const float* f = std::get_if<float>(&v)) return FloatToJson(*f);
  return std::get<std::string>(v);
}

// Null when the JSON value is not a kind the store holds.
std::optional<Value> FromJson(const Json& v) {
  // Tested first because is_number_integer is also true for unsigned values, and a huge one read
  // as long long could turn negative. For example, 3000000000 exceeds 2147483647 and is refused.
  if (v.is_number_unsigned()) {
    if (v.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max())) return std::nullopt;
    return Value(static_cast<int>(v.get<unsigned long long>()));
  }
  if (v.is_number_integer()) {
    const long long i = v.get<long long>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return Value(static_cast<int>(i));
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Written as a negated "<=" so that NaN, for which every such comparison is false, is refused
    // too. The range check must precede the cast, since 1e39 does not fit a float.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return std::nullopt;
    return Value(static_cast<float>(d));
  }
  if (v.is_string()) return Value(v.get<std::string>());
  return std::nullopt;
}

// Each call is traced, but only a real difference marks the store dirty, so setting the same value
// every frame causes no writes. The type counts as part of the value: replacing int 1 with float
// 1.0 is a change.
void Put(std::string_view key, Value value) {
  PrefsState& s = State();
  Trace::Write("pref", {{"key", key}, {"value", ToJson(value)}});
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    s.values.emplace(std::string(key), std::move(value));
    s.dirty = true;
  } else if (it->second != value) {
    it->second = std::move(value);
    s.dirty = true;
  }
}

// Moves a broken store file aside without replacing an earlier one (the link itself, for a link).
std::string KeepCorrupt(const fs::path& file) {
  std::error_code ec;
  fs::path aside = fs::path(file).concat(".corrupt");
  // Tries ".corrupt", then ".corrupt.1", ".corrupt.2" and so on until a name is free.
  for (int n = 1; fs::exists(aside, ec); ++n) aside = fs::path(file).concat(".corrupt." + std::to_string(n));
  fs::rename(file, aside, ec);
  // An empty result tells Load that the file is still under its old name.
  return ec ? std::string() : aside.filename().string();
}

// Reads the store file into `text`; a reason when it is not a plain file of the data dir.
std::string ReadStoreFile(const fs::path& file, std::string& text) {
  // O_NOFOLLOW makes a link at the end of the path fail with ELOOP, and O_NONBLOCK keeps the open
  // from waiting for a writer if the name is a pipe.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ELOOP ? "is a symbolic link and is not read" : std::string("cannot be read: ") + std::strerror(errno);
  struct stat st {};
  std::string problem;
  // Checked on the open descriptor, so it describes the very file that is read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) problem = "is not a regular file";
  char buffer[65536];
  while (problem.empty()) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) problem = std::string("cannot be read: ") + std::strerror(errno);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return problem;
}

// Reads the data dir's store file, if there is one; a run without a data dir of its own starts empty.
bool gWriteBehind = false;

// Created on first use and shared by all runs in the process, not part of PrefsState.
WriteBehind& Writer() {
  static WriteBehind writer;
  return writer;
}

// Turns the whole store into text on the calling thread, so a background write does not read the
// map while the game changes it.
std::string FileText(const PrefsState& s) {
  Json doc = Json::object();
  for (const auto& [key, value] : s.values) doc[key] = ToJson(value);
  // With `replace`, bytes that are not valid UTF-8 become replacement characters; the default
  // handler would throw.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// A write's outcome: a failure is logged once until a write succeeds, and the store stays changed
// so the next frame's end tries again.
void Settle(PrefsState& s, const std::string& error) {
  if (error.empty()) {
    s.failing = false;
    return;
  }
  if (!s.failing) Debug::LogError(std::string("PlayerPrefs: ") + PlayerPrefs::kFileName + " could not be written: " + error);
  s.failing = true;
  // Needed because SaveAtFrameEnd clears the flag on handing over, before the outcome is known.
  s.dirty = true;
}

// A frame's end: with write-behind the frame hands the text over and goes on.
void SaveAtFrameEnd() {
  if (!gWriteBehind) return PlayerPrefs::Save();
  PrefsState& s = State();
  // Taken before the dirty check, so a failed earlier write is submitted again in this same frame.
  if (std::optional<std::string> outcome = Writer().TakeOutcome()) Settle(s, *outcome);
  if (!s.dirty) return;
  const std::string& dir = Application::persistentDataPath();
  if (dir.empty()) return;
  s.dirty = false;
  Writer().Submit(fs::path(dir) / PlayerPrefs::kFileName, FileText(s));
}

// The run's end: the last write is whole on disk before the run's files go, and the thread ends.
void SaveAtRunEnd() {
  if (gWriteBehind) {
    // The writer is stopped before its outcome is taken; if that write failed, Settle marks the
    // store dirty and the Save below writes it directly.
    Writer().Stop();
    if (std::optional<std::string> outcome = Writer().TakeOutcome()) Settle(State(), *outcome);
  }
  PlayerPrefs::Save();
}

void Load() {
  // A temporary folder is fresh for each run, so it has no earlier store to read.
  if (!Application::hasPersistentDataPath()) return;
  const fs::path file = fs::path(Application::persistentDataPath()) / PlayerPrefs::kFileName;
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link is not mistaken for a missing file
  // but goes on to be reported and moved aside.
  if (!fs::exists(fs::symlink_status(file, ec)) || ec) return;
  // Entries are collected here first, so the live store stays untouched until the file has been
  // judged.
  std::map<std::string, Value, std::less<>> loaded;
  std::vector<std::string> badKeys;
  std::string text;
  std::string problem = ReadStoreFile(file, text);
  if (problem.empty()) {
    try {
      // The message names line and column only: the file's bytes are never echoed.
      const Json doc = ParseJson(text, PlayerPrefs::kFileName);
      if (!doc.is_object()) problem = "is not a JSON object";
      for (auto it = doc.begin(); problem.empty() && it != doc.end(); ++it) {
        if (auto v = FromJson(it.value())) loaded.emplace(it.key(), std::move(*v));
        else badKeys.push_back(it.key());
      }
    } catch (const LoadError& e) {
      // The log line below already starts with the file name, so the same prefix is cut from the
      // parser's message.
      const std::string what = e.what();
      const std::string prefix = std::string(PlayerPrefs::kFileName) + ": ";
      problem = "is " + (what.starts_with(prefix) ? what.substr(prefix.size()) : what);
    }
  }
  if (problem.empty() && badKeys.empty()) {
    State().values = std::move(loaded);
    return;
  }
  // Must come before the Save at the end, which would otherwise replace the original under its own
  // name.
  const std::string aside = KeepCorrupt(file);
  const std::string kept = aside.empty() ? "it could not be moved aside" : "kept as " + aside;
  if (!problem.empty()) {
    Debug::LogError(std::string("PlayerPrefs: ") + PlayerPrefs::kFileName + " " + problem + "; " + kept + ", the store starts empty");
    return;
  }
  std::string keys;
  constexpr std::size_t kListed = 10;
  // At most ten keys are named: with 12 bad keys the message lists ten and adds " and 2 more".
  for (std::size_t i = 0; i < badKeys.size() && i < kListed; ++i) keys += (i ? ", '" : "'") + badKeys[i] + "'";
  if (badKeys.size() > kListed) keys += " and " + std::to_string(badKeys.size() - kListed) + " more";
  Debug::LogError(std::string("PlayerPrefs: ") + PlayerPrefs::kFileName + " holds values that are not an integer, a float or a string at " +
                  keys + "; those keys are dropped, the others kept (the original " + kept + ")");
  State().values = std::move(loaded);
  // Save returns at once for a store that is not dirty, so the flag has to be set first.
  State().dirty = true;
  PlayerPrefs::Save();  // the good entries are on disk again at once
}

// Registers the hooks during static initialisation. The chain stops at the first AddHook that
// returns false, leaving the later ones unregistered.
const bool kHooked = Runtime::AddHook(FramePhase::RunStart, 0, [] { Load(); }) &&
                     Runtime::AddHook(FramePhase::EndOfFrame, 0, [] { SaveAtFrameEnd(); }) &&
                     Runtime::AddHook(FramePhase::RunEnd, 0, [] { SaveAtRunEnd(); });

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) { Put(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) {
  // JSON has no number for NaN or infinity, so such a value could not be read back from the file.
  if (!std::isfinite(value)) {
    Debug::LogError("PlayerPrefs.SetFloat('" + std::string(key) + "'): " + (std::isnan(value) ? "NaN" : "infinity") +
                    " cannot be stored; the key keeps its value");
    return;
  }
  Put(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

// No conversion between types: a key holding float 2.0 gives the default here, just like a missing
// key.
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  auto it = State().values.find(key);
  const int* v = it == State().values.end() ? nullptr : std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

// A key holding an int gives the default too.
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  auto it = State().values.find(key);
  const float* v = it == State().values.end() ? nullptr : std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  auto it = State().values.find(key);
  const std::string* v = it == State().values.end() ? nullptr : std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) { return State().values.contains(key); }

// The request is traced even when the key is missing, but only an actual removal causes a write.
void PlayerPrefs::DeleteKey(std::string_view key) {
  PrefsState& s = State();
  Trace::Write("pref", {{"key", key}, {"op", "delete"}});
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
  PrefsState& s = State();
  Trace::Write("pref", {{"op", "deleteAll"}});
  if (s.values.empty()) return;
  s.values.clear();
  s.dirty = true;
}

void PlayerPrefs::Save() {
  PrefsState& s = State();
  if (gWriteBehind) {
    Writer().Wait();  // a write in flight must not land over this newer one
    // Has to precede the dirty check: a failed background write sets the flag again, and this call
    // then retries it.
    if (std::optional<std::string> outcome = Writer().TakeOutcome()) Settle(s, *outcome);
  }
  if (!s.dirty) return;
  const std::string& dir = Application::persistentDataPath();
  // The store stays dirty here, so the changes remain pending.
  if (dir.empty()) return;
  std::string error;
  // On success `error` stays empty, which Settle takes as the sign to clear `failing`.
  s.dirty = !FileSystem::WriteAtomically(fs::path(dir) / kFileName, FileText(s), error);
  Settle(s, error);
}

void PlayerPrefs::SetWriteBehind(bool on) {
  // Stopping comes before the flag drops, because with write-behind off Save no longer waits for a
  // write in flight.
  if (!on) Writer().Stop();
  gWriteBehind = on;
}

std::string PlayerPrefs::Refusal(const Json& value) {
  if (FromJson(value)) return {};
  // FromJson takes every integer in range, so an integer that gets here is out of range; this test
  // is true for unsigned values too.
  if (value.is_number_integer())
    return "expected an integer from " + std::to_string(std::numeric_limits<int>::min()) + " to " +
           std::to_string(std::numeric_limits<int>::max()) + ", got " + ShortDump(value);
  if (value.is_number()) return "expected a float within a float's range (about 3.4e38), got " + ShortDump(value);
  return "expected an integer, a float or a string, got " + ShortDump(value);
}

// Throws before the store is touched, so a refused value leaves the key as it was. Unlike Put, it
// writes no trace and marks the store dirty even for an equal value.
void PlayerPrefs::SetJson(std::string_view key, const Json& value) {
  auto v = FromJson(value);
  if (!v) throw LoadError("preference '" + std::string(key) + "': " + Refusal(value));
  PrefsState& s = State();
  s.values[std::string(key)] = std::move(*v);
  s.dirty = true;
}

}  // namespace engine
