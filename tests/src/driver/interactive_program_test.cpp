/*
 * Checks the order of paths in which the interactive program is looked for, and the message left
 * on the error stream when none can be started.
 */
#include "src/driver/interactive_program.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace driver {
namespace {

TEST(InteractiveProgramPlacesTest, BesideTheProgramThenWhereItIsInstalled) {
  struct Case {
    const char* executable;
    const char* installed_folder;
    std::vector<std::string> places;
  };
  // The installed folder is taken relative to the executable's own folder and the ".." is folded
  // away: /usr/bin with ../libexec/outline-delta gives /usr/libexec/outline-delta. The comparison
  // is of exact strings in order, so an unfolded path would fail.
  const Case cases[] = {
      {"/usr/bin/outline-delta",
       "../libexec/outline-delta",
       {"/usr/bin/outline-delta-interactive",
        "/usr/libexec/outline-delta/outline-delta-interactive"}},
      {"/opt/od/bin/outline-delta",
       "../lib/outline-delta",
       {"/opt/od/bin/outline-delta-interactive",
        "/opt/od/lib/outline-delta/outline-delta-interactive"}},
      {"/work/build/outline-delta",
       "../libexec/outline-delta",
       {"/work/build/outline-delta-interactive",
        "/work/libexec/outline-delta/outline-delta-interactive"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InteractiveProgramPlaces(c.executable, c.installed_folder), c.places) << c.executable;
  }
}

// The test program has no interactive program beside it, nor in the folder
// named: it stays, and says which program it could not start.
TEST(ExecInteractiveProgramTest, ReturnsAndSaysWhyWhenThereIsNoProgramToStart) {
  // A writable array, since argv holds char* and a string literal does not convert to that.
  char name[] = "outline-delta";
  char* argv[] = {name, nullptr};
  std::ostringstream err;
  ExecInteractiveProgram(argv, "no-such-folder", err);
  EXPECT_NE(err.str().find("cannot start the interactive mode"), std::string::npos) << err.str();
  // Only the path's end is checked, as what precedes it may depend on where the test program lies.
  EXPECT_NE(err.str().find("no-such-folder/outline-delta-interactive"), std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace driver
