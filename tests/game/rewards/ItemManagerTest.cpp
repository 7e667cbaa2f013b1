// The new-item gauge: progress per win stored at once, the gauge's rise and text, the completion
// show and the next item; losses; a step that does not divide the maximum; names that are the
// game's own preference keys; no items left.
#include "engine/storage/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/rewards/ItemManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

// Plays wins and losses against a list of items and checks the progress kept in the preferences
// beside the gauge that displays it. Make builds the gauge, texts and effects under an inactive
// root, wires them up and activates the root last. A round has two steps in a fixed order:
// OnGameFinish stores the progress, then UnlockItem starts the timed show. Progress is kept under
// the item's own name, so the item in play is the first usable one whose stored value is below its
// maximum.
class ItemManagerTest : public camp::test::EngineTest {
 protected:
  ItemManager* Make(std::vector<ItemManager::Item> items) {
    GameObject* root = World::CreateObject("Items");
    auto* m = root->AddComponent<ItemManager>();
    // The gauge, progress text, stars and particles begin inactive, so a later check that one is
    // active proves the manager switched it on.
    GameObject* gauge = Child(root, "Gauge", false);
    slider = gauge->AddComponent<Slider>();
    silhouette = Child(gauge, "Background", true)->AddComponent<Image>();
    GameObject* fill = Child(gauge, "Fill", true);
    fillImage = fill->AddComponent<Image>();
    // Uses the rect the object already has and adds one only if there is none, so the slider gets
    // a fill to resize either way.
    slider->fillRect = fill->GetComponent<RectTransform>() ? fill->GetComponent<RectTransform>() : fill->AddComponent<RectTransform>();
    title = Child(root, "Title", true)->AddComponent<Text>();
    progress = Child(root, "Progress", false)->AddComponent<Text>();
    stars = Child(root, "Stars", false);
    particles = Child(root, "Particles", false);
    m->itemSlider = slider;
    m->titleText = title;
    m->progressText = progress;
    m->starExplosion = stars;
    m->backgroundParticles = particles;
    m->items = std::move(items);
    // Activation comes after the wiring and the item list, because names are checked during
    // start-up; the frame that follows lets the start-up finish.
    World::Activate(*root);
    Frames(1);
    return m;
  }
  static GameObject* Child(GameObject* parent, const char* name, bool active) {
    GameObject* go = World::CreateObject(name);
    go->transform().SetParent(&parent->transform(), false);
    go->SetActive(active);
    return go;
  }
  static ItemManager::Item Item(const char* name, int step = 50, int max = 100) {
    ItemManager::Item item;
    item.name = name;
    item.progress = step;
    item.maxProgress = max;
    return item;
  }
  // One whole won round. The 2.2 s outlast the 1 s wait and the gauge's rise, so the next round
  // does not begin in the middle of this one's show.
  static void Win(ItemManager* m) {
    m->OnGameFinish(true);
    m->UnlockItem();
    Runtime::StepSeconds(2.2);
  }
  Slider* slider = nullptr;
  Image* silhouette = nullptr;
  Image* fillImage = nullptr;
  Text* title = nullptr;
  Text* progress = nullptr;
  GameObject* stars = nullptr;
  GameObject* particles = nullptr;
};

TEST_F(ItemManagerTest, TwoWinsCompleteTheFirstItemAndAThirdAdvancesTheNext) {
  ItemManager* m = Make({Item("Hat"), Item("Boots")});
  EXPECT_EQ(title->color.a, 0.0f);

  m->OnGameFinish(true);
  EXPECT_EQ(PlayerPrefs::GetInt("Hat"), 50);  // stored before anything is shown
  m->UnlockItem();
  // The item is drawn as a black shape that fills vertically, with the normally coloured image
  // over it.
  EXPECT_EQ(silhouette->type, ImageType::Filled);
  EXPECT_EQ(silhouette->fillMethod, FillMethod::Vertical);
  EXPECT_EQ(silhouette->color.r, 0.0f);
  EXPECT_EQ(fillImage->color.r, 1.0f);
  EXPECT_EQ(slider->maxValue(), 100.0f);
  // The show waits a second before the gauge appears, so it is still hidden here and visible at
  // 1.05 s.
  EXPECT_FALSE(slider->gameObject().activeSelf());
  Runtime::StepSeconds(1.05);
  EXPECT_TRUE(slider->gameObject().activeSelf());
  EXPECT_EQ(title->text, "NEW ITEM UNLOCKED");
  Runtime::StepSeconds(1.1);
  // By 2.15 s the rise has ended exactly on the stored value. Half of the maximum is no
  // completion, so the title stays transparent and the stars stay off.
  EXPECT_EQ(slider->value(), 50.0f);
  EXPECT_EQ(progress->text, "PROGRESS : 50%");
  EXPECT_EQ(title->color.a, 0.0f);
  EXPECT_FALSE(stars->activeSelf());

  m->OnGameFinish(true);
  m->UnlockItem();
  Runtime::StepSeconds(2.05);
  EXPECT_EQ(PlayerPrefs::GetInt("Hat"), 100);
  EXPECT_EQ(progress->text, "PROGRESS : 100%");
  EXPECT_EQ(title->color.a, 1.0f);
  EXPECT_TRUE(stars->activeSelf());
  // The particles follow the stars about a second later: off at 2.05 s, on at 3.05 s.
  EXPECT_FALSE(particles->activeSelf());
  Runtime::StepSeconds(1.0);
  EXPECT_TRUE(particles->activeSelf());

  // The hat is full, so this win goes to the boots and must leave the hat's 100 alone.
  Win(m);
  EXPECT_EQ(PlayerPrefs::GetInt("Boots"), 50);
  EXPECT_EQ(PlayerPrefs::GetInt("Hat"), 100);
}

TEST_F(ItemManagerTest, ALossChangesNothingAndTheRawValueIsShown) {
  ItemManager* m = Make({Item("Cape", 150, 200)});
  m->OnGameFinish(false);
  m->UnlockItem();
  Runtime::StepSeconds(2.2);
  // A loss does not even create the key, so a missing key still means no progress.
  EXPECT_FALSE(PlayerPrefs::HasKey("Cape"));
  EXPECT_FALSE(slider->gameObject().activeSelf());
  Win(m);
  // The text prints the stored number itself: 150 of 200 reads 150%, not 75%.
  EXPECT_EQ(progress->text, "PROGRESS : 150%");
}

TEST_F(ItemManagerTest, AStepThatPassesTheMaximumStoresTheMaximumAndCompletes) {
  ItemManager* m = Make({Item("Bow", 30, 100), Item("Arrow", 30, 100)});
  for (int i = 0; i < 4; ++i) Win(m);
  EXPECT_EQ(PlayerPrefs::GetInt("Bow"), 100);  // 30, 60, 90, then capped
  EXPECT_EQ(title->color.a, 1.0f);
  // The fifth win is the first to count for the arrow, since the bow reached its cap on the
  // fourth.
  Win(m);
  EXPECT_EQ(PlayerPrefs::GetInt("Arrow"), 30);
  // Progress stored above the maximum (before it was capped) counts as complete.
  PlayerPrefs::SetInt("Arrow", 120);
  // Stored progress is read anew for each round. At 120 of 100 the arrow is already complete, no
  // item remains, and the win neither adds to the value nor trims it.
  Win(m);
  EXPECT_EQ(m->itemToUnlock(), nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("Arrow"), 120);
}

TEST_F(ItemManagerTest, ItemsNamedLikeTheGamesOwnKeysAreRefused) {
  PlayerPrefs::SetInt("Coins", 70);
  // Created before Make, because the refusals are logged while the manager starts up.
  camp::test::LogCapture log;
  ItemManager* m = Make({Item("Coins"), Item("LevelIndex"), Item("Shield")});
  EXPECT_TRUE(log.Contains("'Coins'"));
  EXPECT_TRUE(log.Contains("'LevelIndex'"));
  // Both refused items are passed over, so the win lands on the shield. Counting it for the first
  // item would have turned the wallet's 70 coins into item progress.
  Win(m);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 70);
  EXPECT_FALSE(PlayerPrefs::HasKey("LevelIndex"));
  EXPECT_EQ(PlayerPrefs::GetInt("Shield"), 50);
}

TEST_F(ItemManagerTest, NoItemsOrAllCompleteShowsNothing) {
  ItemManager* none = Make({});
  Win(none);
  EXPECT_EQ(none->itemToUnlock(), nullptr);
  EXPECT_FALSE(slider->gameObject().activeSelf());
  PlayerPrefs::SetInt("Ring", 100);
  // Make points `slider` at the new gauge, so the last check looks at this manager and not at the
  // empty one.
  ItemManager* done = Make({Item("Ring")});
  Win(done);
  EXPECT_EQ(done->itemToUnlock(), nullptr);
  EXPECT_FALSE(slider->gameObject().activeSelf());
}

}  // namespace
}  // namespace game
