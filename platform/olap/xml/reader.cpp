// One pass over the whole document, with a table look-up per ordinary byte.
// Views handed to the handler point into the document wherever no decoding is
// needed; decoded attribute values go to one buffer reused for every tag, so
// the reading allocates nothing once its buffers have grown to the largest tag.

#include "platform/olap/xml/reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/olap/xml/byte_scan.h"
#include "platform/olap/xml/characters.h"
#include "platform/unicode/ascii.h"
#include "platform/unicode/characters.h"

namespace olap::xml {
namespace {

using namespace byte_scan;

// The cast keeps a byte above 0x7F from being widened as a negative number where char is signed:
// 0xE9 must print as 0xE9, not as 0xFFFFFFE9.
std::string HexByte(char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<uint8_t>(byte));
  return text;
}

// A name or value for a message: long ones are cut (at a character boundary).
std::string Shown(std::string_view text) {
  constexpr size_t kLongest = 60;
  if (text.size() <= kLongest) return std::string(text);
  // The text is longer than 60 bytes, so text[cut] exists. The cut moves back over continuation
  // bytes until it stands before a whole character: with a two-byte character at bytes 59 and 60
  // it falls at 59.
  size_t cut = kLongest;
  while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

std::string ElementShown(std::string_view name) {
  return "<" + Shown(name) + ">";
}

constexpr std::string_view kLineFeed = "\n";

// Walks the text once with the cursor p_ and reports start tags, text and end tags to the handler
// as it meets them. Read picks the entry, ReadDocument or ReadContentOfPart; both rely on
// ReadElementTree, which chooses the next step by the byte that ended a run of text. A step that
// succeeds leaves p_ after what it consumed. Nesting is kept in open_ and not in recursive calls,
// so a deep document cannot exhaust the call stack. An object serves one reading, as nothing
// resets its state.
class DocumentReader {
 public:
  // `base`: the offset in the whole document of the first byte of `document`,
  // which is a part of it when `place` is not kWhole.
  DocumentReader(std::string_view document, size_t base, PartPlace place, Handler& handler,
                 ReadError& error)
      : document_(document),
        begin_(document.data()),
        base_(base),
        place_(place),
        p_(document.data()),
        end_(document.data() + document.size()),
        handler_(handler),
        error_(error) {}

  // Both entries answer with true or false, and stopped_by_handler_ tells the two reasons for
  // false apart. The error is filled for kMalformed alone; after kStoppedByHandler it holds
  // whatever the caller passed in.
  ReadResult Read() {
    const bool read = place_ == PartPlace::kFirst || place_ == PartPlace::kWhole
                          ? ReadDocument()
                          : ReadContentOfPart();
    if (read) return ReadResult::kOk;
    return stopped_by_handler_ ? ReadResult::kStoppedByHandler : ReadResult::kMalformed;
  }

 private:
  // The name is a view into the document, and start points at the '<' of the start tag, for
  // messages about an element that is left open or closed by another name.
  struct OpenElement {
    std::string_view name;
    const char* start;
  };
  // start and length count bytes in decoded_. attribute is the index in attributes_ of the entry
  // that was added with an empty value and receives the real one in StartElement.
  struct DecodedValue {
    size_t attribute;
    size_t start;
    size_t length;
  };

  // Every step returns false when the reading must end: either Fail() has
  // filled the error or the handler asked to stop.
  bool Fail(const char* at, std::string message) {
    error_.offset = OffsetOf(at);
    error_.message = std::move(message);
    return false;
  }

  // Leaves the error untouched and marks the false that travels up the calls as the handler's
  // wish.
  bool Stopped() {
    stopped_by_handler_ = true;
    return false;
  }

  // Reported offsets count from the start of the whole document. With base_ 1000 the fifth byte of
  // a part has offset 1004.
  size_t OffsetOf(const char* at) const { return base_ + static_cast<size_t>(at - begin_); }
  const char* AtOffset(size_t offset) const { return begin_ + (offset - base_); }
  // A part other than the last ends before a start tag inside the root
  // element: its end is no end of the document.
  bool EndsBeforeMore() const {
    return place_ == PartPlace::kFirst || place_ == PartPlace::kMiddle;
  }

  // `at` may equal end_ but not pass it. The room left is compared first, so memcmp reads nothing
  // beyond the document.
  bool StartsWith(const char* at, std::string_view text) const {
    return static_cast<size_t>(end_ - at) >= text.size() &&
           std::memcmp(at, text.data(), text.size()) == 0;
  }

  // Whether the bytes at `at` repeat `name`, which lies earlier in the
  // document (an end tag's name, read for every element). Names are mostly
  // a few bytes: compared in 8-byte words where the document leaves room for
  // the loads, instead of through a call.
  bool NameRepeatsAt(const char* at, std::string_view name) const {
    const size_t left = static_cast<size_t>(end_ - at);
    const size_t size = name.size();
    if (left < size) return false;
    // The last load may read past the name, up to the next multiple of 8, so that many bytes must
    // be left: a name of 5 bytes needs 8, one of 9 needs 16. `name` lies earlier in the document
    // and so has at least as much room.
    if (std::endian::native != std::endian::little || left < (size + 7) / 8 * 8) {
      return std::memcmp(at, name.data(), size) == 0;
    }
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      if (Word(at + i) != Word(name.data() + i)) return false;
    }
    if (i == size) return true;
    // The first bytes in memory are the low ones of a little-endian word.
    const uint64_t differ = Word(at + i) ^ Word(name.data() + i);
    // Shifts out the bytes after the name, which may differ freely. With 3 bytes still to compare
    // the shift is 40, and the low 24 bits decide. The rest is 1 to 7 bytes here, so the shift
    // stays between 8 and 56.
    return (differ << (64 - 8 * (size - i))) == 0;
  }

  // memcpy can read a word at any address, while a cast pointer would need an aligned one.
  static uint64_t Word(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }

  // Whether the document ends at `at` partway through `text`.
  bool EndsPartwayThrough(const char* at, std::string_view text) const {
    const size_t left = static_cast<size_t>(end_ - at);
    return left < text.size() && std::memcmp(at, text.data(), left) == 0;
  }

  // Chooses the message for a '<!' that opens nothing known. '<!DOC' at the very end of the
  // document is markup cut short; '<!DOC' with other text after it gets the caller's message.
  bool FailOnMarkupOpener(const char* at, std::string_view not_allowed) {
    for (std::string_view opener : {"<!--", "<![CDATA[", "<!DOCTYPE"}) {
      if (EndsPartwayThrough(at, opener)) return Fail(at, "the document ends inside markup");
    }
    return Fail(at, std::string(not_allowed));
  }

  std::string Where(const char* at) const {
    const LineColumn place = Locate(document_, OffsetOf(at));
    return "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
  }

  // What stands at `at`, for "expected ..., found ..." messages.
  std::string Found(const char* at) const {
    if (at == end_) return "the end of the document";
    const char byte = *at;
    if (Is(byte, kSpace)) return "white space";
    if (byte > 0x20 && byte < 0x7F) return std::string("'") + byte + "'";
    if (IsAscii(byte)) return "character " + unicode::CodePointName(static_cast<uint8_t>(byte));
    // The byte may not have been checked yet when a message is made, so decoding can fail here
    // too; invalid bytes are then described and not copied into the message.
    const Utf8Char decoded = DecodeUtf8(at, end_);
    if (decoded.problem != Utf8Problem::kNone) return "a byte that is not valid UTF-8";
    return "'" + std::string(at, decoded.length) + "' (" + unicode::CodePointName(decoded.code) +
           ")";
  }

  // Checks the character at `at`, which is not one of the ordinary bytes of
  // the current loop, and gives its length; 0 after a failure.
  int CheckedCharLength(const char* at) {
    if (IsAscii(*at)) {
      // What remains below 0x20 are the control characters. 0x7F passes, as XML 1.0 allows it.
      if (Is(*at, kSpace) || static_cast<uint8_t>(*at) >= 0x20) return 1;
      Fail(at, "character " + unicode::CodePointName(static_cast<uint8_t>(*at)) +
                   " is a control character, which XML does not allow");
      return 0;
    }
    const Utf8Char decoded = DecodeUtf8(at, end_);
    switch (decoded.problem) {
      case Utf8Problem::kNone:
        break;
      case Utf8Problem::kStrayContinuation:
        Fail(at, "invalid UTF-8: byte " + HexByte(*at) + " continues a character that never began");
        return 0;
      case Utf8Problem::kImpossibleByte:
        Fail(at, "invalid UTF-8: byte " + HexByte(*at) + " never occurs in UTF-8 text");
        return 0;
      case Utf8Problem::kIncomplete:
        Fail(at,
             "invalid UTF-8: the character beginning with byte " + HexByte(*at) + " is incomplete");
        return 0;
      case Utf8Problem::kOverlong:
        Fail(at, "invalid UTF-8: character " + unicode::CodePointName(decoded.code) +
                     " is written with more bytes than it needs");
        return 0;
      case Utf8Problem::kSurrogate:
        Fail(at, "invalid UTF-8: " + unicode::CodePointName(decoded.code) +
                     " is a surrogate, which UTF-8 text never holds");
        return 0;
      case Utf8Problem::kAboveMaximum:
        Fail(at, "invalid UTF-8: the character is beyond U+10FFFF, the last Unicode character");
        return 0;
    }
    // Well-formed UTF-8 can still name a character outside XML, such as U+FFFE.
    if (!IsXmlChar(decoded.code)) {
      Fail(at, "character " + unicode::CodePointName(decoded.code) + " is not allowed in XML");
      return 0;
    }
    return decoded.length;
  }

  // Most calls find no white space at all: one look before the loop.
  const char* SkipSpace(const char* at) const {
    if (at == end_ || !Is(*at, kSpace)) [[likely]]
      return at;
    return SkipWhile<kSpace>(at + 1, end_);
  }

  // Reads the name at `at` and sets `name_end`; `what` names it in messages.
  bool ReadName(const char* at, const char*& name_end, std::string_view what) {
    if (at < end_ && Is(*at, kNameStart)) [[likely]] {
      const char* p = SkipWhile<kNameChar>(at + 1, end_);
      // An ASCII byte that is no name character ends the name. A byte above ASCII may continue it,
      // which the table cannot tell, so the whole name is then read again by ReadNonAsciiName.
      if (p == end_ || IsAscii(*p)) [[likely]] {
        name_end = p;
        return true;
      }
    }
    return ReadNonAsciiName(at, name_end, what);
  }

  // The way for names with non-ASCII characters, which also reports every
  // fault of a name.
  [[gnu::noinline]] bool ReadNonAsciiName(const char* at, const char*& name_end,
                                          std::string_view what) {
    // Digits, '-' and '.' may stand in a name but not begin it, which has its own message. Other
    // ASCII bytes, and the end of the document, are reported as no name at all.
    if (at < end_ && Is(*at, kNameChar) && !Is(*at, kNameStart)) {
      return Fail(at, std::string(what) + " cannot begin with " + Found(at));
    }
    if (at == end_ || (IsAscii(*at) && !Is(*at, kNameStart))) {
      return Fail(at, "expected " + std::string(what) + ", found " + Found(at));
    }
    const char* p = at;
    for (;;) {
      // ASCII runs go by the table, characters above ASCII one at a time. A leading ASCII letter
      // has already moved p off `at`, so the stricter test for name starts applies just to a
      // leading non-ASCII character: U+00B7 is accepted after a letter but not in front.
      p = SkipWhile<kNameChar>(p, end_);
      if (p == end_ || IsAscii(*p)) break;
      const int length = CheckedCharLength(p);
      if (length == 0) return false;
      // Decoded a second time for the code, since CheckedCharLength gives only the length. It has
      // refused invalid sequences by now, so the code can be used without looking at the problem.
      const char32_t code = DecodeUtf8(p, end_).code;
      if (!(p == at ? IsNonAsciiNameStart(code) : IsNonAsciiNameChar(code))) {
        return Fail(p, Found(p) + " is not allowed " + (p == at ? "at the start of " : "in ") +
                           std::string(what));
      }
      p += length;
    }
    name_end = p;
    return true;
  }

  // An empty run is not reported, so callers need no test of their own when markup directly
  // follows markup.
  bool EmitText(const char* from, const char* to) {
    if (from == to) return true;
    if (!handler_.Text(std::string_view(from, static_cast<size_t>(to - from)), OffsetOf(from))) {
      return Stopped();
    }
    return true;
  }

  // ---- Document structure -------------------------------------------------

  bool ReadDocument() {
    // A byte-order mark is passed over but still counts in the offsets, because begin_ stays on
    // it.
    if (StartsWith(p_, "\xEF\xBB\xBF")) p_ += 3;
    if (p_ == end_) return Fail(p_, "the document is empty");
    // Looks ahead without moving p_. An XML declaration after white space must not be accepted as
    // one, and with p_ still on the white space it reaches ReadProcessingInstruction, which
    // reports it as misplaced.
    if (SkipSpace(p_) == end_) {
      return Fail(end_, "the document holds only white space: there is no root element");
    }
    // '<?xml-stylesheet' starts with the same five characters but is an ordinary processing
    // instruction for ReadMisc, hence the look at the byte after them. A document that ends right
    // there goes to ReadXmlDeclaration for its message.
    if (StartsWith(p_, "<?xml") && (p_ + 5 == end_ || Is(p_[5], kSpace) || p_[5] == '?')) {
      if (!ReadXmlDeclaration()) return false;
    }
    // On success p_ is at a '<' or at the end, so once the end is ruled out ReadStartTag can count
    // on the '<'.
    if (!ReadMisc(false)) return false;
    if (p_ == end_) return Fail(p_, "the document has no root element");
    if (!ReadStartTag() || !ReadElementTree()) return false;
    // ReadElementTree succeeds with elements still open only for kFirst; for kWhole it fails at
    // the end of the document instead.
    if (!open_.empty()) return true;  // the first part ended
    return ReadMisc(true);
  }

  // A part after the first begins with a start tag inside the root element,
  // whose open elements it does not know: an end tag that closes one of them
  // goes to the handler all the same. Once the root element is closed, what
  // follows is read as after the root.
  bool ReadContentOfPart() {
    // Each round reads whole elements and text, then one end tag that the part did not open. For
    // '</c><b/></a>' the first round reads just '</c>', the second '<b/>' and then '</a>'.
    while (p_ != end_) {
      if (!ReadElementTree()) return false;
      if (p_ == end_) break;
      if (!ReadOuterEndTag()) return false;
      if (root_closed_) return ReadMisc(true);
    }
    // Reached with the root element still open, which a middle part may leave to the next one but
    // the last part may not.
    return place_ == PartPlace::kMiddle ||
           Fail(p_, "the document ends before the root element is closed");
  }

  // The end tag of an element opened before the part.
  bool ReadOuterEndTag() {
    // p_ stands at the '</' where ReadElementTree stopped. There is no start tag to compare the
    // name with, so the handler receives it as written.
    const char* tag = p_;
    const char* name_end = nullptr;
    if (!ReadName(tag + 2, name_end, "an element name")) return false;
    const std::string_view name(tag + 2, static_cast<size_t>(name_end - tag - 2));
    p_ = SkipSpace(name_end);
    if (p_ == end_ || *p_ != '>') return Fail(tag, "end tag </" + Shown(name) + "> is not closed");
    ++p_;
    if (!handler_.EndElement(name, OffsetOf(tag))) return Stopped();
    // Only the root is an <outline>; another one is refused by the handler.
    root_closed_ = name == "outline";
    return true;
  }

  // White space, comments and processing instructions before or after the
  // root element. Stops at the root's start tag or at the end.
  bool ReadMisc(bool after_root) {
    for (;;) {
      // Each round passes white space and then one comment or processing instruction; neither
      // reaches the handler. The order of the tests matters: the bare '<!' must come after the
      // three longer openers, or it would catch them too.
      p_ = SkipSpace(p_);
      if (p_ == end_) return true;
      if (*p_ != '<') {
        return Fail(p_, after_root ? "text is not allowed after the root element"
                                   : "text is not allowed before the root element");
      }
      if (StartsWith(p_, "<!--")) {
        if (!ReadComment()) return false;
      } else if (StartsWith(p_, "<?")) {
        if (!ReadProcessingInstruction()) return false;
      } else if (StartsWith(p_, "<!DOCTYPE")) {
        return Fail(p_, "document type declarations are not allowed");
      } else if (StartsWith(p_, "<![CDATA[")) {
        return Fail(p_, "a CDATA section is allowed only inside the root element");
      } else if (StartsWith(p_, "<!")) {
        return FailOnMarkupOpener(p_, "'<!' must begin a comment '<!--'");
      } else if (after_root) {
        if (StartsWith(p_, "</")) {
          return Fail(p_, "end tag after the root element was closed");
        }
        // A '<' that may begin a name counts as a second root element, any other as stray text.
        if (p_ + 1 < end_ && (Is(p_[1], kNameStart) || !IsAscii(p_[1]))) {
          return Fail(p_, "only one root element is allowed");
        }
        return Fail(p_, "text is not allowed after the root element");
      } else if (StartsWith(p_, "</")) {
        return Fail(p_, "end tag before the root element");
      } else {
        // Only the '<' is certain here; whether a tag really begins is for ReadStartTag to judge.
        return true;
      }
    }
  }

  // The content of the open elements, with the open elements on a stack, up
  // to the end tag of the last of them. In a part after the first, whose
  // open elements include some it does not know, also up to an end tag that
  // closes one of those (left at p_) and to the end of the part.
  bool ReadElementTree() {
    const bool outer_elements = place_ == PartPlace::kMiddle || place_ == PartPlace::kLast;
    while (!open_.empty() || (outer_elements && p_ != end_)) {
      if (!handler_.takes_blank_runs()) p_ = SkipBlankRunBeforeMarkup(p_);
      const char* run = p_;
      for (;;) {
        // A lone ']' and a valid character above ASCII stop the scan but stay in the run, so text
        // is handed on as one view until markup, a reference or a CR breaks it.
        p_ = SkipText(p_, end_);
        if (p_ == end_) break;
        if (*p_ == ']') {
          // In 'a]]]>' the first ']' is passed, and the second one fails.
          if (StartsWith(p_, "]]>")) return Fail(p_, "']]>' is not allowed in text");
          ++p_;
        } else if (*p_ == '<' || *p_ == '&' || *p_ == '\r') {
          break;
        } else {
          const int length = CheckedCharLength(p_);
          if (length == 0) return false;
          p_ += length;
        }
      }
      // The run goes out before the byte that ended it is handled, so the handler gets everything
      // in document order. 'a&amp;b' makes three Text calls: 'a', '&' and 'b'.
      if (!EmitText(run, p_)) return false;
      if (p_ == end_) {
        // With an empty stack the decision is left to ReadContentOfPart, which knows whether the
        // part may end here.
        if (EndsBeforeMore() || open_.empty()) return true;
        const OpenElement& innermost = open_.back();
        return Fail(innermost.start, "element " + ElementShown(innermost.name) +
                                         " is not closed: the document ends before its end tag");
      }
      bool read = false;
      if (*p_ == '<') {
        // ReadEndTag compares with open_.back() and must not run on an empty stack. This tag
        // closes an element from before the part, so p_ stays on it for ReadOuterEndTag.
        if (open_.empty() && p_ + 1 < end_ && p_[1] == '/') return true;
        read = ReadMarkupInContent();
      } else if (*p_ == '&') {
        read = ReadReferenceInText();
      } else {
        read = ReadLineEndInText();
      }
      if (!read) return false;
    }
    return true;
  }

  // The end of a run of spaces, tabs and line feeds at `at` that ends at
  // markup or at the end; `at` itself when the run goes on with other text,
  // which reaches the handler whole. A CR stops the run: it reaches the
  // handler as a line end.
  const char* SkipBlankRunBeforeMarkup(const char* at) const {
    const char* p = at;
    while (p != end_ && (*p == ' ' || *p == '\n' || *p == '\t')) ++p;
    // Of a line feed, two spaces and '<' three bytes are passed. With a letter in place of the '<'
    // none are, and the white space stays with its text.
    return p == end_ || *p == '<' ? p : at;
  }

  bool ReadMarkupInContent() {
    // The switch reads the byte after '<', so it must exist.
    if (p_ + 1 == end_) return Fail(p_, "the document ends inside a tag");
    switch (p_[1]) {
      case '/':
        return ReadEndTag();
      case '?':
        return ReadProcessingInstruction();
      case '!':
        if (StartsWith(p_, "<!--")) return ReadComment();
        if (StartsWith(p_, "<![CDATA[")) return ReadCdata();
        if (StartsWith(p_, "<!DOCTYPE")) {
          return Fail(p_, "document type declarations are not allowed");
        }
        return FailOnMarkupOpener(
            p_, "'<!' must begin a comment '<!--' or a CDATA section '<![CDATA['");
      default:
        return ReadStartTag();
    }
  }

  // A CR, alone or with an LF after it, reaches the handler as a single line feed, as XML asks of
  // its readers. The view is of the constant kLineFeed and not of the document, while the offset
  // is that of the CR. Text and CDATA sections both come here.
  bool ReadLineEndInText() {
    if (!handler_.Text(kLineFeed, OffsetOf(p_))) return Stopped();
    ++p_;
    if (p_ < end_ && *p_ == '\n') ++p_;
    return true;
  }

  // ---- Tags ---------------------------------------------------------------

  bool ReadStartTag() {
    const char* tag = p_;
    const char* name_end = nullptr;
    if (tag + 1 == end_) return Fail(tag, "the document ends inside a tag");
    // A byte above ASCII is let through, as it may begin a name that ReadName has to decode.
    if (!Is(tag[1], kNameStart) && IsAscii(tag[1])) {
      return Fail(tag, "'<' must begin a tag, and " + Found(tag + 1) +
                           " cannot begin an element name (write &lt; for a literal '<')");
    }
    if (!ReadName(tag + 1, name_end, "an element name")) return false;
    const std::string_view name(tag + 1, static_cast<size_t>(name_end - tag - 1));
    p_ = name_end;
    // Empties the buffers of the previous tag but keeps their memory. Views into decoded_ that
    // were handed out for that tag are no longer valid from here on.
    attribute_count_ = 0;
    decoded_values_.clear();
    decoded_.clear();
    for (;;) {
      // The place is remembered to see whether white space came before the next attribute:
      // a="1"b="2" is refused, while '>' or '/>' may follow a value directly.
      const char* before_space = p_;
      p_ = SkipSpace(p_);
      if (p_ == end_) {
        return Fail(tag, "start tag " + ElementShown(name) + " is not closed: '>' is missing");
      }
      if (*p_ == '>') {
        ++p_;
        if (!StartElement(tag, name)) return false;
        open_.push_back({name, tag});
        return true;
      }
      if (*p_ == '/') {
        if (p_ + 1 == end_) {
          return Fail(tag, "start tag " + ElementShown(name) + " is not closed: '>' is missing");
        }
        if (p_[1] != '>') {
          return Fail(p_ + 1, "expected '>' after '/' in tag " + ElementShown(name) + ", found " +
                                  Found(p_ + 1));
        }
        // An empty-element tag never enters open_: its start and end are reported one after the
        // other, and the end carries the offset of the '/'.
        const char* slash = p_;
        p_ += 2;
        if (!StartElement(tag, name)) return false;
        if (!handler_.EndElement(name, OffsetOf(slash))) return Stopped();
        return true;
      }
      if (p_ == before_space) {
        if (attribute_count_ > 0 && (Is(*p_, kNameStart) || !IsAscii(*p_))) {
          return Fail(p_,
                      "attributes must be separated by white space in tag " + ElementShown(name));
        }
        return Fail(p_, "expected white space, '>' or '/>' in tag " + ElementShown(name) +
                            ", found " + Found(p_));
      }
      if (!ReadAttribute(tag, name)) return false;
    }
  }

  bool ReadAttribute(const char* tag, std::string_view element) {
    const char* name_begin = p_;
    const char* name_end = nullptr;
    if (!ReadName(name_begin, name_end, "an attribute name")) return false;
    const std::string_view name(name_begin, static_cast<size_t>(name_end - name_begin));
    // White space may stand on both sides of '='. An end of the document here is reported at the
    // '<' of the tag, an unexpected byte at the byte itself.
    p_ = SkipSpace(name_end);
    if (p_ == end_) {
      return Fail(tag, "start tag " + ElementShown(element) + " is not closed: '>' is missing");
    }
    if (*p_ != '=') {
      return Fail(p_, "expected '=' after attribute \"" + Shown(name) + "\", found " + Found(p_));
    }
    p_ = SkipSpace(p_ + 1);
    if (p_ == end_) {
      return Fail(tag, "start tag " + ElementShown(element) + " is not closed: '>' is missing");
    }
    if (*p_ != '"' && *p_ != '\'') {
      return Fail(p_, "the value of attribute \"" + Shown(name) + "\" must be in quotes, found " +
                          Found(p_));
    }
    return ReadAttributeValue(name, OffsetOf(name_begin));
  }

  // The common value, plain text in quotes, becomes a view into the document;
  // the others are decoded into decoded_.
  bool ReadAttributeValue(std::string_view name, size_t name_offset) {
    const char* quote = p_;
    const char* value_begin = ++p_;
    p_ = SkipAttributeValue(p_, end_);
    // If the first stop is the closing quote, the value holds no reference, '<', tab, line end,
    // control character, other quote or byte above ASCII, and can be used as it stands.
    if (p_ < end_ && *p_ == *quote) {
      AddAttribute({name, std::string_view(value_begin, static_cast<size_t>(p_ - value_begin)),
                    name_offset});
      ++p_;
      return true;
    }
    // The decoded values of a tag share decoded_, one after another, and this one begins where the
    // last ended. run still points at the start of the value, so the plain beginning that was
    // already scanned is copied too.
    const size_t decoded_start = decoded_.size();
    const char* run = value_begin;
    for (;;) {
      p_ = SkipAttributeValue(p_, end_);
      // Each round copies the ordinary bytes before the stop, then deals with the stop itself and
      // begins a new run after it.
      decoded_.append(run, static_cast<size_t>(p_ - run));
      if (p_ == end_) {
        return Fail(quote, "the value of attribute \"" + Shown(name) +
                               "\" is not closed: its closing quote is missing");
      }
      const char byte = *p_;
      if (byte == *quote) break;
      if (byte == '<') return Fail(p_, "'<' is not allowed in an attribute value");
      if (byte == '&') {
        char character[4];
        int length = 0;
        if (!ReadReference(character, length)) return false;
        // A referenced character is appended as it is: '&#10;' stays a line feed and '&lt;' a '<',
        // although the same characters written directly become a space or are refused.
        decoded_.append(character, static_cast<size_t>(length));
      } else if (Is(byte, kSpace)) {
        // A tab, LF or CR becomes one space, and so does a CR LF pair as a whole. A plain space
        // does not stop the scan and is copied with its run.
        decoded_.push_back(' ');
        ++p_;
        if (byte == '\r' && p_ < end_ && *p_ == '\n') ++p_;
      } else if (byte == '"' || byte == '\'') {
        // The quote of the other kind is ordinary text; it stops the scan because the table marks
        // both.
        decoded_.push_back(byte);
        ++p_;
      } else {
        const int length = CheckedCharLength(p_);
        if (length == 0) return false;
        decoded_.append(p_, static_cast<size_t>(length));
        p_ += length;
      }
      run = p_;
    }
    ++p_;
    // Must come before AddAttribute, which raises attribute_count_: until then the count is the
    // index of the entry about to be added.
    decoded_values_.push_back({attribute_count_, decoded_start, decoded_.size() - decoded_start});
    AddAttribute({name, std::string_view(), name_offset});
    return true;
  }

  // attributes_ only grows; the first attribute_count_ belong to the tag.
  void AddAttribute(const Attribute& attribute) {
    if (attribute_count_ == attributes_.size()) [[unlikely]] {
      // The size goes 0, 8, 24, 56; without the added 8 an empty vector would never grow.
      attributes_.resize(attributes_.size() * 2 + 8);
    }
    attributes_[attribute_count_++] = attribute;
  }

  bool StartElement(const char* tag, std::string_view name) {
    // Views into decoded_ are made only now: it may have moved while growing.
    for (const DecodedValue& value : decoded_values_) {
      attributes_[value.attribute].value =
          std::string_view(decoded_).substr(value.start, value.length);
    }
    // Checked once the tag is complete and before the handler sees it, so the handler never
    // receives a name twice in one tag.
    if (attribute_count_ > 1 && !CheckNoDuplicateAttributes(name)) return false;
    if (!handler_.StartElement(name,
                               std::span<const Attribute>(attributes_.data(), attribute_count_),
                               OffsetOf(tag))) {
      return Stopped();
    }
    return true;
  }

  bool CheckNoDuplicateAttributes(std::string_view element) {
    // Pairwise for the usual few attributes; sorted beyond, so that a tag of
    // very many attributes cannot take quadratic time.
    constexpr size_t kPairwiseLimit = 8;
    const size_t count = attribute_count_;
    // Both ways must report the same attribute: the first in the document whose name has occurred
    // before. For the names a, b, b, a that is the third.
    const Attribute* repeated = nullptr;
    if (count <= kPairwiseLimit) {
      for (size_t i = 1; i < count && repeated == nullptr; ++i) {
        for (size_t j = 0; j < i; ++j) {
          if (attributes_[i].name == attributes_[j].name) {
            repeated = &attributes_[i];
            break;
          }
        }
      }
    } else {
      // Pointers are sorted and not the attributes, whose order is passed on to the handler. They
      // stay valid because attributes_ does not grow during the check.
      sorted_attributes_.clear();
      for (size_t i = 0; i < count; ++i) sorted_attributes_.push_back(&attributes_[i]);
      std::sort(sorted_attributes_.begin(), sorted_attributes_.end(),
                [](const Attribute* a, const Attribute* b) {
                  // Equal names are ordered by offset, so within a group of equal names every
                  // entry after the first is a repetition.
                  return a->name != b->name ? a->name < b->name : a->offset < b->offset;
                });
      for (size_t i = 1; i < count; ++i) {
        const Attribute* later = sorted_attributes_[i];
        // The groups come in name order, not in document order, hence the search for the smallest
        // offset among the repetitions.
        if (later->name == sorted_attributes_[i - 1]->name &&
            (repeated == nullptr || later->offset < repeated->offset)) {
          repeated = later;
        }
      }
    }
    if (repeated == nullptr) return true;
    return Fail(AtOffset(repeated->offset), "attribute \"" + Shown(repeated->name) +
                                                "\" appears twice in tag " + ElementShown(element));
  }

  bool ReadEndTag() {
    const char* tag = p_;
    // open_ must not be empty, which ReadElementTree sees to. The reference is used up to the call
    // of the handler, so pop_back has to come after it.
    const OpenElement& innermost = open_.back();
    const char* name_begin = tag + 2;
    const char* name_end = name_begin + innermost.name.size();
    // The quick way: the bytes repeat the expected name and no name character follows. Without the
    // second test '</bold>' would close '<b>'. A byte above ASCII might continue the name, so it
    // takes the slower way through ReadName.
    const bool same_name = NameRepeatsAt(name_begin, innermost.name) &&
                           (name_end == end_ || (IsAscii(*name_end) && !Is(*name_end, kNameChar)));
    if (!same_name) {
      if (!ReadName(name_begin, name_end, "an element name")) return false;
      const std::string_view name(name_begin, static_cast<size_t>(name_end - name_begin));
      if (name != innermost.name) {
        return Fail(tag, "end tag </" + Shown(name) + "> does not match the start tag " +
                             ElementShown(innermost.name) + " at " + Where(innermost.start));
      }
    }
    p_ = SkipSpace(name_end);
    if (p_ == end_) {
      return Fail(tag, "end tag </" + Shown(innermost.name) + "> is not closed: '>' is missing");
    }
    if (*p_ != '>') {
      return Fail(
          p_, "expected '>' to close end tag </" + Shown(innermost.name) + ">, found " + Found(p_));
    }
    ++p_;
    if (!handler_.EndElement(innermost.name, OffsetOf(tag))) return Stopped();
    open_.pop_back();
    return true;
  }

  // ---- References -----------------------------------------------------------

  bool ReadReferenceInText() {
    // Kept because ReadReference moves p_ past the ';', while the text is reported at the '&'. The
    // view passed on lies in a local buffer and is valid only during the call.
    const char* reference = p_;
    char character[4];
    int length = 0;
    if (!ReadReference(character, length)) return false;
    if (!handler_.Text(std::string_view(character, static_cast<size_t>(length)),
                       OffsetOf(reference))) {
      return Stopped();
    }
    return true;
  }

  // Reads the reference at p_ ('&') into `character` (UTF-8, `length` bytes).
  bool ReadReference(char (&character)[4], int& length) {
    // p_ moves past the ';' on success and stays at the '&' on failure.
    const char* reference = p_;
    const char* p = p_ + 1;
    if (p < end_ && *p == '#') return ReadCharacterReference(character, length);
    // Catches a bare '&' as in 'a & b'. A byte above ASCII goes on to ReadName, as it may begin a
    // name.
    if (p < end_ && !Is(*p, kNameStart) && IsAscii(*p)) {
      return Fail(reference,
                  "'&' must begin a reference such as &amp; (write &amp; for a literal '&')");
    }
    const char* name_end = nullptr;
    if (p == end_) return Fail(reference, "the document ends inside a reference");
    if (!ReadName(p, name_end, "an entity name")) return false;
    // A name may run up to the end of the document, so this comes before name_end is read.
    if (name_end == end_) return Fail(reference, "the document ends inside a reference");
    const std::string_view name(p, static_cast<size_t>(name_end - p));
    if (*name_end != ';') {
      return Fail(name_end, "expected ';' to end the reference &" + Shown(name) + ", found " +
                                Found(name_end));
    }
    // The five entities that XML itself defines. Document type declarations are refused, so a
    // document has no way to define others.
    static constexpr struct {
      std::string_view name;
      char character;
    } kPredefined[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (const auto& entity : kPredefined) {
      if (name == entity.name) {
        character[0] = entity.character;
        length = 1;
        p_ = name_end + 1;
        return true;
      }
    }
    return Fail(reference, "unknown entity &" + Shown(name) +
                               "; (only &lt; &gt; &amp; &apos; &quot; and character references "
                               "such as &#233; are allowed)");
  }

  // Takes decimal digits, or 'x' and hexadecimal digits in either case, up to the ';'. '&#xE9;'
  // gives 14 * 16 + 9 = 233, which is written as the two bytes C3 A9.
  bool ReadCharacterReference(char (&character)[4], int& length) {
    const char* reference = p_;
    const char* p = p_ + 2;
    const bool hexadecimal = p < end_ && *p == 'x';
    if (hexadecimal) ++p;
    const char* digits = p;
    // Saturates above the last code point, so that any length of digits is safe.
    constexpr char32_t kBeyondUnicode = 0x110000;
    char32_t code = 0;
    for (; p < end_; ++p) {
      int digit = -1;
      if (*p >= '0' && *p <= '9') {
        digit = *p - '0';
      } else if (hexadecimal && *p >= 'a' && *p <= 'f') {
        digit = *p - 'a' + 10;
      } else if (hexadecimal && *p >= 'A' && *p <= 'F') {
        digit = *p - 'A' + 10;
      } else {
        break;
      }
      // The largest value before the cut is 0x110000 * 16 + 15, which fits in 32 bits. Once there
      // the code stays there, and IsXmlChar refuses it below.
      code = std::min<char32_t>(code * (hexadecimal ? 16 : 10) + static_cast<char32_t>(digit),
                                kBeyondUnicode);
    }
    if (p == end_) return Fail(reference, "the document ends inside a character reference");
    // p == digits catches '&#;' and '&#x;', where the ';' comes without a digit before it.
    if (p == digits || *p != ';') {
      return Fail(
          p, std::string("malformed character reference: expected ") +
                 (p == digits ? (hexadecimal ? "hexadecimal digits" : "digits or 'x'") : "';'") +
                 ", found " + Found(p));
    }
    const std::string_view written(reference, static_cast<size_t>(p + 1 - reference));
    // Refuses zero, surrogates and control characters as well as codes that are too large, and so
    // keeps EncodeUtf8 within its range.
    if (!IsXmlChar(code)) {
      return Fail(reference, "character reference " + Shown(written) +
                                 " names a character that XML does not allow");
    }
    length = EncodeUtf8(code, character);
    p_ = p + 1;
    return true;
  }

  // ---- Comments, processing instructions, CDATA, declaration -------------

  bool ReadComment() {
    const char* comment = p_;
    // The hyphens of the opener cannot serve the end as well: '<!-->' is a comment that is still
    // open.
    p_ += 4;
    for (;;) {
      p_ = SkipUntil<kStopsComment>(p_, end_);
      if (p_ == end_) return Fail(comment, "comment is not closed: '-->' is missing");
      if (*p_ == '-') {
        // Two hyphens must be followed by '>' at once, so a comment ending in '--->' is refused. A
        // single hyphen is passed.
        if (p_ + 1 < end_ && p_[1] == '-') {
          if (p_ + 2 == end_) return Fail(comment, "comment is not closed: '-->' is missing");
          if (p_[2] != '>') return Fail(p_, "'--' is not allowed inside a comment");
          p_ += 3;
          return true;
        }
        ++p_;
      } else {
        const int length = CheckedCharLength(p_);
        if (length == 0) return false;
        p_ += length;
      }
    }
  }

  bool ReadProcessingInstruction() {
    const char* instruction = p_;
    const char* target_end = nullptr;
    if (p_ + 2 == end_) {
      return Fail(instruction, "processing instruction is not closed: '?>' is missing");
    }
    if (!ReadName(p_ + 2, target_end, "a processing-instruction target")) return false;
    const std::string_view target(p_ + 2, static_cast<size_t>(target_end - p_ - 2));
    // A declaration at the start of the document has been consumed by ReadXmlDeclaration, so one
    // met here is misplaced.
    if (target == "xml") {
      return Fail(instruction,
                  "the XML declaration is allowed only at the very start of the "
                  "document");
    }
    // XML reserves this target in every letter case, 'XML' and 'Xml' included.
    if (unicode::EqualAsciiNoCase(target, "xml")) {
      return Fail(instruction,
                  "processing-instruction target \"" + std::string(target) + "\" is reserved");
    }
    p_ = target_end;
    if (StartsWith(p_, "?>")) {
      p_ += 2;
      return true;
    }
    if (p_ < end_ && !Is(*p_, kSpace)) {
      return Fail(p_,
                  "expected white space or '?>' after the processing-instruction target, "
                  "found " +
                      Found(p_));
    }
    for (;;) {
      p_ = SkipUntil<kStopsProcessingInstruction>(p_, end_);
      if (p_ == end_) {
        return Fail(instruction, "processing instruction is not closed: '?>' is missing");
      }
      if (*p_ == '?') {
        ++p_;
        if (p_ < end_ && *p_ == '>') {
          ++p_;
          return true;
        }
      } else {
        const int length = CheckedCharLength(p_);
        if (length == 0) return false;
        p_ += length;
      }
    }
  }

  bool ReadCdata() {
    const char* section = p_;
    p_ += 9;
    // The content is text in which '<' and '&' have no meaning; they stay in the run.
    const char* run = p_;
    for (;;) {
      p_ = SkipUntil<kStopsCdata>(p_, end_);
      if (p_ == end_) return Fail(section, "CDATA section is not closed: ']]>' is missing");
      if (*p_ == ']') {
        // After a ']' that does not end the section just one byte is passed: with 'a]]]>' the
        // second ']' begins the end and the text is 'a]'.
        if (StartsWith(p_, "]]>")) {
          if (!EmitText(run, p_)) return false;
          p_ += 3;
          return true;
        }
        ++p_;
      } else if (*p_ == '\r') {
        // The run ends before the CR, the line end goes out by itself, and a new run begins after
        // it.
        if (!EmitText(run, p_) || !ReadLineEndInText()) return false;
        run = p_;
      } else {
        const int length = CheckedCharLength(p_);
        if (length == 0) return false;
        p_ += length;
      }
    }
  }

  // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, the last two
  // optional, in this order.
  bool ReadXmlDeclaration() {
    const char* declaration = p_;
    p_ += 5;
    static constexpr std::string_view kNames[] = {"version", "encoding", "standalone"};
    size_t next = 0;  // index in kNames of the first pseudo-attribute still allowed
    for (;;) {
      const char* before_space = p_;
      p_ = SkipSpace(p_);
      if (p_ == end_) {
        return Fail(declaration, "the XML declaration is not closed: '?>' is missing");
      }
      if (StartsWith(p_, "?>")) {
        if (next == 0)
          return Fail(p_, "the XML declaration must give the version: version=\"1.0\"");
        p_ += 2;
        return true;
      }
      if (p_ == before_space) {
        return Fail(p_, "expected white space or '?>' in the XML declaration, found " + Found(p_));
      }
      const char* name_begin = p_;
      p_ = SkipWhile<kNameChar>(p_, end_);
      const std::string_view name(name_begin, static_cast<size_t>(p_ - name_begin));
      // The search starts at next, so a name that is repeated or out of order is not found and is
      // treated like an unknown one. After version and standalone next is 3, and encoding is
      // refused; leaving encoding out is allowed.
      size_t index = next;
      while (index < std::size(kNames) && kNames[index] != name) ++index;
      if (next == 0 && index != 0) {
        return Fail(name_begin, "the XML declaration must begin with version=\"1.0\"");
      }
      if (index == std::size(kNames)) {
        // The first entry stays empty, since next == 0 has been dealt with just above.
        static constexpr std::string_view kExpected[] = {"", "encoding=, standalone= or '?>'",
                                                         "standalone= or '?>'", "'?>'"};
        return Fail(name_begin, "expected " + std::string(kExpected[next]) +
                                    " in the XML declaration, found " + Found(name_begin));
      }
      next = index + 1;
      std::string_view value;
      if (!ReadDeclarationValue(declaration, name, value)) return false;
      // p_ stands after the closing quote, so going back over the quote and the value gives the
      // first byte of the value for the messages.
      const char* value_begin = p_ - 1 - value.size();
      if (index == 0 && value != "1.0") {
        return Fail(value_begin, "unsupported XML version \"" + Shown(value) +
                                     "\": only version 1.0 is accepted");
      }
      if (index == 1 && !unicode::EqualAsciiNoCase(value, "utf-8")) {
        return Fail(value_begin,
                    "unsupported encoding \"" + Shown(value) + "\": the document must be in UTF-8");
      }
      if (index == 2 && value != "yes" && value != "no") {
        return Fail(value_begin,
                    "standalone must be \"yes\" or \"no\", not \"" + Shown(value) + "\"");
      }
    }
  }

  // `= "value"` after a pseudo-attribute of the declaration; leaves p_ after
  // the closing quote. The values allowed there are all letters, digits and
  // ". _ -".
  bool ReadDeclarationValue(const char* declaration, std::string_view name,
                            std::string_view& value) {
    // The tests are guarded by p_ < end_, so that an end of the document before or after the '='
    // falls through to one common message.
    p_ = SkipSpace(p_);
    if (p_ < end_ && *p_ != '=') {
      return Fail(p_, "expected '=' after \"" + Shown(name) + "\" in the XML declaration, found " +
                          Found(p_));
    }
    if (p_ < end_) p_ = SkipSpace(p_ + 1);
    if (p_ < end_ && *p_ != '"' && *p_ != '\'') {
      return Fail(p_, "the value of \"" + Shown(name) +
                          "\" in the XML declaration must be in quotes, found " + Found(p_));
    }
    if (p_ == end_) {
      return Fail(declaration, "the XML declaration is not closed: '?>' is missing");
    }
    const char quote = *p_++;
    const char* value_begin = p_;
    // The scan stops at the first byte that no accepted value holds, and that byte is reported if
    // it is not the closing quote. Whether the value itself is acceptable is for the caller to
    // judge.
    p_ = SkipWhile<kNameChar>(p_, end_);
    if (p_ == end_) return Fail(declaration, "the XML declaration is not closed: '?>' is missing");
    if (*p_ != quote) {
      return Fail(p_, "expected the closing quote of \"" + Shown(name) +
                          "\" in the XML declaration, found " + Found(p_));
    }
    value = std::string_view(value_begin, static_cast<size_t>(p_ - value_begin));
    ++p_;
    return true;
  }

  // The text must outlive the reader: begin_, p_, end_ and the names in open_ point into it.
  const std::string_view document_;
  const char* const begin_;
  const size_t base_;
  const PartPlace place_;
  // Used for parts after the first; in a whole document or a first part an empty open_ says the
  // same once the root has been read.
  bool root_closed_ = false;
  const char* p_;
  const char* const end_;
  Handler& handler_;
  ReadError& error_;
  bool stopped_by_handler_ = false;
  // Elements whose end tag has not come yet, innermost last. In a later part it holds only those
  // opened within the part.
  std::vector<OpenElement> open_;
  std::vector<Attribute> attributes_;
  size_t attribute_count_ = 0;
  std::vector<DecodedValue> decoded_values_;
  std::string decoded_;
  // Working space for tags of more than eight attributes, a member so that its memory is used
  // again.
  std::vector<const Attribute*> sorted_attributes_;
};

}  // namespace

ReadResult Read(std::string_view document, Handler& handler, ReadError& error) {
  return DocumentReader(document, 0, PartPlace::kWhole, handler, error).Read();
}

// The offset shifts the reported offsets and does not select any bytes: `part` already begins
// there.
ReadResult ReadPart(std::string_view part, size_t offset, PartPlace place, Handler& handler,
                    ReadError& error) {
  return DocumentReader(part, offset, place, handler, error).Read();
}

// Counts from the start of the document at each call, so its time grows with the offset.
LineColumn Locate(std::string_view document, size_t offset) {
  offset = std::min(offset, document.size());
  // A byte-order mark is no character that an editor shows.
  size_t line_start = document.substr(0, 3) == "\xEF\xBB\xBF" && offset >= 3 ? 3 : 0;
  uint64_t line = 1;
  for (size_t i = line_start; i < offset; ++i) {
    const char byte = document[i];
    const bool line_end =
        byte == '\n' || (byte == '\r' && (i + 1 == document.size() || document[i + 1] != '\n'));
    if (line_end) {
      ++line;
      line_start = i + 1;
    }
  }
  // Columns count characters and not bytes, leaving out continuation bytes: after a two-byte
  // character at the start of a line comes column 2.
  uint64_t column = 1;
  for (size_t i = line_start; i < offset; ++i) {
    if ((static_cast<uint8_t>(document[i]) & 0xC0) != 0x80) ++column;
  }
  // The counts are kept in 64 bits and cut here, so that a huge document gives the largest value
  // and not a wrapped one.
  constexpr uint64_t kLargest = UINT32_MAX;
  return {static_cast<uint32_t>(std::min(line, kLargest)),
          static_cast<uint32_t>(std::min(column, kLargest))};
}

}  // namespace olap::xml
