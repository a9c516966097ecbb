// The command line as the shell splits it: the input's NUL bytes separate
// the arguments. Reading and checking it must never fail whatever it holds,
// a refusal must say why, and each outline spec must split as its definition
// says: a file spec into the spec alone, a server spec into trimmed parts
// that lie in it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/require.h"
#include "src/driver/command_line.h"
#include "src/driver/command_line_check.h"
#include "src/driver/outline_spec.h"

namespace {

using fuzzing::Require;

bool Trimmed(std::string_view text) {
  return text.empty() || (text.front() != ' ' && text.back() != ' ');
}

void CheckSpec(const std::string& spec) {
  std::string server = "kept server";
  std::string application = "kept application";
  std::string database = "kept database";
  driver::ParseOutlineSpec(spec, server, application, database);
  if (driver::IsFileSpec(spec)) {
    Require(server.empty() && application.empty() && database == spec, "a file spec is itself");
    return;
  }
  const size_t colon = spec.find(':');
  if (colon == std::string::npos) return;
  Require(spec.find(server) != std::string::npos, "the server comes from the spec");
  if (application != "kept application") {
    Require(spec.find(application, colon) != std::string::npos &&
                spec.find(database, colon) != std::string::npos,
            "the application and database come from the spec");
  }
  Require(Trimmed(server) && Trimmed(application) && Trimmed(database), "parts are trimmed");
  Require(server.find(':') == std::string::npos, "the server ends at the first colon");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  for (size_t start = 0; start <= input.size();) {
    const size_t end = std::min(input.find('\0', start), input.size());
    arguments.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  const driver::ParsedCommandLine parsed = driver::ParseCommandLine(arguments);
  for (const driver::GivenOption& option : parsed.given) {
    Require(option.definition != nullptr, "every option given is a known one");
    Require(option.argument < arguments.size() && option.value_end <= arguments.size() &&
                option.argument < option.value_end + 1,
            "an option lies within the arguments");
  }
  // The program refuses what cannot be read before it checks the rest.
  Require(!parsed.refusal || !parsed.refusal->empty(), "a refusal says why");
  if (!parsed.refusal) {
    const std::optional<std::string> problem = driver::CheckCommandLine(parsed, std::nullopt);
    Require(!problem || !problem->empty(), "a refusal says why");
  }
  for (const std::string& argument : arguments) CheckSpec(argument);
  for (const auto& spec : {parsed.options.OriginalSpec, parsed.options.ModifiedSpec}) {
    if (spec) CheckSpec(*spec);
  }
  return 0;
}
