#pragma once
// How a surface looks: a data asset (assets/data/NAME.asset.json, "type": "Material") with the
// lit shader's two properties, the colour "_BaseColor" and the texture "_BaseMap" with its scale
// and offset. Materials shared through files are never changed by a renderer's `material`
// read: that hands out a per-renderer copy (see Renderer).
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/ScriptableObject.h"

namespace engine {

class Material : public ScriptableObject {
 public:
  static constexpr std::string_view kBaseColor = "_BaseColor";
  static constexpr std::string_view kBaseMap = "_BaseMap";

  std::string shader = "Lit";
  /// "_BaseColor".
  Color color;
  /// "_BaseMap": texture name (empty: none), its scale and offset in UV units.
  std::string mainTexture;
  Vector2 mainTextureScale{1, 1};
  Vector2 mainTextureOffset{0, 0};

  void SetColor(const Color& c) { color = c; }
  /// By property name; unknown names log an error (reading gives clear black).
  bool HasProperty(std::string_view property) const;
  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, const Color& c);
  std::string GetTexture(std::string_view property) const;
  void SetTexture(std::string_view property, std::string texture);
  Vector2 GetTextureScale(std::string_view property) const;
  void SetTextureScale(std::string_view property, const Vector2& scale);
  Vector2 GetTextureOffset(std::string_view property) const;
  void SetTextureOffset(std::string_view property, const Vector2& offset);

  /// Takes shader, colour and texture settings from `other` (the name stays).
  void CopyPropertiesFromMaterial(const Material& other);

  /// A new material with the properties and name of `source`, owned by the run (it goes away at
  /// the end of the run). Never null.
  static Material* Instantiate(const Material& source);

  static void Reflect(TypeBuilder<Material>& t);

 private:
  bool Check(std::string_view property, std::string_view expected) const;
};

}  // namespace engine
