// The fields of a JSON object that one side of the service's protocol sent
// the other, read with their types checked: the reader of every call and
// every reply, so that nothing the other side sends is taken unchecked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace olap {

enum class Presence { kRequired, kOptional };

class JsonFields {
 public:
  // Nothing, with `error`, unless `body` is one JSON object.
  static std::optional<JsonFields> Parse(std::string_view body, std::string& error);

  // Each reader returns false, with Error() naming the field, when the field
  // has another type or, required, is missing; a missing optional field
  // leaves `value` as it was. Texts hold no NUL character.
  bool Text(std::string_view key, std::string& value,
            Presence presence = Presence::kRequired) const;
  bool OptionalText(std::string_view key, std::optional<std::string>& value) const;
  bool Flag(std::string_view key, bool& value) const;
  bool Integer(std::string_view key, int64_t& value, Presence presence) const;
  bool TextList(std::string_view key, std::vector<std::string>& values, Presence presence) const;

  const std::string& Error() const { return error_; }

 private:
  explicit JsonFields(nlohmann::json object) : object_(std::move(object)) {}
  // The field, or null when it is missing (then a required one fails).
  const nlohmann::json* Find(std::string_view key, Presence presence) const;
  bool Refuse(std::string_view key, std::string_view why) const;

  nlohmann::json object_;
  mutable std::string error_;
};

}  // namespace olap
