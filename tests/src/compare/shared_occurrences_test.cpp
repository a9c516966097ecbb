// Shared members of one base under many parents: each original occurrence is
// matched to the modified occurrence under its own parent, whichever order
// the occurrences stand in and however many there are.
#include <gtest/gtest.h>

#include <string>

#include "src/compare/change_texts.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

std::string Parents(std::initializer_list<const char*> parents) {
  std::string members;
  for (const char* parent : parents) {
    members += std::string("<member name=\"") + parent +
               "\"><member name=\"X\" storage=\"shared\"/></member>";
  }
  return members;
}

TEST(SharedOccurrences, EachIsMatchedUnderItsOwnParentInAnyOrder) {
  EngineRun engine("<dimension name=\"Product\"><member name=\"X\"/>" +
                       Parents({"P1", "P2", "P3", "P5"}) + "</dimension>",
                   "<dimension name=\"Product\"><member name=\"X\"/>" +
                       Parents({"P5", "P3", "P1", "P4"}) + "</dimension>");
  engine.CompareAll();
  EXPECT_EQ(engine.sink.rows, (std::vector<Row>{{"P2", std::string(kNotFoundText)},
                                                {"P2:X", std::string(kSharedMemberNotFoundText)},
                                                {"P4", std::string(kMemberAddedText)},
                                                {"X", "Added (Shared Member Under [P4])"}}));
}

TEST(SharedOccurrences, ThousandsOfParentsAreMatchedOneByOne) {
  std::string original_parents;
  std::string modified_parents;
  const int count = 5000;
  for (int i = 0; i < count; ++i) {
    original_parents += Parents({("P" + std::to_string(i)).c_str()});
    // The modified outline lists them backwards and loses the last one.
    if (i > 0) modified_parents += Parents({("P" + std::to_string(count - i)).c_str()});
  }
  EngineRun engine(
      "<dimension name=\"D\"><member name=\"X\"/>" + original_parents + "</dimension>",
      "<dimension name=\"D\"><member name=\"X\"/>" + modified_parents + "</dimension>");
  engine.CompareAll();
  EXPECT_EQ(engine.sink.rows, (std::vector<Row>{{"P0", std::string(kNotFoundText)},
                                                {"P0:X", std::string(kSharedMemberNotFoundText)}}));
}

}  // namespace
}  // namespace compare::testing
