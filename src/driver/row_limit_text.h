// The report's row limit as the program's messages state it.
#pragma once

#include <string>

namespace driver {

// "1,048,570 rows": the most change rows a sheet takes before the row that
// says the report was cut short.
std::string RowLimitText();

}  // namespace driver
