/*
 * Each event is built as a whole line in memory, client text escaped on the way, and only then
 * written to the descriptor under the mutex.
 */
#include "platform/olap/service/event_log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace olap {

std::string LogQuoted(std::string_view value) {
  std::string quoted = "\"";
  for (const char c : value) {
    // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20, so the
    // letters of a UTF-8 name would be escaped.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

void EventLog::Write(std::string_view event, std::initializer_list<Field> fields) {
  std::string line;
  if (with_time_) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ ", &utc);
    line += stamp;
  }
  line += event;
  for (const Field& field : fields) {
    if (field.value.empty()) continue;
    line += ' ';
    line += field.name;
    line += '=';
    line += field.quoted ? LogQuoted(field.value) : std::string(field.value);
  }
  line += '\n';
  // Held over the whole loop: if the system takes only part of the line, the rest follows before
  // another thread's line can start.
  std::lock_guard lock(mutex_);
  std::string_view left = line;
  while (!left.empty()) {
    const ssize_t written = ::write(fd_, left.data(), left.size());
    if (written < 0 && errno == EINTR) continue;
    // A log that cannot be written must not stop the service.
    if (written <= 0) return;
    left.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace olap
