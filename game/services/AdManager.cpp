/*
 * Keeps a single advertising object alive across scenes and turns the service's start report into
 * advert loads. Awake settles which instance stays and collects the format components, Start calls
 * Init, and the service later answers through OnInitCallback. That report is passed on as a plain
 * adapter list, and each ready entry triggers a load of all three formats. The instance and
 * component references are static, so other classes reach them without holding this object.
 */
#include "game/services/AdManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/services/BannerAds.h"
#include "game/services/InterstitialAds.h"
#include "game/services/RewardedAds.h"

namespace game {

namespace {
// Only a string of length zero falls back; an id made of blanks counts as configured and is
// returned unchanged.
std::string OrTest(const std::string& configured, const char* test) { return configured.empty() ? test : configured; }
}  // namespace

std::string AdManager::InterstitialAdUnitId() const { return OrTest(m_android_InterstitialAdUnitID, kTestInterstitialUnitId); }
std::string AdManager::RewardedAdUnitId() const { return OrTest(m_android_RewardedAdUnitID, kTestRewardedUnitId); }
std::string AdManager::BannerAdUnitId() const { return OrTest(m_android_BannerAdUnitID, kTestBannerUnitId); }

void AdManager::Awake() {
  if (AdManager* other = _instance.Get(); other && other != this) {
    // The flag stops Start from initialising the service a second time should it still run on this
    // object after the Destroy request.
    _duplicate = true;
    engine::Destroy(&gameObject());
    return;
  }
  // Reached only by the surviving instance, so a duplicate never overwrites the static component
  // references. They are filled here, ahead of Start, because the load that follows the service's
  // report reads them.
  _instance = this;
  engine::DontDestroyOnLoad(gameObject());
  m_InterstitialAds = GetComponent<InterstitialAds>();
  m_RewardedAds = GetComponent<RewardedAds>();
  m_BannerAds = GetComponent<BannerAds>();
}

void AdManager::OnDestroy() {
  // A duplicate is destroyed while the first instance lives on, so the reference is cleared only
  // by the object it points to.
  if (_instance.Get() == this) _instance.Reset();
}

void AdManager::Start() {
  if (!_duplicate) Init();
}

void AdManager::Init() {
  // With ads disabled the service is never started from here, so no report arrives and no load
  // follows from it.
  if (_disableAds) return;
  engine::Advertising::Initialize([this](const engine::AdInitStatus& status) { OnInitCallback(status); }, this);
}

void AdManager::OnInitCallback(const engine::AdInitStatus& status) { OnAdaptersReported(status.adapters()); }

void AdManager::OnAdaptersReported(const std::vector<std::pair<std::string, engine::AdapterStatus>>& adapters) {
  using State = engine::AdapterStatus::State;
  // Adapters are handled independently: with two ready and one not ready, LoadEveryFormat runs
  // twice and the third is only logged.
  for (const auto& [adapterName, adapter] : adapters) {
    switch (adapter.initializationState) {
      case State::NotReady:
        engine::Debug::Log("Adapter: " + adapterName + " not ready.");
        break;
      case State::Ready:
        engine::Debug::Log("Adapter: " + adapterName + " is initialized.");
        LoadEveryFormat();
        break;
      // Catches a state value outside the two handled above; its number goes into the log and the
      // loop carries on with the next adapter.
      default:
        engine::Debug::LogError("Adapter: " + adapterName + " reports an unknown state (" +
                                std::to_string(static_cast<int>(adapter.initializationState)) + "); skipped");
        break;
    }
  }
}

void AdManager::LoadEveryFormat() {
  // Each format is checked separately, so a missing component costs one error and the other
  // formats still load.
  if (InterstitialAds* i = m_InterstitialAds.Get()) i->LoadInterstitial();
  else engine::Debug::LogError("AdManager: no InterstitialAds on '" + gameObject().name + "'");
  if (RewardedAds* r = m_RewardedAds.Get()) r->LoadRewarded();
  else engine::Debug::LogError("AdManager: no RewardedAds on '" + gameObject().name + "'");
  if (BannerAds* b = m_BannerAds.Get()) b->LoadBanner();
  else engine::Debug::LogError("AdManager: no BannerAds on '" + gameObject().name + "'");
}

void AdManager::Reflect(engine::TypeBuilder<AdManager>& t) {
  t.Base<engine::Behaviour>()
      .Field("_disableAds", &AdManager::_disableAds)
      .Field("m_android_AppId", &AdManager::m_android_AppId)
      .Field("m_android_BannerAdUnitID", &AdManager::m_android_BannerAdUnitID)
      .Field("m_android_InterstitialAdUnitID", &AdManager::m_android_InterstitialAdUnitID)
      .Field("m_android_RewardedAdUnitID", &AdManager::m_android_RewardedAdUnitID)
      .Method("Init", &AdManager::Init);
}

namespace {
const bool kRegistered = engine::RegisterType<AdManager>("AdManager");
}

}  // namespace game
