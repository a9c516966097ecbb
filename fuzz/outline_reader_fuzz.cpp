// The outline reader, and every call that reads an opened outline, on any
// bytes as an outline file. A file that is refused must say why; a file that
// opens must give a member tree whose calls agree with each other and with
// docs/otl-format.md: each member's parent is the member whose children led
// to it, generations count from 1 at the dimensions, a member's name finds
// that member (or, for a shared member, its base), UDA lists end where their
// count says, shared members have no children, UDAs or associations, and
// their chain from the base ends. Any disagreement stops the run.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "fuzz/require.h"
#include "platform/olap/olap_api.h"
#include "src/driver/outline_descriptor.h"
#include "src/driver/session_holder.h"

namespace {

using fuzzing::Require;

// Every field the library writes ends within its width.
bool Terminated(const char* field, size_t size) {
  return std::memchr(field, '\0', size) != nullptr;
}

// The program's own start-up of the client API and its local context.
OlapHandle LocalContext() {
  static driver::SessionHolder session;
  static const OlapHandle context = session.LocalContext();
  if (context == 0) std::abort();
  return context;
}

const std::string& InputPath() {
  static const std::string path = [] {
    static char folder[] = "/tmp/outline-reader-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(folder); });
    return std::string(folder) + "/input.otl";
  }();
  return path;
}

class OutlineWalk {
 public:
  explicit OutlineWalk(OlapHandle outline) : outline_(outline) {}

  void Run() {
    OlapHandle first = 0;
    Require(OlapOtlGetFirstMember(outline_, &first) == OLAP_OK, "the first member query");
    // Each entry: a member still to visit, its expected parent and generation.
    struct Pending {
      OlapHandle member;
      OlapHandle parent;
      int generation;
    };
    std::vector<Pending> pending;
    // An outline without dimensions has no members at all.
    if (first == 0) return;
    Require(Visit(first), "the first member is reached once");
    for (OlapHandle dimension = first; dimension != 0;) {
      pending.push_back({dimension, 0, 1});
      OlapHandle next = 0;
      Require(OlapOtlGetNextSibling(outline_, dimension, &next) == OLAP_OK,
              "sibling of a dimension");
      Require(Visit(next) || next == 0, "dimensions are listed once");
      dimension = next;
    }
    while (!pending.empty()) {
      const Pending current = pending.back();
      pending.pop_back();
      Check(current.member, current.parent, current.generation);
      OlapHandle child = 0;
      Require(OlapOtlGetChild(outline_, current.member, &child) == OLAP_OK, "child query");
      while (child != 0) {
        Require(Visit(child), "every member is reached once");
        pending.push_back({child, current.member, current.generation + 1});
        OlapHandle next = 0;
        Require(OlapOtlGetNextSibling(outline_, child, &next) == OLAP_OK, "sibling query");
        child = next;
      }
    }
  }

 private:
  bool Visit(OlapHandle member) { return member != 0 && visited_.insert(member).second; }

  void Check(OlapHandle member, OlapHandle expected_parent, int generation) {
    OlapMemberInfo info{};
    Require(OlapOtlGetMemberInfo(outline_, member, &info) == OLAP_OK, "member info");
    Require(Terminated(info.MemberName, sizeof info.MemberName), "name ends within its field");
    Require(info.MemberName[0] != '\0', "a member has a name");
    Require(Terminated(info.Comment, sizeof info.Comment), "comment ends within its field");
    Require(Terminated(info.DimensionName, sizeof info.DimensionName), "dimension name ends");
    Require(info.Generation == generation, "generation counts from the dimension");

    OlapHandle parent = 0;
    Require(OlapOtlGetParent(outline_, member, &parent) == OLAP_OK, "parent query");
    Require(parent == expected_parent, "the parent is the member whose children led here");

    const bool is_shared = info.StorageOption == OLAP_STORAGE_SHARED;
    OlapHandle found = 0;
    Require(OlapOtlFindMember(outline_, info.MemberName, &found) == OLAP_OK, "find by name");
    Require(is_shared ? found != 0 && found != member : found == member,
            "a name finds its member, or the base of a shared one");
    if (is_shared) {
      OlapMemberInfo base{};
      Require(OlapOtlGetMemberInfo(outline_, found, &base) == OLAP_OK, "base member info");
      Require(base.StorageOption != OLAP_STORAGE_SHARED, "the base is not shared");
      OlapHandle child = 0;
      Require(OlapOtlGetChild(outline_, member, &child) == OLAP_OK && child == 0,
              "a shared member has no children");
    }

    char alias[OLAP_ALIAS_SIZE] = {};
    if (OlapOtlGetMemberAlias(outline_, member, "Default", alias) == OLAP_OK) {
      Require(Terminated(alias, sizeof alias), "alias ends within its buffer");
    }
    if (alias[0] != '\0') {
      OlapHandle by_alias = 0;
      Require(OlapOtlFindAlias(outline_, alias, "Default", &by_alias) == OLAP_OK,
              "an alias is found");
      Require(by_alias != 0, "a member's alias finds a member");
    }
    static char formula[OLAP_FORMULA_SIZE];
    if (OlapOtlGetMemberFormula(outline_, member, formula, sizeof formula) == OLAP_OK) {
      Require(Terminated(formula, sizeof formula), "formula ends within its buffer");
    }

    int16_t udas = -1;
    Require(OlapOtlGetUserAttributes(outline_, member, &udas) == OLAP_OK, "UDA list");
    Require(udas >= 0 && (!is_shared || udas == 0), "UDAs only of members that are not shared");
    char uda[OLAP_UDA_SIZE];
    for (int16_t index = 0; index < udas; ++index) {
      Require(OlapGetNextItem(LocalContext(), OLAP_ITEM_UDA, uda) == OLAP_OK, "each UDA listed");
      Require(Terminated(uda, sizeof uda), "UDA ends within its buffer");
    }
    Require(OlapGetNextItem(LocalContext(), OLAP_ITEM_UDA, uda) == OLAP_STATUS_NO_MORE_ITEMS,
            "the UDA list ends at its count");

    int16_t count = -1;
    const OlapHandle* associated = nullptr;
    Require(OlapOtlGetAssociatedAttributes(outline_, member, &count, &associated) == OLAP_OK,
            "associations");
    Require(count >= 0 && (count == 0 || associated != nullptr), "associations are listed");
    Require(!is_shared || count == 0, "associations only of members that are not shared");
    const std::vector<OlapHandle> attributes(associated, associated + count);
    for (const OlapHandle attribute : attributes) {
      OlapMemberInfo attribute_info{};
      Require(OlapOtlGetMemberInfo(outline_, attribute, &attribute_info) == OLAP_OK,
              "an associated attribute is a member");
    }

    // From a base, the chain of its shared occurrences ends.
    if (is_shared) return;
    OlapHandle shared = member;
    for (size_t steps = 0;; ++steps) {
      OlapHandle next = 0;
      Require(OlapOtlGetNextSharedMember(outline_, shared, &next) == OLAP_OK, "next shared");
      if (next == 0) break;
      Require(steps < 1'000'000 && next != member, "the chain of shared members ends");
      OlapMemberInfo shared_info{};
      Require(OlapOtlGetMemberInfo(outline_, next, &shared_info) == OLAP_OK &&
                  shared_info.StorageOption == OLAP_STORAGE_SHARED,
              "the chain holds shared members");
      OlapHandle base = 0;
      Require(
          OlapOtlFindMember(outline_, shared_info.MemberName, &base) == OLAP_OK && base == member,
          "an occurrence shares the name of its base");
      shared = next;
    }
  }

  OlapHandle outline_;
  std::unordered_set<OlapHandle> visited_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = InputPath();
  fuzzing::WriteInputFile(path.c_str(), data, size);

  const OlapObjectDescriptor descriptor = driver::FillObjectDescriptor(LocalContext(), path);
  OlapHandle outline = 0;
  if (OlapOtlOpenOutline(LocalContext(), &descriptor, 0, 0, &outline) != OLAP_OK) {
    Require(outline == 0, "a refused outline gives no handle");
    Require(OlapGetLastMessage()[0] != '\0', "a refused outline says why");
    return 0;
  }
  OutlineWalk(outline).Run();
  Require(OlapOtlCloseOutline(outline) == OLAP_OK, "an opened outline closes");
  return 0;
}
