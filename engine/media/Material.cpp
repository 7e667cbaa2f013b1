/*
 * Gives access to a material's colour and texture settings by property name, and makes copies of
 * materials. The named getters and setters pass their name through Check first; on a mismatch an
 * error is logged, a setter changes nothing and a getter returns a neutral default. Instantiate
 * fills a fresh object through CopyPropertiesFromMaterial and hands its ownership to
 * ScriptableObject.
 */
#include "engine/media/Material.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<Material>("Material");
}  // namespace

bool Material::HasProperty(std::string_view property) const { return property == kBaseColor || property == kBaseMap; }

// Compares with the one name that fits the caller's kind of value, so a real property of the wrong
// kind fails too: GetColor("_BaseMap") logs a missing color property.
bool Material::Check(std::string_view property, std::string_view expected) const {
  if (property == expected) return true;
  Debug::LogError("Material '" + name + "' with shader '" + shader + "' doesn't have a " +
                  (expected == kBaseColor ? "color" : "texture") + " property '" + std::string(property) + "'");
  return false;
}

Color Material::GetColor(std::string_view property) const { return Check(property, kBaseColor) ? color : Color{0, 0, 0, 0}; }
void Material::SetColor(std::string_view property, const Color& c) {
  if (Check(property, kBaseColor)) color = c;
}
std::string Material::GetTexture(std::string_view property) const { return Check(property, kBaseMap) ? mainTexture : std::string(); }
void Material::SetTexture(std::string_view property, std::string texture) {
  if (Check(property, kBaseMap)) mainTexture = std::move(texture);
}
// The fallback scale of 1 leaves UVs unscaled, as the offset getter's fallback of 0 leaves them
// unshifted.
Vector2 Material::GetTextureScale(std::string_view property) const { return Check(property, kBaseMap) ? mainTextureScale : Vector2(1); }
void Material::SetTextureScale(std::string_view property, const Vector2& scale) {
  if (Check(property, kBaseMap)) mainTextureScale = scale;
}
Vector2 Material::GetTextureOffset(std::string_view property) const { return Check(property, kBaseMap) ? mainTextureOffset : Vector2(0); }
void Material::SetTextureOffset(std::string_view property, const Vector2& offset) {
  if (Check(property, kBaseMap)) mainTextureOffset = offset;
}

// The fields are listed by hand: a property added to the class must be added here too, or the
// copies made for renderers will keep its default.
void Material::CopyPropertiesFromMaterial(const Material& other) {
  shader = other.shader;
  color = other.color;
  mainTexture = other.mainTexture;
  mainTextureScale = other.mainTextureScale;
  mainTextureOffset = other.mainTextureOffset;
}

Material* Material::Instantiate(const Material& source) {
  auto copy = std::make_unique<Material>();
  // Set separately because the property copy below leaves the name alone.
  copy->name = source.name;
  copy->CopyPropertiesFromMaterial(source);
  // Ownership moves out of the unique_ptr here, so callers use the returned pointer but must not
  // delete it.
  return static_cast<Material*>(ScriptableObject::Adopt(std::move(copy)));
}

void Material::Reflect(TypeBuilder<Material>& t) {
  t.Base<ScriptableObject>()
      .Field("shader", &Material::shader)
      .Field("color", &Material::color)
      .Field("mainTexture", &Material::mainTexture)
      .Field("mainTextureScale", &Material::mainTextureScale)
      .Field("mainTextureOffset", &Material::mainTextureOffset);
}

}  // namespace engine
