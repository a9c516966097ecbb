// The fixed parts of the report's web page: its style sheet and its script.
#pragma once

#include <string_view>

namespace report {

extern const std::string_view kHtmlStyle;
extern const std::string_view kHtmlScript;

}  // namespace report
