// Builds an Outline from the events of the XML reader, checking every rule of
// the outline format on the way. Rules that depend on what comes later in the
// file (shared members, attribute associations, aliases of other tables) are
// checked by Finish, once the whole document has been read; so is the
// uniqueness of names, which is cheaper to check in one pass. The three jobs
// have a file each: builder_reading.cpp, builder_resolution.cpp and
// builder_indexing.cpp.
//
// A large document is read in parts on several threads (xml::ReadPart), a
// builder for each part, and the parts' builders are then joined into the
// builder of the whole (builder_parts.cpp). A part does not know the
// elements open around it: it notes what it did inside them, and the join
// checks that against what they are. The parts' builders only tell whether
// the document broke a rule; the whole document, read at once, says where.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/olap/outline/model.h"
#include "platform/olap/xml/reader.h"

namespace olap {

class OutlineBuilder final : public xml::Handler {
 public:
  // `document_size`: the length of the document that will be read.
  explicit OutlineBuilder(size_t document_size);
  // Where the builders of a document's parts put their texts: arenas that
  // all of them share, reserved for them, and the writers of the thread that
  // reads the part.
  struct PartTexts {
    TextArena& texts;
    TextArena::Writer& texts_writer;
    TextArena& scratch;
    TextArena::Writer& scratch_writer;
  };
  // The builder of one part of a document (not kWhole), of `part_size` bytes.
  OutlineBuilder(size_t part_size, xml::PartPlace place, const PartTexts& texts);
  ~OutlineBuilder() override;
  OutlineBuilder(const OutlineBuilder&) = delete;
  OutlineBuilder& operator=(const OutlineBuilder&) = delete;

  // The builder of the whole document from the builders of its parts, each
  // of which read its part without failing, in document order, and the
  // arenas they shared; ready for Finish. Null when the parts do not join
  // into an outline.
  static std::unique_ptr<OutlineBuilder> Join(std::vector<std::unique_ptr<OutlineBuilder>> parts,
                                              TextArena texts, TextArena scratch);

  bool StartElement(std::string_view name, std::span<const xml::Attribute> attributes,
                    size_t offset) override;
  bool EndElement(std::string_view name, size_t offset) override;
  bool Text(std::string_view text, size_t offset) override;

  // After the whole document was read. False when a rule is broken.
  bool Finish();
  std::unique_ptr<Outline> TakeOutline() { return std::move(outline_); }

  // Where and why the outline was refused.
  size_t error_offset() const { return error_offset_; }
  const std::string& error_message() const { return error_message_; }

 private:
  enum class Element : uint8_t {
    kOutline,
    kDimension,
    kMember,
    kAlias,
    kFormula,
    kComment,
    kUda,
    kAttribute,
    // An element opened before the part.
    kOuter,
  };
  // The elements from kAlias to kAttribute hold text; the others hold only
  // elements.
  static bool HoldsText(Element element);
  // The element of that name; kOuter for a name that no outline holds.
  static Element ElementNamed(std::string_view name);
  struct Frame {
    Element element = Element::kOutline;
    uint32_t member = kNoMember;  // dimension and member frames, and kOuter ones
    uint32_t last_child = kNoMember;
    uint32_t uda_count = 0;
    uint32_t attribute_count = 0;
    // The member's, in a part below an element opened before it counted
    // from that element.
    uint16_t generation = 0;
    bool shared = false;
    bool has_default_alias = false;
    bool has_formula = false;
    bool has_comment = false;
    // kOuter frames: what the part put inside the element, and how it
    // closed it (kOuter while it did not).
    uint32_t first_child = kNoMember;
    bool dimension_children = false;
    bool member_children = false;
    bool text_children = false;
    bool attribute_children = false;
    Element closed_as = Element::kOuter;
  };
  // A member of a part's first generation, below the element opened before
  // the part at `depth` (0: the innermost).
  struct Anchor {
    uint32_t member;
    uint32_t depth;
  };
  // A text of a member opened before the part.
  struct OuterText {
    uint32_t depth;
    Element element;  // kAlias (its "Default" alias), kFormula or kComment
    TextRef text;
  };
  // Members of elements opened before a part stand for them as
  // kOuterMember + depth until the parts are joined.
  static constexpr uint32_t kOuterMember = 0xFF000000u;
  static bool IsOuter(uint32_t member) { return member >= kOuterMember && member != kNoMember; }
  struct PendingUda {
    uint32_t member;
    TextRef text;
  };
  struct PendingAlias {
    uint32_t member;
    uint32_t table;
    TextRef text;
    uint32_t offset;
    uint32_t hash;  // ShortHashNoCase of the text
  };
  // ShortHashNoCase of a member's name and of its "Default" alias (0 without
  // one), worked out while each was read, for the indexes.
  struct MemberHashes {
    uint32_t name = 0;
    uint32_t default_alias = 0;
  };
  // The member named by <attribute> elements with one spelling of one
  // dimension name and one spelling of the member's: an outline names a few
  // attribute members many times, and each is looked up once.
  struct AttributeValue {
    uint32_t dimension_name;  // index into attribute_dimension_names_
    TextRef text;             // in the scratch arena
  };
  struct PendingAttribute {
    uint32_t member;
    uint32_t offset;
    uint32_t value;  // index into attribute_values_
  };

  // The failure first in the file among those of one thread's share of a step.
  struct FirstFailure {
    size_t offset = 0;
    std::string message;
    void Keep(size_t at, std::string text);
  };

  // White space between tags reaches the builder only inside the elements
  // that hold text.
  void PushFrame(Element element, uint32_t member, uint16_t generation = 0, bool shared = false);
  void PopFrame();
  bool Fail(size_t offset, std::string message);
  // For Finish: keeps the failure that comes first in the file.
  void FailAt(size_t offset, std::string message);
  std::string Describe(uint32_t member) const;

  bool StartRoot(std::string_view name, std::span<const xml::Attribute> attributes, size_t offset);
  bool StartMember(Element element, std::span<const xml::Attribute> attributes, size_t offset);
  bool CheckName(std::string_view name, bool is_dimension, size_t offset);
  bool StartTextElement(Element element, std::span<const xml::Attribute> attributes, size_t offset);
  bool EndTextElement();
  bool StoreAlias(uint32_t member, std::string_view alias);
  uint32_t InternTable(std::string_view table);
  // The member record's codes field for these codes.
  uint32_t InternCodes(const MemberCodes& codes);
  uint32_t InternAttributeDimensionName(std::string_view name);
  Outline::Extras& ExtrasFor(uint32_t member);
  TextRef AddText(std::string_view text) {
    return texts_writer_ ? texts_writer_->Add(*texts_, text) : texts_->Add(text);
  }
  TextRef AddScratch(std::string_view text) {
    return scratch_writer_ ? scratch_writer_->Add(*scratch_arena_, text)
                           : scratch_arena_->Add(text);
  }
  bool IsPart() const { return place_ != xml::PartPlace::kWhole; }
  // An element opened before the part closes.
  bool EndOuterElement(std::string_view name);
  // Joining (builder_parts.cpp): moves the part's records, member places and
  // associations into the joined builder's, at the places given; false when
  // a member stands too deep.
  struct PartMapping;
  class Joining;
  bool MoveLargeTablesInto(OutlineBuilder& joined, size_t member_base, size_t attribute_base,
                           const PartMapping& member);

  uint64_t NameHash(uint32_t member) const;
  uint32_t AliasHash(uint32_t alias_ref) const;
  void IndexNames();
  void ResolveSharedMembers();
  uint32_t InternAttributeValue(uint32_t dimension_name, std::string_view text);
  // The attribute member a value names, or kNoMember; `problem` says why not.
  enum class ValueProblem : uint8_t { kNone, kNoDimension, kNoAttributeDimension, kNoMember };
  uint32_t ResolveValue(const AttributeValue& value, const std::vector<uint32_t>& dimension_of_name,
                        ValueProblem& problem) const;
  std::string ValueProblemMessage(const PendingAttribute& pending,
                                  const std::vector<uint32_t>& dimension_of_name,
                                  ValueProblem problem) const;
  void ResolveAttributes();
  void CheckOneAssociationPerDimension(const std::vector<uint32_t>& dimension_of_name,
                                       const FilledInPlaceVector<uint32_t>& grouped);
  void GroupUdas();
  void GroupAliases();
  void ComputeLevels();
  FilledInPlaceVector<uint32_t> AliasRefs() const;
  void IndexAliases(const FilledInPlaceVector<uint32_t>& refs);

  std::unique_ptr<Outline> outline_;
  std::vector<Frame> frames_;

  // The text element being read.
  std::string text_;
  size_t text_offset_ = 0;
  uint32_t text_table_ = 0;
  uint32_t text_dimension_name_ = 0;

  // Where each member's element begins, for messages about it.
  FilledInPlaceVector<uint32_t> member_offsets_;
  // Until the name index is filled.
  FilledInPlaceVector<MemberHashes> member_hashes_;
  // The hashes of the outline's extra aliases, in their order, from
  // GroupAliases until the alias indexes are filled.
  LargeVector<uint32_t> extra_alias_hashes_;
  LargeVector<uint32_t> shared_;
  LargeVector<PendingUda> udas_;
  LargeVector<PendingAlias> aliases_;
  FilledInPlaceVector<PendingAttribute> attributes_;
  // The dimension names written in <attribute> elements, each spelling once
  // (texts in scratch_): an outline names a few dimensions many times.
  std::vector<TextRef> attribute_dimension_names_;
  std::vector<AttributeValue> attribute_values_;
  TextIndex attribute_value_index_;
  TextIndex code_tuple_index_;
  // The codes interned last: members come in runs of the same codes.
  uint32_t last_codes_ = kNoMember;
  // Texts needed only until Finish.
  TextArena scratch_;
  FoldedKey key_;

  // Where texts go: the outline's arena and scratch_, or the arenas that all
  // the parts of a document share.
  xml::PartPlace place_ = xml::PartPlace::kWhole;
  TextArena* texts_ = nullptr;
  TextArena* scratch_arena_ = nullptr;
  TextArena::Writer* texts_writer_ = nullptr;
  TextArena::Writer* scratch_writer_ = nullptr;

  // Parts after the first: the elements opened before the part that it
  // closed, innermost first, and what it did in those it did not close.
  std::vector<Frame> closed_outer_frames_;
  std::vector<Anchor> anchors_;
  std::vector<OuterText> outer_texts_;
  // The first dimension the part starts: its members and all after count
  // generations from 1.
  uint32_t first_dimension_ = kNoMember;

  size_t error_offset_ = 0;
  std::string error_message_;
};

}  // namespace olap
