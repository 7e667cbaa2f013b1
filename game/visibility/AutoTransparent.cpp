/*
 * Turns the flag set through BeTransparent into a fade. ShowThisObject puts the copies on the
 * renderer, Update lowers _mTransparency while the flag is set and raises it otherwise, and
 * HideThisObject puts the own materials back once it is at 1 again. Update clears the flag, so the
 * caller has to raise it anew for each frame. ShowThisObject needs a BeTransparent before the next
 * Update, which would otherwise find opacity 1 and restore at once.
 */
#include "game/visibility/AutoTransparent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/visibility/ClearSight.h"

namespace game {

engine::Renderer* AutoTransparent::Mesh() {
  if (!_renderer) _renderer = GetComponent<engine::Renderer>();
  return _renderer.Get();
}

void AutoTransparent::Awake() {
  _myCeiling = GetComponent<Ceiling>();
  _myRenderer = GetComponent<engine::Renderer>();
}

void AutoTransparent::Start() { PrepareMaterials(); }

// Called from Start and from ShowThisObject, whichever comes first does the work. A failure leaves
// _prepared false, so later calls try again, but only the first failure is logged.
bool AutoTransparent::PrepareMaterials() {
  if (_prepared) return true;
  engine::Renderer* renderer = Mesh();
  engine::Material* transparent = TransparentMaterial.Get();
  if (!renderer || !transparent) {
    if (!_reportedMissing)
      engine::Debug::LogError("AutoTransparent on '" + gameObject().name + "': no " +
                              (renderer ? "transparent material" : "renderer") + "; it stays opaque");
    _reportedMissing = true;
    return false;
  }
  _oldMaterials.clear();
  _materialsList.clear();
  for (engine::Material* own : renderer->sharedMaterials()) {
    engine::Material* copy = engine::Material::Instantiate(*transparent);
    if (own) {
      copy->SetColor(COLOR, own->GetColor(COLOR));
      copy->SetTexture(TEXTURE, own->GetTexture(TEXTURE));
      copy->SetTextureScale(TEXTURE, own->GetTextureScale(TEXTURE));
      copy->SetTextureOffset(TEXTURE, own->GetTextureOffset(TEXTURE));
    }
    // An empty slot is stored as null beside a plain copy, so index i means the same slot in both
    // lists, which Update relies on.
    _oldMaterials.emplace_back(own);
    _materialsList.emplace_back(copy);
  }
  _prepared = true;
  return true;
}

void AutoTransparent::ShowThisObject() {
  if (_isVisible || !PrepareMaterials()) return;
  _isVisible = true;
  std::vector<engine::Material*> copies;
  for (const auto& m : _materialsList) copies.push_back(m.Get());
  Mesh()->SetSharedMaterials(copies);
  _mTransparency = 1;
  // SeeThroughObject toggles on each event of its zone, so the _isVisible guards here and in
  // HideThisObject matter: a second event for one swap would bring the zone's contents back.
  RaiseZone();
}

void AutoTransparent::HideThisObject() {
  if (!_isVisible) return;
  _isVisible = false;
  if (engine::Renderer* renderer = Mesh()) {
    std::vector<engine::Material*> own;
    for (const auto& m : _oldMaterials) own.push_back(m.Get());
    renderer->SetSharedMaterials(own);
  }
  RaiseZone();
}

void AutoTransparent::RaiseZone() {
  if (Ceiling* ceiling = _myCeiling.Get()) ClearSight::CallFloorFound(ceiling->myFloor);
}

void AutoTransparent::Update() {
  if (!_isVisible) {
    // Only the transparent copies fade; the own materials are never touched.
    _shouldBeTransparent = false;
    return;
  }
  const float target = TargetTransparency;
  const float dt = engine::Time::deltaTime();
  engine::Renderer* switchable = _myRenderer.Get();
  if (_shouldBeTransparent) {
    // With target 0.3, FadeOutTimeout 0.2 and dt 0.02, a step is 0.7 * 0.02 / 0.2 = 0.07, so about
    // ten frames lead from 1 to 0.3.
    if (_mTransparency > target)
      _mTransparency = FadeOutTimeout > 0 ? _mTransparency - (1 - target) * dt / FadeOutTimeout : target;
    if (_mTransparency <= 0 && switchable) switchable->SetEnabled(false);
  } else {
    // Tests the opacity the previous frame left, so the swap back comes one Update after the fade
    // reaches 1.
    if (_mTransparency >= 1) {
      HideThisObject();
      return;
    }
    if (switchable) switchable->SetEnabled(true);
    _mTransparency = FadeInTimeout > 0 ? _mTransparency + (1 - target) * dt / FadeInTimeout : 1;
  }
  for (std::size_t i = 0; i < _materialsList.size(); ++i) {
    engine::Material* copy = _materialsList[i].Get();
    if (!copy) continue;
    const engine::Material* own = _oldMaterials[i].Get();
    const engine::Color c = own ? own->GetColor(COLOR) : copy->GetColor(COLOR);
    copy->SetColor(COLOR, {c.r, c.g, c.b, _mTransparency});
  }
  _shouldBeTransparent = false;
}

void AutoTransparent::OnDisable() {
  if (!_isVisible) return;
  // Update may have switched the renderer off at opacity 0, and this is the last chance to switch
  // it back on while disabled.
  if (engine::Renderer* switchable = _myRenderer.Get()) switchable->SetEnabled(true);
  _mTransparency = 1;
  _shouldBeTransparent = false;
  HideThisObject();
}

void AutoTransparent::Reflect(engine::TypeBuilder<AutoTransparent>& t) {
  t.Base<engine::Behaviour>()
      .Field("TargetTransparency", &AutoTransparent::TargetTransparency)
      .Field("FadeInTimeout", &AutoTransparent::FadeInTimeout)
      .Field("FadeOutTimeout", &AutoTransparent::FadeOutTimeout)
      .Field("TransparentMaterial", &AutoTransparent::TransparentMaterial)
      .RuntimeField("_mTransparency", &AutoTransparent::_mTransparency)
      .RuntimeField("_shouldBeTransparent", &AutoTransparent::_shouldBeTransparent)
      .RuntimeField("_isVisible", &AutoTransparent::_isVisible)
      .Method("BeTransparent", &AutoTransparent::BeTransparent);
}

namespace {
const bool kRegistered = engine::RegisterType<AutoTransparent>("AutoTransparent");
}

}  // namespace game
