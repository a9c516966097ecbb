/*
 * Turns the text of the service's ini file into a ServiceConfiguration, or into one line that says
 * what is wrong. Reader goes through the sections in the file's order and hands each to a method
 * that checks its keys and stores their values; the first refusal sets the error and ends the
 * reading. Rules that need more than one key are checked after the section's keys, and those on
 * the whole file in Complete(). The certificate, the key and the catalog folders are only turned
 * into paths here, not opened.
 */
#include "platform/olap/service/configuration.h"

#include <arpa/inet.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/desktop/ini_file.h"
#include "platform/desktop/whole_file.h"
#include "platform/olap/catalog/names.h"

namespace olap {
namespace {

// Fills the configuration as it reads, so after a failed Read() it may be half written and must be
// dropped, as ParseServiceConfiguration() does. The file's name is kept by reference and must
// outlive the reader.
class Reader {
 public:
  Reader(const std::string& file, ServiceConfiguration& configuration)
      : file_(file), configuration_(configuration) {}

  bool Read(const desktop::IniDocument& document) {
    std::map<std::string, int, std::less<>> seen;
    for (const desktop::IniSection& section : document.sections) {
      // emplace() leaves an entry that is already there, so first still holds the earlier line for
      // the message. An unnamed section is let through to get its own refusal below.
      if (const auto [first, added] = seen.emplace(section.name, section.line);
          !added && !section.name.empty()) {
        return Refuse(section.line, "the section [" + section.name +
                                        "] appears twice (first at line " +
                                        std::to_string(first->second) + ")");
      }
      if (section.name == "service") {
        if (!ReadService(section)) return false;
      } else if (section.name == "catalogs") {
        if (!ReadCatalogs(section)) return false;
      } else if (section.name == "logins") {
        if (!ReadLogins(section)) return false;
      } else {
        const int line = section.name.empty() ? section.entries.front().line : section.line;
        return Refuse(line, section.name.empty()
                                ? "a key outside any section"
                                : "the section [" + section.name +
                                      "] is none of [service], [catalogs] and [logins]");
      }
    }
    return Complete();
  }

  const std::string& error() const { return error_; }

 private:
  bool Refuse(int line, const std::string& why) {
    error_ = file_ + ": line " + std::to_string(line) + ": " + why;
    return false;
  }

  // A relative path counts from the configuration file's folder, not the working directory: in
  // /etc/olap/service.ini, "../data/x" becomes /etc/data/x. The dots are resolved in the text
  // alone, without following links.
  std::string Path(const std::string& value) const {
    std::filesystem::path path = value;
    if (path.is_relative()) path = std::filesystem::absolute(file_).parent_path() / path;
    return path.lexically_normal().string();
  }

  bool Number(const desktop::IniEntry& entry, int low, int high, int& value) {
    int read = 0;
    const char* end = entry.value.data() + entry.value.size();
    // from_chars() takes no leading blank or plus sign and reports a number too large for an int;
    // a stop short of end means something followed the digits, as in "80a". On a refusal value
    // keeps what it had.
    const auto [stop, error] = std::from_chars(entry.value.data(), end, read);
    if (error != std::errc() || stop != end || read < low || read > high) {
      return Refuse(entry.line, entry.key + " is \"" + entry.value +
                                    "\"; it must be a number from " + std::to_string(low) + " to " +
                                    std::to_string(high));
    }
    value = read;
    return true;
  }

  bool Listen(const desktop::IniEntry& entry) {
    std::string_view value = entry.value;
    std::string host;
    // For "[::1]:8443" the last colon is at 5 and the bracket closes at 4, so the host is "::1".
    // For "[::1]" the last colon is at 2, inside the brackets, and the address is refused for its
    // missing port.
    size_t colon = value.rfind(':');
    if (value.starts_with('[')) {
      const size_t close = value.find(']');
      if (close == std::string_view::npos || close + 1 != colon) colon = std::string_view::npos;
      if (colon != std::string_view::npos) host = std::string(value.substr(1, close - 1));
    } else if (colon != std::string_view::npos) {
      host = std::string(value.substr(0, colon));
    }
    in_addr v4{};
    in6_addr v6{};
    // inet_pton() takes numeric addresses only, so a host name such as localhost is refused, and
    // so is an IPv6 address without brackets, where the port's colon could not be told from the
    // others.
    const bool address = inet_pton(AF_INET, host.c_str(), &v4) == 1 ||
                         (value.starts_with('[') && inet_pton(AF_INET6, host.c_str(), &v6) == 1);
    if (colon == std::string_view::npos || !address) {
      return Refuse(entry.line, "listen is \"" + entry.value +
                                    "\"; it must be ADDRESS:PORT, an IPv6 address in brackets");
    }
    desktop::IniEntry port{entry.key, std::string(value.substr(colon + 1)), entry.line};
    configuration_.listen_host = host;
    return Number(port, 0, 65535, configuration_.listen_port);
  }

  // Gives each entry to the handler of its key, and refuses unknown and repeated keys. A key that
  // is absent is no error here and leaves its default; ReadService() looks for the ones it needs.
  template <typename Handlers>
  bool ReadKeys(const desktop::IniSection& section, const Handlers& handlers) {
    std::map<std::string, int, std::less<>> seen;
    for (const desktop::IniEntry& entry : section.entries) {
      const auto handler = handlers.find(entry.key);
      if (handler == handlers.end()) {
        return Refuse(entry.line, "[" + section.name + "] has no key \"" + entry.key + "\"");
      }
      if (const auto [first, added] = seen.emplace(entry.key, entry.line); !added) {
        return Refuse(entry.line, entry.key + " appears twice (first at line " +
                                      std::to_string(first->second) + ")");
      }
      if (!handler->second(entry)) return false;
    }
    return true;
  }

  using Handlers =
      std::map<std::string, std::function<bool(const desktop::IniEntry&)>, std::less<>>;

  bool ReadService(const desktop::IniSection& section) {
    // Complete() takes 0 to mean that there was no [service].
    service_line_ = section.line;
    auto path = [this](std::string& field) {
      return [this, &field](const desktop::IniEntry& entry) {
        if (entry.value.empty()) return Refuse(entry.line, entry.key + " names no file");
        field = Path(entry.value);
        return true;
      };
    };
    // Starts from the present lifetime, so a file without session-minutes keeps it when minutes is
    // written back.
    int minutes = static_cast<int>(configuration_.session_lifetime.count());
    const Handlers handlers = {
        {"listen", [this](const desktop::IniEntry& entry) { return Listen(entry); }},
        {"certificate", path(configuration_.certificate_file)},
        {"private-key", path(configuration_.private_key_file)},
        {"threads",
         [this](const desktop::IniEntry& entry) {
           return Number(entry, 2, 1024, configuration_.threads);
         }},
        {"session-minutes",
         [&](const desktop::IniEntry& entry) { return Number(entry, 1, 24 * 60, minutes); }},
    };
    if (!ReadKeys(section, handlers)) return false;
    configuration_.session_lifetime = std::chrono::minutes(minutes);
    for (const char* key : {"listen", "certificate", "private-key"}) {
      if (section.Find(key) == nullptr)
        return Refuse(section.line, "[service] has no " + std::string(key));
    }
    return true;
  }

  bool ReadCatalogs(const desktop::IniSection& section) {
    // The keys are the catalogs' names, chosen by whoever writes the file, so ReadKeys() with its
    // fixed keys does not fit and repeats are looked for here.
    for (const desktop::IniEntry& entry : section.entries) {
      if (auto refused = CheckObjectName(entry.key, "catalog")) {
        return Refuse(entry.line, *refused);
      }
      for (const ServiceCatalog& catalog : configuration_.catalogs) {
        if (catalog.name == entry.key) {
          return Refuse(entry.line, "the catalog \"" + entry.key + "\" is named twice");
        }
      }
      if (entry.value.empty()) {
        return Refuse(entry.line, "the catalog \"" + entry.key + "\" names no folder");
      }
      configuration_.catalogs.push_back({entry.key, Path(entry.value)});
    }
    return true;
  }

  bool ReadLogins(const desktop::IniSection& section) {
    ThrottleLimits& limits = configuration_.logins;
    int lockout = static_cast<int>(limits.lockout.count());
    int first = static_cast<int>(limits.first_delay.count());
    int max = static_cast<int>(limits.max_delay.count());
    auto number = [this](int low, int high, int& field) {
      return [this, low, high, &field](const desktop::IniEntry& entry) {
        return Number(entry, low, high, field);
      };
    };
    const Handlers handlers = {
        {"failures-per-user", number(1, 1000, limits.failures_per_user)},
        {"failures-per-address", number(1, 100000, limits.failures_per_address)},
        {"lockout-minutes", number(1, 7 * 24 * 60, lockout)},
        {"first-delay-ms", number(0, 60000, first)},
        {"max-delay-ms", number(0, 60000, max)},
        {"password-checks", number(1, 256, configuration_.password_checks)},
    };
    if (!ReadKeys(section, handlers)) return false;
    // Compared only once the section is read, as the keys may come in either order. A value the
    // file leaves out takes part with its default; equal delays pass.
    if (max < first) return Refuse(section.line, "max-delay-ms is less than first-delay-ms");
    limits.lockout = std::chrono::minutes(lockout);
    limits.first_delay = std::chrono::milliseconds(first);
    limits.max_delay = std::chrono::milliseconds(max);
    return true;
  }

  bool Complete() {
    if (service_line_ == 0) {
      error_ = file_ + ": there is no section [service]";
      return false;
    }
    if (configuration_.catalogs.empty()) {
      error_ = file_ + ": no catalog is named in a section [catalogs]";
      return false;
    }
    return true;
  }

  const std::string& file_;
  ServiceConfiguration& configuration_;
  int service_line_ = 0;
  std::string error_;
};

}  // namespace

// The file's name serves the messages and the relative paths; the file itself is not opened here.
std::optional<ServiceConfiguration> ParseServiceConfiguration(std::string_view text,
                                                              const std::string& file,
                                                              std::string& error) {
  std::string syntax;
  std::optional<desktop::IniDocument> document = desktop::ParseIni(text, syntax);
  if (!document) {
    error = file + ": " + syntax;
    return std::nullopt;
  }
  ServiceConfiguration configuration;
  Reader reader(file, configuration);
  if (!reader.Read(*document)) {
    error = reader.error();
    return std::nullopt;
  }
  return configuration;
}

std::optional<ServiceConfiguration> ReadServiceConfiguration(const std::string& file,
                                                             std::string& error) {
  std::string text;
  // A result of 0 means the file was read; anything else is the error number for the message.
  if (const int error_number = desktop::ReadWholeFile(file, text)) {
    error = "cannot read the configuration " + file + ": " + std::strerror(error_number);
    return std::nullopt;
  }
  return ParseServiceConfiguration(text, file, error);
}

}  // namespace olap
