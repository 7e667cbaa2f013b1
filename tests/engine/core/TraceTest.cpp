/*
 * Holds the field-by-field trace writer to the exact output of the JSON writer, and to making no
 * heap allocations once its buffer is warm or while no trace is open. The fixture directs the
 * trace to a temporary file. A test typically writes the same fields through Trace::Line and then
 * Trace::Write, takes the text back with Take and compares the first line with the second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Json.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The run's trace, sent to a temporary file and read back as text.
class TraceTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _file = std::tmpfile();
    ASSERT_NE(_file, nullptr);
    Trace::OpenStream(_file);
  }
  void TearDown() override {
    // The trace lets go of the stream before the file is closed, so it is not left holding a dead
    // one.
    Trace::Close();
    std::fclose(_file);
    EngineTest::TearDown();
  }
  // Everything written since the last call.
  std::string Take() {
    // The same stream is written and then read, and C requires a flush or a reposition between the
    // two.
    std::fflush(_file);
    std::string text;
    std::rewind(_file);
    for (int c = std::fgetc(_file); c != EOF; c = std::fgetc(_file)) text.push_back(static_cast<char>(c));
    std::fclose(_file);
    // A fresh file makes the next call return only what is written from here on.
    _file = std::tmpfile();
    Trace::OpenStream(_file);
    return text;
  }
  std::FILE* _file = nullptr;
};

// A line written field by field is the same, byte for byte, as the line the JSON writer makes
// of the same fields, whatever the text and numbers hold.
TEST_F(TraceTest, LineIsWrittenExactlyAsTheJsonWriterWritesTheSameFields) {
  Frames(3);
  // Covers escapes, control characters, valid multi-byte UTF-8 and malformed UTF-8: a stray byte,
  // a cut sequence and an encoded surrogate. The explicit length of 5 keeps the character after
  // the NUL.
  const std::string texts[] = {"plain", "quote \" and \\ backslash", "tab\tnew\nline\r\b\f", std::string("nul\0x", 5),
                               "\x01\x1f\x7f", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x8d", "bad \xff byte",
                               "cut \xe2\x82", "surrogate \xed\xa0\x80", ""};
  for (const std::string& text : texts) {
    // The temporary ends with this statement, so its line is complete before Write adds the
    // second.
    Trace::Line("k").Text("v", text);
    Trace::Write("k", {{"v", text}});
    const std::string both = Take();
    // Length of the first line with its newline: what lies before is from Line, what follows is
    // from Write.
    const std::size_t cut = both.find('\n') + 1;
    EXPECT_EQ(both.substr(0, cut), both.substr(cut)) << "text " << ::testing::PrintToString(text);
  }
  // JSON has no number for infinity or NaN, so the last two check that both writers put the same
  // thing in their place.
  const float floats[] = {0.1f, 1.0f, -0.0f, 1e-7f, 123456.789f, 3.4e38f, std::numeric_limits<float>::infinity(),
                          std::nanf("")};
  for (float v : floats) {
    Trace::Line("k").Number("v", v);
    Trace::Write("k", {{"v", FloatToJson(v)}});
    const std::string both = Take();
    const std::size_t cut = both.find('\n') + 1;
    EXPECT_EQ(both.substr(0, cut), both.substr(cut)) << "float " << v;
  }
  const double doubles[] = {0.1, 1e21, 1e-5, -2.5, 1.0 / 3};
  for (double v : doubles) {
    Trace::Line("k").Number("v", v).Integer("i", -42).Bool("b", true).Bool("c", false);
    Trace::Write("k", {{"v", v}, {"i", -42}, {"b", true}, {"c", false}});
    const std::string both = Take();
    const std::size_t cut = both.find('\n') + 1;
    EXPECT_EQ(both.substr(0, cut), both.substr(cut)) << "double " << v;
  }
}

// Inside a physics step both add the step's own time after the fields.
class FixedWriter : public Behaviour {
 public:
  void FixedUpdate() override {
    Trace::Line("k").Integer("v", 1);
    Trace::Write("k", {{"v", 1}});
  }
};

TEST_F(TraceTest, LinesWrittenInAPhysicsStepCarryItsTimeAsTheJsonWriterDoes) {
  GameObject::Create("W")->AddComponent<FixedWriter>();
  // At 60 frames per second the first 0.02 s physics step falls in frame 2, so exactly one pair of
  // lines is written.
  Frames(2);
  const std::string both = Take();
  const std::size_t cut = both.find('\n') + 1;
  ASSERT_NE(both.find("\"ft\":"), std::string::npos) << both;
  // Takes as many characters from the second line as the first one has.
  EXPECT_EQ(both.substr(0, cut), both.substr(cut, cut));
}

TEST_F(TraceTest, PathNamesTheObjectFromItsRootAndWarmLinesAllocateNothing) {
  GameObject* root = GameObject::Create("Camp \"North\"");
  GameObject* child = GameObject::Create("Shop");
  child->transform().SetParent(&root->transform(), false);
  Trace::Line("audio").Path("source", child->transform()).Text("op", "play");
  // The reference gets the path as a ready string; the quotes in the root's name must come out
  // escaped the same way in both.
  Trace::Write("audio", {{"source", child->transform().GetPath()}, {"op", "play"}});
  const std::string both = Take();
  const std::size_t cut = both.find('\n') + 1;
  EXPECT_EQ(both.substr(0, cut), both.substr(cut));
  EXPECT_NE(both.find(R"("source":"Camp \"North\"/Shop")"), std::string::npos) << both;

  Trace::Line("audio").Path("source", child->transform()).Number("v", 0.5f);  // the buffer is warm
  const long long before = camp::heap::Allocations();
  // The values run from 0 to 24.75, so the number of digits varies while the buffer is reused.
  for (int i = 0; i < 100; ++i) Trace::Line("audio").Path("source", child->transform()).Number("v", 0.25f * i);
  EXPECT_EQ(camp::heap::Allocations(), before);
}

TEST_F(TraceTest, NothingIsFormattedOrWrittenWithoutAnOpenTrace) {
  Trace::Close();
  const long long before = camp::heap::Allocations();
  // A string_view keeps the argument itself off the heap; a std::string of this length would
  // allocate and spoil the count.
  Trace::Line("anim").Text("param", std::string_view("a name longer than any short string buffer")).Number("v", 1.5f);
  EXPECT_EQ(camp::heap::Allocations(), before);
  // Reopened on the same file, so that Take would show anything written while the trace was
  // closed.
  Trace::OpenStream(_file);
  EXPECT_EQ(Take(), "");
}

}  // namespace
