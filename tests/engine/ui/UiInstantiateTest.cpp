/*
 * Checks that instantiating a UI object gives a copy with the same text, anchors and local
 * position.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class UiInstantiateTest : public camp::test::EngineTest {};

// A copy's rect transform is written through its property setters, which read the copy's object.
TEST_F(UiInstantiateTest, CopiesOfUiElementsKeepTheirRectAndText) {
  GameObject* original = GameObject::Create("Label");
  original->AddComponent<Text>()->text = "hello";
  auto* rect = original->GetComponent<RectTransform>();
  ASSERT_TRUE(rect);
  // Differs from the centred default, so a copy that kept its own defaults would fail.
  rect->SetAnchorMin({0.25f, 0.5f});
  // Set after the anchor, because moving an anchor shifts the local position.
  original->transform().SetLocalPosition({3, 4, 0});

  GameObject* copy = Instantiate(*original);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetComponent<Text>()->text, "hello");
  EXPECT_EQ(copy->GetComponent<RectTransform>()->anchorMin(), Vector2(0.25f, 0.5f));
  EXPECT_EQ(copy->transform().localPosition(), Vector3(3, 4, 0));
}

}  // namespace
