// The catalog service's log: one line per event on its standard error, as
//   2025-03-01T09:30:00Z login catalog="main" user="alice" address=192.0.2.7 outcome=ok
// (without the time when the standard error is the system journal, which
// adds its own). Values from clients are quoted, their quotes, backslashes
// and control characters escaped, so that no name can forge a line. The log
// never holds a password or a session's token.
#pragma once

#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace olap {

class EventLog {
 public:
  // Lines go to `fd`, each in one write, so that lines from several threads
  // never mix.
  EventLog(int fd, bool with_time) : fd_(fd), with_time_(with_time) {}

  struct Field {
    std::string_view name;
    std::string_view value;
    // Values of the service's own (numbers, outcomes) go unquoted.
    bool quoted = true;
  };
  // Fields without a value are left out.
  void Write(std::string_view event, std::initializer_list<Field> fields);

 private:
  int fd_;
  bool with_time_;
  std::mutex mutex_;
};

// The value as the log shows it, in double quotes.
std::string LogQuoted(std::string_view value);

}  // namespace olap
