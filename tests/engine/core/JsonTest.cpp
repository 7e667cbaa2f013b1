/*
 * Checks what the JSON reader refuses, with which wording, and what it preserves of a document it
 * accepts. Refusal turns the outcome of a parse into a string, so that table cases can compare
 * messages, and Nested builds arrays of a chosen depth for both sides of the nesting cap. A
 * message has to name the file with a position or a path, and stay on one line.
 */
#include <gmock/gmock.h>

#include <string>

#include "engine/core/Json.h"

using namespace engine;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::string Refusal(std::string_view text) {
  // Only LoadError becomes text; another exception type would escape and fail the calling test.
  try {
    ParseJson(text, "f.json");
  } catch (const LoadError& e) {
    return e.what();
  }
  return "(accepted)";
}

std::string Nested(int depth, std::string_view inner = "1") {
  return std::string(static_cast<std::size_t>(depth), '[') + std::string(inner) +
         std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonReader, RefusesWithFileAndPositionOrPathAndNeverEchoesTheBytes) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Expected messages are prefixes. The NUL case passes its length, 7, because a plain literal
  // would end at the NUL, which is the fourth byte and so reported at column 4.
  const Case cases[] = {
      {"{\"a\": 1,\n  SECRET}",
       "f.json: not valid JSON at line 2, column 3: syntax error while parsing object key - invalid literal; expected "
       "string literal"},
      {"[1e400]", "f.json: not valid JSON at line 1, column 2: number too large (numbers must fit a double)"},
      {"{\"a\": -1e999}", "f.json: not valid JSON at line 1, column 7: number too large"},
      {R"({"a": 1, "a": 2})", "f.json: a: duplicate key 'a'"},
      {R"({"list": [{}, {"x": {"y": 1, "y": 2}}]})", "f.json: list[1].x.y: duplicate key 'y'"},
      {Nested(100000), "f.json: " + std::string("[0]") + "[0]"},
      {R"({"deep": )" + Nested(200) + "}", "f.json: deep[0][0]"},
      {std::string("[\"a\0b\"]", 7),
       "f.json: not valid JSON at line 1, column 4: syntax error while parsing value - invalid string: control "
       "character U+0000 (NUL)"},
      {"", "f.json: not valid JSON at line 1, column 1"},
  };
  for (const Case& c : cases) {
    // Cut to 40 characters because the deepest case is 200001 characters long.
    SCOPED_TRACE(c.text.substr(0, 40));
    const std::string message = Refusal(c.text);
    EXPECT_THAT(message, ::testing::StartsWith(c.message));
    EXPECT_THAT(message, Not(HasSubstr("json.exception")));
    EXPECT_THAT(message, Not(HasSubstr("SECRET")));
    EXPECT_THAT(message, Not(HasSubstr("last read")));
    EXPECT_EQ(message.find('\0'), std::string::npos);
    EXPECT_EQ(message.find('\n'), std::string::npos);
  }
  EXPECT_THAT(Refusal(Nested(100000)), HasSubstr("nested deeper than 128 levels"));
}

TEST(JsonReader, KeepsOrderCommentsAndEveryDepthUpToTheCap) {
  const Json doc = ParseJson(
      "{ // note\n \"b\": 1, /* x */ \"a\": [true, null, 2.5, \"s\"], \"u\": 18446744073709551615}", "f.json");
  EXPECT_EQ(doc.dump(), R"({"b":1,"a":[true,null,2.5,"s"],"u":18446744073709551615})");
  EXPECT_EQ(ParseJson(Nested(kMaxJsonDepth), "f.json").dump(), Nested(kMaxJsonDepth));
  // One level beyond the cap must be refused, while the line above accepts exactly the cap.
  EXPECT_EQ(Refusal(Nested(kMaxJsonDepth + 1)).find("(accepted)"), std::string::npos);
  // Wide objects stay fast: keys are checked through a set, not the ordered map's linear search.
  std::string wide = "{";
  for (int i = 0; i < 50000; ++i) wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  const Json many = ParseJson(wide + "}", "f.json");
  EXPECT_EQ(many.size(), 50000u);
  EXPECT_EQ(many.back(), 49999);
}

TEST(JsonReader, LoadErrorsShowControlCharactersEscaped) {
  // The explicit length of 11 keeps the text after the embedded NUL.
  EXPECT_STREQ(LoadError(std::string("key 'a\0b\nc'", 11)).what(), "key 'a\\u0000b\\u000ac'");
  // The full dump is 202 characters with its quotes, so 83 shows that a long value is shortened.
  EXPECT_EQ(ShortDump(Json(std::string(200, 'x'))).size(), 83u);
}

}  // namespace
