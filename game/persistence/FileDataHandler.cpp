/*
 * Turns the game record into a text file and back, refusing input that would give a damaged
 * record. Load reads the text, unscrambles it if asked, checks the raw JSON numbers, fills the
 * record and then checks its values; a LoadError on the way moves the file aside and yields no
 * record. Save builds the whole text first and writes it last, so earlier failures leave the file
 * untouched. Both directions share EncryptDecrypt, so the scrambling setting and key must match
 * those the file was written with.
 */
#include "game/persistence/FileDataHandler.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/storage/Application.h"
#include "engine/storage/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/core/Json.h"
#include "engine/reflect/JsonUtility.h"
#include "engine/core/LoadContext.h"
#include "game/persistence/SaveSettings.h"

namespace game {
namespace {

// ---- UTF-8 <-> UTF-16, strict: the scrambling works on UTF-16 code units ----

bool DecodeUtf8(std::string_view in, std::u16string& out) {
  out.clear();
  // Enough for any input: a sequence of one to three bytes gives one code unit, and one of four
  // bytes gives two.
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    const auto b0 = static_cast<unsigned char>(in[i]);
    std::uint32_t cp = 0;
    std::size_t extra = 0;
    // The lead byte fixes the length. C0 and C1 could only start overlong forms, and 80 to BF are
    // continuation bytes, so they fall through to the refusal. For C3 A9, cp starts as 3 and
    // becomes (3 << 6) | 0x29 = 0xE9.
    if (b0 < 0x80) cp = b0;
    else if (b0 >= 0xC2 && b0 <= 0xDF) cp = b0 & 0x1Fu, extra = 1;
    else if (b0 >= 0xE0 && b0 <= 0xEF) cp = b0 & 0x0Fu, extra = 2;
    else if (b0 >= 0xF0 && b0 <= 0xF4) cp = b0 & 0x07u, extra = 3;
    else return false;
    if (extra > 0 && i + extra >= in.size()) return false;  // cut short
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(in[i + k]);
      if ((b & 0xC0u) != 0x80u) return false;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    // Overlong forms, UTF-16 surrogates written as UTF-8, and beyond U+10FFFF are not UTF-8.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    // Above the 16-bit range a character becomes a surrogate pair. U+1F600 leaves 0xF600, whose
    // upper bits give D83D and whose low ten bits give DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FFu)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += extra + 1;
  }
  return true;
}

// Valid for any sequence the scrambling makes from valid UTF-16: a key below 128 changes only the
// low 7 bits of a code unit, so surrogate pairs stay pairs.
bool EncodeUtf8(std::u16string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    std::uint32_t cp = in[i];
    // A high half must be followed by a low half, and the pair is joined and consumed together:
    // D83D DE00 gives 0x1F600. A half on its own has no UTF-8 form and is refused.
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 >= in.size() || in[i + 1] < 0xDC00 || in[i + 1] > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00u);
      ++i;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return false;
    }
    // The shortest form is used, since DecodeUtf8 refuses longer ones. 0x20AC takes three bytes:
    // E2 82 AC.
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return true;
}

// ---- checks beyond the reader's own (types, unknown fields) ----

// Every number of the record is a 32-bit integer; the reader alone would wrap larger ones.
// Objects written for scene references ({"instanceID": N}) are skipped: their values are ignored.
void CheckNumbers(const engine::Json& root) {
  // An explicit stack replaces recursion, so deep nesting does not use up the call stack. Each
  // entry carries its path for the error message; of several siblings, the last is checked first.
  std::vector<std::pair<const engine::Json*, std::string>> pending{{&root, ""}};
  while (!pending.empty()) {
    // The entry is moved out before the pop because the pushes below may reallocate the vector.
    auto [node, path] = std::move(pending.back());
    pending.pop_back();
    if (node->is_object()) {
      if (node->contains("instanceID")) continue;
      for (auto it = node->begin(); it != node->end(); ++it)
        pending.emplace_back(&it.value(), path.empty() ? it.key() : path + "." + it.key());
    } else if (node->is_array()) {
      for (std::size_t i = 0; i < node->size(); ++i) pending.emplace_back(&(*node)[i], path + "[" + std::to_string(i) + "]");
    } else if (node->is_number()) {
      const double v = node->get<double>();
      // Unsigned values are compared as unsigned, since a huge one read as signed could turn
      // negative and pass. 2147483647 fits and 2147483648 does not; a fraction within the range
      // passes this check.
      const bool fits = node->is_number_integer()
                            ? (node->is_number_unsigned() ? node->get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                                                          : node->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                                                node->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max())
                            : v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
      if (!fits) throw engine::LoadError(path + ": " + node->dump() + " is beyond the 32-bit integers of the save record");
    }
  }
}

void CheckCount(std::int32_t value, const std::string& path) {
  if (value < 0) throw engine::LoadError(fmt::format("{}: a negative count ({})", path, value));
}

// Compares the raw number with the first and last kind, so a kind added after PurplePotion is
// refused until this bound is moved.
void CheckKind(ResourceType kind, const std::string& path) {
  const auto v = static_cast<std::int32_t>(kind);
  if (v < static_cast<std::int32_t>(ResourceType::Wood) || v > static_cast<std::int32_t>(ResourceType::PurplePotion))
    throw engine::LoadError(fmt::format("{}: {} is not a resource kind", path, v));
}

// Counts of the record can never be negative, and kinds must be members of the enumeration.
void CheckRecord(const GameData& d) {
  // The first bad value throws, with a path such as
  // "UnlockRequirement[2].requestList[0].quantity". Zero is a valid count, and empty lists pass.
  for (std::size_t i = 0; i < d.CollectiblesData.size(); ++i) CheckCount(d.CollectiblesData[i], fmt::format("CollectiblesData[{}]", i));
  for (std::size_t i = 0; i < d.UnlockRequirement.size(); ++i)
    for (std::size_t k = 0; k < d.UnlockRequirement[i].requestList.size(); ++k) {
      const RequiredResources& r = d.UnlockRequirement[i].requestList[k];
      const std::string path = fmt::format("UnlockRequirement[{}].requestList[{}]", i, k);
      CheckKind(r.resourceType, path + ".resourceType");
      CheckCount(r.quantity, path + ".quantity");
    }
  for (std::size_t i = 0; i < d.ResourceStorageData.size(); ++i)
    CheckCount(d.ResourceStorageData[i].qty, fmt::format("ResourceStorageData[{}].qty", i));
  for (std::size_t i = 0; i < d.PortionCockingData.size(); ++i)
    CheckCount(d.PortionCockingData[i].pendingAmount, fmt::format("PortionCockingData[{}].pendingAmount", i));
  for (std::size_t i = 0; i < d.SellAreaResources.size(); ++i)
    for (std::size_t k = 0; k < d.SellAreaResources[i].shopResources.size(); ++k) {
      const ShopResource& s = d.SellAreaResources[i].shopResources[k];
      const std::string path = fmt::format("SellAreaResources[{}].shopResources[{}]", i, k);
      CheckKind(s.resourceType, path + ".resourceType");
      CheckCount(s.coinValue, path + ".coinValue");
      CheckCount(s.maxCapacity, path + ".maxCapacity");
      CheckCount(s.currentCount, path + ".currentCount");
    }
}

// The data dir's path of `path`, for messages.
std::string Shown(const std::string& path) {
  const std::string& root = engine::Application::persistentDataPath();
  // The separator test keeps a sibling folder from matching: with root "/data/game",
  // "/data/game/Saves/a" is shown as "Saves/a", but "/data/game2/a" stays whole.
  if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/')
    return path.substr(root.size() + 1);
  return path;
}

// Moves the unusable file to "<name>.corrupt" (or ".corrupt.1", ... when taken); its new name,
// or "" when it could not be moved.
std::string KeepAside(const std::string& path) {
  std::string aside = path + ".corrupt";
  // Folders count as taken names too. The loop ends at the first free name, so files kept from
  // earlier failures are not replaced.
  for (int n = 1; engine::FileSystem::FileExists(aside) || engine::FileSystem::DirectoryExists(aside); ++n)
    aside = path + ".corrupt." + std::to_string(n);
  return engine::FileSystem::MoveFile(path, aside) ? engine::FileSystem::GetFileName(aside) : std::string();
}

}  // namespace

FileDataHandler::FileDataHandler(std::string dataDirPath, std::string dataFileName, bool useEncryption)
    : _dataDirPath(std::move(dataDirPath)), _dataFileName(std::move(dataFileName)), _useEncryption(useEncryption) {
  // Without scrambling the key stays empty, and EncryptDecrypt then returns nothing.
  if (_useEncryption) encryptionKey = SaveSettings::EncryptionKey();
}

std::string FileDataHandler::FullPath() const { return engine::FileSystem::Combine(_dataDirPath, _dataFileName); }

std::optional<std::string> FileDataHandler::EncryptDecrypt(std::string_view data) const {
  // An empty key would make the index below a remainder by zero.
  if (encryptionKey.empty()) return std::nullopt;
  const std::size_t keyLength = encryptionKey.size();
  std::string out(data);
  bool ascii = true;
  for (char c : data) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {  // one byte per code unit: the same result without the conversions
    // With a key below 128 the result also stays below 128, so each byte remains valid UTF-8 on
    // its own. 'A' (0x41) with key character 'k' (0x6B) gives 0x2A, and a second pass gives 0x41
    // again.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ encryptionKey[i % keyLength]);
    return out;
  }
  std::u16string units;
  if (!DecodeUtf8(data, units)) return std::nullopt;
  // The key advances per code unit, not per byte: a two-byte character uses one key position, as
  // in the text's UTF-16 form.
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(units[i] ^ static_cast<char16_t>(encryptionKey[i % keyLength]));
  if (!EncodeUtf8(units, out)) return std::nullopt;
  return out;
}

std::optional<GameData> FileDataHandler::Load() const {
  const std::string path = FullPath();
  if (!engine::FileSystem::FileExists(path)) return std::nullopt;  // the first run
  // Tested outside the try block, so a missing key leaves the file in place instead of moving it
  // aside as unusable.
  if (_useEncryption && encryptionKey.empty()) {
    engine::Debug::LogError(fmt::format("Save file '{}' was not read: scrambling is on and there is no key.", Shown(path)));
    return std::nullopt;
  }
  GameData data;
  try {
    std::optional<std::string> text = engine::FileSystem::ReadAllText(path);
    if (!text) throw engine::LoadError("the file cannot be read");
    if (_useEncryption) {
      text = EncryptDecrypt(*text);
      if (!text) throw engine::LoadError("the text is not UTF-8");
    }
    const engine::Json json = engine::ParseJson(*text, Shown(path));
    // Must see the raw JSON, before Read narrows the numbers. CheckRecord needs the typed record,
    // so it comes after Read and the deferred work.
    CheckNumbers(json);
    engine::LoadContext ctx(Shown(path));
    engine::Codec<GameData>::Read(json, data, ctx);
    ctx.RunDeferred();
    CheckRecord(data);
  } catch (const engine::LoadError& e) {
    // Moved before logging because the message names the new file, or says that the move failed.
    const std::string aside = KeepAside(path);
    engine::Debug::LogError(fmt::format("Save file '{}' cannot be loaded ({}); {}, and the game starts from a fresh record.",
                                        Shown(path), e.what(),
                                        aside.empty() ? "it could not be moved aside" : "it is kept as '" + aside + "'"));
    return std::nullopt;
  }
  return data;
}

bool FileDataHandler::Save(const GameData& data) const {
  const std::string path = FullPath();
  // Logs the reason and returns false, so each failing step can leave in one statement.
  auto fail = [&path](std::string_view why) {
    engine::Debug::LogError(fmt::format("Save file '{}' was not written ({}); the previous file is kept.", Shown(path), why));
    return false;
  };
  if (_useEncryption && encryptionKey.empty()) return fail("scrambling is on and there is no key");
  if (!engine::FileSystem::DirectoryExists(_dataDirPath) && !engine::FileSystem::CreateDirectory(_dataDirPath))
    return fail("its folder cannot be created");
  std::string text;
  try {
    text = engine::JsonUtility::ToJson(data, true);
  } catch (const std::exception&) {  // the writer refuses strings that are not UTF-8
    return fail("a key of the record is not UTF-8");
  }
  if (_useEncryption) {
    std::optional<std::string> scrambled = EncryptDecrypt(text);
    if (!scrambled) return fail("the record's text is not UTF-8");
    text = std::move(*scrambled);
  }
  // The only step that touches the save file. The message's promise that the previous file is kept
  // rests on WriteAllText leaving it whole when it fails.
  if (!engine::FileSystem::WriteAllText(path, text)) return fail("the write failed");
  return true;
}

}  // namespace game
