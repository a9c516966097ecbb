// The outline functions of the client API, over the open outlines of
// api/outline_table.h.
//
// A comparison makes tens of millions of these calls, from several threads
// at once: the common path of each is a few loads and copies, inline, and
// every failure is made out of line. The calls only read an open outline, so
// threads may make them together on one outline; what a call keeps for its
// caller (an item list, an array of handles) belongs to the calling thread.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/olap/api/argument_check.h"
#include "platform/olap/api/fault_seam.h"
#include "platform/olap/api/outline_table.h"
#include "platform/olap/api/registry.h"
#include "platform/olap/outline/loader.h"
#include "platform/olap/outline/model.h"

using olap::Fail;
using olap::kNoMember;
using olap::NoVariable;
using olap::OpenOutline;
using olap::OutlineTable;

namespace {

// Eight hexadecimal digits with leading zeros: 26 gives "0x0000001A". That is 10 characters and a
// NUL, so 16 bytes suffice.
std::string HandleText(OlapHandle handle) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(handle));
  return text;
}

[[gnu::cold, gnu::noinline]] OlapStatus NotAnOutline(const char* function, OlapHandle outline) {
  return Fail(OLAP_STATUS_BAD_HANDLE,
              std::string(function) + ": " + HandleText(outline) + " is not an open outline");
}

[[gnu::cold, gnu::noinline]] OlapStatus NotAMember(const char* function, OlapHandle outline,
                                                   OlapHandle member) {
  return Fail(OLAP_STATUS_BAD_HANDLE, std::string(function) + ": " + HandleText(member) +
                                          " is not a member of outline " + HandleText(outline));
}

// Finds the open outline, or fails the call.
inline OlapStatus FindOutline(const char* function, OlapHandle outline, OpenOutline*& open) {
  open = OutlineTable::Get().Find(outline);
  if (open != nullptr) [[likely]]
    return OLAP_OK;
  return NotAnOutline(function, outline);
}

// Finds the open outline and the index of one of its members, or fails the call.
inline OlapStatus FindMember(const char* function, OlapHandle outline, OlapHandle member,
                             OpenOutline*& open, uint32_t& index) {
  open = OutlineTable::Get().Find(outline);
  if (open == nullptr) [[unlikely]]
    return NotAnOutline(function, outline);
  // On failure `index` is left as kNoMember, so callers must return on a status other than OLAP_OK
  // before they use it.
  index = open->MemberIndex(member);
  if (index != kNoMember) [[likely]]
    return OLAP_OK;
  return NotAMember(function, outline, member);
}

// A value of the open outline itself, into `out`.
template <class Value, class Read>
inline OlapStatus ReadOfOutline(const char* function, OlapHandle outline, Value* out,
                                const char* what, Read read) {
  // `out` is checked first and then set to 0, so that a call that fails on the handle still leaves
  // a defined value. `read` runs after the lookup succeeded, on an open outline.
  if (out == nullptr) [[unlikely]]
    return NoVariable(function, what);
  *out = 0;
  OpenOutline* open = nullptr;
  if (OlapStatus status = FindOutline(function, outline, open)) return status;
  *out = read(*open);
  return OLAP_OK;
}

// The shared body of the calls that go from one member to a relative. `step` works on indexes of
// the outline model; FindMember translates the handle on the way in and MemberHandle on the way
// out. A missing relative is not tested for: MemberHandle gets what the step gives, and the call
// is OLAP_OK.
template <class Step>
inline OlapStatus Navigate(const char* function, OlapHandle outline, OlapHandle member,
                           OlapHandle* result, Step step) {
  // `member` came by value, so a caller may pass the variable it came from as `result`: clearing
  // it does not disturb the lookup.
  if (result == nullptr) [[unlikely]]
    return NoVariable(function, "member variable");
  *result = 0;
  OpenOutline* open = nullptr;
  uint32_t index = kNoMember;
  if (OlapStatus status = FindMember(function, outline, member, open, index)) return status;
  *result = open->MemberHandle(step(*open->outline, index));
  return OLAP_OK;
}

// The alias table a caller names. Nearly every call names "Default", spelt
// so: that is told a byte at a time, stopping at the first that differs,
// without measuring the text first.
inline std::string_view TableName(const char* table) {
  // Without a table the lookup gets an empty name instead of a null pointer, from which a
  // string_view cannot be made.
  if (table == nullptr) return {};
  constexpr char kDefault[] = "Default";
  // "Default" matches up to the NUL at index 7 and gives kDefaultAliasTable. "Def" stops at index
  // 3, its NUL against the 'a', and "Defaults" at 7, so neither text is read past its end. Other
  // spellings, "default" too, are handed on as they are.
  for (size_t i = 0; table[i] == kDefault[i]; ++i) {
    if (table[i] == '\0') return olap::kDefaultAliasTable;
  }
  return table;
}

// `needed` counts the closing NUL, so a caller can allocate just that many bytes and ask again.
[[gnu::cold, gnu::noinline]] OlapStatus FormulaTooLong(const olap::Outline& model, uint32_t index,
                                                       size_t needed, uint32_t size) {
  return Fail(OLAP_STATUS_BUFFER_TOO_SMALL,
              std::string("OlapOtlGetMemberFormula: the formula of member \"") +
                  std::string(model.Name(index)) + "\" needs " + std::to_string(needed) +
                  " bytes, the buffer holds " + std::to_string(size));
}

// For an outline that is still open while its context is not; the message names the context, as
// the outline itself was found.
[[gnu::cold, gnu::noinline]] OlapStatus ContextClosed(const char* function, OlapHandle context) {
  return Fail(OLAP_STATUS_BAD_HANDLE, std::string(function) + ": the context " +
                                          HandleText(context) +
                                          " that opened the outline is closed");
}

}  // namespace

extern "C" {

OlapStatus OlapOtlOpenOutline(OlapHandle localContext, const OlapObjectDescriptor* object,
                              int16_t /*lock*/, int16_t /*keepTransactions*/, OlapHandle* outline) {
  OLAP_FAULT_POINT();
  if (outline == nullptr) return NoVariable(__func__, "outline variable");
  *outline = 0;
  // From here on a failure leaves the caller a handle of 0, and the checks that need no file come
  // before the load.
  if (object == nullptr) return NoVariable(__func__, "object descriptor");
  // The kind of context is not asked, so login contexts pass as well as local ones.
  // OlapOtlGetUserAttributes comes back to this context for its item list.
  if (olap::Registry::Get().FindContext(localContext) == nullptr) {
    return Fail(OLAP_STATUS_BAD_HANDLE,
                std::string(__func__) + ": " + HandleText(localContext) + " is not a live context");
  }
  if (object->ObjectType != OLAP_OBJECT_OUTLINE) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT, std::string(__func__) + ": object type " +
                                                  std::to_string(object->ObjectType) +
                                                  " is not an outline (1)");
  }
  const std::string path = olap::FieldText(object->FileName, sizeof object->FileName);
  if (path.empty()) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT,
                std::string(__func__) + ": the object descriptor names no file");
  }
  olap::LoadError error;
  // Loads before a place in the table is asked for, so a full table shows after the file was
  // loaded; the outline is then freed again.
  std::unique_ptr<olap::Outline> loaded = olap::LoadOutlineFile(path, error);
  if (loaded == nullptr) {
    // A file that could not be read gets its own status; the other load failures count as an
    // invalid outline.
    return Fail(error.failure == olap::LoadFailure::kUnreadable ? OLAP_STATUS_OUTLINE_UNREADABLE
                                                                : OLAP_STATUS_OUTLINE_INVALID,
                error.message);
  }
  // The table takes the outline over; 0 is its answer when kMaxOpen are open already.
  const OlapHandle handle = OutlineTable::Get().Add(localContext, std::move(loaded));
  if (handle == 0) {
    return Fail(OLAP_STATUS_TOO_MANY_HANDLES, std::string(__func__) + ": " + path + ": " +
                                                  std::to_string(OutlineTable::kMaxOpen) +
                                                  " outlines are open already");
  }
  *outline = handle;
  return OLAP_OK;
}

OlapStatus OlapOtlCloseOutline(OlapHandle outline) {
  OLAP_FAULT_POINT();
  // The lookup and the removal are one call on the table, whose false means that it holds no such
  // outline. The context that opened it is not asked for.
  if (!OutlineTable::Get().Remove(outline)) return NotAnOutline(__func__, outline);
  return OLAP_OK;
}

OlapStatus OlapOtlGetMemberCount(OlapHandle outline, uint32_t* count) {
  OLAP_FAULT_POINT();
  return ReadOfOutline(__func__, outline, count, "count variable",
                       [](const OpenOutline& open) { return open.member_count; });
}

OlapStatus OlapOtlGetFirstMember(OlapHandle outline, OlapHandle* member) {
  OLAP_FAULT_POINT();
  return ReadOfOutline(__func__, outline, member, "member variable", [](const OpenOutline& open) {
    return open.MemberHandle(open.outline->FirstMember());
  });
}

OlapStatus OlapOtlGetChild(OlapHandle outline, OlapHandle member, OlapHandle* child) {
  OLAP_FAULT_POINT();
  return Navigate(__func__, outline, member, child, [](const olap::Outline& model, uint32_t index) {
    return model.FirstChild(index);
  });
}

OlapStatus OlapOtlGetNextSibling(OlapHandle outline, OlapHandle member, OlapHandle* sibling) {
  OLAP_FAULT_POINT();
  return Navigate(
      __func__, outline, member, sibling,
      [](const olap::Outline& model, uint32_t index) { return model.NextSibling(index); });
}

OlapStatus OlapOtlGetParent(OlapHandle outline, OlapHandle member, OlapHandle* parent) {
  OLAP_FAULT_POINT();
  return Navigate(__func__, outline, member, parent,
                  [](const olap::Outline& model, uint32_t index) { return model.Parent(index); });
}

OlapStatus OlapOtlGetNextSharedMember(OlapHandle outline, OlapHandle member, OlapHandle* shared) {
  OLAP_FAULT_POINT();
  // Takes one step per call, so a caller that wants further shared occurrences repeats it with the
  // handle it got.
  return Navigate(
      __func__, outline, member, shared,
      [](const olap::Outline& model, uint32_t index) { return model.NextShared(index); });
}

OlapStatus OlapOtlGetMemberInfo(OlapHandle outline, OlapHandle member, OlapMemberInfo* info) {
  OLAP_FAULT_POINT();
  // The record is not cleared first, as the handle calls clear their result: when the call fails,
  // it stays as the caller left it.
  if (info == nullptr) [[unlikely]]
    return NoVariable(__func__, "member information record");
  OpenOutline* open = nullptr;
  uint32_t index = kNoMember;
  if (OlapStatus status = FindMember(__func__, outline, member, open, index)) return status;
  const olap::Outline& model = *open->outline;
  // Field by field: the texts end at their NUL, and filling all 2036 bytes
  // would cost more than the rest of the call.
  // A shared occurrence has its own name, place, consolidation and storage;
  // everything else is its base's.
  const uint32_t base = model.Base(index);
  // Two sets of codes are needed: `own` for what may differ at a shared occurrence, `base_codes`
  // for what it takes from its base.
  const olap::MemberCodes& own = model.Codes(index);
  const olap::MemberCodes& base_codes = model.Codes(base);
  // Storage and category below come from the dimension's entry, not from the member's codes. The
  // entry's `member` is an index, whose name becomes DimensionName.
  const olap::Outline::Dimension& dimension = model.DimensionEntryOf(index);
  olap::CopyToField(model.Name(index), info->MemberName, sizeof info->MemberName);
  info->Level = static_cast<int16_t>(model.Level(index));
  info->Generation = static_cast<int16_t>(model.Generation(index));
  info->Consolidation = own.consolidation;
  info->TwoPass = base_codes.two_pass;
  info->Expense = base_codes.expense;
  info->TimeBalance = base_codes.time_balance;
  info->TimeBalanceSkip = base_codes.time_balance_skip;
  info->StorageOption = own.storage;
  info->DimensionStorage = dimension.codes.storage;
  info->DimensionCategory = dimension.codes.category;
  olap::CopyToField(model.Comment(index), info->Comment, sizeof info->Comment);
  olap::CopyToField(model.Name(dimension.member), info->DimensionName, sizeof info->DimensionName);
  return OLAP_OK;
}

OlapStatus OlapOtlGetMemberAlias(OlapHandle outline, OlapHandle member, const char* aliasTable,
                                 char* alias) {
  OLAP_FAULT_POINT();
  if (alias == nullptr) [[unlikely]]
    return NoVariable(__func__, "alias buffer");
  OpenOutline* open = nullptr;
  uint32_t index = kNoMember;
  if (OlapStatus status = FindMember(__func__, outline, member, open, index)) return status;
  // The buffer has no size parameter: the caller must provide OLAP_ALIAS_SIZE bytes, the limit
  // given to CopyToField.
  olap::CopyToField(open->outline->Alias(index, TableName(aliasTable)), alias, OLAP_ALIAS_SIZE);
  return OLAP_OK;
}

OlapStatus OlapOtlGetMemberFormula(OlapHandle outline, OlapHandle member, char* formula,
                                   uint32_t formulaSize) {
  OLAP_FAULT_POINT();
  if (formula == nullptr) [[unlikely]]
    return NoVariable(__func__, "formula buffer");
  OpenOutline* open = nullptr;
  uint32_t index = kNoMember;
  if (OlapStatus status = FindMember(__func__, outline, member, open, index)) return status;
  const std::string_view text = open->outline->Formula(index);
  // `>=` leaves room for the NUL: a formula of 20 characters is refused with a size of 20 and fits
  // with 21. A size of 0 fails even for an empty formula, so nothing is written. A long formula is
  // not cut, and the buffer stays as it was.
  if (text.size() >= formulaSize) [[unlikely]]
    return FormulaTooLong(*open->outline, index, text.size() + 1, formulaSize);
  olap::CopyToField(text, formula, formulaSize);
  return OLAP_OK;
}

OlapStatus OlapOtlFindMember(OlapHandle outline, const char* name, OlapHandle* member) {
  OLAP_FAULT_POINT();
  if (member == nullptr) [[unlikely]]
    return NoVariable(__func__, "member variable");
  *member = 0;
  if (name == nullptr) [[unlikely]]
    return NoVariable(__func__, "name");
  OpenOutline* open = nullptr;
  // Needs just the open outline, no member to start from. A name that is not found gets no failure
  // of its own here; whatever FindByName gives goes through MemberHandle.
  if (OlapStatus status = FindOutline(__func__, outline, open)) return status;
  *member = open->MemberHandle(open->outline->FindByName(name));
  return OLAP_OK;
}

OlapStatus OlapOtlFindAlias(OlapHandle outline, const char* alias, const char* aliasTable,
                            OlapHandle* member) {
  OLAP_FAULT_POINT();
  if (member == nullptr) [[unlikely]]
    return NoVariable(__func__, "member variable");
  *member = 0;
  // A missing alias fails the call, but a missing table name does not: TableName turns it into an
  // empty one.
  if (alias == nullptr) [[unlikely]]
    return NoVariable(__func__, "alias");
  OpenOutline* open = nullptr;
  if (OlapStatus status = FindOutline(__func__, outline, open)) return status;
  *member = open->MemberHandle(open->outline->FindByAlias(alias, TableName(aliasTable)));
  return OLAP_OK;
}

OlapStatus OlapOtlGetUserAttributes(OlapHandle outline, OlapHandle member, int16_t* count) {
  OLAP_FAULT_POINT();
  if (count == nullptr) [[unlikely]]
    return NoVariable(__func__, "count variable");
  *count = 0;
  OpenOutline* open = nullptr;
  uint32_t index = kNoMember;
  // A handle that fails here leaves the thread's list as it was, with the count at 0.
  if (OlapStatus status = FindMember(__func__, outline, member, open, index)) return status;
  // Items are fetched through the context, not the outline, so a list filled for a closed context
  // could not be reached by OlapGetNextItem.
  if (olap::Registry::Get().FindContext(open->context) == nullptr) [[unlikely]]
    return ContextClosed(__func__, open->context);
  // The list is refilled in place: most members have no UDAs, and the
  // engine asks for every member's.
  olap::ItemList& list = olap::ThreadItemList(open->context);
  // Sets what OlapGetNextItem checks: the type to ask for and the position to start from. Without
  // the reset, a list half fetched for the member before would go on from its middle.
  list.type = OLAP_ITEM_UDA;
  list.next = 0;
  const std::span<const olap::TextRef> udas = open->outline->Udas(index);
  list.items.resize(udas.size());
  for (size_t i = 0; i < udas.size(); ++i) {
    std::string& item = list.items[i];
    // Fills the whole item with NULs first, so nothing of the former text remains behind a shorter
    // one. Each item is OLAP_UDA_SIZE bytes, which OlapGetNextItem copies in full.
    item.assign(OLAP_UDA_SIZE, '\0');
    olap::CopyToField(open->outline->Text(udas[i]), item.data(), item.size());
  }
  *count = static_cast<int16_t>(udas.size());
  return OLAP_OK;
}

OlapStatus OlapOtlGetAssociatedAttributes(OlapHandle outline, OlapHandle member, int16_t* count,
                                          const OlapHandle** members) {
  OLAP_FAULT_POINT();
  if (count == nullptr) [[unlikely]]
    return NoVariable(__func__, "count variable");
  if (members == nullptr) [[unlikely]]
    return NoVariable(__func__, "member list variable");
  *count = 0;
  *members = nullptr;
  OpenOutline* open = nullptr;
  uint32_t index = kNoMember;
  if (OlapStatus status = FindMember(__func__, outline, member, open, index)) return status;
  // One array per thread and open outline, kept until the thread's next
  // listing on that outline.
  thread_local std::array<std::vector<OlapHandle>, OutlineTable::kMaxOpen> listed;
  // Keys count from 1, so key 1 uses slot 0. The slot goes by outline and not by member: a second
  // call on the same outline from this thread overwrites the array the first one returned, and the
  // caller must copy what it still needs.
  std::vector<OlapHandle>& handles = listed[OpenOutline::KeyOf(outline) - 1];
  handles.clear();
  // The address is taken after this loop, since push_back may move the array. A member with no
  // attributes gives a count of 0, and the pointer is then not to be read.
  for (const uint32_t attribute : open->outline->Attributes(index)) {
    handles.push_back(open->MemberHandle(attribute));
  }
  *count = static_cast<int16_t>(handles.size());
  *members = handles.data();
  return OLAP_OK;
}
}
