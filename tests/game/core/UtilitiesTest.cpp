/*
 * Checks small static helpers for number text, vectors, random picks, child lookup and calls by
 * name. The tests are independent of each other and lean on edge input such as empty lists, equal
 * points and integer extremes. Several helpers log and return a fallback when they have no good
 * answer, so those tests check the log as well as the result.
 */
#include <climits>
#include <cmath>
#include <limits>
#include "game/core/Extentions.h"
#include "game/core/Helper.h"
#include "game/core/MyExtensions.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

class UtilitiesTest : public camp::test::EngineTest {};

TEST_F(UtilitiesTest, AbbreviateTable) {
  // The suffix is chosen before rounding: 999999 / 1000 = 999.999 rounds to 1000 at one decimal,
  // hence 1000k and not 1M. 1250 gives 1.25 and rounds up to 1.3k; 1049 gives 1.049 and drops its
  // zero decimal. Values below 1000, negatives included, get no suffix.
  const std::pair<double, const char*> cases[] = {
      {999, "999"},          {1000, "1k"},        {1500, "1.5k"},   {999999, "1000k"}, {2500000, "2.5M"},
      {999.95, "999.95"},    {-5000, "-5000"},    {1250, "1.3k"},   {1000000, "1M"},   {0, "0"},
      {123456789, "123.5M"}, {1049, "1k"},
      // Unusual values: no sign on zero, nothing non-finite, never an exponent.
      {-0.0, "0"}, {std::numeric_limits<double>::infinity(), "0"}, {-std::numeric_limits<double>::infinity(), "0"},
      {std::nan(""), "0"}, {1e-7, "0.0000001"}, {-2.5e-5, "-0.000025"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(Helper::Abbreviate(number), text) << number;
}

TEST_F(UtilitiesTest, WaitForSharesOneObjectPerDuration) {
  EXPECT_EQ(&Helper::WaitFor(0.5f), &Helper::WaitFor(0.5f));
  EXPECT_NE(&Helper::WaitFor(0.5f), &Helper::WaitFor(0.25f));
  EXPECT_FLOAT_EQ(Helper::WaitFor(0.25f).seconds, 0.25f);
}

TEST_F(UtilitiesTest, VectorsAndDirections) {
  EXPECT_EQ(Extentions::With(Vector3(1, 2, 3), std::nullopt, 9.0f), Vector3(1, 9, 3));
  // Equal points have no direction; the zero vector is expected instead of a division by zero
  // length.
  EXPECT_EQ(Extentions::DirectionTo(Vector3(1, 1, 1), Vector3(1, 1, 1)), Vector3(0));
  EXPECT_EQ(Extentions::DirectionTo(Vector3(0), Vector3(0, 0, 5)), Vector3(0, 0, 1));
  EXPECT_FLOAT_EQ(Extentions::DistanceTo(Vector3(0), Vector3(3, 4, 0)), 5.0f);
}

TEST_F(UtilitiesTest, DigitCountIgnoresTheSign) {
  EXPECT_EQ(Helper::DigitCount(0), 0);
  EXPECT_EQ(Helper::DigitCount(-123), 3);
  EXPECT_EQ(Helper::DigitCount(100000), 6);
  // The smallest long long has no positive counterpart in its type, so its 19 digits cannot be
  // counted by negating it first.
  EXPECT_EQ(Helper::DigitCount(std::numeric_limits<long long>::min()), 19);
}

TEST_F(UtilitiesTest, RandomOnAnEmptyListLogsAndReturnsTheEmptyValue) {
  camp::test::LogCapture log;
  EXPECT_EQ(Extentions::Random(std::vector<Transform*>{}), nullptr);
  EXPECT_EQ(Extentions::Random(std::vector<float>{}), 0.0f);
  EXPECT_EQ(log.Messages(), (std::vector<std::string>(2, "Trying to get random element but there is no element at all")));
}

TEST_F(UtilitiesTest, ShuffleIsACyclicRearrangement) {
  const std::vector<int> items{0, 1, 2, 3, 4, 5, 6, 7};
  // A plain random shuffle moves all eight items only about 37% of the time, so twenty rounds
  // would almost surely expose one. Sorting then shows that no item was lost or doubled.
  for (int round = 0; round < 20; ++round) {
    std::vector<int> shuffled = Extentions::Shuffle(items);
    ASSERT_EQ(shuffled.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_NE(shuffled[i], items[i]);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, items);
  }
}

TEST_F(UtilitiesTest, ExcludingEveryValueIsReportedInsteadOfLoopingForEver) {
  camp::test::LogCapture log;
  // The upper bound is exclusive, so 3 is the sole candidate and it is excluded: one log entry,
  // and the min comes back.
  EXPECT_EQ(Helper::RandomInt(3, 4, 3), 3);
  EXPECT_EQ(log.entries.size(), 1u);
  for (int i = 0; i < 20; ++i) EXPECT_NE(Helper::RandomInt(0, 3, std::vector<int>{0, 2}), 0);
  // An empty range at the top of int gives its min, which is free here and taken there.
  EXPECT_EQ(Helper::RandomInt(INT_MAX, INT_MAX, std::vector<int>{0}), INT_MAX);
  EXPECT_EQ(Helper::RandomInt(INT_MAX, INT_MAX, INT_MAX), INT_MAX);
  EXPECT_EQ(log.entries.size(), 2u);
}

TEST_F(UtilitiesTest, FirstAndLastChildWithoutChildrenLogAndGiveNull) {
  camp::test::LogCapture log;
  GameObject* go = GameObject::Create("Empty");
  EXPECT_EQ(Extentions::FirstChild(go->transform()), nullptr);
  EXPECT_EQ(Extentions::LastChild(go->transform()), nullptr);
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Trying to get FirstChild but there is not child at all",
                                                      "Trying to get LastChild but there is not child at all"}));
}

TEST_F(UtilitiesTest, InvokeFromAssemblyCallsARegisteredStaticOperation) {
  int calls = 0;
  // The key joins namespace, class and assembly: Camp, Tools and Game make "Camp.Tools, Game". An
  // unknown method or class is passed over without a call.
  Helper::RegisterStaticOperation("Camp.Tools, Game", "Ping", [&] { ++calls; });
  Helper::InvokeFromAssembly("Camp", "Tools", "Ping", "Game");
  Helper::InvokeFromAssembly("Camp", "Tools", "Missing", "Game");
  Helper::InvokeFromAssembly("Camp", "Other", "Ping", "Game");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace game
