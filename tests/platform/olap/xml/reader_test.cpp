/*
 * Checks an event-driven XML reader, `Read`, and `Locate`, which turns a byte offset into a line
 * and a column. The table-driven tests hand a document to `Read` with a recording handler and
 * compare either the events it received or the message and place of the refusal. The single tests
 * cover what a table shows badly: nesting depth, growing buffers, early stops and reads at the
 * very end of the input. Malformed cases pass the offset from `ReadError` on to `Locate`, so they
 * check the two together, while `LocateTest` checks `Locate` alone. Handlers keep what they
 * recorded, so a comparison of events needs a fresh one.
 */
#include "platform/olap/xml/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace olap::xml {
namespace {

using namespace std::string_literals;

// Records events as text: "<name a=[value]>", "</name>", and "[text]" for
// each run of text between two tags, its pieces joined.
class RecordingHandler : public Handler {
 public:
  // Closes the pending text run first, so that text standing before the tag is also recorded
  // before it. The name and the values are copied into a string of the handler's own, so the
  // record does not depend on the views after the call. A tag `<a x='1' y=''>` becomes "<a x=[1]
  // y=[]>"; the brackets make an empty value and spaces at its edges visible.
  bool StartElement(std::string_view name, std::span<const Attribute> attributes, size_t) override {
    EndTextRun();
    std::string event = "<" + std::string(name);
    for (const Attribute& attribute : attributes) {
      event += " " + std::string(attribute.name) + "=[" + std::string(attribute.value) + "]";
    }
    events.push_back(event + ">");
    return true;
  }
  // Flushes the run as a start tag does. An element written `<a/>` also arrives here, right after
  // its start, so the expected events hold a pair for it.
  bool EndElement(std::string_view name, size_t) override {
    EndTextRun();
    events.push_back("</" + std::string(name) + ">");
    return true;
  }
  // Collects the piece instead of recording it, because the reader may cut one run of text into
  // several pieces, for instance at a reference or a line end. An empty piece would vanish in the
  // joined run, so it has to be caught here.
  bool Text(std::string_view text, size_t) override {
    EXPECT_FALSE(text.empty()) << "empty text piece";
    text_run_ += text;
    return true;
  }

  // Turns the collected pieces into one event and starts a new run. With nothing collected it
  // records nothing, so two tags side by side leave no "[]" between them and a second call is
  // harmless. It is public because the tests call it once more after `Read`, to bring out text
  // reported after the last tag.
  void EndTextRun() {
    if (!text_run_.empty()) events.push_back("[" + text_run_ + "]");
    text_run_.clear();
  }

  // Public, so that tests compare it directly; text still held in `text_run_` is missing from it
  // until the next tag or a call of `EndTextRun`.
  std::vector<std::string> events;

 private:
  // Text received since the last tag. Comments and processing instructions cause no event, so a
  // run goes on across them: "x<!--c-->y" is collected as "xy".
  std::string text_run_;
};

// One well-formed document and the events it must give, in the notation of `RecordingHandler`.
struct ValidCase {
  const char* title;
  std::string document;
  std::vector<std::string> events;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// `ValidCase`. Without it a failing case would be shown as a dump of the bytes of the struct.
void PrintTo(const ValidCase& test, std::ostream* out) {
  *out << test.title;
}

class ValidDocumentTest : public testing::TestWithParam<ValidCase> {};

// Asserts the result before it looks at the events: after a refusal the list would merely break
// off early, and the message with its offset tells more than the difference between two lists.
TEST_P(ValidDocumentTest, GivesTheExpectedEvents) {
  const ValidCase& test = GetParam();
  RecordingHandler handler;
  ReadError error;
  ASSERT_EQ(Read(test.document, handler, error), ReadResult::kOk)
      << error.message << " at offset " << error.offset;
  // The end tag of the root has already flushed the text inside it. This call would add an event
  // only if the reader had reported text after that tag, and the comparison would then fail.
  handler.EndTextRun();
  EXPECT_EQ(handler.events, test.events);
}

// Some literals are split, as in "\x9F" "e", because a hexadecimal escape takes in all hexadecimal
// digits that follow, and the letter e is one. For line ends, CR LF counts as one: the attribute
// value "1\r\n2\r3\n4\t5" becomes "1 2 3 4 5", with a single space after the 1. A CDATA section
// ends at the first "]]>", so "<![CDATA[<b>&amp;]]]]>" holds "<b>&amp;]]", with two brackets left
// as text.
const ValidCase kValidCases[] = {
    {"smallest document", "<a/>", {"<a>", "</a>"}},
    {"full declaration after a byte-order mark",
     "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone='yes' ?>\n<a></a>",
     {"<a>", "</a>"}},
    {"declaration with spaces around = and upper-case encoding",
     "<?xml version = '1.0'\tencoding= \"UTF-8\"\nstandalone =\"no\"?><a/>",
     {"<a>", "</a>"}},
    {"comments and processing instructions everywhere",
     "<!-- before --><?app data?>\n<a><!----><?p?><?xml-stylesheet href='s'?></a>\n"
     "<!-- a-b - c -->\r\n<?xmlfoo ? ?>",
     {"<a>", "</a>"}},
    {"text around a comment is one run", "<a>x<!--c-->y<?p q?>z</a>", {"<a>", "[xyz]", "</a>"}},
    {"attributes in either quotes, with spaces around =",
     "<a x='1' y = \"two\" z=\"it's\" w='say \"hi\"' v=''/>",
     {"<a x=[1] y=[two] z=[it's] w=[say \"hi\"] v=[]>", "</a>"}},
    {"references in attribute values",
     "<a x='&lt;&gt;&amp;&apos;&quot;' y='&#65;&#x42;&#x4a;&#0067;' z='a]]>b'/>",
     {"<a x=[<>&'\"] y=[ABJC] z=[a]]>b]>", "</a>"}},
    {"references in text",
     "<a>&lt;b&gt; &amp; &apos;&quot; &#233;&#x10000;&#x10FFFF;</a>",
     {"<a>", "[<b> & '\" \xC3\xA9\xF0\x90\x80\x80\xF4\x8F\xBF\xBF]", "</a>"}},
    {"CDATA keeps markup as text",
     "<a>1<![CDATA[<b>&amp;]]]]>2<![CDATA[]]></a>",
     {"<a>", "[1<b>&amp;]]2]", "</a>"}},
    {"line ends in text become line feeds",
     "<a>1\r\n2\r3\n4\r</a>",
     {"<a>", "[1\n2\n3\n4\n]", "</a>"}},
    {"line ends in CDATA become line feeds",
     "<a><![CDATA[1\r\n2\r]]></a>",
     {"<a>", "[1\n2\n]", "</a>"}},
    {"tabs and line ends in attribute values become spaces",
     "<a x='1\r\n2\r3\n4\t5'/>",
     {"<a x=[1 2 3 4 5]>", "</a>"}},
    {"character references keep tabs and line ends in attribute values",
     "<a x='&#13;&#10;&#9;&#xD;'/>",
     {"<a x=[\r\n\t\r]>", "</a>"}},
    {"character references keep carriage returns in text",
     "<a>1&#13;&#10;2</a>",
     {"<a>", "[1\r\n2]", "</a>"}},
    {"white space between tags is text",
     "<a>\n  <b>x</b>\n  <c/>\n</a>",
     {"<a>", "[\n  ]", "<b>", "[x]", "</b>", "[\n  ]", "<c>", "</c>", "[\n]", "</a>"}},
    {"white space inside tags",
     "<r><a\n\tx='1'\r\n y='2'  /><b ></b\n></r >",
     {"<r>", "<a x=[1] y=[2]>", "</a>", "<b>", "</b>", "</r>"}},
    {"non-ASCII names and values",
     "<Gr\xC3\xB6\xC3\x9F"
     "e einheit='\xE2\x82\xAC'>\xC3\x84rger \xE6\x97\xA5\xE6\x9C\xAC</Gr\xC3\xB6\xC3\x9F"
     "e>",
     {"<Gr\xC3\xB6\xC3\x9F"
      "e einheit=[\xE2\x82\xAC]>",
      "[\xC3\x84rger \xE6\x97\xA5\xE6\x9C\xAC]",
      "</Gr\xC3\xB6\xC3\x9F"
      "e>"}},
    {"name characters beyond letters",
     "<_:a-b.c9 x\xC2\xB7y='1' \xF0\x90\x80\x80='2' a\xCC\x81='3'/>",
     {"<_:a-b.c9 x\xC2\xB7y=[1] \xF0\x90\x80\x80=[2] a\xCC\x81=[3]>", "</_:a-b.c9>"}},
    {"brackets and > that end nothing", "<a>]]x] a>b ]]</a>", {"<a>", "[]]x] a>b ]]]", "</a>"}},
    {"the edges of the allowed characters",
     "<a x='\x7F\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF'>\t</a>",
     {"<a x=[\x7F\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF]>", "[\t]", "</a>"}},
    {"deep and repeated names",
     "<a><a><b/><a/></a></a>",
     {"<a>", "<a>", "<b>", "</b>", "<a>", "</a>", "</a>", "</a>"}},
};

// Makes one test of each row. GoogleTest names them by their index in the table, so a row inserted
// in the middle shifts the names of those after it; `PrintTo` adds the title to a failure.
INSTANTIATE_TEST_SUITE_P(Xml, ValidDocumentTest, testing::ValuesIn(kValidCases));

// One document that must be refused, with the place to be reported. Line and column count from 1,
// and the column counts characters, not bytes.
struct MalformedCase {
  std::string document;
  const char* message;  // a distinctive part of the message
  uint32_t line;
  uint32_t column;
};

// These cases have no title, so the document itself identifies them. `PrintToString` quotes it and
// escapes control characters and line ends, which keeps such a document readable in the output.
void PrintTo(const MalformedCase& test, std::ostream* out) {
  *out << testing::PrintToString(test.document);
}

class MalformedDocumentTest : public testing::TestWithParam<MalformedCase> {};

// Checks the result, the message and the place separately, so that one run shows whether the
// wording or the offset is off. The offset is a byte position and goes through `Locate` with the
// same document; if `LocateTest` fails too, look there first.
TEST_P(MalformedDocumentTest, IsRefusedWithMessageAndPlace) {
  const MalformedCase& test = GetParam();
  RecordingHandler handler;
  ReadError error;
  ASSERT_EQ(Read(test.document, handler, error), ReadResult::kMalformed);
  // Searches for a part only, so the rest of a message may be reworded without touching the table.
  EXPECT_NE(error.message.find(test.message), std::string::npos) << error.message;
  const LineColumn place = Locate(test.document, error.offset);
  EXPECT_EQ(place.line, test.line) << error.message;
  EXPECT_EQ(place.column, test.column) << error.message;
}

const MalformedCase kMalformedCases[] = {
    // The document as a whole.
    {"", "the document is empty", 1, 1},
    {"\xEF\xBB\xBF", "the document is empty", 1, 1},
    {" \n\t", "only white space", 2, 2},
    {"<?xml version='1.0'?>\n<!-- c -->", "has no root element", 2, 11},
    {"<a/><b/>", "only one root element", 1, 5},
    {"<a/></a>", "end tag after the root element", 1, 5},
    {"</a>", "end tag before the root element", 1, 1},
    {"x<a/>", "text is not allowed before the root element", 1, 1},
    {"<a/>\n&amp;", "text is not allowed after the root element", 2, 1},
    {"<a/>< b/>", "text is not allowed after the root element", 1, 5},
    {"<![CDATA[x]]><a/>", "CDATA section is allowed only inside the root element", 1, 1},
    {"<!ELEMENT a ANY><a/>", "'<!' must begin a comment", 1, 1},
    // Document type declarations, wherever they stand.
    {"<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", "document type declarations are not allowed", 1,
     1},
    {"<a>\n<!DOCTYPE a></a>", "document type declarations are not allowed", 2, 1},
    // The XML declaration.
    {" <?xml version='1.0'?><a/>", "only at the very start", 1, 2},
    {"<a><?xml version='1.0'?></a>", "only at the very start", 1, 4},
    {"<?XML version='1.0'?><a/>", "\"XML\" is reserved", 1, 1},
    {"<a><?xMl x?></a>", "\"xMl\" is reserved", 1, 4},
    {"<?xml?><a/>", "must give the version", 1, 6},
    {"<?xml encoding='UTF-8'?><a/>", "must begin with version", 1, 7},
    {"<?xml version='1.1'?><a/>", "unsupported XML version \"1.1\"", 1, 16},
    {"<?xml version='1.0' encoding='ISO-8859-1'?><a/>", "unsupported encoding \"ISO-8859-1\"", 1,
     31},
    {"<?xml version='1.0' encoding='UTF8'?><a/>", "unsupported encoding", 1, 31},
    {"<?xml version='1.0' standalone='maybe'?><a/>", "standalone must be \"yes\" or \"no\"", 1, 33},
    {"<?xml version='1.0' standalone='yes' encoding='UTF-8'?><a/>", "expected '?>'", 1, 38},
    {"<?xml version='1.0' version='1.0'?><a/>", "expected encoding=, standalone= or '?>'", 1, 21},
    {"<?xml version='1.0'encoding='UTF-8'?><a/>", "expected white space or '?>'", 1, 20},
    {"<?xml version=1.0?><a/>", "must be in quotes", 1, 15},
    {"<?xml version='1.0\"?><a/>", "expected the closing quote", 1, 19},
    {"<?xml version='1.0'", "the XML declaration is not closed", 1, 1},
    {"<?xml version", "the XML declaration is not closed", 1, 1},
    // Tags.
    {"<a>", "element <a> is not closed", 1, 1},
    {"<a>\n  <b>text", "element <b> is not closed", 2, 3},
    {"<a", "start tag <a> is not closed", 1, 1},
    {"<a x='1'", "start tag <a> is not closed", 1, 1},
    {"<a x", "start tag <a> is not closed", 1, 1},
    {"<a/", "start tag <a> is not closed", 1, 1},
    {"<a/ >", "expected '>' after '/'", 1, 4},
    {"<a></b>", "end tag </b> does not match the start tag <a> at line 1, column 1", 1, 4},
    {"<a><ab></a></ab>", "end tag </a> does not match the start tag <ab>", 1, 8},
    {"<a></ab>", "end tag </ab> does not match the start tag <a>", 1, 4},
    {"<a></a\xC3\xA9>", "end tag </a\xC3\xA9> does not match the start tag <a>", 1, 4},
    {"<a></a", "end tag </a> is not closed", 1, 4},
    {"<a></a x>", "expected '>' to close end tag </a>", 1, 8},
    {"<a></ a>", "expected an element name, found white space", 1, 6},
    {"<1a/>", "'1' cannot begin an element name", 1, 1},
    {"< a/>", "white space cannot begin an element name", 1, 1},
    {"<a>x < y</a>", "write &lt; for a literal '<'", 1, 6},
    {"<a>\n<", "the document ends inside a tag", 2, 1},
    {"<a\xC3\x97/>", "(U+00D7) is not allowed in an element name", 1, 3},
    {"<\xCC\x81/>", "(U+0301) is not allowed at the start of an element name", 1, 2},
    {"<a><!x></a>", "'<!' must begin a comment '<!--' or a CDATA section", 1, 4},
    {"<a><![CDA", "the document ends inside markup", 1, 4},
    {"<a><!-", "the document ends inside markup", 1, 4},
    {"<!DOC", "the document ends inside markup", 1, 1},
    // Attributes.
    {"<a x='1/>", "the value of attribute \"x\" is not closed", 1, 6},
    {"<a x=1/>", "the value of attribute \"x\" must be in quotes", 1, 6},
    {"<a x/>", "expected '=' after attribute \"x\"", 1, 5},
    {"<a x='1'y='2'/>", "attributes must be separated by white space", 1, 9},
    {"<a x='1'\n y='2' x='3'/>", "attribute \"x\" appears twice in tag <a>", 2, 8},
    {"<a x='a<b'/>", "'<' is not allowed in an attribute value", 1, 8},
    {"<a -x='1'/>", "an attribute name cannot begin with '-'", 1, 4},
    {"<a ='1'/>", "expected an attribute name, found '='", 1, 4},
    {"<a x='&'/>", "'&' must begin a reference", 1, 7},
    {"<a x='\x01'/>", "control character", 1, 7},
    // References.
    {"<a>&</a>", "'&' must begin a reference such as &amp;", 1, 4},
    {"<a>& x</a>", "'&' must begin a reference", 1, 4},
    {"<a>&foo;</a>", "unknown entity &foo;", 1, 4},
    {"<a>&AMP;</a>", "unknown entity &AMP;", 1, 4},
    {"<a>&amp</a>", "expected ';' to end the reference &amp", 1, 8},
    {"<a>&am", "the document ends inside a reference", 1, 4},
    {"<a>&", "the document ends inside a reference", 1, 4},
    {"<a>&#;</a>", "malformed character reference: expected digits or 'x'", 1, 6},
    {"<a>&#X41;</a>", "malformed character reference: expected digits or 'x', found 'X'", 1, 6},
    {"<a>&#x;</a>", "expected hexadecimal digits", 1, 7},
    {"<a>&#65</a>", "expected ';', found '<'", 1, 8},
    {"<a>&#x4G;</a>", "expected ';', found 'G'", 1, 8},
    {"<a>&#6", "the document ends inside a character reference", 1, 4},
    {"<a>&#0;</a>", "&#0; names a character that XML does not allow", 1, 4},
    {"<a>&#x1F;</a>", "names a character that XML does not allow", 1, 4},
    {"<a>&#xD800;</a>", "names a character that XML does not allow", 1, 4},
    {"<a>&#xFFFE;</a>", "names a character that XML does not allow", 1, 4},
    {"<a>&#x110000;</a>", "names a character that XML does not allow", 1, 4},
    {"<a>&#99999999999999999999999999;</a>", "names a character that XML does not allow", 1, 4},
    // Comments, processing instructions, CDATA.
    {"<a><!-- a -- b --></a>", "'--' is not allowed inside a comment", 1, 11},
    {"<a><!-- a ---></a>", "'--' is not allowed inside a comment", 1, 11},
    {"<a><!-- a", "comment is not closed", 1, 4},
    {"<a><!-- a --", "comment is not closed", 1, 4},
    {"<!-- a -", "comment is not closed", 1, 1},
    {"<a><?p x</a>", "processing instruction is not closed", 1, 4},
    {"<a><?", "processing instruction is not closed", 1, 4},
    {"<a><? p?></a>", "expected a processing-instruction target, found white space", 1, 6},
    {"<a><?p\"?></a>", "expected white space or '?>' after the processing-instruction target", 1,
     7},
    {"<a><![CDATA[x]]</a>", "CDATA section is not closed", 1, 4},
    {"<a>]]></a>", "']]>' is not allowed in text", 1, 4},
    {"<a>x]]]></a>", "']]>' is not allowed in text", 1, 6},
    // Characters.
    {"<a>\x01</a>", "character U+0001 is a control character", 1, 4},
    {"<a>x\0</a>"s, "character U+0000 is a control character", 1, 5},
    {"<a>\x1F</a>", "character U+001F is a control character", 1, 4},
    {"<a>\xC3</a>", "the character beginning with byte 0xC3 is incomplete", 1, 4},
    {"<a>\xE2\x82", "the character beginning with byte 0xE2 is incomplete", 1, 4},
    {"<a>\x80</a>", "byte 0x80 continues a character that never began", 1, 4},
    {"<a>\xC0\xAF</a>", "byte 0xC0 never occurs in UTF-8", 1, 4},
    {"<a>\xFF</a>", "byte 0xFF never occurs in UTF-8", 1, 4},
    {"<a>\xE0\x80\xAF</a>", "character U+002F is written with more bytes than it needs", 1, 4},
    {"<a>\xF0\x8F\xBF\xBF</a>", "written with more bytes than it needs", 1, 4},
    {"<a>\xED\xA0\x80</a>", "U+D800 is a surrogate", 1, 4},
    {"<a>\xED\xBF\xBF</a>", "U+DFFF is a surrogate", 1, 4},
    {"<a>\xF4\x90\x80\x80</a>", "beyond U+10FFFF", 1, 4},
    {"<a>\xEF\xBF\xBE</a>", "character U+FFFE is not allowed in XML", 1, 4},
    {"<a>\xEF\xBF\xBF</a>", "character U+FFFF is not allowed in XML", 1, 4},
    {"<a\xC3/>", "is incomplete", 1, 3},
    {"<a x='\xED\xA0\x80'/>", "surrogate", 1, 7},
    {"<a><![CDATA[\x80]]></a>", "continues a character", 1, 13},
    {"<!--\xFF--><a/>", "never occurs in UTF-8", 1, 5},
    {"<?p \xEF\xBF\xBF?><a/>", "U+FFFF is not allowed", 1, 5},
    // Places counted in characters, across line ends of every kind.
    {"<a>\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E &x;</a>", "unknown entity &x;", 1, 8},
    {"<Gr\xC3\xB6\xC3\x9F"
     "e>\r\n  <\xC3\xA4 x='1' x='2'/>",
     "appears twice", 2, 12},
    {"<a>\r\n<b>\r</a>", "does not match the start tag <b> at line 2, column 1", 3, 1},
};

// Makes one test of each row, named by its index.
INSTANTIATE_TEST_SUITE_P(Xml, MalformedDocumentTest, testing::ValuesIn(kMalformedCases));

// A default-constructed view has a null data pointer as well as length 0, unlike the empty
// `std::string` in the table above. The reader therefore has to look at the length before it looks
// for a first byte.
TEST(XmlReaderTest, ViewWithoutDataIsEmpty) {
  RecordingHandler handler;
  ReadError error;
  ASSERT_EQ(Read(std::string_view(), handler, error), ReadResult::kMalformed);
  EXPECT_EQ(error.message, "the document is empty");
  EXPECT_EQ(error.offset, 0u);
}

// Finding some duplicate is not enough: of ten repeated names the reader must report the one whose
// second use comes first in the document, although sorting loses that order.
TEST(XmlReaderTest, DuplicateAmongManyAttributesIsTheFirstRepeat) {
  // Beyond a few attributes the names are sorted to find repeats.
  std::string document = "<a";
  // The names run from n0 to n29 for i from 0 to 29, then start again: i = 30 gives n0 a second
  // time, and i = 39 gives n9. The first repeat is thus n0.
  for (int i = 0; i < 40; ++i) document += " n" + std::to_string(i % 30) + "='v'";
  document += "/>";
  RecordingHandler handler;
  ReadError error;
  ASSERT_EQ(Read(document, handler, error), ReadResult::kMalformed);
  EXPECT_NE(error.message.find("attribute \"n0\" appears twice"), std::string::npos)
      << error.message;
  // "n29" is the last name before the repeats, so searching from there skips the first n0 and
  // finds the second. The pattern starts with the space before the name and the 1 steps over it,
  // since the error points at the name itself.
  EXPECT_EQ(error.offset, document.find(" n0=", document.find("n29")) + 1);
}

// A view into the buffer taken before it grows would point at released memory afterwards. Fifty
// values of more than a hundred bytes make growth within the tag very likely, and the comparison
// covers them from the first to the last.
TEST(XmlReaderTest, ManyDecodedAttributeValuesStayIntact) {
  // Decoded values share one buffer that grows while the tag is read.
  std::string document = "<a";
  std::string expected = "<a";
  for (int i = 0; i < 50; ++i) {
    const std::string index = std::to_string(i);
    // The reference "&amp;" is what makes the value differ from its source text and so need
    // decoding. The index after it makes each value unique, so that values swapped or overwritten
    // show up: number 7 ends in "&amp;7" in the document and in "&7" in the expected event.
    document += " n" + index + "='" + std::string(100, 'x') + "&amp;" + index + "'";
    expected += " n" + index + "=[" + std::string(100, 'x') + "&" + index + "]";
  }
  document += "/>";
  RecordingHandler handler;
  ReadError error;
  ASSERT_EQ(Read(document, handler, error), ReadResult::kOk) << error.message;
  // An assertion, because the next line reads the first element. The two events are the start and
  // the end of the empty element.
  ASSERT_EQ(handler.events.size(), 2u);
  EXPECT_EQ(handler.events[0], expected + ">");
}

// A reader that called itself for each level would run out of stack long before this depth. The
// test reads the tags once balanced and once without their end tags.
TEST(XmlReaderTest, NestingDepthIsUnlimited) {
  constexpr int kDepth = 200000;
  std::string document;
  for (int i = 0; i < kDepth; ++i) document += "<e>";
  // Copied before the end tags are added: `document` goes on holding only start tags and serves as
  // the malformed input further down.
  std::string closed = document;
  for (int i = 0; i < kDepth; ++i) closed += "</e>";

  // Counts instead of recording, which spares hundreds of thousands of strings.
  struct DepthHandler : Handler {
    bool StartElement(std::string_view, std::span<const Attribute>, size_t) override {
      // The increment comes first, so the element just opened counts: the root alone gives a depth
      // of 1.
      deepest = std::max(deepest, ++depth);
      return true;
    }
    bool EndElement(std::string_view, size_t) override {
      --depth;
      return true;
    }
    bool Text(std::string_view, size_t) override { return true; }
    int depth = 0;
    int deepest = 0;
  };
  DepthHandler handler;
  ReadError error;
  ASSERT_EQ(Read(closed, handler, error), ReadResult::kOk) << error.message;
  EXPECT_EQ(handler.deepest, kDepth);
  // Back at zero, so the reader reported as many ends as starts. The second reading can use the
  // same handler for that reason, and its counts are not looked at again.
  EXPECT_EQ(handler.depth, 0);

  ASSERT_EQ(Read(document, handler, error), ReadResult::kMalformed);
  // The last "<e>" is three bytes long, so its '<' stands three before the end: at 600000 - 3 =
  // 599997. An error naming the root would give 0.
  EXPECT_EQ(error.offset, document.size() - 3) << "the innermost open element is named";
}

// Stops at the n-th event of any kind.
class StoppingHandler : public Handler {
 public:
  // Counts from 1: with 1 the first event stops the reading. With 0 it would never stop, since the
  // count is already 1 at the first comparison.
  explicit StoppingHandler(int stop_at) : stop_at_(stop_at) {}
  bool StartElement(std::string_view name, std::span<const Attribute>, size_t) override {
    return Event("<" + std::string(name));
  }
  bool EndElement(std::string_view name, size_t) override {
    return Event("</" + std::string(name));
  }
  // Keeps each piece as an event of its own, where `RecordingHandler` joins them. This makes
  // visible where the reader cuts the text, and lets a test stop between two pieces.
  bool Text(std::string_view text, size_t) override { return Event(std::string(text)); }
  std::vector<std::string> events;

 private:
  // Records first and compares afterwards, so the event that stops the reading is the last one in
  // the list. Returning false is how a handler asks the reader to stop.
  bool Event(std::string event) {
    events.push_back(std::move(event));
    return static_cast<int>(events.size()) != stop_at_;
  }
  int stop_at_;
};

// Refuses blank runs between tags outside the element named `holds_text`.
class BlankRunsHandler : public RecordingHandler {
 public:
  // Starts with blank runs refused, so the setting already holds before the first tag arrives. The
  // setting belongs to the handler and can be changed while the reading goes on, which the two
  // overrides below rely on.
  explicit BlankRunsHandler(std::string holds_text) : holds_text_(std::move(holds_text)) {
    set_takes_blank_runs(false);
  }
  // Switches at each start tag for the text that follows it: on inside the element `holds_text_`,
  // off in any other, including one nested in it.
  bool StartElement(std::string_view name, std::span<const Attribute> attributes,
                    size_t offset) override {
    set_takes_blank_runs(name == holds_text_);
    return RecordingHandler::StartElement(name, attributes, offset);
  }
  // Switches off for what follows the end tag. The setting of the parent is not restored: blanks
  // after a child of the `holds_text_` element are refused as well.
  bool EndElement(std::string_view name, size_t offset) override {
    set_takes_blank_runs(false);
    return RecordingHandler::EndElement(name, offset);
  }

 private:
  std::string holds_text_;
};

// Take "<a> <t>  </t> </a>": the blank after <a> is dropped, <t> switches blank runs on and its
// two spaces arrive, and </t> switches them off again before the last blank. Text that is not
// wholly blank keeps the blanks around it, as "[  x ]" shows.
TEST(XmlReaderTest, BlankRunsReachOnlyAHandlerThatTakesThem) {
  struct Case {
    const char* title;
    std::string document;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"spaces, tabs and line feeds between tags",
       "<a>\n  <b/>\t <b/> \n</a>",
       {"<a>", "<b>", "</b>", "<b>", "</b>", "</a>"}},
      {"a blank run inside the element that holds text",
       "<a> <t>  </t> </a>",
       {"<a>", "<t>", "[  ]", "</t>", "</a>"}},
      {"text after blanks, whole", "<a>  x </a>", {"<a>", "[  x ]", "</a>"}},
      // The pieces before the line end reach the handler; the blanks after
      // it, up to the tag, are a piece of their own.
      {"a CR, as a line end", "<a> \r\n <b/></a>", {"<a>", "[ \n]", "<b>", "</b>", "</a>"}},
      {"blanks around a comment", "<a> <!-- c --> </a>", {"<a>", "</a>"}},
  };
  for (const Case& c : cases) {
    // Made anew for each case, since both the recorded events and the blank-run setting would
    // carry over to the next one.
    BlankRunsHandler handler("t");
    ReadError error;
    ASSERT_EQ(Read(c.document, handler, error), ReadResult::kOk)
        << c.title << ": " << error.message;
    // Brings out text reported after the last tag, which would otherwise go unnoticed.
    handler.EndTextRun();
    EXPECT_EQ(handler.events, c.events) << c.title;
  }
}

// Runs the same document once for each possible stop, from the first start tag to the end of the
// root. The unfinished "<bad" would give `kMalformed` if the reader went on after the last of
// them.
TEST(XmlReaderTest, HandlerStopsTheReadingAtAnyEvent) {
  // The fault at the end is never reached: stopping comes first.
  const std::string document = "<a><b>x&amp;y\r\n<![CDATA[z]]></b><c/></a><bad";
  // Lists the text pieces as the reader cuts them: "&" from the reference, "\n" from CR LF and "z"
  // from the CDATA section stand alone. A reader that cut differently would need another list
  // here, although the joined runs in the tables above would stay the same.
  const std::vector<std::string> all = {"<a", "<b",  "x",  "&",   "y",  "\n",
                                        "z",  "</b", "<c", "</c", "</a"};
  for (int stop_at = 1; stop_at <= static_cast<int>(all.size()); ++stop_at) {
    StoppingHandler handler(stop_at);
    ReadError error;
    EXPECT_EQ(Read(document, handler, error), ReadResult::kStoppedByHandler) << stop_at;
    // Comparing with exactly the first `stop_at` events also shows that none arrived after the
    // handler had returned false. For `stop_at` 3 the list is "<a", "<b", "x".
    EXPECT_EQ(handler.events, std::vector<std::string>(all.begin(), all.begin() + stop_at));
  }
}

// Puts the offsets into one flat list in order of arrival, a start tag's own offset before those
// of its attributes.
TEST(XmlReaderTest, EventsCarryTheirOffsets) {
  struct OffsetHandler : Handler {
    bool StartElement(std::string_view, std::span<const Attribute> attributes,
                      size_t offset) override {
      offsets.push_back(offset);
      for (const Attribute& attribute : attributes) offsets.push_back(attribute.offset);
      return true;
    }
    bool EndElement(std::string_view, size_t offset) override {
      offsets.push_back(offset);
      return true;
    }
    bool Text(std::string_view, size_t offset) override {
      offsets.push_back(offset);
      return true;
    }
    std::vector<size_t> offsets;
  };
  //                            0123456789012345678901234567
  const std::string document = "<a x='1'  y='2'>t&lt;<b/></a>";
  OffsetHandler handler;
  ReadError error;
  ASSERT_EQ(Read(document, handler, error), ReadResult::kOk);
  // The start tag is at 0 and its attribute names at 3 and 10. The text comes in two pieces, "t"
  // at 16 and the reference at 17, where its '&' stands. <b/> starts at 21, and its end event
  // carries 23, the place of the '/'. The end tag </a> is at 25.
  EXPECT_EQ(handler.offsets, (std::vector<size_t>{0, 3, 10, 16, 17, 21, 23, 25}));
}

// The document brings together a byte-order mark, a declaration, both kinds of quotes, references,
// a CR, CDATA and characters of two to four bytes, so that cutting it at each byte ends the input
// in the middle of many different constructs.
TEST(XmlReaderTest, NeverReadsPastTheEndOfAPrefix) {
  // Each prefix lives in a heap block of exactly its size, so that the
  // sanitizer build catches any read past its end.
  const std::string document =
      "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?><!-- c --><?p d?>"
      "<r a=\"&amp;&#x41;\r\n\" b='\xC3\xA9'>t&lt;&#65;\r<![CDATA[x]]y]]><e/>"
      "<\xC3\xA9 \xE6\x97\xA5='1'>\xF0\x90\x80\x80</\xC3\xA9></r>";
  // The root closes with the very last byte, so only the whole document is well-formed; any
  // shorter prefix has an open root or none at all.
  const size_t root_end = document.size();
  // Includes length 0, where the vector is empty and its data pointer may be null.
  for (size_t length = 0; length <= document.size(); ++length) {
    std::vector<char> prefix(document.begin(), document.begin() + length);
    RecordingHandler handler;
    ReadError error;
    const ReadResult result = Read(std::string_view(prefix.data(), length), handler, error);
    EXPECT_EQ(result, length == root_end ? ReadResult::kOk : ReadResult::kMalformed) << length;
  }
}

// Lengths from 1 to 20 take in names shorter than a word of eight bytes, exactly as long as one or
// two, and with bytes left over.
TEST(XmlReaderTest, EndTagNamesAreComparedByteForByteAtEveryLength) {
  // End tag names are compared a word at a time where the document leaves
  // room and byte by byte near its end: one byte changed at the start, the
  // middle or the end of a name of any length is told apart, with or without
  // content after the end tag. Each document lives in a heap block of exactly
  // its size, so that the sanitizer build catches any read past its end.
  for (size_t length = 1; length <= 20; ++length) {
    std::string name;
    for (size_t i = 0; i < length; ++i) name += static_cast<char>('a' + i % 26);
    // With "" the end tag is the last thing in the document; with "</r>" four more bytes follow
    // it. The second form needs "<r>" in front, so that it stays well-formed when the names agree.
    for (const std::string_view after : {"", "</r>"}) {
      const std::string open = after.empty() ? "" : "<r>";
      // The value `length` lies just past the name and stands for no change, the case that must be
      // accepted. For a name of one byte the other three positions are all 0, which merely repeats
      // a case.
      for (const size_t changed : {size_t{0}, length / 2, length - 1, length}) {
        std::string end_name = name;
        // The name has only lower-case letters, so a 'Z' always makes a real difference. For
        // length 3 with byte 1 changed and content after it, the document is "<r><abc></aZc></r>".
        if (changed < length) end_name[changed] = 'Z';
        const std::string text = open + "<" + name + "></" + end_name + ">" + std::string(after);
        const std::vector<char> document(text.begin(), text.end());
        RecordingHandler handler;
        ReadError error;
        const ReadResult result =
            Read(std::string_view(document.data(), document.size()), handler, error);
        if (changed == length) {
          EXPECT_EQ(result, ReadResult::kOk) << text << ": " << error.message;
        } else {
          ASSERT_EQ(result, ReadResult::kMalformed) << text;
          EXPECT_NE(error.message.find("does not match the start tag"), std::string::npos)
              << text << ": " << error.message;
        }
      }
    }
  }
}

// The offset counts bytes from 0; line and column count from 1, the column in characters.
struct LocateCase {
  std::string document;
  size_t offset;
  uint32_t line;
  uint32_t column;
};

// Shows the offset too, since several rows share the same document.
void PrintTo(const LocateCase& test, std::ostream* out) {
  *out << testing::PrintToString(test.document) << " at " << test.offset;
}

class LocateTest : public testing::TestWithParam<LocateCase> {};

// Calls `Locate` without a reading before it, so the offsets can also lie where no error would
// point, such as beyond the end.
TEST_P(LocateTest, CountsLinesAndCharacters) {
  const LocateCase& test = GetParam();
  const LineColumn place = Locate(test.document, test.offset);
  EXPECT_EQ(place.line, test.line);
  EXPECT_EQ(place.column, test.column);
}

const LocateCase kLocateCases[] = {
    {"abc", 0, 1, 1},
    {"abc", 2, 1, 3},
    {"abc", 99, 1, 4},  // beyond the end: just after the last character
    {"\xEF\xBB\xBF"
     "ab",
     4, 1, 2},
    {"a\nb", 2, 2, 1},
    {"a\r\nb", 3, 2, 1},
    {"a\rb\r\n\nc", 6, 4, 1},
    {"\xC3\xA9\xC3\xA9x", 4, 1, 3},                  // two bytes a character
    {"\xE6\x97\xA5\xE6\x9C\xAC!", 6, 1, 3},          // three
    {"\xF0\x90\x80\x80\xF0\x9F\x98\x80!", 8, 1, 3},  // four
    {"x\n\xC3\xA9\xE6\x97\xA5\xF0\x90\x80\x80y", 11, 2, 4},
};

// Makes one test of each row, named by its index.
INSTANTIATE_TEST_SUITE_P(Xml, LocateTest, testing::ValuesIn(kLocateCases));

}  // namespace
}  // namespace olap::xml
