// The rules checked while the file is read, element by element.
#include "platform/olap/outline/builder.h"

#include <algorithm>
#include <functional>

#include "platform/olap/outline/attribute_codes.h"
#include "platform/olap/outline/text_rules.h"
#include "platform/unicode/characters.h"

namespace olap {
namespace {

// The entries stand in the order of the Element values, since code here indexes the table with the
// element cast to a number. Moving or adding an enumerator means the same change here. kOuter has
// no entry, so it must be handled before the table is read.
constexpr std::string_view kElementNames[] = {"outline", "dimension", "member", "alias",
                                              "formula", "comment",   "uda",    "attribute"};

std::string Tag(std::string_view name) {
  return "<" + std::string(name) + ">";
}

}  // namespace

// This rests on the order of the enumerators: alias, formula, comment, uda and attribute come
// after the elements that hold other elements. kOuter needs its own test because it passes the
// first comparison, though nobody yet knows what it stands for.
bool OutlineBuilder::HoldsText(Element element) {
  return element >= Element::kAlias && element != Element::kOuter;
}

// The element of that name, kOuter for one that no outline holds. Read for
// every tag of a file of millions of them: the names differ by their
// length and first letter, so one comparison each tells.
OutlineBuilder::Element OutlineBuilder::ElementNamed(std::string_view name) {
  // Compared with literals, which compile to a few loads of known length.
  const auto is = [&](std::string_view literal, Element element) {
    // The whole name is compared even after length and first letter have picked the candidate.
    // Without that, a seven-letter tag such as "foreign" would be taken for a formula; here it
    // yields kOuter.
    return name == literal ? element : Element::kOuter;
  };
  switch (name.size()) {
    case 3:
      return is("uda", Element::kUda);
    case 5:
      return is("alias", Element::kAlias);
    case 6:
      return is("member", Element::kMember);
    case 7:
      // Reading the first letter needs no check for an empty name, because only names of this
      // exact length get here. An empty one falls to the default case.
      if (name[0] == 'o') return is("outline", Element::kOutline);
      if (name[0] == 'f') return is("formula", Element::kFormula);
      return is("comment", Element::kComment);
    case 9:
      if (name[0] == 'd') return is("dimension", Element::kDimension);
      return is("attribute", Element::kAttribute);
    default:
      return Element::kOuter;
  }
}

OutlineBuilder::OutlineBuilder(size_t document_size)
    : outline_(std::make_unique<Outline>()), texts_(&outline_->texts_), scratch_arena_(&scratch_) {
  // Room for as many members as the document could hold (the shortest member
  // element takes 18 bytes), so the records never move while they are read.
  // Capacity that is never written costs address space, not memory.
  const size_t most_members = std::min<size_t>(kMaxMembers, document_size / 18 + 1);
  outline_->members_.reserve(most_members);
  member_offsets_.reserve(most_members);
  member_hashes_.reserve(most_members);
  // Likewise for associations (the shortest element takes 38 bytes), which
  // are as many as the members in some outlines: growing by copying would
  // touch twice their memory.
  attributes_.reserve(document_size / 38 + 1);
  // Interning the default table first gives it index 0 in every builder, parts included, as their
  // constructor delegates to this one. Tests of text_table_ against 0 rely on that, so no other
  // table may be interned before it.
  InternTable(kDefaultAliasTable);
}

// Builds a part of a document. It writes its texts into arenas handed in from outside instead of
// its own, so the join can move member records over without changing their text offsets. The
// delegated constructor points at the builder's own arenas first, and the body then replaces those
// pointers.
OutlineBuilder::OutlineBuilder(size_t part_size, xml::PartPlace place, const PartTexts& texts)
    : OutlineBuilder(part_size) {
  place_ = place;
  texts_ = &texts.texts;
  texts_writer_ = &texts.texts_writer;
  scratch_arena_ = &texts.scratch;
  scratch_writer_ = &texts.scratch_writer;
  // A later part begins inside elements it never saw opened. One placeholder frame stands for the
  // innermost of them, at depth 0. The first part starts with no frames, so its first tag goes
  // through StartRoot.
  if (place != xml::PartPlace::kFirst) PushFrame(Element::kOuter, kOuterMember);
}

OutlineBuilder::~OutlineBuilder() = default;

void OutlineBuilder::PushFrame(Element element, uint32_t member, uint16_t generation, bool shared) {
  // Written in place: a frame built aside and copied in is read back before
  // its parts are stored, which stalls every element.
  Frame& frame = frames_.emplace_back();
  frame.element = element;
  frame.member = member;
  frame.generation = generation;
  frame.shared = shared;
  // The setting follows the top frame, so it has to be renewed on each push and each pop. It is on
  // only while the innermost element holds text.
  set_takes_blank_runs(HoldsText(element));
}

void OutlineBuilder::PopFrame() {
  frames_.pop_back();
  // Popping the root leaves no frame, so emptiness is tested before the new top is looked at.
  set_takes_blank_runs(!frames_.empty() && HoldsText(frames_.back().element));
}

// Replaces any error kept before and returns false, so that callers can report and leave in one
// statement.
bool OutlineBuilder::Fail(size_t offset, std::string message) {
  error_offset_ = offset;
  error_message_ = std::move(message);
  return false;
}

void OutlineBuilder::FailAt(size_t offset, std::string message) {
  // Keeps the error nearest the start of the document. With one kept at 900, a report at 400
  // replaces it and a later one at 700 is dropped. On equal offsets the first report stays.
  if (error_message_.empty() || offset < error_offset_) Fail(offset, std::move(message));
}

std::string OutlineBuilder::Describe(uint32_t member) const {
  // A part's messages are never shown: the whole document, read at once,
  // gives them.
  if (IsPart()) return "a member";
  // A part must have returned by now: its member may be a number from kOuterMember up, which
  // stands for an outer element and has no record to look up. Generation 1 marks a dimension, as
  // StartMember assigns it.
  const char* noun = outline_->Generation(member) == 1 ? "dimension " : "member ";
  return noun + Quoted(outline_->Name(member));
}

// Checks the tag against the innermost open frame, then hands over to StartMember or
// StartTextElement, which push the frame for the new element. With no frame open the tag is
// treated as the root.
bool OutlineBuilder::StartElement(std::string_view name, std::span<const xml::Attribute> attributes,
                                  size_t offset) {
  if (frames_.empty()) return StartRoot(name, attributes, offset);
  const Element element = ElementNamed(name);
  if (element == Element::kOuter) return Fail(offset, "unknown element " + Tag(name));
  Frame& parent = frames_.back();
  if (parent.element == Element::kOuter) {
    // What may stand inside the element depends on what it is: the join
    // checks it.
    parent.dimension_children |= element == Element::kDimension;
    parent.member_children |= element == Element::kMember;
    // An <attribute> sets this flag and the next one. The join needs both: text children must
    // stand in a dimension or member, and attribute children in a member only.
    parent.text_children |= HoldsText(element);
    parent.attribute_children |= element == Element::kAttribute;
    if (element == Element::kOutline) return Fail(offset, "<outline> inside the outline");
    if (element == Element::kDimension || element == Element::kMember) {
      return StartMember(element, attributes, offset);
    }
    return StartTextElement(element, attributes, offset);
  }
  // The lookup is valid only because the kOuter case has returned above.
  const std::string_view parent_name = kElementNames[static_cast<uint8_t>(parent.element)];
  if (HoldsText(parent.element)) {
    return Fail(offset, Tag(name) + " is not allowed inside " + Tag(parent_name) +
                            ", which holds only text");
  }
  // The root's frame carries kNoMember, which has no record to ask, so that is ruled out before
  // the lookup.
  if (parent.member != kNoMember && outline_->IsShared(parent.member)) {
    return Fail(offset, "shared " + Describe(parent.member) + " cannot hold " + Tag(name) +
                            ": a shared member has no children, aliases, formula, comment, "
                            "UDAs or attributes of its own");
  }
  // The outline holds dimensions and nothing else. Dimensions and members hold members and text
  // elements, except that <attribute> needs a <member> around it: an <alias> directly in a
  // <dimension> passes, an <attribute> there does not.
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

bool OutlineBuilder::StartRoot(std::string_view name, std::span<const xml::Attribute> attributes,
                               size_t offset) {
  if (name != "outline") {
    return Fail(offset, "the document is " + Tag(name) +
                            ", not an outline: the root element of "
                            "an outline file is <outline>");
  }
  // The version may be left out, since the loop then has nothing to refuse. Once given, it must be
  // exactly 1.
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
  // The root is no member, so its frame holds kNoMember. Code that takes a member from a frame has
  // to allow for that value.
  PushFrame(Element::kOutline, kNoMember);
  return true;
}

// Reads all attributes first, then checks the rules that depend on several of them, and only then
// adds the member to the tables. A refused element therefore leaves no half-made record behind.
bool OutlineBuilder::StartMember(Element element, std::span<const xml::Attribute> attributes,
                                 size_t offset) {
  const bool is_dimension = element == Element::kDimension;
  const std::string_view tag = is_dimension ? "<dimension>" : "<member>";
  std::string_view name;
  bool has_name = false;
  MemberCodes codes;
  DimensionCodes dimension_codes;
  // The first attribute that a shared member may not have. It is only remembered during the loop,
  // because the storage attribute that makes the member shared may come after it.
  const xml::Attribute* not_for_shared = nullptr;
  for (const xml::Attribute& attribute : attributes) {
    const MemberAttributeRule* rule = FindMemberAttribute(attribute.name);
    if (rule == nullptr) {
      return Fail(attribute.offset,
                  "unknown attribute " + Quoted(attribute.name) + " on " + std::string(tag));
    }
    if (!is_dimension && !rule->on_member) {
      return Fail(attribute.offset, "attribute " + Quoted(attribute.name) +
                                        " applies only to <dimension>, not to <member>");
    }
    if (rule->attribute == MemberAttribute::kName) {
      name = attribute.value;
      has_name = true;
      // The name is free text without a list of labels, so it must skip the code parsing below.
      // Skipping also keeps it from counting as an attribute refused on shared members.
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
  if (!has_name) return Fail(offset, std::string(tag) + " has no name attribute");
  if (!CheckName(name, is_dimension, offset)) return false;
  const bool shared = codes.storage == OLAP_STORAGE_SHARED;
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
  const auto index = static_cast<uint32_t>(outline.members_.size());
  // Members are added one at a time, so the count meets the limit exactly and equality is enough.
  // The member with index kMaxMembers - 1 is the last one accepted.
  if (index == kMaxMembers) {
    return Fail(offset, "the outline holds more than " + std::to_string(kMaxMembers) +
                            " members, more than can be opened");
  }
  // Computed in 32 bits so the limit is tested before the value is narrowed to the 16 bits of the
  // record. Directly below an outer element the count starts from the placeholder, and the join
  // adds the real generation: a child counted as 1 under a member of generation 3 ends up at 4.
  const uint32_t generation = is_dimension ? 1 : uint32_t{parent.generation} + 1;
  if (generation > kMaxGeneration) {
    return Fail(offset, "member " + Quoted(name) + " stands at generation " +
                            std::to_string(generation) + ": an outline may be at most " +
                            std::to_string(kMaxGeneration) + " generations deep");
  }
  Outline::MemberRecord record;
  const TextRef name_ref = AddText(name);
  record.name_offset = name_ref.offset;
  record.name_length = static_cast<uint16_t>(name_ref.length);
  record.generation = static_cast<uint16_t>(generation);
  record.codes = InternCodes(codes);
  if (is_dimension) {
    outline.dimensions_.push_back({index, dimension_codes});
    // The join needs this index. Members before the first dimension hang below an element opened
    // before the part and get their generations raised; those from it on already have their final
    // ones.
    if (first_dimension_ == kNoMember) first_dimension_ = index;
  } else {
    record.parent = parent.member;
    if (parent.element == Element::kOuter) {
      // Notes that from this member on, generations are counted from the outer element at this
      // depth. A child of the element at depth 2 gives {index, 2}, and the join adds that
      // element's generation to the child and to what follows, up to the next anchor or the first
      // dimension.
      anchors_.push_back({index, parent.member - kOuterMember});
    }
  }
  // Siblings are chained through the parent's last child. Under a placeholder frame the chain
  // covers this part's children only; the join links it to the children that earlier parts found,
  // using first_child and last_child.
  if (parent.last_child != kNoMember) outline.members_[parent.last_child].next_sibling = index;
  if (parent.first_child == kNoMember) parent.first_child = index;
  parent.last_child = index;
  outline.members_.push_back(record);

  // Offsets and hashes run parallel to the member records: entry i of each belongs to member i.
  // All three must grow together, as later lookups use one index for them.
  member_offsets_.push_back(static_cast<uint32_t>(offset));
  // The second hash belongs to the default alias and stays 0 until StoreAlias fills it in.
  member_hashes_.push_back({ShortHashNoCase(name), 0});
  if (shared) shared_.push_back(index);
  // Must come after the last use of parent: adding a frame may move the frames and leave that
  // reference dangling.
  PushFrame(element, index, static_cast<uint16_t>(generation), shared);
  return true;
}

bool OutlineBuilder::CheckName(std::string_view name, bool is_dimension, size_t offset) {
  const auto what = [&] {
    return (is_dimension ? "dimension name " : "member name ") + Quoted(name);
  };
  // Emptiness is tested first because front() and back() below are undefined on an empty name.
  if (name.empty()) {
    return Fail(offset, std::string(is_dimension ? "a dimension" : "a member") +
                            " has an empty name: a name holds 1 to 80 characters");
  }
  if (TooManyCharacters(name, kMaxNameCharacters)) {
    return Fail(offset, "the " + what() + " is longer than 80 characters");
  }
  if (IsBlank(name.front())) return Fail(offset, "the " + what() + " begins with a blank");
  if (IsBlank(name.back())) return Fail(offset, "the " + what() + " ends with a blank");
  if (auto control = FindControlCharacter(name, LineBreaks::kRefused)) {
    return Fail(offset, "the " + what() + " holds the control character " +
                            unicode::CodePointName(*control));
  }
  return true;
}

// Checks all that the start tag can tell and opens a frame that carries the parent's member, not
// one of its own. The content is judged in EndTextElement, which finds the table or dimension name
// kept here in text_table_ and text_dimension_name_.
bool OutlineBuilder::StartTextElement(Element element, std::span<const xml::Attribute> attributes,
                                      size_t offset) {
  Frame& parent = frames_.back();
  const uint32_t member = parent.member;
  const std::string_view name = kElementNames[static_cast<uint8_t>(element)];
  const std::string_view allowed_attribute = element == Element::kAlias       ? "table"
                                             : element == Element::kAttribute ? "dimension"
                                                                              : "";
  // An alias without a table attribute belongs to the default table. The reset also keeps the
  // table of an earlier alias from being carried over.
  text_table_ = 0;
  bool has_dimension = false;
  for (const xml::Attribute& attribute : attributes) {
    if (attribute.name != allowed_attribute) {
      return Fail(attribute.offset,
                  "unknown attribute " + Quoted(attribute.name) + " on " + Tag(name));
    }
    if (element == Element::kAlias) {
      const std::string_view table = attribute.value;
      if (table.empty() || TooManyCharacters(table, kMaxNameCharacters)) {
        return Fail(attribute.offset,
                    "the alias table name " + Quoted(table) + " does not hold 1 to 80 characters");
      }
      if (auto control = FindControlCharacter(table, LineBreaks::kRefused)) {
        return Fail(attribute.offset, "the alias table name " + Quoted(table) +
                                          " holds the control character " +
                                          unicode::CodePointName(*control));
      }
      // Tables match without regard to case, so an alias that names "default" gets index 0 and
      // falls under the rule for the default table below.
      text_table_ = InternTable(table);
      if (text_table_ == kNoMember) {
        return Fail(attribute.offset,
                    "the alias table name " + Quoted(table) + " is not valid UTF-8");
      }
    } else {
      text_dimension_name_ = InternAttributeDimensionName(attribute.value);
      has_dimension = true;
    }
  }
  switch (element) {
    case Element::kAlias:
      // Only the default table can be checked here, with one flag per frame. Aliases in other
      // tables are collected in aliases_ together with their offsets.
      if (text_table_ == 0) {
        if (parent.has_default_alias) {
          return Fail(offset, Describe(member) +
                                  " has a second alias in table \"Default\": a "
                                  "member has at most one alias per table");
        }
        // The flag goes on the parent's frame. When that frame is a placeholder, the join compares
        // it with what earlier parts noted, and so finds a second alias that lies in another part.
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
      // Counting before comparing lets exactly kMaxListedItems through. A placeholder frame counts
      // only this part's UDAs, so the join adds the counts up and tests the limit again.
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
      // A part may not know the member's dimension: the join checks it.
      if (!IsPart() && outline_->DimensionCodesOf(member).category == kAttributeCategory) {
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
  // One buffer serves all text elements, because they cannot nest. It is emptied here and not at
  // the end tag, and the offset kept with it is where errors about the content are reported.
  text_.clear();
  text_offset_ = offset;
  PushFrame(element, member, 0, false);
  return true;
}

// Returns the index of a table, adding it when no kept name equals it apart from case. The first
// spelling met is the one stored.
uint32_t OutlineBuilder::InternTable(std::string_view table) {
  Outline& outline = *outline_;
  key_.Set(table);
  const auto index = static_cast<uint32_t>(outline.alias_tables_.size());
  const uint32_t found = outline.tables_.FindOrInsert(
      key_.hash, index,
      [&](uint32_t kept) {
        return unicode::EqualsFolded(outline.alias_tables_[kept], key_.folded);
      },
      [&](uint32_t kept) {
        // Uses a key of its own, as key_ still holds the name being looked up and must not be
        // overwritten while the index rehashes its entries.
        FoldedKey rehashed;
        rehashed.Set(outline.alias_tables_[kept]);
        return rehashed.hash;
      });
  if (found != TextIndex::kEmpty) return found;
  // The index already holds this number for the new table, so the name has to be appended at once,
  // before anything else can add to alias_tables_.
  outline.alias_tables_.emplace_back(table);
  return index;
}

uint32_t OutlineBuilder::InternAttributeDimensionName(std::string_view name) {
  // Only the latest few spellings are compared: enough for the usual runs of
  // associations, and bounded however many the file holds.
  constexpr size_t kRecent = 8;
  const size_t count = attribute_dimension_names_.size();
  // Goes back over the latest eight names. With 20 kept, i runs from 20 down to 13 and the entries
  // 19 to 12 are compared. An older or differently written name is added again, so two indexes may
  // stand for the same name and must not be read as two dimensions.
  for (size_t i = count; i > 0 && i + kRecent > count; --i) {
    if (scratch_arena_->View(attribute_dimension_names_[i - 1]) == name) {
      return static_cast<uint32_t>(i - 1);
    }
  }
  attribute_dimension_names_.push_back(AddScratch(name));
  return static_cast<uint32_t>(count);
}

namespace {

uint64_t CodesHash(const MemberCodes& codes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  // The cast keeps a negative code within 16 bits: -1 enters as 0xFFFF instead of filling all the
  // upper bits. Multiplying after each code makes the order count, so the same values in different
  // fields usually hash apart. Equality is still decided by comparing the tuples.
  for (const int16_t code : {codes.consolidation, codes.two_pass, codes.expense, codes.time_balance,
                             codes.time_balance_skip, codes.storage}) {
    hash = (hash ^ static_cast<uint16_t>(code)) * 0x100000001B3ull;
  }
  return hash * 0x9E3779B97F4A7C15ull;
}

}  // namespace

uint32_t OutlineBuilder::InternCodes(const MemberCodes& codes) {
  std::vector<MemberCodes>& tuples = outline_->code_tuples_;
  // Neighbouring members often share their codes, so the tuple used last is tried before the
  // index. last_codes_ holds the plain tuple number, without the shared bit added on return.
  uint32_t tuple = last_codes_;
  if (tuple == kNoMember || !(tuples[tuple] == codes)) {
    const auto index = static_cast<uint32_t>(tuples.size());
    tuple = code_tuple_index_.FindOrInsert(
        CodesHash(codes), index, [&](uint32_t kept) { return tuples[kept] == codes; },
        [&](uint32_t kept) { return CodesHash(tuples[kept]); });
    if (tuple == TextIndex::kEmpty) {
      tuples.push_back(codes);
      tuple = index;
    }
    last_codes_ = tuple;
  }
  // The bit lets a record show that its member is shared without a look at the tuple. It is no
  // part of the tuple number and has to be masked off before indexing code_tuples_, as the join
  // does.
  return codes.storage == OLAP_STORAGE_SHARED ? tuple | Outline::kSharedCodes : tuple;
}

// Values are kept as written and matched exactly, so an exact hash does:
// the case-folding one costs several times as much, once per association.
uint32_t OutlineBuilder::InternAttributeValue(uint32_t dimension_name, std::string_view text) {
  const std::hash<std::string_view> exact_hash;
  // The dimension name goes into the hash and into the comparison, so "Red" under two dimension
  // names gives two values. The rehash callback below must combine the same two things in the same
  // way, or kept values would no longer be found.
  const uint64_t hash = AliasInTableHash(exact_hash(text), dimension_name);
  const auto index = static_cast<uint32_t>(attribute_values_.size());
  const auto same = [&](uint32_t kept) {
    const AttributeValue& value = attribute_values_[kept];
    return value.dimension_name == dimension_name && scratch_arena_->View(value.text) == text;
  };
  const uint32_t found = attribute_value_index_.FindOrInsert(hash, index, same, [&](uint32_t kept) {
    const AttributeValue& value = attribute_values_[kept];
    return AliasInTableHash(exact_hash(scratch_arena_->View(value.text)), value.dimension_name);
  });
  if (found != TextIndex::kEmpty) return found;
  attribute_values_.push_back({dimension_name, AddScratch(text)});
  return index;
}

Outline::Extras& OutlineBuilder::ExtrasFor(uint32_t member) {
  Outline& outline = *outline_;
  uint32_t& index = outline.members_[member].extras;
  // An entry is made on the first formula or comment, so members with neither take no room in
  // extras_. The member must be one of this builder's own, not an outer one, and the returned
  // reference lasts only until another entry is added.
  if (index == kNoMember) {
    index = static_cast<uint32_t>(outline.extras_.size());
    outline.extras_.emplace_back();
  }
  return outline.extras_[index];
}

// The content of one element may arrive in several pieces, so each is appended and nothing is
// judged before the end tag. Between structural elements only blanks are let through.
bool OutlineBuilder::Text(std::string_view text, size_t offset) {
  if (!frames_.empty() && HoldsText(frames_.back().element)) {
    text_.append(text);
    return true;
  }
  const auto stray = std::find_if(text.begin(), text.end(), [](char c) { return !IsBlank(c); });
  if (stray == text.end()) return true;
  if (!frames_.empty() && frames_.back().element == Element::kOuter) {
    return Fail(offset, "text inside an element opened before the part");
  }
  const std::string_view where = frames_.empty()
                                     ? "the document"
                                     : kElementNames[static_cast<uint8_t>(frames_.back().element)];
  // Points at the first character that is not blank: for a run at offset 100 that starts with two
  // blanks, the error stands at 102.
  return Fail(offset + static_cast<size_t>(stray - text.begin()),
              "text " + Quoted(TrimBlanks(text)) + " is not allowed inside " + Tag(where) +
                  ", which holds only elements");
}

bool OutlineBuilder::EndElement(std::string_view name, size_t /*offset*/) {
  if (frames_.empty()) return true;
  if (frames_.back().element == Element::kOuter) return EndOuterElement(name);
  // The text has to be stored before the frame is popped, as EndTextElement reads the element and
  // its member from that frame.
  if (HoldsText(frames_.back().element) && !EndTextElement()) return false;
  PopFrame();
  return true;
}

// The end tag is the first sign of what the outer element was. The frame is filed with that name,
// in closing order, for the join to match against the elements earlier parts left open, and a new
// placeholder takes over for the element around it.
bool OutlineBuilder::EndOuterElement(std::string_view name) {
  Frame& closed = frames_.back();
  closed.closed_as = ElementNamed(name);
  // A frame whose closed_as is kOuter means "still open" to the join, so an unknown name must not
  // be filed.
  if (closed.closed_as == Element::kOuter) return Fail(0, "end tag of an unknown element");
  const uint32_t depth = closed.member - kOuterMember;
  // Copied, and its depth read, before the pop, because closed refers to the frame about to go.
  closed_outer_frames_.push_back(closed);
  PopFrame();
  // After the element at depth 0 closes, what follows stands in the one at depth 1. The new frame
  // starts with clean flags, counts and children, since those belong to a different element.
  PushFrame(Element::kOuter, kOuterMember + depth + 1);
  return true;
}

// Aliases, UDAs and attribute values are judged and kept without the blanks around them; formulas
// and comments are kept exactly as written, blanks and line breaks included.
bool OutlineBuilder::EndTextElement() {
  const Frame& frame = frames_.back();
  const uint32_t member = frame.member;
  const std::string_view exact = text_;
  const std::string_view trimmed = TrimBlanks(exact);
  switch (frame.element) {
    case Element::kAlias:
      return StoreAlias(member, trimmed);
    case Element::kUda: {
      const auto what = [&] { return "a UDA of " + Describe(member); };
      if (trimmed.empty() || TooManyCharacters(trimmed, kMaxNameCharacters)) {
        return Fail(text_offset_, what() + " does not hold 1 to 80 characters: " + Quoted(trimmed));
      }
      if (auto control = FindControlCharacter(trimmed, LineBreaks::kRefused)) {
        return Fail(text_offset_, what() + " holds the control character " +
                                      unicode::CodePointName(*control) + ": " + Quoted(trimmed));
      }
      udas_.push_back({member, AddText(trimmed)});
      return true;
    }
    case Element::kFormula: {
      // This limit counts bytes, unlike the others here, so a formula with characters of several
      // bytes reaches it with fewer characters.
      if (exact.size() > kMaxFormulaBytes) {
        return Fail(text_offset_,
                    "the formula of " + Describe(member) + " is longer than 16383 bytes");
      }
      if (auto control = FindControlCharacter(exact, LineBreaks::kAllowed)) {
        return Fail(text_offset_, "the formula of " + Describe(member) +
                                      " holds the control character " +
                                      unicode::CodePointName(*control));
      }
      // An outer element has no record in this builder to hang the text on. It is set aside with
      // the element's depth, and the join stores it once it knows which member stands at that
      // depth.
      if (IsOuter(member)) {
        outer_texts_.push_back({member - kOuterMember, Element::kFormula, AddText(exact)});
      } else {
        ExtrasFor(member).formula = AddText(exact);
      }
      return true;
    }
    case Element::kComment: {
      if (TooManyCharacters(exact, kMaxCommentCharacters)) {
        return Fail(text_offset_,
                    "the comment of " + Describe(member) + " is longer than 255 characters");
      }
      if (auto control = FindControlCharacter(exact, LineBreaks::kAllowed)) {
        return Fail(text_offset_, "the comment of " + Describe(member) +
                                      " holds the control character " +
                                      unicode::CodePointName(*control));
      }
      if (IsOuter(member)) {
        outer_texts_.push_back({member - kOuterMember, Element::kComment, AddText(exact)});
      } else {
        ExtrasFor(member).comment = AddText(exact);
      }
      return true;
    }
    case Element::kAttribute:
      if (trimmed.empty()) {
        return Fail(text_offset_, "<attribute> of " + Describe(member) + " names no member");
      }
      // The member may be an outer one here; the join translates it along with the other
      // associations. The value is interned under the dimension name that the start tag left in
      // text_dimension_name_.
      attributes_.push_back({member, static_cast<uint32_t>(text_offset_),
                             InternAttributeValue(text_dimension_name_, trimmed)});
      return true;
    default:
      return true;
  }
}

// Stores an alias in one of three places: set aside for the join when it is the default alias of
// an outer element, in the member's own record when it is the default alias of a member read here,
// and in aliases_ for any other table.
bool OutlineBuilder::StoreAlias(uint32_t member, std::string_view alias) {
  Outline& outline = *outline_;
  const auto what = [&] {
    return "the alias of " + Describe(member) + " in table " +
           Quoted(outline.alias_tables_[text_table_]);
  };
  if (alias.empty() || TooManyCharacters(alias, kMaxNameCharacters)) {
    return Fail(text_offset_, what() + " does not hold 1 to 80 characters: " + Quoted(alias));
  }
  if (auto control = FindControlCharacter(alias, LineBreaks::kRefused)) {
    return Fail(text_offset_, what() + " holds the control character " +
                                  unicode::CodePointName(*control) + ": " + Quoted(alias));
  }
  const TextRef text = AddText(alias);
  if (text_table_ == 0 && IsOuter(member)) {
    outer_texts_.push_back({member - kOuterMember, Element::kAlias, text});
  } else if (text_table_ == 0) {
    outline.members_[member].default_alias_offset = text.offset;
    outline.members_[member].default_alias_length = static_cast<uint16_t>(text.length);
    // Hashed from the trimmed alias, the same text the record refers to. The join computes this
    // hash the same way for aliases set aside, so both must change together.
    member_hashes_[member].default_alias = ShortHashNoCase(alias);
  } else {
    // An outer member may be stored as it is, since the join translates both the member and the
    // table number of each entry in this list.
    aliases_.push_back(
        {member, text_table_, text, static_cast<uint32_t>(text_offset_), ShortHashNoCase(alias)});
  }
  return true;
}

}  // namespace olap
