/*
 * Decides whether a name may be used in a catalog; both public checks share the rules of CheckName
 * and differ in the characters they refuse, and the first rule broken gives the message.
 */
#include "platform/olap/catalog/names.h"

#include "platform/olap/outline/text_rules.h"

namespace olap {
namespace {

bool IsControl(char c) {
  // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and pass for a control character
  // without this cast.
  const auto code = static_cast<unsigned char>(c);
  return code < 0x20 || code == 0x7F;
}

std::optional<std::string> CheckName(std::string_view name, std::string_view what,
                                     std::string_view refused_characters) {
  const std::string label = std::string(what) + " name ";
  if (name.empty()) return std::string(what) + " name is empty";
  // Counts bytes, not letters: 60 two-byte letters make 120 and are refused.
  if (name.size() > kMaxCatalogNameBytes) {
    return label + Quoted(name) + " is longer than " + std::to_string(kMaxCatalogNameBytes) +
           " bytes";
  }
  if (name == "." || name == ".." || name == "*") return label + Quoted(name) + " is not allowed";
  for (char c : name) {
    if (IsControl(c)) return label + Quoted(name) + " holds a control character";
    if (refused_characters.find(c) != std::string_view::npos) {
      return label + Quoted(name) + " holds the character '" + c + "'";
    }
  }
  if (name.front() == ' ' || name.back() == ' ') {
    return label + Quoted(name) + " begins or ends with a blank";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckObjectName(std::string_view name, std::string_view what) {
  return CheckName(name, what, "/\\,;");
}

std::optional<std::string> CheckUserName(std::string_view name) {
  return CheckName(name, "user", "/\\,;[]");
}

}  // namespace olap
