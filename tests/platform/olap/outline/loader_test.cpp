// Reading outline files: every broken rule refuses the file with a message
// naming the place and the rule.
#include "platform/olap/outline/loader.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/olap/outline/model.h"
#include "tests/platform/olap/outline_fixture.h"

namespace {

using olap::LoadError;
using olap::LoadFailure;

struct BrokenDocument {
  const char* label;
  std::string document;
  std::string message;  // after "path:"
};

void PrintTo(const BrokenDocument& document, std::ostream* out) {
  *out << document.label;
}

class BrokenDocumentTest : public testing::TestWithParam<BrokenDocument> {};

TEST_P(BrokenDocumentTest, IsRefusedWithThisMessage) {
  const test_support::TemporaryFolder dir;
  const std::string path = dir.Write("broken.otl", GetParam().document);
  LoadError error;
  EXPECT_EQ(olap::LoadOutlineFile(path, error), nullptr);
  EXPECT_EQ(error.failure, LoadFailure::kInvalid);
  EXPECT_EQ(error.message, path + ":" + GetParam().message);
  std::string message;
  EXPECT_FALSE(olap::ValidateOutlineFile(path, message));
  EXPECT_EQ(message, error.message);
}

std::string Repeat(std::string_view text, size_t times) {
  std::string repeated;
  for (size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Wraps dimensions in an outline element of its own line, so that the first
// line of `body` is line 2.
std::string Outline(const std::string& body) {
  return "<outline>\n" + body + "\n</outline>\n";
}

const BrokenDocument kBrokenDocuments[] = {
    {"WrongRoot", "<outlines/>",
     "1:1: the document is <outlines>, not an outline: the root element of an outline file is "
     "<outline>"},
    {"Version", R"(<outline version="2"/>)",
     R"(1:10: outline version "2" is not supported: only version "1" is)"},
    {"UnknownRootAttribute", R"(<outline size="3"/>)",
     R"(1:10: unknown attribute "size" on <outline>)"},
    {"UnknownElement", Outline("<cube/>"), "2:1: unknown element <cube>"},
    {"MemberOutsideDimension", Outline(R"(<member name="A"/>)"),
     "2:1: <member> is not allowed inside <outline>"},
    {"DimensionInsideMember", Outline(R"(<dimension name="D"><member name="A">
<dimension name="E"/></member></dimension>)"),
     "3:1: <dimension> is not allowed inside <member>"},
    {"AttributeOnDimension", Outline(R"(<dimension name="D">
<attribute dimension="C">True</attribute></dimension>)"),
     "3:1: <attribute> is not allowed inside <dimension>"},
    {"ElementInText", Outline(R"(<dimension name="D"><alias>A<uda/></alias></dimension>)"),
     "2:29: <uda> is not allowed inside <alias>, which holds only text"},
    {"TextAmongElements", Outline(R"(<dimension name="D">
  Jan <member name="A"/></dimension>)"),
     R"(3:3: text "Jan" is not allowed inside <dimension>, which holds only elements)"},
    {"NoName", Outline(R"(<dimension><member name="A"/></dimension>)"),
     "2:1: <dimension> has no name attribute"},
    {"UnknownMemberAttribute", Outline(R"(<dimension name="D" colour="red"/>)"),
     R"(2:21: unknown attribute "colour" on <dimension>)"},
    {"DimensionAttributeOnMember", Outline(R"(<dimension name="D">
<member name="A" category="time"/></dimension>)"),
     R"(3:18: attribute "category" applies only to <dimension>, not to <member>)"},
    {"UnknownLabel", Outline(R"(<dimension name="D" consolidation="plus"/>)"),
     R"(2:21: "plus" is not a value of attribute "consolidation": use +, -, *, /, %, ~, or a )"
     "code from 0 to 32767"},
    {"LabelInOtherCase", Outline(R"(<dimension name="D" two-pass="True"/>)"),
     R"(2:21: "True" is not a value of attribute "two-pass": use false, true, or a code from 0 )"
     "to 32767"},
    {"CodeTooLarge", Outline(R"(<dimension name="D" time-balance="32768"/>)"),
     R"(2:21: "32768" is not a value of attribute "time-balance": use none, first, last, )"
     "average, or a code from 0 to 32767"},
    {"NegativeCode", Outline(R"(<dimension name="D" category="-1"/>)"),
     R"(2:21: "-1" is not a value of attribute "category": use none, accounts, time, country, )"
     "type, currency-partition, attribute, attribute-calculations, or a code from 0 to 32767"},
    {"EmptyName", Outline(R"(<dimension name=""/>)"),
     "2:1: a dimension has an empty name: a name holds 1 to 80 characters"},
    {"NameTooLong", Outline("<dimension name=\"" + std::string(81, 'n') + "\"/>"),
     "2:1: the dimension name \"" + std::string(40, 'n') + "...\" is longer than 80 characters"},
    {"NameTooLongInCharacters",
     Outline(R"(<dimension name="D"><member name=")" + Repeat("Ä", 81) + "\"/></dimension>"),
     "2:21: the member name \"" + Repeat("Ä", 40) + "...\" is longer than 80 characters"},
    {"LeadingBlank", Outline(R"(<dimension name="D"><member name=" Jan"/></dimension>)"),
     R"(2:21: the member name " Jan" begins with a blank)"},
    {"TrailingBlank", Outline(R"(<dimension name="Jan "/>)"),
     R"(2:1: the dimension name "Jan " ends with a blank)"},
    {"ControlCharacterInName", Outline(R"(<dimension name="A&#9;B"/>)"),
     R"(2:1: the dimension name "A\x09B" holds the control character U+0009)"},
    {"C1ControlInName", Outline("<dimension name=\"A\xC2\x85\"/>"),
     R"(2:1: the dimension name "A)"
     "\xC2\x85"
     R"(" holds the control character U+0085)"},
    {"DuplicateName", Outline(R"(<dimension name="Year"><member name="Jan"/>
<member name="JAN"/></dimension>)"),
     R"(3:1: the name "JAN" is already used by member "Jan": names are unique in an outline, )"
     "whatever their letter case"},
    {"DuplicateNonAsciiName", Outline(R"(<dimension name="Äpfel"/><dimension name="äPFEL"/>)"),
     R"(2:26: the name "äPFEL" is already used by dimension "Äpfel": names are unique in an )"
     "outline, whatever their letter case"},
    {"SharedDimension", Outline(R"(<dimension name="D" storage="shared"/>)"),
     R"(2:1: dimension "D" cannot be shared)"},
    {"SharedWithOtherAttribute", Outline(R"(<dimension name="D"><member name="A"/><member name="B">
<member name="A" two-pass="true" storage="shared"/></member></dimension>)"),
     R"(3:18: shared member "A" cannot have the attribute "two-pass": a shared member takes )"
     "only name, storage and consolidation"},
    {"SharedWithChild", Outline(R"(<dimension name="D"><member name="A"/><member name="B">
<member name="A" storage="shared"><member name="C"/></member></member></dimension>)"),
     R"(3:35: shared member "A" cannot hold <member>: a shared member has no children, )"
     "aliases, formula, comment, UDAs or attributes of its own"},
    {"SharedWithAlias", Outline(R"(<dimension name="D"><member name="A"/><member name="B">
<member name="A" storage="shared"><alias>x</alias></member></member></dimension>)"),
     R"(3:35: shared member "A" cannot hold <alias>: a shared member has no children, )"
     "aliases, formula, comment, UDAs or attributes of its own"},
    {"SharedWithoutBase", Outline(R"(<dimension name="D"><member name="B">
<member name="A" storage="shared"/></member></dimension>)"),
     R"(3:1: member "A" is shared but no member of that name exists)"},
    {"SharedTwiceUnderOneParent", Outline(R"(<dimension name="D"><member name="B">
<member name="A" storage="shared"/>
<member name="a" storage="shared"/></member><member name="A"/></dimension>)"),
     R"(4:1: member "a" is shared twice under "B")"},
    {"SharedBesideItsBase", Outline(R"(<dimension name="D"><member name="B">
<member name="A"/>
<member name="A" storage="shared"/></member></dimension>)"),
     R"(4:1: shared member "A" stands under "B", beside its base member: a member cannot be )"
     "shared under its own parent"},
    {"SecondDefaultAlias", Outline(R"(<dimension name="D"><alias>x</alias>
<alias table="default">y</alias></dimension>)"),
     R"(3:1: dimension "D" has a second alias in table "Default": a member has at most one alias )"
     "per table"},
    {"SecondAliasInOtherTable", Outline(R"(<dimension name="D"><alias table="Long">x</alias>
<member name="M"><alias table="Long">z</alias></member>
<alias table="LONG">y</alias></dimension>)"),
     R"(4:1: dimension "D" has a second alias in table "Long": a member has at most one alias )"
     "per table"},
    {"EmptyAliasTable", Outline(R"(<dimension name="D"><alias table="">x</alias></dimension>)"),
     R"(2:28: the alias table name "" does not hold 1 to 80 characters)"},
    {"EmptyAlias", Outline(R"(<dimension name="D"><alias>   </alias></dimension>)"),
     R"(2:21: the alias of dimension "D" in table "Default" does not hold 1 to 80 characters: "")"},
    {"AliasTooLong",
     Outline("<dimension name=\"D\"><alias>" + std::string(81, 'a') + "</alias></dimension>"),
     "2:21: the alias of dimension \"D\" in table \"Default\" does not hold 1 to 80 characters: "
     "\"" +
         std::string(40, 'a') + "...\""},
    {"ControlCharacterInAlias", Outline("<dimension name=\"D\"><alias>a\x7F</alias></dimension>"),
     R"(2:21: the alias of dimension "D" in table "Default" holds the control character U+007F: )"
     R"("a\x7F")"},
    {"SecondFormula", Outline(R"(<dimension name="D"><formula>a;</formula>
<formula/></dimension>)"),
     R"(3:1: dimension "D" has a second formula: a member has at most one)"},
    {"SecondComment", Outline(R"(<dimension name="D"><comment/><comment/></dimension>)"),
     R"(2:31: dimension "D" has a second comment: a member has at most one)"},
    {"FormulaTooLong",
     Outline("<dimension name=\"D\"><formula>" + std::string(16384, 'f') +
             "</formula></dimension>"),
     R"(2:21: the formula of dimension "D" is longer than 16383 bytes)"},
    {"ControlCharacterInFormula",
     Outline("<dimension name=\"D\"><formula>a\xC2\x9F;</formula></dimension>"),
     R"(2:21: the formula of dimension "D" holds the control character U+009F)"},
    {"CommentTooLong",
     Outline("<dimension name=\"D\"><comment>" + std::string(256, 'c') + "</comment></dimension>"),
     R"(2:21: the comment of dimension "D" is longer than 255 characters)"},
    {"EmptyUda", Outline(R"(<dimension name="D"><uda/></dimension>)"),
     R"(2:21: a UDA of dimension "D" does not hold 1 to 80 characters: "")"},
    {"UnknownTextAttribute", Outline(R"(<dimension name="D"><formula lang="x"/></dimension>)"),
     R"(2:30: unknown attribute "lang" on <formula>)"},
    {"AttributeWithoutDimension", Outline(R"(<dimension name="D"><member name="M">
<attribute>True</attribute></member></dimension>)"),
     R"(3:1: <attribute> of member "M" has no dimension attribute naming its attribute dimension)"},
    {"AttributeOfMissingDimension", Outline(R"(<dimension name="D"><member name="M">
<attribute dimension="Color">Red</attribute></member></dimension>)"),
     R"(3:1: <attribute> of member "M" names dimension "Color", which is not a dimension of this )"
     "outline"},
    {"AttributeOfPlainDimension", Outline(R"(<dimension name="D"><member name="M">
<attribute dimension="d">M</attribute></member></dimension>)"),
     R"(3:1: <attribute> of member "M" names dimension "D", which is not an attribute dimension )"
     R"((category="attribute"))"},
    {"AttributeMemberElsewhere", Outline(R"(<dimension name="D"><member name="M">
<attribute dimension="Color">Red</attribute></member><member name="Red"/></dimension>
<dimension name="Color" category="attribute"><member name="Blue"/></dimension>)"),
     R"(3:1: <attribute> of member "M" names "Red", which is not a member of attribute dimension )"
     R"("Color")"},
    {"AttributeNamesItsDimension", Outline(R"(<dimension name="D"><member name="M">
<attribute dimension="Color">color</attribute></member></dimension>
<dimension name="Color" category="attribute"><member name="Blue"/></dimension>)"),
     R"(3:1: <attribute> of member "M" names "color", which is not a member of attribute )"
     R"(dimension "Color")"},
    {"AttributeNamesNoMember", Outline(R"(<dimension name="D"><member name="M">
<attribute dimension="Color"> </attribute></member></dimension>)"),
     R"(3:1: <attribute> of member "M" names no member)"},
    {"TwoAssociationsWithOneDimension", Outline(R"(<dimension name="D"><member name="M">
<attribute dimension="Color">Blue</attribute>
<attribute dimension="COLOR">Red</attribute></member></dimension>
<dimension name="Color" category="attribute"><member name="Blue"/><member name="Red"/>
</dimension>)"),
     R"(4:1: member "M" has a second association with attribute dimension "Color": a member has )"
     "at most one per attribute dimension"},
    {"AssociationInAttributeDimension", Outline(R"(<dimension name="Color" category="attribute">
<member name="Blue"><attribute dimension="Color">Blue</attribute></member></dimension>)"),
     R"(3:21: member "Blue" of attribute dimension "Color" cannot hold attribute associations)"},
    {"FirstRuleInFileWins", Outline(R"(<dimension name="D"><member name="M">
<attribute dimension="Nowhere">X</attribute></member>
<member name="Z" storage="shared"/></dimension>)"),
     R"(3:1: <attribute> of member "M" names dimension "Nowhere", which is not a dimension of )"
     "this outline"},
};

INSTANTIATE_TEST_SUITE_P(Outline, BrokenDocumentTest, testing::ValuesIn(kBrokenDocuments),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(OutlineLimits, TextsAtTheirLongestAreAccepted) {
  const test_support::TemporaryFolder dir;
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
  EXPECT_EQ(outline->FindByAlias(Repeat("SS", 80), ""), member);
}

TEST(OutlineLimits, GenerationsStopAt32767) {
  const test_support::TemporaryFolder dir;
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
      EXPECT_EQ(outline->Level(outline->FirstMember()), 32766);
    } else {
      EXPECT_EQ(outline, nullptr);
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
      EXPECT_EQ(error.message, path + ":1:" + std::to_string(30 + 12 * 32767) +
                                   ": dimension \"D\" has more than 32767 UDAs");
    }
  }
}

TEST(OutlineFiles, ValidationNamesNoProblemForAGoodFile) {
  const test_support::TemporaryFolder dir;
  std::string message = "stale";
  EXPECT_TRUE(olap::ValidateOutlineFile(dir.Write("good.otl", Outline(R"(<dimension name="D"/>)")),
                                        message));
  EXPECT_EQ(message, "");
}

}  // namespace
