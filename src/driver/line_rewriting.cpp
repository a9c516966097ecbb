#include "src/driver/line_rewriting.h"

#include <curses.h>
#include <term.h>

namespace driver {
namespace {

// tputs writes through a function that takes one character at a time.
std::string* tputs_target = nullptr;

int AppendToTarget(int c) {
  tputs_target->push_back(static_cast<char>(c));
  return c;
}

}  // namespace

LineRewriting LineRewritingFor(bool hardcopy, const char* return_to_start,
                               const char* clear_to_end) {
  LineRewriting rewriting;
  if (hardcopy || return_to_start == nullptr) {
    rewriting.kind = LineRewriting::Kind::kNewLines;
  } else if (clear_to_end != nullptr) {
    rewriting.kind = LineRewriting::Kind::kClear;
    // tputs, not the string itself: it may hold the terminal's delays.
    tputs_target = &rewriting.clear;
    tputs(clear_to_end, 1, AppendToTarget);
    tputs_target = nullptr;
  }
  return rewriting;
}

LineRewriting LineRewritingOf(int terminal) {
  int error = 0;
  // With `error` given, setupterm says nothing on its own.
  if (setupterm(nullptr, terminal, &error) != OK) return {};
  const auto declared = [](const char* name) -> const char* {
    const char* capability = tigetstr(const_cast<char*>(name));
    return capability == reinterpret_cast<const char*>(-1) ? nullptr : capability;
  };
  LineRewriting rewriting =
      LineRewritingFor(tigetflag(const_cast<char*>("hc")) > 0, declared("cr"), declared("el"));
  del_curterm(cur_term);
  return rewriting;
}

}  // namespace driver
