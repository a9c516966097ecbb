// Reading outline files: every broken rule refuses the file with a message
// naming the place and the rule.
#include "platform/olap/outline/loader.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/olap/outline/model.h"
#include "tests/platform/olap/outline/broken_documents.h"
#include "tests/platform/olap/outline_fixture.h"
#include "tests/support/failing_allocation.h"

namespace {

using olap::LoadError;
using olap::LoadFailure;
using outline_test::BrokenDocument;
using outline_test::kBrokenDocuments;
using outline_test::Outline;
using outline_test::Repeat;

class BrokenDocumentTest : public testing::TestWithParam<BrokenDocument> {};

TEST_P(BrokenDocumentTest, IsRefusedWithThisMessage) {
  const test_support::TemporaryFolder dir;
  const std::string path = dir.Write("broken.otl", GetParam().document);
  LoadError error;
  EXPECT_EQ(olap::LoadOutlineFile(path, error), nullptr);
  // Tells a file that breaks a rule from one that could not be read, for which the memory test
  // below expects kUnreadable.
  EXPECT_EQ(error.failure, LoadFailure::kInvalid);
  EXPECT_EQ(error.message, path + ":" + GetParam().message);
  // Validation has to give the same message as loading, path included, so a caller may use either
  // to explain a refusal.
  std::string message;
  EXPECT_FALSE(olap::ValidateOutlineFile(path, message));
  EXPECT_EQ(message, error.message);
}

INSTANTIATE_TEST_SUITE_P(Outline, BrokenDocumentTest, testing::ValuesIn(kBrokenDocuments),
                         [](const auto& info) { return std::string(info.param.label); });

// A file large enough to be read in parts, broken once: the message places
// the fault as for any file, whatever part it lies in.
TEST(LargeOutlineFiles, AreRefusedWithTheExactPlaceOfTheirFault) {
  // 40,000 members of about 53 bytes, one to a line, make a file of some 2 MB.
  std::string members;
  for (int i = 0; i < 40000; ++i) {
    members += "<member name=\"M" + std::to_string(i) + "\"><alias>A" + std::to_string(i) +
               "</alias></member>\n";
  }
  // The start of the first line after the middle, so that the text is cut between two members and
  // never inside a tag.
  const size_t half = members.find('\n', members.size() / 2) + 1;
  const auto line_after_half =
      std::to_string(3 + std::count(members.begin(), members.begin() + half, '\n'));
  const struct {
    const char* label;
    std::string document;
    std::string message;  // after "path:"
  } cases[] = {
      {"RepeatedNameAtTheEnd",
       Outline("<dimension name=\"D\">\n" + members + "<member name=\"m17\"/></dimension>"),
       "40003:1: the name \"m17\" is already used by member \"M17\": names are unique in an "
       "outline, whatever their letter case"},
      {"UnknownAttributeInTheMiddle",
       Outline("<dimension name=\"D\">\n" + members.substr(0, half) +
               "<member name=\"X\" colour=\"red\"/>\n" + members.substr(half) + "</dimension>"),
       line_after_half + ":18: unknown attribute \"colour\" on <member>"},
      {"UnclosedAtTheEnd", "<outline>\n<dimension name=\"D\">\n" + members,
       "2:1: element <dimension> is not closed: the document ends before its end tag"},
  };
  const test_support::TemporaryFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir.Write("large.otl", c.document);
    LoadError error;
    EXPECT_EQ(olap::LoadOutlineFile(path, error), nullptr);
    EXPECT_EQ(error.message, path + ":" + c.message);
  }
}

TEST(OutlineLimits, TextsAtTheirLongestAreAccepted) {
  const test_support::TemporaryFolder dir;
  // The limits count characters, not bytes: this name takes 160 bytes and the comment below 765,
  // at three bytes for each of its 255 characters.
  const std::string name = Repeat("Ä", 80);  // 80 characters, 160 bytes
  const std::string document =
      Outline("<dimension name=\"" + Repeat("n", 80) + "\"><member name=\"" + name + "\">" +
              "<alias>" + Repeat("ß", 80) + "</alias><uda>" + Repeat("u", 80) + "</uda>" +
              "<comment>" + Repeat("€", 255) + "</comment><formula>" + Repeat("f", 16383) +
              "</formula></member></dimension>");
  LoadError error;
  const auto outline = olap::LoadOutlineFile(dir.Write("limits.otl", document), error);
  ASSERT_NE(outline, nullptr) << error.message;
  const uint32_t member = outline->FindByName(name);
  ASSERT_NE(member, olap::kNoMember);
  EXPECT_EQ(outline->Comment(member), Repeat("€", 255));
  EXPECT_EQ(outline->Formula(member).size(), 16383u);
  // Each "ß" of the alias folds to "ss", so 160 letters S find an alias of 80 characters. The
  // limit applies to the text as written, not to its folded form.
  EXPECT_EQ(outline->FindByAlias(Repeat("SS", 80), ""), member);
}

// No name is this long, but the text is kept for the message that says so,
// whatever its length: longer than a chunk of the texts' arena, it gets one
// of its own.
TEST(OutlineLimits, AnAttributeTextOfMegabytesNamesNoMember) {
  const test_support::TemporaryFolder dir;
  const std::string document =
      Outline("<dimension name=\"D\"><member name=\"M\"><attribute dimension=\"A\">" +
              Repeat("a", 3 << 20) +
              "</attribute></member></dimension><dimension name=\"A\" category=\"attribute\"/>");
  const std::string path = dir.Write("long.otl", document);
  LoadError error;
  EXPECT_EQ(olap::LoadOutlineFile(path, error), nullptr);
  const size_t column = document.find("<attribute") - document.find('\n');
  // The message quotes only the first 40 of the three million or so characters, followed by dots.
  EXPECT_EQ(error.message, path + ":2:" + std::to_string(column) +
                               ": <attribute> of member \"M\" names \"" + Repeat("a", 40) +
                               "...\", which is not a member of attribute dimension \"A\"");
}

TEST(OutlineLimits, GenerationsStopAt32767) {
  const test_support::TemporaryFolder dir;
  // The deepest outline allowed and one that is a single generation deeper.
  for (const uint32_t depth : {32767u, 32768u}) {
    std::string document = "<outline><dimension name=\"m1\">";
    for (uint32_t generation = 2; generation <= depth; ++generation) {
      document += "<member name=\"m" + std::to_string(generation) + "\">";
    }
    for (uint32_t generation = 2; generation <= depth; ++generation) document += "</member>";
    document += "</dimension></outline>";
    LoadError error;
    const std::string path = dir.Write("deep.otl", document);
    const auto outline = olap::LoadOutlineFile(path, error);
    if (depth == 32767) {
      ASSERT_NE(outline, nullptr) << error.message;
      const uint32_t deepest = outline->FindByName("m32767");
      EXPECT_EQ(outline->Generation(deepest), 32767);
      // The dimension is at generation 1 and the deepest member at level 0, so the dimension's
      // level is one less than the number of generations.
      EXPECT_EQ(outline->Level(outline->FirstMember()), 32766);
    } else {
      EXPECT_EQ(outline, nullptr);
      // The whole document is one line, so the column is the offset plus one. The fault is placed
      // at the start tag of the first member that is too deep.
      const size_t column = document.find("<member name=\"m32768\"") + 1;
      EXPECT_EQ(error.message,
                path + ":1:" + std::to_string(column) +
                    ": member \"m32768\" stands at generation 32768: an outline may be at most "
                    "32767 generations deep");
    }
  }
}

// Counts of UDAs and associations are 16-bit in the client API.
TEST(OutlineLimits, AMemberHoldsAtMost32767Udas) {
  const test_support::TemporaryFolder dir;
  for (const int udas : {32767, 32768}) {
    std::string document = "<outline><dimension name=\"D\">";
    // The same text every time: repeated UDAs are neither refused nor merged, and each counts
    // towards the limit.
    for (int i = 0; i < udas; ++i) document += "<uda>u</uda>";
    document += "</dimension></outline>";
    const std::string path = dir.Write("udas.otl", document);
    LoadError error;
    const auto outline = olap::LoadOutlineFile(path, error);
    if (udas == 32767) {
      ASSERT_NE(outline, nullptr) << error.message;
      EXPECT_EQ(outline->Udas(outline->FirstMember()).size(), 32767u);
    } else {
      EXPECT_EQ(outline, nullptr);
      // The first <uda> is at column 30, after 29 characters of start tags, and each takes 12. The
      // one too many follows 32,767 others, so it starts at 30 + 12 * 32,767 = 393,234.
      EXPECT_EQ(error.message, path + ":1:" + std::to_string(30 + 12 * 32767) +
                                   ": dimension \"D\" has more than 32767 UDAs");
    }
  }
}

TEST(OutlineFiles, ValidationNamesNoProblemForAGoodFile) {
  const test_support::TemporaryFolder dir;
  // Filled beforehand to show that a successful validation clears the message and doesn't merely
  // leave it alone.
  std::string message = "stale";
  EXPECT_TRUE(olap::ValidateOutlineFile(dir.Write("good.otl", Outline(R"(<dimension name="D"/>)")),
                                        message));
  EXPECT_EQ(message, "");
}

// Short of memory at any allocation of an opening, the file is refused, never
// half read, with one message that says so.
TEST(OutlineFiles, RunningOutOfMemoryRefusesTheFileSayingSo) {
  const std::string path = std::string(EXAMPLES_DIR) + "/Bicycles-original.otl";
  LoadError error;
  // The allocations of one successful opening are counted first, to know how many places there are
  // to fail at.
  const std::uint64_t before = test_support::AllocationsSoFar();
  ASSERT_NE(olap::LoadOutlineFile(path, error), nullptr) << error.message;
  const std::uint64_t allocations = test_support::AllocationsSoFar() - before;
  ASSERT_GT(allocations, 0u);
  // Keeps the number of openings below 1,000 however many allocations there are: 12,000 give a
  // step of 24 and 500 openings. Below 500 the division gives 0, and the maximum with 1 keeps the
  // loop moving.
  const std::uint64_t step = std::max<std::uint64_t>(1, allocations / 500);
  for (std::uint64_t nth = 1; nth <= allocations; nth += step) {
    std::unique_ptr<olap::Outline> outline;
    bool ran_out = false;
    {
      // Lives only in this block, so that the expectations below, which may allocate themselves,
      // run after it is gone. Whether the failure happened has to be asked before the block ends.
      const test_support::FailingAllocation failing(nth);
      outline = olap::LoadOutlineFile(path, error);
      ran_out = failing.Happened();
    }
    // An opening that never reached allocation `nth` had no failure, so there is no refusal to
    // check.
    if (!ran_out) continue;
    EXPECT_EQ(outline, nullptr) << "allocation " << nth;
    EXPECT_EQ(error.failure, LoadFailure::kUnreadable) << "allocation " << nth;
    EXPECT_EQ(error.message, path + ": not enough memory to open the outline")
        << "allocation " << nth;
  }
}

}  // namespace
