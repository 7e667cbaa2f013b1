// The coin wallet: the stored balance, the counting text below and above 1000, saturation, the
// victory payout's timing with its flying coins, and the money icon.
#include <climits>

#include "engine/storage/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "game/core/PrefabManager.h"
#include "game/rewards/CoinAnimator.h"
#include "game/rewards/CoinManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

// Checks the coin wallet's balance, its stored copy and the texts that show it, while frames are
// stepped by hand. MakeWallet puts a balance into the preferences, builds a canvas with two texts,
// and activates the wallet last, so it starts up with both in place. Payouts change and store the
// balance immediately, and the texts catch up over the following frames, so the tests check the
// number straight after a call and the text at chosen times. The victory tests also need
// MakeAnimator, whose coins fly to the wallet's own text.
class CoinManagerTest : public camp::test::EngineTest {
 protected:
  // A HUD canvas with the two texts and the wallet, made with `stored` under "Coins" (or none).
  CoinManager* MakeWallet(std::optional<int> stored) {
    // Written before the wallet is activated, since that is when the balance is read. With no
    // value the key is left as it is, which is how a later start finds what an earlier step
    // stored.
    if (stored) PlayerPrefs::SetInt("Coins", *stored);
    _hud = GameObject::Create("HUD");
    _hud->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
    coinsText = Child("Coins")->AddComponent<Text>();
    earnedText = Child("Earned")->AddComponent<Text>();
    GameObject* wallet = World::CreateObject("CoinManager");
    auto* m = wallet->AddComponent<CoinManager>();
    m->coinsText = coinsText;
    m->earnedCoinsText = earnedText;
    World::Activate(*wallet);
    return m;
  }
  GameObject* Child(const char* name) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(&_hud->transform(), false);
    return go;
  }
  CoinAnimator* MakeAnimator() {
    GameObject* go = World::CreateObject("CoinAnimator");
    auto* a = go->AddComponent<CoinAnimator>();
    a->_destination = &coinsText->transform();
    a->_coinSprite = ScriptableObject::CreateInstance<Sprite>();
    World::Activate(*go);
    return a;
  }
  static void RunTo(double t) {
    while (!Time::Reached(t)) Runtime::Step();
  }
  // Unlike a check for live coins, this counts every clone still in the object list, so zero means
  // that they have really been removed.
  static std::size_t FlyingCoins() {
    std::size_t n = 0;
    for (GameObject* go : World::Objects())
      if (go && go->name == "CoinImage(Clone)") ++n;
    return n;
  }
  // std::stoi throws on a text without leading digits and would read "2.5k" as 2, so it is only
  // fit for texts that are counting in plain digits.
  static int Shown(const Text* t) { return std::stoi(t->text); }

  GameObject* _hud = nullptr;
  Text* coinsText = nullptr;
  Text* earnedText = nullptr;
  camp::test::LogCapture log;
};

TEST_F(CoinManagerTest, AFirstStartHasFiftyCoinsAndALaterOneTheStoredBalance) {
  CoinManager* m = MakeWallet(std::nullopt);
  EXPECT_EQ(m->coins, 50);
  EXPECT_EQ(coinsText->text, "50");
  EXPECT_EQ(CoinManager::Instance(), m);
  PlayerPrefs::SetInt("Coins", 2500);
  // Builds a second HUD and wallet. `coinsText` now points at the new text, and Instance() must
  // return the new wallet instead of the first.
  MakeWallet(std::nullopt);
  EXPECT_EQ(CoinManager::Instance()->coins, 2500);
  EXPECT_EQ(coinsText->text, "2.5k");
}

TEST_F(CoinManagerTest, AdditionsCountUpInPlainDigitsOnlyFromBelowAThousand) {
  struct Case {
    int balance, amount;
    bool counts;
    const char* final;
  };
  // Counting ends on plain digits (1500, not 1.5k); from 1000 up the abbreviation shows at once.
  const Case cases[] = {{990, 20, true, "1010"}, {500, 1000, true, "1500"}, {999, 1, true, "1000"},
                        {1000, 1, false, "1k"},  {1200, 300, false, "1.5k"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    CoinManager* m = MakeWallet(c.balance);
    const double t0 = Time::timeAsDouble();
    // Passed as a named variable so that the check after the call can prove the caller's amount is
    // left unchanged.
    int amount = c.amount;
    m->AddCoinsWithCounter(amount);
    EXPECT_EQ(amount, c.amount);
    EXPECT_EQ(m->coins, c.balance + c.amount);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), c.balance + c.amount);  // stored at once
    if (c.counts) {
      // No frame has passed, so the text still shows the old balance while the coins and the
      // stored value are already at the new one.
      EXPECT_EQ(coinsText->text, std::to_string(c.balance));
      RunTo(t0 + 0.25);
      // A step of 1, as from 999 to 1000, has no whole number strictly between its ends, so the
      // halfway check is kept to larger amounts.
      if (c.amount >= 20) {
        EXPECT_GT(Shown(coinsText), c.balance);
        EXPECT_LT(Shown(coinsText), c.balance + c.amount);
      }
      EXPECT_EQ(coinsText->text.find_first_not_of("0123456789"), std::string::npos);
    } else {
      EXPECT_EQ(coinsText->text, c.final);
    }
    // The count lasts half a second. An abbreviated text must still be the same by then, which
    // shows that no count was started for it.
    RunTo(t0 + 0.5);
    EXPECT_EQ(coinsText->text, c.final);
  }
}

TEST_F(CoinManagerTest, SettingAddingAndSaturatingTheBalance) {
  CoinManager* m = MakeWallet(120);
  m->AddCustomMoney(0);
  EXPECT_EQ(m->coins, 0);
  EXPECT_EQ(coinsText->text, "0");
  // The default of -1 tells a stored 0 apart from a key that was never written.
  EXPECT_EQ(PlayerPrefs::GetInt("Coins", -1), 0);
  m->AddMoney();
  m->AddMoney();
  EXPECT_EQ(m->coins, 10000);
  EXPECT_EQ(coinsText->text, "10k");

  // Ten below the largest int, so adding 100 would overflow, which is undefined for signed
  // integers. The balance must stop at INT_MAX, and each of the other ways of adding coins must
  // hold it there.
  m->AddCustomMoney(INT_MAX - 10);
  int amount = 100;
  m->AddCoinsWithCounter(amount);
  EXPECT_EQ(m->coins, INT_MAX);
  m->AddMoney();
  EXPECT_EQ(m->coins, INT_MAX);
  MakeAnimator();
  m->AddCoinsOnVictory();
  EXPECT_EQ(m->coins, INT_MAX);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), INT_MAX);
}

TEST_F(CoinManagerTest, TheVictoryPayoutIsStoredAtOnceAndItsTextsCountWhenTheCoinsArrive) {
  CoinManager* m = MakeWallet(100);
  MakeAnimator();
  Frames(1);
  const double t0 = Time::timeAsDouble();
  m->AddCoinsOnVictory();
  // The 500 coins are in the preferences before any animation frame, so leaving during the show
  // loses nothing.
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 600);

  RunTo(t0 + 0.15);
  EXPECT_EQ(earnedText->text, "");  // counting starts 0.2 s after the payout
  // About one second into the count, between 0.2 s and the 2.2 s check, so the value has to lie
  // strictly between 0 and 500.
  RunTo(t0 + 1.2);
  EXPECT_GT(Shown(earnedText), 0);
  EXPECT_LT(Shown(earnedText), 500);
  RunTo(t0 + 2.2);
  EXPECT_EQ(earnedText->text, "500");

  RunTo(t0 + 3.1);
  EXPECT_EQ(FlyingCoins(), 10u);  // gathered, in flight since 3.0 s
  EXPECT_EQ(coinsText->text, "100");
  RunTo(t0 + 3.25);
  EXPECT_EQ(FlyingCoins(), 0u);   // arrived at 3.2 s: each arrival reached the animator
  EXPECT_EQ(coinsText->text, "100");
  // The balance text waits for the coins to land at 3.2 s and then runs from 100 to 600, so it is
  // part way at 3.9 s and finished by 4.4 s.
  RunTo(t0 + 3.9);
  EXPECT_GT(Shown(coinsText), 100);
  EXPECT_LT(Shown(coinsText), 600);
  RunTo(t0 + 4.4);
  EXPECT_EQ(coinsText->text, "600");
  EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

TEST_F(CoinManagerTest, AMoneyIconFliesFromTheWorldPointToTheCounterAndIsDestroyed) {
  CoinManager* m = MakeWallet(100);
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  Camera* camera = cam->AddComponent<Camera>();
  GameObject* prefabs = World::CreateObject("Prefabs");
  GameObject* icon = GameObject::Create("Money");
  // The prefab reference is set while the manager is inactive, so it is in place when activation
  // runs.
  prefabs->AddComponent<PrefabManager>()->moneyUi = &icon->transform();
  World::Activate(*prefabs);
  m->canvasUi = &_hud->transform();
  m->destination = &coinsText->transform();
  // Moves the target away from the start, so the flight covers a visible distance.
  coinsText->transform().SetPosition({40, 1800, 0});

  const double t0 = Time::timeAsDouble();
  m->SpawnMoney({1, 2, 3});
  // The clone can be found without stepping a frame, because SpawnMoney creates and places it
  // during the call.
  GameObject* flying = GameObject::Find("Money(Clone)");
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->transform().parent(), &_hud->transform());
  Vector3 screen = camera->WorldToScreenPoint({1, 2, 3});
  // The projected point carries depth in z, which is dropped because the icon lies flat on the
  // canvas.
  screen.z = 0;
  EXPECT_EQ(flying->transform().position(), screen);
  RunTo(t0 + 0.5);
  EXPECT_NE(flying->transform().position(), screen);  // on its way
  // The icon still exists at 0.97 s and is gone at 1.02 s, which puts its end at one second.
  RunTo(t0 + 0.97);
  EXPECT_NE(GameObject::Find("Money(Clone)"), nullptr);
  RunTo(t0 + 1.02);
  EXPECT_EQ(GameObject::Find("Money(Clone)"), nullptr);
  // The icon is only for show; spawning it pays nothing.
  EXPECT_EQ(m->coins, 100);
}

TEST_F(CoinManagerTest, MissingSceneReferencesAreLoggedAndTheBalanceStillChanges) {
  // Create gives an active object, so the wallet starts with no texts and no prefab. Each missing
  // reference is logged rather than followed, and the first-start balance of 50 still becomes 55.
  GameObject* wallet = GameObject::Create("CoinManager");
  auto* m = wallet->AddComponent<CoinManager>();
  int amount = 5;
  m->AddCoinsWithCounter(amount);
  m->SpawnMoney({0, 0, 0});
  EXPECT_EQ(m->coins, 55);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 55);
  EXPECT_TRUE(log.Contains("'coinsText' is not set"));
  EXPECT_TRUE(log.Contains("'PrefabManager.moneyUi' is not set"));
}

}  // namespace
}  // namespace game
