// The client API as the tests and the benchmarks use it: one instance and
// one local context for the whole process, and outlines opened through them,
// from files or from documents written for a test.
#pragma once

#include <string>
#include <string_view>

#include "platform/olap/olap_api.h"

namespace test_support {

// Started on first use. Throws std::runtime_error with the API's message when
// the API cannot start.
OlapHandle LocalContext();

// An open outline read from the file. Throws std::runtime_error naming the
// file and the API's message when it cannot be opened.
OlapHandle OpenOutlineFile(const std::string& path);

// A complete outline document holding the given dimension elements.
std::string OutlineDocument(std::string_view dimensions);

// An open outline read from `document`, written to a file of its own in a
// folder that goes when the process ends.
OlapHandle OpenOutlineDocument(const std::string& document);

}  // namespace test_support
