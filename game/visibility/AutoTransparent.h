#pragma once
// Makes one renderer see-through while it stands between the camera and the player: it swaps the
// renderer's materials for transparent copies, fades them to the target opacity while the
// viewpoint keeps flagging it, then fades back and restores the renderer's own materials. On a
// ceiling, each swap and each restore raises ClearSight::OnFloorFound with the ceiling's zone.
// Added at run time by ClearSight (or placed in the scene); never removed.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/media/Material.h"
#include "engine/media/Renderer.h"
#include "engine/reflect/Reflect.h"
#include "game/visibility/Ceiling.h"

namespace game {

class AutoTransparent : public engine::Behaviour {
 public:
  static constexpr std::string_view COLOR = engine::Material::kBaseColor;
  static constexpr std::string_view TEXTURE = engine::Material::kBaseMap;

  /// Opacity reached while in the way (0..1); 0 or less switches the renderer off at the bottom.
  float TargetTransparency = 0.3f;
  /// Seconds of the fade back to opaque and of the fade down; 0 jumps to the end.
  float FadeInTimeout = 0.6f;
  float FadeOutTimeout = 0.2f;
  /// The material the see-through copies are made from.
  engine::Ref<engine::Material> TransparentMaterial;

  /// The renderer whose materials are handled (found on first use; may be null).
  engine::Renderer* Mesh();
  /// Switches to the transparent copies at full opacity (nothing when already see-through).
  void ShowThisObject();
  /// In the way for this frame.
  void BeTransparent() { _shouldBeTransparent = true; }
  /// See-through: the copies are on the renderer.
  bool IsSeeThrough() const { return _isVisible; }
  float Opacity() const { return _mTransparency; }

  void Awake() override;
  void Start() override;
  void Update() override;
  /// Disabled or deactivated while see-through: the own look comes back and its zone is shown.
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<AutoTransparent>& t);

 private:
  /// Makes the copies once; false (logged) without a renderer or a transparent material.
  bool PrepareMaterials();
  /// Back to the own materials (nothing when already opaque).
  void HideThisObject();
  void RaiseZone();

  engine::Ref<engine::Renderer> _renderer;
  std::vector<engine::Ref<engine::Material>> _oldMaterials;
  std::vector<engine::Ref<engine::Material>> _materialsList;
  bool _prepared = false;
  bool _reportedMissing = false;
  float _mTransparency = 1;
  bool _shouldBeTransparent = true;
  engine::Ref<Ceiling> _myCeiling;
  engine::Ref<engine::Renderer> _myRenderer;
  bool _isVisible = false;
};

}  // namespace game
