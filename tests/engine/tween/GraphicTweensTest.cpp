// The UI and material shortcuts: each drives its element's own value and is stopped with it.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/Material.h"
#include "engine/scene/ScriptableObject.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class GraphicTweensTest : public camp::test::EngineTest {
 protected:
  template <class T>
  static T* Make() {
    // Each call makes a fresh object, so no two elements in a test share one.
    return GameObject::Create("UI")->AddComponent<T>();
  }
};

TEST_F(GraphicTweensTest, FadesFillsAndTintsReachTheirEnds) {
  auto* image = Make<Image>();
  auto* group = Make<CanvasGroup>();
  auto* ring = Make<Image>();
  // Starting from empty makes the halfway fill of a linear run to 1 exactly 0.5.
  ring->SetFillAmount(0);
  auto* material = ScriptableObject::CreateInstance<Material>();
  GraphicTweens::Fade(image, 0, 0.1f);
  GraphicTweens::Fade(group, 0.25f, 0.1f);
  GraphicTweens::Fill(ring, 1, 1).SetEase(Ease::Linear);
  // Two tweens drive one material over the same 0.3 s. The tint's own end colour has alpha 1, yet
  // 0.5 is expected, so the tint must not have the last word on alpha.
  GraphicTweens::Tint(material, Color{1, 0.35f, 0.35f, 1}, 0.3f);
  GraphicTweens::Fade(material, 0.5f, 0.3f);  // alpha only: the tint's colour stays
  // Half a second: past the end of the 0.1 s and 0.3 s tweens, but midway through the fill.
  Frames(30);
  EXPECT_EQ(image->color.a, 0.0f);
  EXPECT_EQ(group->alpha(), 0.25f);
  EXPECT_NEAR(ring->fillAmount(), 0.5f, 1e-5f);
  EXPECT_EQ(material->color, (Color{1, 0.35f, 0.35f, 0.5f}));
}

TEST_F(GraphicTweensTest, SliderValueRunsTheValueChangedEventEachStep) {
  auto* gauge = Make<Slider>();
  // Widens the range so that the end value of 50 fits in it.
  gauge->SetMaxValue(100);
  int changes = 0;
  float last = -1;
  gauge->onValueChanged.AddListener([&](float v) {
    ++changes;
    last = v;
  });
  GraphicTweens::SliderValue(gauge, 50, 1);
  Frames(60);
  EXPECT_EQ(gauge->value(), 50.0f);
  EXPECT_EQ(last, 50.0f);
  // Nearly every one of the 60 frames must raise the event; the margin of one allows for a step
  // that leaves the value as it was.
  EXPECT_GE(changes, 59);
}

TEST_F(GraphicTweensTest, CounterWritesEachNewNumberAndEndsOnTheLast) {
  auto* plain = Make<Text>();
  auto* grouped = Make<Text>();
  // The run crosses 1000 without grouping, so the text must read 1005 and not 1,005: 990 + 0.75 *
  // 20.
  GraphicTweens::Counter(plain, 990, 1010, 0.5f);
  GraphicTweens::Counter(grouped, 0, 1234567, 0.5f, true);
  Frames(15);
  EXPECT_EQ(plain->text, "1005");  // OutQuad at half time: three quarters of the way
  Frames(15);
  EXPECT_EQ(plain->text, "1010");
  EXPECT_EQ(grouped->text, "1,234,567");
}

TEST(CounterFormat, ThousandsSeparatorGroupsFromTheRight) {
  // The negative rows check that the sign is not counted as a digit: -999 gets no comma, while
  // -1000 gets one.
  const std::pair<int, const char*> cases[] = {{0, "0"},           {999, "999"},           {1000, "1,000"},
                                               {-1000, "-1,000"}, {-999, "-999"},         {123456, "123,456"},
                                               {1234567, "1,234,567"}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(GraphicTweens::FormatCount(value, true), expected) << value;
  EXPECT_EQ(GraphicTweens::FormatCount(1234567, false), "1234567");
}

TEST_F(GraphicTweensTest, AGoneElementStopsItsTweenAndANullOneMakesNone) {
  auto* text = Make<Text>();
  Tween counter = GraphicTweens::Counter(text, 0, 100, 1);
  Frames(2);
  // Only the component is destroyed, not its object, so the tween has to follow the life of the
  // element it writes.
  Destroy(text);
  Frames(60);
  EXPECT_FALSE(counter.IsActive());
  // The cast picks an overload, as Fade also takes a canvas group or a material and a bare nullptr
  // would be ambiguous.
  EXPECT_FALSE(GraphicTweens::Fade(static_cast<Graphic*>(nullptr), 0, 1).IsActive());
  EXPECT_FALSE(GraphicTweens::SliderValue(nullptr, 0, 1).IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
