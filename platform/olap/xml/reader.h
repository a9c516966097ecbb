// A strict, fast reader of XML 1.0 documents in UTF-8, for outline files of
// millions of members. It checks well-formedness (UTF-8, characters, tags,
// attributes, references) and hands the document to a handler as events; it
// refuses document type declarations, so no entity can expand. It keeps no
// tree and never recurses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace olap::xml {

struct Attribute {
  std::string_view name;
  std::string_view value;  // references replaced, white space normalised
  size_t offset;           // of the attribute's name in the document
};

// The views passed are valid only during the call.
class Handler {
 public:
  virtual ~Handler() = default;
  // Each returns false to stop the reading; the handler keeps its reason.
  virtual bool StartElement(std::string_view name, std::span<const Attribute> attributes,
                            size_t offset) = 0;
  // `offset`: of the "</", or of the "/>" of an empty-element tag.
  virtual bool EndElement(std::string_view name, size_t offset) = 0;
  // Character data, references replaced and line ends normalised to LF. One
  // run of text between two tags may arrive in several pieces (around
  // references, comments or CDATA sections).
  // Pieces are never empty; a piece also ends at each line end written as
  // CR or CR LF.
  virtual bool Text(std::string_view text, size_t offset) = 0;

  // Whether a piece of text that holds only spaces, tabs and line feeds and
  // ends at a tag (or at the end of a part) reaches Text. A handler clears
  // it where white space means nothing to it, as between elements that hold
  // only elements, and is spared those pieces.
  bool takes_blank_runs() const { return takes_blank_runs_; }

 protected:
  void set_takes_blank_runs(bool takes) { takes_blank_runs_ = takes; }

 private:
  bool takes_blank_runs_ = true;
};

enum class ReadResult { kOk, kMalformed, kStoppedByHandler };

struct ReadError {
  size_t offset = 0;
  std::string message;  // what is wrong, in words a user understands
};

// Reads a whole document. kMalformed fills `error`.
ReadResult Read(std::string_view document, Handler& handler, ReadError& error);

// Where a part of a document lies, for reading a large document in parts on
// several threads. The parts after the first each begin with a start tag
// inside the root element; those before the last end right before the next
// part's.
enum class PartPlace {
  kWhole,   // the whole document: Read
  kFirst,   // from the start of the document
  kMiddle,  // neither the first nor the last
  kLast,    // up to the end of the document
};

// Reads one part, `offset` being where it begins in the document; the
// handler gets the offsets in the document. A part other than the first
// does not know the elements open around it: end tags that close them reach
// the handler like the others, which must check them. A part may be refused
// where the document is not (a part begun inside a comment, say); the whole
// document, read at once, then says whether and where it is malformed.
ReadResult ReadPart(std::string_view part, size_t offset, PartPlace place, Handler& handler,
                    ReadError& error);

struct LineColumn {
  uint32_t line;    // from 1
  uint32_t column;  // from 1, in characters
};

// Where a byte offset of the document lies, for messages.
LineColumn Locate(std::string_view document, size_t offset);

}  // namespace olap::xml
