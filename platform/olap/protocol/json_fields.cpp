/*
 * Takes a JSON object apart with every field's type checked. Parse turns a body into a JsonFields
 * or an error; the readers look a key up through Find and set the caller's value only after its
 * checks passed. A refusal goes through Refuse, whose text Error() returns, so a caller stops at
 * the first reader that returns false and asks Error() then.
 */
#include "platform/olap/protocol/json_fields.h"

namespace olap {
namespace {

bool HoldsNul(const std::string& text) {
  return text.find('\0') != std::string::npos;
}

}  // namespace

std::optional<JsonFields> JsonFields::Parse(std::string_view body, std::string& error) {
  nlohmann::json object = nlohmann::json::parse(body, nullptr, false);
  if (object.is_discarded()) {
    error = "the body is not JSON";
    return std::nullopt;
  }
  if (!object.is_object()) {
    error = "the body is not a JSON object";
    return std::nullopt;
  }
  return JsonFields(std::move(object));
}

// Returns false so that a reader can refuse and return at once; a later refusal replaces the text.
bool JsonFields::Refuse(std::string_view key, std::string_view why) const {
  error_ = "the field \"" + std::string(key) + "\" " + std::string(why);
  return false;
}

// The pointer leads into object_, so it must not outlive this object. A field set to null counts
// as present and fails the reader's type check.
const nlohmann::json* JsonFields::Find(std::string_view key, Presence presence) const {
  const auto found = object_.find(key);
  if (found != object_.end()) return &*found;
  if (presence == Presence::kRequired) Refuse(key, "is missing");
  return nullptr;
}

bool JsonFields::Text(std::string_view key, std::string& value, Presence presence) const {
  const nlohmann::json* field = Find(key, presence);
  if (field == nullptr) return presence == Presence::kOptional;
  if (!field->is_string()) return Refuse(key, "is not a text");
  const std::string& text = field->get_ref<const std::string&>();
  if (HoldsNul(text)) return Refuse(key, "holds a NUL character");
  value = text;
  return true;
}

// Text alone cannot tell a missing field from an empty one: "" sets an empty text, while a missing
// key leaves `value` as it was.
bool JsonFields::OptionalText(std::string_view key, std::optional<std::string>& value) const {
  std::string text;
  if (Find(key, Presence::kOptional) == nullptr) return true;
  if (!Text(key, text)) return false;
  value = std::move(text);
  return true;
}

bool JsonFields::Flag(std::string_view key, bool& value) const {
  const nlohmann::json* field = Find(key, Presence::kOptional);
  if (field == nullptr) return true;
  if (!field->is_boolean()) return Refuse(key, "is neither true nor false");
  value = field->get<bool>();
  return true;
}

bool JsonFields::Integer(std::string_view key, int64_t& value, Presence presence) const {
  const nlohmann::json* field = Find(key, presence);
  if (field == nullptr) return presence == Presence::kOptional;
  if (!field->is_number_integer()) return Refuse(key, "is not a whole number");
  // Non-negative numbers are held unsigned, and get<int64_t> would wrap beyond its range:
  // 9223372036854775807 passes, 9223372036854775808 is refused.
  if (field->is_number_unsigned() && field->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
    return Refuse(key, "is too large");
  }
  value = field->get<int64_t>();
  return true;
}

bool JsonFields::TextList(std::string_view key, std::vector<std::string>& values,
                          Presence presence) const {
  const nlohmann::json* field = Find(key, presence);
  if (field == nullptr) return presence == Presence::kOptional;
  if (!field->is_array()) return Refuse(key, "is not a list");
  // Gathered apart, so that a bad item leaves `values` untouched instead of half filled.
  std::vector<std::string> read;
  for (const nlohmann::json& item : *field) {
    if (!item.is_string()) return Refuse(key, "holds an item that is not a text");
    if (HoldsNul(item.get_ref<const std::string&>())) {
      return Refuse(key, "holds a text with a NUL character");
    }
    read.push_back(item.get<std::string>());
  }
  values = std::move(read);
  return true;
}

}  // namespace olap
