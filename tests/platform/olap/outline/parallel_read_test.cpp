// Reading a document in parts on several threads gives the outline that
// reading it whole gives, and refuses every document that reading it whole
// refuses. Parts are forced small, down to one member each, so that every
// way an element can be cut off from its content by a part's start is met.
#include "platform/olap/outline/parallel_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/olap/outline/builder.h"
#include "platform/olap/outline/model.h"
#include "platform/olap/xml/reader.h"
#include "tests/platform/olap/outline/broken_documents.h"
#include "tests/platform/olap/outline_fixture.h"

namespace {

using olap::kNoMember;
using olap::Outline;
using outline_test::kBrokenDocuments;

// Members are shown by their index, which is equal in two outlines built apart if their members
// are in the same order; a missing one is shown as a dash and can't be taken for an index.
std::string Number(uint32_t value) {
  return value == kNoMember ? "-" : std::to_string(value);
}

// Everything the model gives of each member, in member order, and what its
// name and alias find.
std::string Dump(const Outline& outline) {
  // The tests compare two outlines through this text alone, so a property that isn't written here
  // can differ unnoticed. A new property of the model needs an entry.
  std::string text = std::to_string(outline.MemberCount()) + " members\n";
  for (uint32_t m = 0; m < outline.MemberCount(); ++m) {
    const olap::MemberCodes& codes = outline.Codes(m);
    text += Number(m) + " " + std::string(outline.Name(m)) + " g" +
            std::to_string(outline.Generation(m)) + " l" + std::to_string(outline.Level(m)) + " p" +
            Number(outline.Parent(m)) + " c" + Number(outline.FirstChild(m)) + " s" +
            Number(outline.NextSibling(m)) + " x" + Number(outline.NextShared(m)) + " b" +
            Number(outline.Base(m)) + " d" + Number(outline.DimensionOf(m)) + " codes " +
            std::to_string(codes.consolidation) + std::to_string(codes.two_pass) +
            std::to_string(codes.expense) + std::to_string(codes.time_balance) +
            std::to_string(codes.time_balance_skip) + std::to_string(codes.storage) + "/" +
            std::to_string(outline.DimensionCodesOf(m).storage) +
            std::to_string(outline.DimensionCodesOf(m).category);
    // The default table, asked for by the empty name, and the two named tables that kRichDocument
    // uses.
    for (const char* table : {"", "Long", "Short"}) {
      text += " [" + std::string(outline.Alias(m, table)) + "]";
    }
    text +=
        " f[" + std::string(outline.Formula(m)) + "] k[" + std::string(outline.Comment(m)) + "] u";
    // Brackets around each text keep its spaces visible and its ends clear: the UDAs "a" and "b"
    // can't pass for a single "ab".
    for (const olap::TextRef uda : outline.Udas(m))
      text += "[" + std::string(outline.Text(uda)) + "]";
    text += " a";
    for (const uint32_t attribute : outline.Attributes(m)) text += " " + Number(attribute);
    // The index found is written down, not whether it is this member. Where several members share
    // a name or an alias, both outlines must therefore settle on the same one.
    text += " finds " + Number(outline.FindByName(outline.Name(m))) + " " +
            Number(outline.FindByAlias(outline.Alias(m, ""), "")) + " " +
            Number(outline.FindByAlias(outline.Alias(m, "Long"), "Long")) + "\n";
  }
  return text;
}

// The outline of the whole document read at once, or null.
std::unique_ptr<Outline> ReadWhole(const std::string& document) {
  // The reader calls the builder as it goes through the text, and Finish completes the outline.
  // Either can refuse the document, so the outline is taken only after both have succeeded.
  olap::OutlineBuilder builder(document.size());
  olap::xml::ReadError error;
  if (olap::xml::Read(document, builder, error) != olap::xml::ReadResult::kOk) return nullptr;
  if (!builder.Finish()) return nullptr;
  return builder.TakeOutline();
}

// Puts a document into a file and keeps it open, because ReadInParts works on a descriptor and not
// on text in memory. One object can be read many times with different part lengths, and each Read
// starts a builder of its own.
class PartsFile {
 public:
  explicit PartsFile(const std::string& document)
      : path_(dir_.Write("parts.otl", document)),
        descriptor_(open(path_.c_str(), O_RDONLY | O_CLOEXEC)),
        size_(document.size()) {}
  ~PartsFile() { close(descriptor_); }
  // The object owns its descriptor: a copy would close the same one a second time.
  PartsFile(const PartsFile&) = delete;
  PartsFile& operator=(const PartsFile&) = delete;

  // The outline read in parts of about `part_length` bytes, or null.
  std::unique_ptr<Outline> Read(size_t part_length, size_t threads = 4) const {
    // Null means that the parts were refused. Parts that could be joined still have to pass
    // Finish, as the whole document does in ReadWhole, so a refusal may come from either step.
    std::unique_ptr<olap::OutlineBuilder> joined =
        olap::ReadInParts(descriptor_, size_, threads, part_length);
    if (joined == nullptr || !joined->Finish()) return nullptr;
    return joined->TakeOutline();
  }

 private:
  // Members are initialized in this order, whatever the constructor's list says: the path needs
  // the folder, and the descriptor needs the path.
  test_support::TemporaryFolder dir_;
  std::string path_;
  int descriptor_;
  size_t size_;
};

// 1 and 10 bytes are less than even a short member's tag, so they ask for a cut wherever one is
// possible. At 600, kRichDocument still makes several parts, now with many members in each.
const size_t kPartLengths[] = {1, 10, 45, 130, 600};

// One of each thing a member can hold, before and after its children, and
// texts that need decoding, across several dimensions.
const std::string kRichDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- a comment before the root -->
<outline version="1">
  <dimension name="Year" dimension-storage="dense" category="time">
    <alias>Calendar</alias>
    <member name="Qtr1" consolidation="+" time-balance="last">
      <alias table="Default">Quarter 1</alias>
      <alias table="Long">First quarter</alias>
      <member name="Jan"><alias table="Short">J</alias></member>
      <member name="Feb"/>
      <formula>"Jan" + "Feb";&#13;&#10;"Mar" &amp; x</formula>
      <comment>First &lt; second</comment>
      <uda>Flow</uda>
    </member>
    <member name="Qtr2"><member name="Apr"/><member name="jan" storage="shared"/>
      <uda>Flow</uda><uda>  Major </uda>
    </member>
    <member name="Qtr3"><member name="JAN" storage="shared" consolidation="~"/>
      <member name="Jul"><member name="Week27"><member name="Day1"/></member></member>
    </member>
    <alias table="Long">The year</alias>
  </dimension>
  <dimension name="Measures" dimension-storage="dense" category="accounts">
    <member name="Profit" storage="dynamic-calc" two-pass="true" expense="true">
      <member name="Sales"><uda>Flow</uda></member>
      <member name="COGS" consolidation="-" expense="true"/>
      <comment>Gross&#9;profit</comment>
    </member>
  </dimension>
  <dimension name="Product" dimension-storage="sparse">
    <member name="Äpfel"><alias>Früchte</alias>
      <attribute dimension="Size">Small</attribute>
      <member name="Äpfel rot"><attribute dimension="Caffeinated">True</attribute></member>
      <attribute dimension="Caffeinated">  True </attribute>
    </member>
    <member name="Cola"><attribute dimension="Size">Large</attribute></member>
    <member name="Profit2" storage="shared"/>
    <![CDATA[]]>
  </dimension>
  <dimension name="Caffeinated" category="attribute" dimension-storage="sparse">
    <member name="True"/>
    <member name="False"/>
  </dimension>
  <dimension name="Size" category="attribute"><member name="Small"/><member name="Large"/></dimension>
  <dimension name="Other"><member name="Profit2"><alias>Second</alias></member></dimension>
</outline>
<!-- and one after -->
)";

TEST(ReadInParts, GivesTheOutlineOfTheWholeDocumentHoweverItIsCut) {
  // The outline read whole is the reference; if it were missing, there would be nothing to hold
  // the parts against.
  const std::unique_ptr<Outline> whole = ReadWhole(kRichDocument);
  ASSERT_NE(whole, nullptr);
  const std::string expected = Dump(*whole);
  const PartsFile file(kRichDocument);
  // Ten combinations in all. A failure on one thread too points to the cutting and joining; one on
  // four threads only points to how the threads work together.
  for (const size_t threads : {1, 4}) {
    for (const size_t part_length : kPartLengths) {
      SCOPED_TRACE("parts of " + std::to_string(part_length) + " bytes on " +
                   std::to_string(threads) + " threads");
      const std::unique_ptr<Outline> parts = file.Read(part_length, threads);
      ASSERT_NE(parts, nullptr);
      EXPECT_EQ(Dump(*parts), expected);
    }
  }
}

// One thread reads a large file in parts too: only a few parts are in memory
// at once, never the whole file.
TEST(PartLengthFor, CutsEveryLargeFileWhateverTheThreads) {
  constexpr size_t kMiB = size_t{1} << 20;
  struct Case {
    size_t size;
    size_t threads;
    size_t part_length;
  };
  // Cut files get parts between 256 KiB and 1 MiB. 100 MiB gives 1 MiB for any number of threads
  // listed, 0 included, while 4 MiB gives 1 MiB on one thread and 256 KiB on sixteen. The limit is
  // exact: 512 KiB is cut into parts of 256 KiB, and a file one byte shorter gets 0, which means
  // no cutting.
  const Case cases[] = {
      {100 * kMiB, 1, kMiB},
      {100 * kMiB, 4, kMiB},
      {100 * kMiB, 16, kMiB},
      {4 * kMiB, 1, kMiB},
      {4 * kMiB, 16, 256 << 10},
      {3 * kMiB / 2, 2, 256 << 10},
      {512 << 10, 1, 256 << 10},
      {(512 << 10) - 1, 1, 0},
      {1000, 4, 0},
      {0, 1, 0},
      {100 * kMiB, 0, kMiB},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(olap::PartLengthFor(c.size, c.threads), c.part_length)
        << c.size << " bytes on " << c.threads << " threads";
  }
}

TEST(ReadInParts, GivesTheOutlinesOfTheExamples) {
  // EXAMPLES_DIR has to be defined as a string literal, since it is joined with the rest of each
  // path at compile time.
  for (const char* example :
       {EXAMPLES_DIR "/Bicycles-original.otl", EXAMPLES_DIR "/Bicycles-modified.otl",
        EXAMPLES_DIR "/catalog/Sample/Basic/Basic.otl",
        EXAMPLES_DIR "/catalog/Demo/Plan/Plan.otl"}) {
    SCOPED_TRACE(example);
    const std::string document = test_support::FileContent(example);
    const std::unique_ptr<Outline> whole = ReadWhole(document);
    ASSERT_NE(whole, nullptr);
    const PartsFile file(document);
    for (const size_t part_length : kPartLengths) {
      const std::unique_ptr<Outline> parts = file.Read(part_length);
      ASSERT_NE(parts, nullptr) << "parts of " << part_length;
      EXPECT_EQ(Dump(*parts), Dump(*whole)) << "parts of " << part_length;
    }
  }
}

TEST(ReadInParts, RefusesEveryDocumentThatBreaksARule) {
  for (const outline_test::BrokenDocument& broken : kBrokenDocuments) {
    SCOPED_TRACE(broken.label);
    // Checked first, because a document that is accepted when read whole would say nothing about
    // its parts.
    ASSERT_EQ(ReadWhole(broken.document), nullptr);
    const PartsFile file(broken.document);
    for (const size_t part_length : kPartLengths) {
      // Only the refusal is compared: ReadInParts returns no message, just a null pointer.
      EXPECT_EQ(file.Read(part_length), nullptr) << "parts of " << part_length;
    }
  }
}

// Documents changed at random, the same way on every run: whenever the
// whole document is refused, so are its parts; whenever both read, they
// give the same outline. Half the changes are made before a tag, where
// they more often leave an outline.
TEST(ReadInParts, AgreesWithTheWholeDocumentOnChangedDocuments) {
  // Stray delimiters that damage the markup, and complete elements that may leave it well formed
  // but put content where a rule forbids it, or repeat a name.
  const std::string_view pieces[] = {"<",
                                     ">",
                                     "/>",
                                     "</member>",
                                     "<member name=\"Jan\">",
                                     "\"",
                                     "&",
                                     " ",
                                     "\n\t",
                                     "<!-- -->",
                                     "<alias>x</alias>",
                                     "<uda>y</uda>",
                                     "<formula>y</formula>",
                                     "<comment>&amp;</comment>",
                                     "<member name=\"New\"/>",
                                     "<dimension name=\"Z\"/>",
                                     "<![CDATA[ ]]>",
                                     "<member name=\"Apr\" storage=\"shared\"/>"};
  // The fixed start makes every run produce the same documents. They also depend on kRichDocument,
  // on `pieces` and on the calls of `next`: a change to one of these gives other documents, and
  // the number of a failing round then no longer means the same text.
  uint64_t state = 12345;
  const auto next = [&](uint64_t bound) {
    // The product is meant to wrap at 64 bits, which is well defined for unsigned numbers.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Uses the upper 31 bits, as the low bits of such a generator repeat after short periods.
    // `bound` must not be 0; the document never gets that short, since a round erases at most 24
    // bytes.
    return (state >> 33) % bound;
  };
  // Counts the rounds that really compared two outlines; with too few of them, the test would pass
  // without showing much.
  int both_read = 0;
  for (int round = 0; round < 700; ++round) {
    std::string document = kRichDocument;
    for (uint64_t change = next(2) + 1; change > 0; --change) {
      size_t at = next(document.size());
      // Moves back to the nearest "<" at or before the chosen place, or to the start if there is
      // none.
      if (next(2) == 0)
        at = document.rfind('<', at) == std::string::npos ? 0 : document.rfind('<', at);
      switch (next(3)) {
        case 0:
          // Removes 1 to 12 bytes, or fewer where the document ends sooner. That can split a tag
          // or a character of several bytes.
          document.erase(at, next(12) + 1);
          break;
        case 1:
          document.insert(at, pieces[next(std::size(pieces))]);
          break;
        default:
          // Copies up to 39 bytes from somewhere in the document, so names and whole tags can
          // appear twice. The length may be 0, which leaves the document as it was.
          document.insert(at, document.substr(next(document.size()), next(40)));
          break;
      }
    }
    const std::unique_ptr<Outline> whole = ReadWhole(document);
    const PartsFile file(document);
    // One length per round; over the 700 rounds all five get their turn.
    const size_t part_length = kPartLengths[next(std::size(kPartLengths))];
    const std::unique_ptr<Outline> parts = file.Read(part_length);
    // The demand is one-sided. Parts must never be accepted where the whole is refused, and two
    // outlines must be equal, but parts refused where the whole reads are let pass and not
    // counted.
    if (whole == nullptr) {
      EXPECT_EQ(parts, nullptr) << "round " << round << ", parts of " << part_length << ":\n"
                                << document;
    } else if (parts != nullptr) {
      ++both_read;
      EXPECT_EQ(Dump(*parts), Dump(*whole)) << "round " << round << ":\n" << document;
    }
  }
  // Enough of the changed documents stay outlines for the comparison to tell.
  EXPECT_GT(both_read, 50);
}

}  // namespace
