#include "platform/olap/xml/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace olap::xml::byte_scan {
namespace {

struct ScanCase {
  const char* name;
  const char* (*scan)(const char*, const char*);
  uint8_t stop_bits;  // the table's word on where the scan stops
  bool stops_where_set;
  char ordinary;  // a byte the scan passes over
};

// Every byte value at places inside and across the 16-byte blocks and in the
// tail left to the table loop: the block scans stop exactly where the table
// says.
TEST(ByteScanTest, BlockScansStopWhereTheTableSays) {
  const ScanCase cases[] = {
      {"text", SkipText, kStopsText, true, 'a'},
      {"attribute value", SkipAttributeValue, kStopsAttributeValue, true, 'a'},
  };
  constexpr size_t kLength = 40;
  for (const ScanCase& test : cases) {
    for (int byte = 0; byte < 256; ++byte) {
      const bool stops = Is(static_cast<char>(byte), test.stop_bits) == test.stops_where_set;
      for (const size_t place : {0, 5, 15, 16, 17, 31, 32, 39}) {
        std::string buffer(kLength, test.ordinary);
        buffer[place] = static_cast<char>(byte);
        const char* begin = buffer.data();
        const size_t stopped = test.scan(begin, begin + kLength) - begin;
        EXPECT_EQ(stopped, stops ? place : kLength)
            << test.name << ": byte " << byte << " at " << place;
      }
    }
  }
}

}  // namespace
}  // namespace olap::xml::byte_scan
