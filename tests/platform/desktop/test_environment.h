// Environment variables for one test, and its temporary folder.
#pragma once

#include <stdlib.h>

#include "tests/support/temporary_folder.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

// Sets (or, with nullopt, removes) a variable; the old state comes back at
// the end.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(std::string name, std::optional<std::string> value)
      : name_(std::move(name)) {
    if (const char* old = getenv(name_.c_str())) old_ = old;
    Apply(value);
  }
  ~ScopedEnvironmentVariable() { Apply(old_); }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  std::string name_;
  std::optional<std::string> old_;
};
