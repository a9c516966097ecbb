/*
 * Builds an outline from the events of an XML reader: start tags, text and end tags are checked
 * against a stack of open elements, and members and their texts go into the outline as they come.
 * What can be judged only against the whole outline, such as shared members, attribute
 * associations and aliases outside the default table, is queued and settled by Finish. An event
 * that breaks a rule returns false, leaving a message and an offset; the checks in Finish instead
 * keep the failure that stands earliest in the file. Finish therefore has to follow the last
 * event.
 */
#include "platform/olap/outline_builder.h"

#include <algorithm>
#include <tuple>

#include "platform/olap/outline_attribute_codes.h"
#include "platform/olap/outline_text_rules.h"

namespace olap {
namespace {

// StartElement casts a position in this table to an Element, and messages look names up by the
// enum's value, so both must keep the same order.
constexpr std::string_view kElementNames[] = {"outline", "dimension", "member", "alias",
                                              "formula", "comment",   "uda",    "attribute"};

std::string Tag(std::string_view name) {
  return "<" + std::string(name) + ">";
}

// Alias, at index 3, is the first element that holds text; outline, dimension and member before it
// hold only elements. A new element has to be placed on the right side of that border.
bool HoldsText(uint8_t element) {
  return element >= 3;
}

}  // namespace

// The default alias table takes index 0 before any event, so 0 can stand for it wherever a table
// is kept, and InternTable finds it when a file names it outright. No table is indexed yet, so the
// rehash callback can give a constant.
OutlineBuilder::OutlineBuilder() : outline_(std::make_unique<Outline>()) {
  outline_->alias_tables_.emplace_back(kDefaultAliasTable);
  key_.Set(kDefaultAliasTable);
  outline_->tables_.Insert(0, key_.hash, [](uint32_t) { return uint64_t{0}; });
}

// The result is always false, so a check can end with a return of this call. It replaces an
// earlier failure without looking at it; the checks of Finish, which go on after a failure, use
// FailAt.
bool OutlineBuilder::Fail(size_t offset, std::string message) {
  error_offset_ = offset;
  error_message_ = std::move(message);
  return false;
}

// The checks of Finish do not run in file order, so the smallest offset wins: a failure at 900
// gives way to one at 300, and one at 1200 is then dropped. At equal offsets the first stays. An
// empty message means that nothing has failed yet.
void OutlineBuilder::FailAt(size_t offset, std::string message) {
  if (error_message_.empty() || offset < error_offset_) Fail(offset, std::move(message));
}

// Reads the member's record, so the member must already be in the outline; StartMember quotes the
// bare name of a member it is still checking. Generation 1 is given to dimensions alone, which
// decides the noun.
std::string OutlineBuilder::Describe(uint32_t member) const {
  const char* noun = outline_->Generation(member) == 1 ? "dimension " : "member ";
  return noun + Quoted(outline_->Name(member));
}

// The frame on top of the stack is the parent, and it decides whether the element may stand here.
// StartMember and StartTextElement then check the attributes and push the element's own frame, so
// a refused element leaves the stack as it was.
bool OutlineBuilder::StartElement(std::string_view name, std::span<const xml::Attribute> attributes,
                                  size_t offset) {
  if (frames_.empty()) return StartRoot(name, attributes, offset);
  const auto known = std::find(std::begin(kElementNames), std::end(kElementNames), name);
  if (known == std::end(kElementNames)) return Fail(offset, "unknown element " + Tag(name));
  const auto element = static_cast<Element>(known - std::begin(kElementNames));
  const Frame& parent = frames_.back();
  const std::string_view parent_name = kElementNames[static_cast<uint8_t>(parent.element)];
  if (HoldsText(static_cast<uint8_t>(parent.element))) {
    return Fail(offset, Tag(name) + " is not allowed inside " + Tag(parent_name) +
                            ", which holds only text");
  }
  // The frame of the outline element stands for no member, so it has to be ruled out before
  // IsShared is asked. The parent's storage came with its start tag, so the answer is known before
  // its first child.
  if (parent.member != kNoMember && outline_->IsShared(parent.member)) {
    return Fail(offset, "shared " + Describe(parent.member) + " cannot hold " + Tag(name) +
                            ": a shared member has no children, aliases, formula, comment, "
                            "UDAs or attributes of its own");
  }
  // Directly under the outline only a dimension may stand. Under a dimension or a member, anything
  // but an outline or a dimension may, except that an attribute element needs a member as its
  // parent: inside a dimension element it is refused.
  const bool allowed =
      parent.element == Element::kOutline
          ? element == Element::kDimension
          : element != Element::kOutline && element != Element::kDimension &&
                (element != Element::kAttribute || parent.element == Element::kMember);
  if (!allowed) return Fail(offset, Tag(name) + " is not allowed inside " + Tag(parent_name));
  if (element == Element::kDimension || element == Element::kMember) {
    return StartMember(element, attributes, offset);
  }
  return StartTextElement(element, attributes, offset);
}

// Checks only the attributes that are there: an outline element without a version passes, while
// version 2 or an attribute of another name fails at that attribute's own offset.
bool OutlineBuilder::StartRoot(std::string_view name, std::span<const xml::Attribute> attributes,
                               size_t offset) {
  if (name != "outline") {
    return Fail(offset, "the document is " + Tag(name) +
                            ", not an outline: the root element of "
                            "an outline file is <outline>");
  }
  for (const xml::Attribute& attribute : attributes) {
    if (attribute.name != "version") {
      return Fail(attribute.offset,
                  "unknown attribute " + Quoted(attribute.name) + " on <outline>");
    }
    if (attribute.value != "1") {
      return Fail(attribute.offset, "outline version " + Quoted(attribute.value) +
                                        " is not supported: only version \"1\" is");
    }
  }
  root_seen_ = true;
  frames_.push_back({Element::kOutline});
  return true;
}

// Runs every check that can fail before the first write to the outline. A refused member thus
// leaves no text, dimension, sibling link or record behind.
bool OutlineBuilder::StartMember(Element element, std::span<const xml::Attribute> attributes,
                                 size_t offset) {
  const bool is_dimension = element == Element::kDimension;
  const std::string tag = Tag(is_dimension ? "dimension" : "member");
  std::string_view name;
  // Tells a missing name from an empty one, which CheckName refuses with a message of its own.
  bool has_name = false;
  MemberCodes codes;
  DimensionCodes dimension_codes;
  // Attributes come in the order of the file, and storage may be the last of them, so whether the
  // member is shared is known only after the loop. Until then this keeps the first attribute that
  // a shared member may not have, and the message can point at it.
  const xml::Attribute* not_for_shared = nullptr;
  for (const xml::Attribute& attribute : attributes) {
    const MemberAttributeRule* rule = FindMemberAttribute(attribute.name);
    if (rule == nullptr) {
      return Fail(attribute.offset, "unknown attribute " + Quoted(attribute.name) + " on " + tag);
    }
    if (!is_dimension && !rule->on_member) {
      return Fail(attribute.offset, "attribute " + Quoted(attribute.name) +
                                        " applies only to <dimension>, not to <member>");
    }
    // A name is free text with no labels to parse, so it leaves the loop's body here; the kName
    // case of the switch below is there for completeness of the enum and is not reached.
    if (rule->attribute == MemberAttribute::kName) {
      name = attribute.value;
      has_name = true;
      continue;
    }
    const std::optional<int16_t> code = ParseCode(attribute.value, rule->labels);
    if (!code) {
      return Fail(attribute.offset, Quoted(attribute.value) + " is not a value of attribute " +
                                        Quoted(attribute.name) + ": use " +
                                        DescribeCodes(rule->labels));
    }
    switch (rule->attribute) {
      case MemberAttribute::kConsolidation:
        codes.consolidation = *code;
        break;
      case MemberAttribute::kStorage:
        codes.storage = *code;
        break;
      case MemberAttribute::kTwoPass:
        codes.two_pass = *code;
        break;
      case MemberAttribute::kExpense:
        codes.expense = *code;
        break;
      case MemberAttribute::kTimeBalance:
        codes.time_balance = *code;
        break;
      case MemberAttribute::kTimeBalanceSkip:
        codes.time_balance_skip = *code;
        break;
      case MemberAttribute::kDimensionStorage:
        dimension_codes.storage = *code;
        break;
      case MemberAttribute::kCategory:
        dimension_codes.category = *code;
        break;
      case MemberAttribute::kName:
        break;
    }
    if (rule->attribute != MemberAttribute::kStorage &&
        rule->attribute != MemberAttribute::kConsolidation && not_for_shared == nullptr) {
      not_for_shared = &attribute;
    }
  }
  if (!has_name) return Fail(offset, tag + " has no name attribute");
  if (!CheckName(name, is_dimension, offset)) return false;
  const bool shared = codes.storage == kSharedStorage;
  if (shared && is_dimension) {
    return Fail(offset, "dimension " + Quoted(name) + " cannot be shared");
  }
  if (shared && not_for_shared != nullptr) {
    return Fail(not_for_shared->offset, "shared member " + Quoted(name) +
                                            " cannot have the attribute " +
                                            Quoted(not_for_shared->name) +
                                            ": a shared member takes only name, storage and "
                                            "consolidation");
  }

  Outline& outline = *outline_;
  Frame& parent = frames_.back();
  // Members are numbered in document order, so a parent's index is smaller than those of its
  // descendants; ComputeLevels depends on that. The limit is tested before the member is added, so
  // exactly kMaxMembers fit and the next one fails.
  const auto index = static_cast<uint32_t>(outline.members_.size());
  if (index == kMaxMembers) {
    return Fail(offset, "the outline holds more than " + std::to_string(kMaxMembers) +
                            " members, more than can be opened");
  }
  // Only a member asks for the parent's record, since the outline above a dimension has none.
  // Dimensions stand at generation 1, their children at 2, and so on. The sum is made in 32 bits
  // and held against the limit before it is narrowed to 16 for the record.
  const uint32_t generation =
      is_dimension ? 1 : uint32_t{outline.members_[parent.member].generation} + 1;
  if (generation > kMaxGeneration) {
    return Fail(offset, "member " + Quoted(name) + " stands at generation " +
                            std::to_string(generation) + ": an outline may be at most " +
                            std::to_string(kMaxGeneration) + " generations deep");
  }
  // A shared member repeats the name of its base, so it is neither checked for uniqueness nor
  // indexed. For other members key_ holds the folded name from here on, and the insertion below
  // uses it again: nothing in between may set key_.
  if (!shared) {
    if (!key_.Set(name)) return Fail(offset, "the name " + Quoted(name) + " is not valid UTF-8");
    const uint32_t existing = outline.names_.Find(key_.hash, [&](uint32_t member) {
      return EqualsFolded(outline.Name(member), key_.folded);
    });
    if (existing != TextIndex::kEmpty) {
      return Fail(offset, "the name " + Quoted(name) + " is already used by " + Describe(existing) +
                              ": names are unique in an outline, whatever their letter case");
    }
  }

  Outline::MemberRecord record;
  const TextRef name_ref = outline.texts_.Add(name);
  record.name_offset = name_ref.offset;
  // A name holds at most 80 characters, which take no more than 320 bytes in valid UTF-8, so its
  // length fits in 16 bits.
  record.name_length = static_cast<uint16_t>(name_ref.length);
  record.generation = static_cast<uint16_t>(generation);
  record.codes = codes;
  // A dimension gets the next number in dimensions_, and a member copies the number of its parent,
  // so a member's dimension is found without climbing to the top.
  if (is_dimension) {
    record.dimension = static_cast<uint32_t>(outline.dimensions_.size());
    outline.dimensions_.push_back({index, dimension_codes});
  } else {
    record.parent = parent.member;
    record.dimension = outline.members_[parent.member].dimension;
  }
  // Siblings are chained as they come: when a parent's children are members 5 and 9, member 9 sets
  // next_sibling of 5 and becomes the last child. The first child needs no link, as it directly
  // follows its parent in members_. Dimensions are chained the same way through the frame of the
  // outline.
  if (parent.last_child != kNoMember) outline.members_[parent.last_child].next_sibling = index;
  parent.last_child = index;
  outline.members_.push_back(record);

  // The base may stand further on in the file, so the search for it waits until
  // ResolveSharedMembers. The offset is kept for the messages given there.
  if (shared) {
    shared_.push_back({index, static_cast<uint32_t>(offset)});
  } else {
    // The callback works out the hash of a stored member from its name, for when the index grows.
    // It folds into a key of its own because key_ holds the name being inserted.
    outline.names_.Insert(index, key_.hash, [&](uint32_t member) {
      FoldedKey rehashed;
      rehashed.Set(outline.Name(member));
      return rehashed.hash;
    });
  }
  // The push may move the stack, after which the reference to the parent's frame must not be used.
  frames_.push_back({element, index});
  return true;
}

// The test for an empty name comes first because the tests for blanks read the first and the last
// character. Blanks at either end of a name are refused, while those around aliases, UDAs and
// attribute values are trimmed off in EndTextElement.
bool OutlineBuilder::CheckName(std::string_view name, bool is_dimension, size_t offset) {
  const std::string what = (is_dimension ? "dimension name " : "member name ") + Quoted(name);
  if (name.empty()) {
    return Fail(offset, std::string(is_dimension ? "a dimension" : "a member") +
                            " has an empty name: a name holds 1 to 80 characters");
  }
  if (CountCharacters(name) > kMaxNameCharacters) {
    return Fail(offset, "the " + what + " is longer than 80 characters");
  }
  if (IsBlank(name.front())) return Fail(offset, "the " + what + " begins with a blank");
  if (IsBlank(name.back())) return Fail(offset, "the " + what + " ends with a blank");
  if (auto control = FindControlCharacter(name, LineBreaks::kRefused)) {
    return Fail(offset, "the " + what + " holds the control character " + CodePointName(*control));
  }
  return true;
}

// Counts the element against its member and pushes a frame for it; the text follows through Text
// and is checked and stored by EndTextElement. That method reads text_table_, text_dimension_ and
// text_offset_ as they are set here. One set of them is enough, because no element may stand
// inside an element that holds text.
bool OutlineBuilder::StartTextElement(Element element, std::span<const xml::Attribute> attributes,
                                      size_t offset) {
  Frame& parent = frames_.back();
  const uint32_t member = parent.member;
  const std::string_view name = kElementNames[static_cast<uint8_t>(element)];
  const std::string_view allowed_attribute = element == Element::kAlias       ? "table"
                                             : element == Element::kAttribute ? "dimension"
                                                                              : "";
  // Reset for each element: an alias that names no table belongs to table 0, the default, and not
  // to the table of the alias before it.
  text_table_ = 0;
  text_dimension_ = {};
  bool has_dimension = false;
  for (const xml::Attribute& attribute : attributes) {
    if (attribute.name != allowed_attribute) {
      return Fail(attribute.offset,
                  "unknown attribute " + Quoted(attribute.name) + " on " + Tag(name));
    }
    if (element == Element::kAlias) {
      const std::string_view table = attribute.value;
      if (table.empty() || CountCharacters(table) > kMaxNameCharacters) {
        return Fail(attribute.offset,
                    "the alias table name " + Quoted(table) + " does not hold 1 to 80 characters");
      }
      if (auto control = FindControlCharacter(table, LineBreaks::kRefused)) {
        return Fail(attribute.offset, "the alias table name " + Quoted(table) +
                                          " holds the control character " +
                                          CodePointName(*control));
      }
      // A table is added on its first use, as files do not declare their tables. kNoMember serves
      // here as the answer for a name that cannot be folded.
      text_table_ = InternTable(table);
      if (text_table_ == kNoMember) {
        return Fail(attribute.offset,
                    "the alias table name " + Quoted(table) + " is not valid UTF-8");
      }
    } else {
      // The dimension may be declared further on, so its name waits in scratch_ until
      // ResolveAttributes looks it up.
      text_dimension_ = scratch_.Add(attribute.value);
      has_dimension = true;
    }
  }
  switch (element) {
    case Element::kAlias:
      // The flag in the parent's frame catches a second default alias at once, whether the element
      // left its table out or named the default one. For other tables GroupAliases finds repeats
      // once the aliases are sorted.
      if (text_table_ == 0) {
        if (parent.has_default_alias) {
          return Fail(offset, Describe(member) +
                                  " has a second alias in table \"Default\": a "
                                  "member has at most one alias per table");
        }
        parent.has_default_alias = true;
      }
      break;
    case Element::kFormula:
      if (parent.has_formula) {
        return Fail(offset, Describe(member) + " has a second formula: a member has at most one");
      }
      parent.has_formula = true;
      break;
    case Element::kComment:
      if (parent.has_comment) {
        return Fail(offset, Describe(member) + " has a second comment: a member has at most one");
      }
      parent.has_comment = true;
      break;
    case Element::kUda:
      // Counted before the comparison, so exactly kMaxListedItems UDAs pass and the next one
      // fails; attribute associations below are counted the same way.
      if (++parent.uda_count > kMaxListedItems) {
        return Fail(offset, Describe(member) + " has more than " + std::to_string(kMaxListedItems) +
                                " UDAs");
      }
      break;
    case Element::kAttribute:
      if (!has_dimension) {
        return Fail(offset, "<attribute> of " + Describe(member) +
                                " has no dimension attribute naming its attribute dimension");
      }
      // The category of the member's own dimension came with a start tag already read, so this
      // rule can be checked at once. The dimension that the association names is checked in
      // ResolveAttributes.
      if (outline_->DimensionCodesOf(member).category == kAttributeCategory) {
        return Fail(offset, Describe(member) + " of attribute dimension " +
                                Quoted(outline_->Name(outline_->DimensionOf(member))) +
                                " cannot hold attribute associations");
      }
      if (++parent.attribute_count > kMaxListedItems) {
        return Fail(offset, Describe(member) + " has more than " + std::to_string(kMaxListedItems) +
                                " attribute associations");
      }
      break;
    default:
      break;
  }
  // Text may come in several pieces, which Text appends, so the buffer has to start empty.
  // Messages about the text point at the start tag, whose offset is kept here.
  text_.clear();
  text_offset_ = offset;
  // The frame repeats the member of its parent, so EndTextElement finds the member on top of the
  // stack.
  frames_.push_back({element, member});
  return true;
}

// Gives the index of a table, adding it when it is new: with French as the first table beside the
// default it gets 1, and a later FRENCH finds 1 again. The first spelling is the one kept. Gives
// kNoMember when the name is not valid UTF-8.
uint32_t OutlineBuilder::InternTable(std::string_view table) {
  Outline& outline = *outline_;
  if (!key_.Set(table)) return kNoMember;
  const uint32_t found = outline.tables_.Find(key_.hash, [&](uint32_t index) {
    return EqualsFolded(outline.alias_tables_[index], key_.folded);
  });
  if (found != TextIndex::kEmpty) return found;
  const auto index = static_cast<uint32_t>(outline.alias_tables_.size());
  outline.alias_tables_.emplace_back(table);
  outline.tables_.Insert(index, key_.hash, [&](uint32_t kept) {
    FoldedKey rehashed;
    rehashed.Set(outline.alias_tables_[kept]);
    return rehashed.hash;
  });
  return index;
}

// Extras are created on the first request for a member, and the member's record holds their index.
// The reference points into extras_, which a call for another member may move, so use it at once
// and do not keep it.
Outline::Extras& OutlineBuilder::ExtrasFor(uint32_t member) {
  Outline& outline = *outline_;
  uint32_t& index = outline.members_[member].extras;
  if (index == kNoMember) {
    index = static_cast<uint32_t>(outline.extras_.size());
    outline.extras_.emplace_back();
  }
  return outline.extras_[index];
}

// Outside the elements that hold text, only blanks pass, such as the line breaks and indents
// between tags.
bool OutlineBuilder::Text(std::string_view text, size_t offset) {
  if (!frames_.empty() && HoldsText(static_cast<uint8_t>(frames_.back().element))) {
    text_.append(text);
    return true;
  }
  const auto stray = std::find_if(text.begin(), text.end(), [](char c) { return !IsBlank(c); });
  if (stray == text.end()) return true;
  const std::string_view where = frames_.empty()
                                     ? "the document"
                                     : kElementNames[static_cast<uint8_t>(frames_.back().element)];
  // The failure points at the first character that is not blank: for text at offset 100 with three
  // leading blanks it is 103.
  return Fail(offset + static_cast<size_t>(stray - text.begin()),
              "text " + Quoted(TrimBlanks(text)) + " is not allowed inside " + Tag(where) +
                  ", which holds only elements");
}

// The text is stored before the pop, since EndTextElement takes the element and its member from
// the top frame. That frame also tells which element ends, so the name is not needed.
bool OutlineBuilder::EndElement(std::string_view /*name*/, size_t /*offset*/) {
  if (frames_.empty()) return true;
  if (HoldsText(static_cast<uint8_t>(frames_.back().element)) && !EndTextElement()) return false;
  frames_.pop_back();
  return true;
}

// Aliases, UDAs and attribute values are stored trimmed; formulas and comments are stored exactly
// as written, line breaks included, and may be empty. Both views look into text_, which stays as
// it is until the next element with text starts.
bool OutlineBuilder::EndTextElement() {
  const Frame& frame = frames_.back();
  const uint32_t member = frame.member;
  const std::string_view exact = text_;
  const std::string_view trimmed = TrimBlanks(exact);
  switch (frame.element) {
    case Element::kAlias:
      return StoreAlias(member, trimmed);
    case Element::kUda: {
      const std::string what = "a UDA of " + Describe(member);
      if (trimmed.empty() || CountCharacters(trimmed) > kMaxNameCharacters) {
        return Fail(text_offset_, what + " does not hold 1 to 80 characters: " + Quoted(trimmed));
      }
      if (auto control = FindControlCharacter(trimmed, LineBreaks::kRefused)) {
        return Fail(text_offset_, what + " holds the control character " + CodePointName(*control) +
                                      ": " + Quoted(trimmed));
      }
      // The UDAs of one member need not come together in the file, because those of its children
      // may stand between them. They are queued with their member and grouped in GroupUdas.
      udas_.push_back({member, outline_->texts_.Add(trimmed)});
      return true;
    }
    case Element::kFormula: {
      // The limit of a formula counts bytes, where that of a comment counts characters: 10,000
      // characters of two bytes each make 20,000 bytes and are refused.
      if (exact.size() > kMaxFormulaBytes) {
        return Fail(text_offset_,
                    "the formula of " + Describe(member) + " is longer than 16383 bytes");
      }
      if (auto control = FindControlCharacter(exact, LineBreaks::kAllowed)) {
        return Fail(text_offset_, "the formula of " + Describe(member) +
                                      " holds the control character " + CodePointName(*control));
      }
      ExtrasFor(member).formula = outline_->texts_.Add(exact);
      return true;
    }
    case Element::kComment: {
      if (CountCharacters(exact) > kMaxCommentCharacters) {
        return Fail(text_offset_,
                    "the comment of " + Describe(member) + " is longer than 255 characters");
      }
      if (auto control = FindControlCharacter(exact, LineBreaks::kAllowed)) {
        return Fail(text_offset_, "the comment of " + Describe(member) +
                                      " holds the control character " + CodePointName(*control));
      }
      ExtrasFor(member).comment = outline_->texts_.Add(exact);
      return true;
    }
    case Element::kAttribute:
      if (trimmed.empty()) {
        return Fail(text_offset_, "<attribute> of " + Describe(member) + " names no member");
      }
      // The value goes to scratch_ and not to the outline's own texts, because the finished
      // outline keeps the member that the value names, not its text.
      attributes_.push_back(
          {member, static_cast<uint32_t>(text_offset_), text_dimension_, scratch_.Add(trimmed)});
      return true;
    default:
      return true;
  }
}

// An alias of the default table goes straight into the member's record, others into the queue for
// GroupAliases. An empty alias is refused, so a default alias length of 0 can mean that the member
// has none; IndexAliases relies on that.
bool OutlineBuilder::StoreAlias(uint32_t member, std::string_view alias) {
  Outline& outline = *outline_;
  const std::string what = "the alias of " + Describe(member) + " in table " +
                           Quoted(outline.alias_tables_[text_table_]);
  if (alias.empty() || CountCharacters(alias) > kMaxNameCharacters) {
    return Fail(text_offset_, what + " does not hold 1 to 80 characters: " + Quoted(alias));
  }
  if (auto control = FindControlCharacter(alias, LineBreaks::kRefused)) {
    return Fail(text_offset_, what + " holds the control character " + CodePointName(*control) +
                                  ": " + Quoted(alias));
  }
  const TextRef text = outline.texts_.Add(alias);
  if (text_table_ == 0) {
    outline.members_[member].default_alias_offset = text.offset;
    outline.members_[member].default_alias_length = static_cast<uint16_t>(text.length);
  } else {
    aliases_.push_back({member, text_table_, text, static_cast<uint32_t>(text_offset_)});
  }
  return true;
}

// The first three steps can fail, and they run before the test so that the earliest failure among
// them is the one reported. ResolveAttributes and GroupAliases store their results only while
// nothing has failed. IndexAliases needs the extra aliases that GroupAliases has stored and each
// member's range in them. The scratch texts can go once ResolveAttributes has turned them into
// members.
bool OutlineBuilder::Finish() {
  ResolveSharedMembers();
  ResolveAttributes();
  GroupAliases();
  if (!error_message_.empty()) return false;
  GroupUdas();
  ComputeLevels();
  IndexAliases();
  scratch_ = TextArena();
  return true;
}

// Links each shared member to its base, and chains the occurrences of a base through next_shared.
// Placements collects those that were linked, for clearing the bases afterwards and for finding a
// base shared twice under one parent.
void OutlineBuilder::ResolveSharedMembers() {
  Outline& outline = *outline_;
  struct Placement {
    uint32_t base;
    uint32_t parent;
    uint32_t offset;
    uint32_t member;
  };
  std::vector<Placement> placements;
  placements.reserve(shared_.size());
  for (const PendingShared& pending : shared_) {
    // StartMember leaves shared members out of the name index, so the name leads to the base and
    // not to another occurrence.
    const uint32_t base = outline.FindByName(outline.Name(pending.member));
    if (base == kNoMember) {
      FailAt(pending.offset, "member " + Quoted(outline.Name(pending.member)) +
                                 " is shared but no member of that name exists");
      continue;
    }
    Outline::MemberRecord& occurrence = outline.members_[pending.member];
    Outline::MemberRecord& base_record = outline.members_[base];
    if (occurrence.parent == base_record.parent) {
      FailAt(pending.offset, "shared member " + Quoted(outline.Name(pending.member)) +
                                 " stands under " + Quoted(outline.Name(occurrence.parent)) +
                                 ", beside its base member: a member cannot be shared under "
                                 "its own parent");
      continue;
    }
    occurrence.shared_link = base;
    // Occurrences come in outline order; the base's next_shared holds the
    // tail of its chain until every chain is complete.
    if (base_record.shared_link == kNoMember) {
      // With base 3 and occurrences 7, 9 and 12, shared_link of 3 becomes 7, next_shared of 7
      // becomes 9 and that of 9 becomes 12. Meanwhile next_shared of 3 moves through 7, 9 and 12,
      // so each occurrence is appended without walking the chain.
      base_record.shared_link = pending.member;
    } else {
      outline.members_[base_record.next_shared].next_shared = pending.member;
    }
    base_record.next_shared = pending.member;
    placements.push_back({base, occurrence.parent, pending.offset, pending.member});
  }
  // The chains are complete, so the bases give up the tail they held. A base with several
  // occurrences is simply cleared more than once.
  for (const Placement& placement : placements) {
    outline.members_[placement.base].next_shared = kNoMember;
  }
  // Sorting puts the occurrences of one base under one parent side by side, so comparing
  // neighbours finds each repeat. The offset as the last key makes the later one the repeat:
  // occurrences at 250, 400 and 700 fail at 400 and 700, and FailAt keeps 400.
  std::sort(placements.begin(), placements.end(), [](const Placement& a, const Placement& b) {
    return std::tie(a.base, a.parent, a.offset) < std::tie(b.base, b.parent, b.offset);
  });
  for (size_t i = 1; i < placements.size(); ++i) {
    const Placement& first = placements[i - 1];
    const Placement& second = placements[i];
    if (first.base == second.base && first.parent == second.parent) {
      FailAt(second.offset, "member " + Quoted(outline.Name(second.member)) +
                                " is shared twice under " + Quoted(outline.Name(second.parent)));
    }
  }
}

// Works in three rounds: the names are resolved to members, second associations with a dimension
// are looked for, and the associations of each member are stored as one run. A failure ends the
// method before the next round, which needs every association resolved.
void OutlineBuilder::ResolveAttributes() {
  Outline& outline = *outline_;
  for (PendingAttribute& pending : attributes_) {
    const std::string_view dimension_name = scratch_.View(pending.dimension);
    const std::string_view value = scratch_.View(pending.value);
    const std::string owner = Describe(pending.member);
    const uint32_t dimension = outline.FindByName(dimension_name);
    // A name found may belong to a member deeper down; only generation 1 makes it a dimension.
    if (dimension == kNoMember || outline.Generation(dimension) != 1) {
      FailAt(pending.offset, "<attribute> of " + owner + " names dimension " +
                                 Quoted(dimension_name) +
                                 ", which is not a dimension of this outline");
      continue;
    }
    if (outline.DimensionCodesOf(dimension).category != kAttributeCategory) {
      FailAt(pending.offset, "<attribute> of " + owner + " names dimension " +
                                 Quoted(outline.Name(dimension)) +
                                 ", which is not an attribute dimension (category=\"attribute\")");
      continue;
    }
    const uint32_t attribute_member = outline.FindByName(value);
    // The dimension is a member of itself as far as DimensionOf goes, so naming it as the value
    // needs a test of its own.
    if (attribute_member == kNoMember || attribute_member == dimension ||
        outline.DimensionOf(attribute_member) != dimension) {
      FailAt(pending.offset, "<attribute> of " + owner + " names " + Quoted(value) +
                                 ", which is not a member of attribute dimension " +
                                 Quoted(outline.Name(dimension)));
      continue;
    }
    pending.attribute_dimension = dimension;
    pending.attribute_member = attribute_member;
  }
  if (!error_message_.empty()) return;

  // The search for repeats sorts pointers, so that attributes_ itself keeps the order of the file
  // for the stable sort below. The vector must not change while they are in use.
  std::vector<const PendingAttribute*> by_dimension;
  by_dimension.reserve(attributes_.size());
  for (const PendingAttribute& pending : attributes_) by_dimension.push_back(&pending);
  std::sort(by_dimension.begin(), by_dimension.end(),
            [](const PendingAttribute* a, const PendingAttribute* b) {
              return std::tie(a->member, a->attribute_dimension, a->offset) <
                     std::tie(b->member, b->attribute_dimension, b->offset);
            });
  for (size_t i = 1; i < by_dimension.size(); ++i) {
    const PendingAttribute& first = *by_dimension[i - 1];
    const PendingAttribute& second = *by_dimension[i];
    if (first.member == second.member && first.attribute_dimension == second.attribute_dimension) {
      FailAt(second.offset, Describe(second.member) +
                                " has a second association with attribute dimension " +
                                Quoted(outline.Name(second.attribute_dimension)) +
                                ": a member has at most one per attribute dimension");
    }
  }
  if (!error_message_.empty()) return;

  // Stable and by member alone, so the associations of a member stay in the order of the file.
  std::stable_sort(
      attributes_.begin(), attributes_.end(),
      [](const PendingAttribute& a, const PendingAttribute& b) { return a.member < b.member; });
  outline.attributes_.reserve(attributes_.size());
  for (size_t i = 0; i < attributes_.size(); ++i) {
    const uint32_t member = attributes_[i].member;
    // The first entry of a run sets where it begins, and each entry raises the count. For entries
    // of members 2, 2 and 5, member 2 begins at 0 with a count of 2, and member 5 begins at 2 with
    // a count of 1. Positions agree with outline.attributes_ because one value is appended for
    // each entry.
    if (i == 0 || attributes_[i - 1].member != member) {
      ExtrasFor(member).attribute_begin = static_cast<uint32_t>(i);
    }
    ++ExtrasFor(member).attribute_count;
    outline.attributes_.push_back(attributes_[i].attribute_member);
  }
  attributes_ = {};
}

void OutlineBuilder::GroupAliases() {
  Outline& outline = *outline_;
  // Repeats of a member and table become neighbours, and the stable sort keeps them in file order,
  // so the later one is reported. Aliases of the default table are not in this queue.
  std::stable_sort(aliases_.begin(), aliases_.end(),
                   [](const PendingAlias& a, const PendingAlias& b) {
                     return std::tie(a.member, a.table) < std::tie(b.member, b.table);
                   });
  for (size_t i = 1; i < aliases_.size(); ++i) {
    const PendingAlias& first = aliases_[i - 1];
    const PendingAlias& second = aliases_[i];
    if (first.member == second.member && first.table == second.table) {
      FailAt(second.offset, Describe(second.member) + " has a second alias in table " +
                                Quoted(outline.alias_tables_[second.table]) +
                                ": a member has at most one alias per table");
    }
  }
  // This also stops on a failure left by the earlier steps of Finish, before any range is written.
  if (!error_message_.empty()) return;
  outline.extra_aliases_.reserve(aliases_.size());
  for (size_t i = 0; i < aliases_.size(); ++i) {
    const PendingAlias& alias = aliases_[i];
    if (i == 0 || aliases_[i - 1].member != alias.member) {
      ExtrasFor(alias.member).alias_begin = static_cast<uint32_t>(i);
    }
    ++ExtrasFor(alias.member).alias_count;
    outline.extra_aliases_.push_back({alias.member, alias.table, alias.text});
  }
  aliases_ = {};
}

// Brings the UDAs of each member together in file order and records their ranges: entries of
// members 4, 5 and 4 become 4, 4 and 5, so member 4 begins at 0 with two and member 5 at 2 with
// one.
void OutlineBuilder::GroupUdas() {
  Outline& outline = *outline_;
  std::stable_sort(udas_.begin(), udas_.end(),
                   [](const PendingUda& a, const PendingUda& b) { return a.member < b.member; });
  outline.udas_.reserve(udas_.size());
  for (size_t i = 0; i < udas_.size(); ++i) {
    const uint32_t member = udas_[i].member;
    if (i == 0 || udas_[i - 1].member != member) {
      ExtrasFor(member).uda_begin = static_cast<uint32_t>(i);
    }
    ++ExtrasFor(member).uda_count;
    outline.udas_.push_back(udas_[i].text);
  }
  udas_ = {};
}

// A level is the longest way down to a member without children: a parent whose children stand at
// levels 0 and 2 gets the larger of 1 and 3.
void OutlineBuilder::ComputeLevels() {
  std::vector<Outline::MemberRecord>& members = outline_->members_;
  // Children follow their parent, so one pass from the end sees every child
  // before its parent.
  for (size_t i = members.size(); i-- > 0;) {
    const uint32_t parent = members[i].parent;
    if (parent != kNoMember) {
      members[parent].level =
          std::max<uint16_t>(members[parent].level, static_cast<uint16_t>(members[i].level + 1));
    }
  }
}

// Fills two indexes: one finds an alias by its text in whatever table, the other by text and
// table. Their values are references: a member's index stands for its default alias, and a
// position in extra_aliases_ with kExtraAliasBit set stands for another.
void OutlineBuilder::IndexAliases() {
  Outline& outline = *outline_;
  // Counts every alias, although a repeated text is stored once, so the room reserved is an upper
  // bound.
  size_t count = outline.extra_aliases_.size();
  for (const Outline::MemberRecord& record : outline.members_) {
    if (record.default_alias_length != 0) ++count;
  }
  // When the default table is the only one, the second index would hold the same entries as the
  // first, so it stays empty.
  const bool by_table = outline.alias_tables_.size() > 1;
  outline.aliases_any_table_.Reserve(count);
  if (by_table) outline.aliases_by_table_.Reserve(count);
  // Folds into a key of its own, because key_ holds the alias being indexed while this runs.
  const auto text_hash = [&](uint32_t ref) {
    FoldedKey rehashed;
    rehashed.Set(outline.AliasText(ref));
    return rehashed.hash;
  };
  const auto index_alias = [&](uint32_t ref) {
    const uint32_t table = outline.AliasTable(ref);
    key_.Set(outline.AliasText(ref));
    const auto same_text = [&](uint32_t kept) {
      return EqualsFolded(outline.AliasText(kept), key_.folded);
    };
    // The first member in outline order keeps a text; later ones are not found by it.
    if (outline.aliases_any_table_.Find(key_.hash, same_text) == TextIndex::kEmpty) {
      outline.aliases_any_table_.Insert(ref, key_.hash, text_hash);
    }
    if (!by_table) return;
    // One text may stand in several tables, each with an entry here. If member 3 has Cola in table
    // 1 and member 8 has it in table 2, the first index leads to member 3 alone, while this one
    // finds each in its table.
    const uint64_t hash = AliasInTableHash(key_.hash, table);
    const auto same_table_and_text = [&](uint32_t kept) {
      return outline.AliasTable(kept) == table && same_text(kept);
    };
    if (outline.aliases_by_table_.Find(hash, same_table_and_text) == TextIndex::kEmpty) {
      // The rehash has to combine text and table just as the hash above does, or entries could not
      // be found after the index grows.
      outline.aliases_by_table_.Insert(ref, hash, [&](uint32_t kept) {
        return AliasInTableHash(text_hash(kept), outline.AliasTable(kept));
      });
    }
  };
  // The order decides who keeps a text: members go by index, and within a member the default alias
  // comes before the others, which GroupAliases has sorted by table.
  for (uint32_t member = 0; member < outline.members_.size(); ++member) {
    if (outline.members_[member].default_alias_length != 0) index_alias(member);
    if (const Outline::Extras* extras = outline.ExtrasOf(member)) {
      for (uint32_t i = 0; i < extras->alias_count; ++i) {
        index_alias(Outline::kExtraAliasBit | (extras->alias_begin + i));
      }
    }
  }
}

}  // namespace olap
