// Builds an Outline from the events of the XML reader, checking every rule of
// the outline format on the way. Rules that depend on what comes later in the
// file (shared members, attribute associations, aliases of other tables) are
// checked by Finish, once the whole document has been read; so is the
// uniqueness of names, which is cheaper to check in one pass. The three jobs
// have a file each: builder_reading.cpp, builder_resolution.cpp and
// builder_indexing.cpp.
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
  };
  // The elements from kAlias on hold text; the others hold only elements.
  static bool HoldsText(Element element);
  struct Frame {
    Element element = Element::kOutline;
    uint32_t member = kNoMember;  // dimension and member frames
    uint32_t last_child = kNoMember;
    uint32_t uda_count = 0;
    uint32_t attribute_count = 0;
    bool has_default_alias = false;
    bool has_formula = false;
    bool has_comment = false;
  };
  struct PendingUda {
    uint32_t member;
    TextRef text;
  };
  struct PendingAlias {
    uint32_t member;
    uint32_t table;
    TextRef text;
    uint32_t offset;
  };
  struct PendingAttribute {
    uint32_t member;
    uint32_t offset;
    uint32_t dimension_name;  // index into attribute_dimension_names_
    TextRef value;            // in scratch_
    uint32_t attribute_member = kNoMember;
  };

  // The failure first in the file among those of one thread's share of a step.
  struct FirstFailure {
    size_t offset = 0;
    std::string message;
    void Keep(size_t at, std::string text);
  };
  // Steps over a million items are shared between this many threads.
  static constexpr size_t kThreads = 4;
  static constexpr size_t kItemsWorthAThread = 65536;

  void PushFrame(Element element, uint32_t member);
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
  uint32_t InternAttributeDimensionName(std::string_view name);
  Outline::Extras& ExtrasFor(uint32_t member);

  uint64_t NameHash(uint32_t member) const;
  void IndexNames();
  void ResolveSharedMembers();
  void ResolveAttribute(PendingAttribute& pending, const std::vector<uint32_t>& dimension_of_name,
                        FirstFailure& failure) const;
  void ResolveAttributes();
  void CheckOneAssociationPerDimension(const std::vector<uint32_t>& dimension_of_name,
                                       const std::vector<uint32_t>& grouped);
  void GroupUdas();
  void GroupAliases();
  void ComputeLevels();
  std::vector<uint32_t> AliasRefs() const;
  void IndexAliases(const std::vector<uint32_t>& refs);

  std::unique_ptr<Outline> outline_;
  std::vector<Frame> frames_;

  // The text element being read.
  std::string text_;
  size_t text_offset_ = 0;
  uint32_t text_table_ = 0;
  uint32_t text_dimension_name_ = 0;

  // Where each member's element begins, for messages about it.
  std::vector<uint32_t> member_offsets_;
  std::vector<uint32_t> shared_;
  std::vector<PendingUda> udas_;
  std::vector<PendingAlias> aliases_;
  std::vector<PendingAttribute> attributes_;
  // The dimension names written in <attribute> elements, each spelling once
  // (texts in scratch_): an outline names a few dimensions many times.
  std::vector<TextRef> attribute_dimension_names_;
  // Texts needed only until Finish.
  TextArena scratch_;
  FoldedKey key_;

  size_t error_offset_ = 0;
  std::string error_message_;
};

}  // namespace olap
