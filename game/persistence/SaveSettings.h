#pragma once
// The project setting of the save file's scrambling key: the data asset "SaveSettings" under
// assets/resources/. The key is obfuscation, never protection: it ships with every build.
#include <string>

#include "engine/scene/ScriptableObject.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace game {

class SaveSettings : public engine::ScriptableObject {
 public:
  /// Resource path of the project's settings asset.
  static constexpr const char* kResourcePath = "SaveSettings";

  /// 6 lowercase ASCII letters (checked when the asset loads); files scrambled with one key are
  /// read only with the same key.
  std::string encryptionKey;

  /// The project's key, or "" (logged) when the asset is missing.
  static std::string EncryptionKey();

  static void Reflect(engine::TypeBuilder<SaveSettings>& t);
};

}  // namespace game
