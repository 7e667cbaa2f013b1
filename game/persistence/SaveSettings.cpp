/*
 * Fetches the scrambling key from the settings asset on each call, with nothing cached here, and
 * checks the key's form while the asset loads.
 */
#include "game/persistence/SaveSettings.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Resources.h"

namespace game {

std::string SaveSettings::EncryptionKey() {
  if (const SaveSettings* settings = engine::Resources::Load<SaveSettings>(kResourcePath)) return settings->encryptionKey;
  engine::Debug::LogError(std::string("SaveSettings: the resource '") + kResourcePath +
                          "' is missing; the save file cannot be scrambled or unscrambled.");
  return {};
}

void SaveSettings::Reflect(engine::TypeBuilder<SaveSettings>& t) {
  t.Base<engine::ScriptableObject>()
      .Field("encryptionKey", &SaveSettings::encryptionKey)
      .Validate([](const SaveSettings& s, engine::LoadContext& ctx) {
        const std::string& k = s.encryptionKey;
        const bool letters = std::all_of(k.begin(), k.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        // Both tests are needed: "abc" has only lowercase letters but the wrong length, "abcdeF"
        // has the right length but a capital. An empty key passes all_of, which is true for an
        // empty range, and fails on its size.
        if (k.size() != 6 || !letters) ctx.Fail("encryptionKey: expected 6 lowercase ASCII letters");
      });
}

namespace {
const bool kRegistered = engine::RegisterType<SaveSettings>("SaveSettings");
}

}  // namespace game
