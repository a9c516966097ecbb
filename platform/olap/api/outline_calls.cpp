// The outline functions of the client API, over the open outlines of
// api/outline_table.h.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/olap/api/fault_seam.h"
#include "platform/olap/api/outline_table.h"
#include "platform/olap/api/registry.h"
#include "platform/olap/outline/loader.h"
#include "platform/olap/outline/model.h"

using olap::Fail;
using olap::kNoMember;
using olap::OpenOutline;
using olap::OutlineTable;

namespace {

std::string HandleText(OlapHandle handle) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(handle));
  return text;
}

OlapStatus NoVariable(const char* function, const char* what) {
  return Fail(OLAP_STATUS_INVALID_ARGUMENT, std::string(function) + ": no " + what);
}

// Finds the open outline, or fails the call.
OlapStatus FindOutline(const char* function, OlapHandle outline, OpenOutline*& open) {
  open = OutlineTable::Get().Find(outline);
  if (open != nullptr) return OLAP_OK;
  return Fail(OLAP_STATUS_BAD_HANDLE,
              std::string(function) + ": " + HandleText(outline) + " is not an open outline");
}

// Finds the open outline and the index of one of its members, or fails the call.
OlapStatus FindMember(const char* function, OlapHandle outline, OlapHandle member,
                      OpenOutline*& open, uint32_t& index) {
  if (OlapStatus status = FindOutline(function, outline, open)) return status;
  index = open->MemberIndex(member);
  if (index != kNoMember) return OLAP_OK;
  return Fail(OLAP_STATUS_BAD_HANDLE, std::string(function) + ": " + HandleText(member) +
                                          " is not a member of outline " + HandleText(outline));
}

using Step = uint32_t (olap::Outline::*)(uint32_t) const;

OlapStatus Navigate(const char* function, OlapHandle outline, OlapHandle member, OlapHandle* result,
                    Step step) {
  if (result == nullptr) return NoVariable(function, "member variable");
  *result = 0;
  OpenOutline* open = nullptr;
  uint32_t index = kNoMember;
  if (OlapStatus status = FindMember(function, outline, member, open, index)) return status;
  *result = open->MemberHandle((open->outline.get()->*step)(index));
  return OLAP_OK;
}

}  // namespace

extern "C" {

OlapStatus OlapOtlOpenOutline(OlapHandle localContext, const OlapObjectDescriptor* object,
                              int16_t /*lock*/, int16_t /*keepTransactions*/, OlapHandle* outline) {
  OLAP_FAULT_POINT();
  if (outline == nullptr) return NoVariable(__func__, "outline variable");
  *outline = 0;
  if (object == nullptr) return NoVariable(__func__, "object descriptor");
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
  std::unique_ptr<olap::Outline> loaded = olap::LoadOutlineFile(path, error);
  if (loaded == nullptr) {
    return Fail(error.failure == olap::LoadFailure::kUnreadable ? OLAP_STATUS_OUTLINE_UNREADABLE
                                                                : OLAP_STATUS_OUTLINE_INVALID,
                error.message);
  }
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
  if (!OutlineTable::Get().Remove(outline)) {
    return Fail(OLAP_STATUS_BAD_HANDLE,
                std::string(__func__) + ": " + HandleText(outline) + " is not an open outline");
  }
  return OLAP_OK;
}

OlapStatus OlapOtlGetFirstMember(OlapHandle outline, OlapHandle* member) {
  OLAP_FAULT_POINT();
  if (member == nullptr) return NoVariable(__func__, "member variable");
  *member = 0;
  OpenOutline* open = nullptr;
  if (OlapStatus status = FindOutline(__func__, outline, open)) return status;
  *member = open->MemberHandle(open->outline->FirstMember());
  return OLAP_OK;
}

OlapStatus OlapOtlGetChild(OlapHandle outline, OlapHandle member, OlapHandle* child) {
  OLAP_FAULT_POINT();
  return Navigate(__func__, outline, member, child, &olap::Outline::FirstChild);
}

OlapStatus OlapOtlGetNextSibling(OlapHandle outline, OlapHandle member, OlapHandle* sibling) {
  OLAP_FAULT_POINT();
  return Navigate(__func__, outline, member, sibling, &olap::Outline::NextSibling);
}

OlapStatus OlapOtlGetParent(OlapHandle outline, OlapHandle member, OlapHandle* parent) {
  OLAP_FAULT_POINT();
  return Navigate(__func__, outline, member, parent, &olap::Outline::Parent);
}

OlapStatus OlapOtlGetNextSharedMember(OlapHandle outline, OlapHandle member, OlapHandle* shared) {
  OLAP_FAULT_POINT();
  return Navigate(__func__, outline, member, shared, &olap::Outline::NextShared);
}

OlapStatus OlapOtlGetMemberInfo(OlapHandle outline, OlapHandle member, OlapMemberInfo* info) {
  OLAP_FAULT_POINT();
  if (info == nullptr) return NoVariable(__func__, "member information record");
  OpenOutline* open = nullptr;
  uint32_t index = kNoMember;
  if (OlapStatus status = FindMember(__func__, outline, member, open, index)) return status;
  const olap::Outline& model = *open->outline;
  // Field by field: the texts end at their NUL, and filling all 2036 bytes
  // would cost more than the rest of the call.
  // A shared occurrence has its own name, place, consolidation and storage;
  // everything else is its base's.
  const olap::MemberCodes& own = model.Codes(index);
  const olap::MemberCodes& base = model.Codes(model.Base(index));
  const olap::Outline::Dimension& dimension = model.DimensionEntryOf(index);
  olap::CopyToField(model.Name(index), info->MemberName, sizeof info->MemberName);
  info->Level = static_cast<int16_t>(model.Level(index));
  info->Generation = static_cast<int16_t>(model.Generation(index));
  info->Consolidation = own.consolidation;
  info->TwoPass = base.two_pass;
  info->Expense = base.expense;
  info->TimeBalance = base.time_balance;
  info->TimeBalanceSkip = base.time_balance_skip;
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
  if (alias == nullptr) return NoVariable(__func__, "alias buffer");
  OpenOutline* open = nullptr;
  uint32_t index = kNoMember;
  if (OlapStatus status = FindMember(__func__, outline, member, open, index)) return status;
  const std::string_view table = aliasTable == nullptr ? std::string_view() : aliasTable;
  olap::CopyToField(open->outline->Alias(index, table), alias, OLAP_ALIAS_SIZE);
  return OLAP_OK;
}

OlapStatus OlapOtlGetMemberFormula(OlapHandle outline, OlapHandle member, char* formula,
                                   uint32_t formulaSize) {
  OLAP_FAULT_POINT();
  if (formula == nullptr) return NoVariable(__func__, "formula buffer");
  OpenOutline* open = nullptr;
  uint32_t index = kNoMember;
  if (OlapStatus status = FindMember(__func__, outline, member, open, index)) return status;
  const std::string_view text = open->outline->Formula(index);
  if (text.size() >= formulaSize) {
    return Fail(OLAP_STATUS_BUFFER_TOO_SMALL, std::string(__func__) + ": the formula of member \"" +
                                                  std::string(open->outline->Name(index)) +
                                                  "\" needs " + std::to_string(text.size() + 1) +
                                                  " bytes, the buffer holds " +
                                                  std::to_string(formulaSize));
  }
  std::memcpy(formula, text.data(), text.size());
  formula[text.size()] = '\0';
  return OLAP_OK;
}

OlapStatus OlapOtlFindMember(OlapHandle outline, const char* name, OlapHandle* member) {
  OLAP_FAULT_POINT();
  if (member == nullptr) return NoVariable(__func__, "member variable");
  *member = 0;
  if (name == nullptr) return NoVariable(__func__, "name");
  OpenOutline* open = nullptr;
  if (OlapStatus status = FindOutline(__func__, outline, open)) return status;
  *member = open->MemberHandle(open->outline->FindByName(name));
  return OLAP_OK;
}

OlapStatus OlapOtlFindAlias(OlapHandle outline, const char* alias, const char* aliasTable,
                            OlapHandle* member) {
  OLAP_FAULT_POINT();
  if (member == nullptr) return NoVariable(__func__, "member variable");
  *member = 0;
  if (alias == nullptr) return NoVariable(__func__, "alias");
  OpenOutline* open = nullptr;
  if (OlapStatus status = FindOutline(__func__, outline, open)) return status;
  const std::string_view table = aliasTable == nullptr ? std::string_view() : aliasTable;
  *member = open->MemberHandle(open->outline->FindByAlias(alias, table));
  return OLAP_OK;
}

OlapStatus OlapOtlGetUserAttributes(OlapHandle outline, OlapHandle member, int16_t* count) {
  OLAP_FAULT_POINT();
  if (count == nullptr) return NoVariable(__func__, "count variable");
  *count = 0;
  OpenOutline* open = nullptr;
  uint32_t index = kNoMember;
  if (OlapStatus status = FindMember(__func__, outline, member, open, index)) return status;
  olap::Context* context = olap::Registry::Get().FindContext(open->context);
  if (context == nullptr) {
    return Fail(OLAP_STATUS_BAD_HANDLE, std::string(__func__) + ": the context " +
                                            HandleText(open->context) +
                                            " that opened the outline is closed");
  }
  // The list is refilled in place: most members have no UDAs, and the
  // engine asks for every member's.
  olap::ItemList& list = context->items;
  list.type = OLAP_ITEM_UDA;
  list.next = 0;
  list.items.clear();
  for (const std::string_view uda : open->outline->Udas(index)) {
    std::string& item = list.items.emplace_back(OLAP_UDA_SIZE, '\0');
    olap::CopyToField(uda, item.data(), item.size());
  }
  *count = static_cast<int16_t>(list.items.size());
  return OLAP_OK;
}

OlapStatus OlapOtlGetAssociatedAttributes(OlapHandle outline, OlapHandle member, int16_t* count,
                                          const OlapHandle** members) {
  OLAP_FAULT_POINT();
  if (count == nullptr) return NoVariable(__func__, "count variable");
  if (members == nullptr) return NoVariable(__func__, "member list variable");
  *count = 0;
  *members = nullptr;
  OpenOutline* open = nullptr;
  uint32_t index = kNoMember;
  if (OlapStatus status = FindMember(__func__, outline, member, open, index)) return status;
  open->attribute_handles.clear();
  for (const uint32_t attribute : open->outline->Attributes(index)) {
    open->attribute_handles.push_back(open->MemberHandle(attribute));
  }
  *count = static_cast<int16_t>(open->attribute_handles.size());
  *members = open->attribute_handles.data();
  return OLAP_OK;
}
}
