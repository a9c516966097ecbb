/*
 * Checks which parsed command lines driver::CheckCommandLine refuses, and with what words. Two
 * tables feed the same helper, ExpectCheck: one varies the whole command line, the other just the
 * two outline specs. The expected texts are compared in full, so a changed wording has to be
 * changed here too. A last test covers LacksOnlyAPassword, which singles out the command lines
 * that a password would complete.
 */
#include "src/driver/command_line_check.h"

#include <gtest/gtest.h>

namespace {

// One whole command line with the password the environment offers, if there is one.
struct CheckCase {
  const char* name;
  std::vector<std::string> arguments;
  std::optional<std::string> environment_password;
  // The whole refusal; empty: the command line can be run.
  std::string refusal;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

// The common end of the refusals for a spec that has neither form. It starts with a blank because
// it follows the quoted spec.
const std::string kForms =
    " is neither an outline file (a name that ends in .otl) nor a server outline "
    "(server:application.database)";

// Several rows hold two faults and fix which is named. Sample.Revised alone lacks -1 and -o, but
// the bad spec comes first; missing parts in turn come before clashing output files. Paths are
// compared by where they lead: out/../out/./r.xlsx is out/r.xlsx. The list "comment, formla" is
// split at the comma and trimmed, "comment" is accepted in lower case, and "formla" is named; ",
// ," leaves nothing after trimming and is refused too.
const CheckCase kCases[] = {
    {"TwoFilesNeedNoLogin", {"-1", "a.otl", "-2", "b.OTL", "-o", "r.xlsx"}, std::nullopt, ""},
    {"ServerWithCredentials",
     {"-1", "srv:A.B", "-2", "b.otl", "-o", "r.xlsx", "-u", "me", "-p", "pw"},
     std::nullopt,
     ""},
    {"PasswordFromTheEnvironment",
     {"-1", "srv:A.B", "-2", "b.otl", "-o", "r.xlsx", "-u", "me"},
     "pw",
     ""},
    {"NothingGiven",
     {"-u", "me"},
     std::nullopt,
     "the command line does not give the original outline (-1), the modified outline (-2) and "
     "the report's path (-o) or another output (--text, --json or --html)"},
    {"NoOutput",
     {"-1", "a.otl", "-2", "b.otl"},
     std::nullopt,
     "the command line does not give the report's path (-o) or another output (--text, --json "
     "or --html)"},
    {"ServerWithoutUser",
     {"-1", "a.otl", "-2", "srv:A.B", "-o", "r.xlsx", "-p", "pw"},
     std::nullopt,
     "the command line does not give a user name for the server login (-u)"},
    {"ServerWithoutPassword",
     {"-1", "srv:A.B", "-2", "srv:A.C", "-o", "r.xlsx", "-u", "me"},
     std::nullopt,
     "the command line does not give a password for the server login (-p or "
     "OUTLINE_DELTA_PASSWORD)"},
    {"SpecProblemBeforeMissingParts",
     {"-2", "Sample.Revised"},
     std::nullopt,
     "the modified outline -2 \"Sample.Revised\"" + kForms},
    {"OptionNamedAsWritten",
     {"-1", "a.otl", "/2", "b.otx", "-o", "r.xlsx"},
     std::nullopt,
     "the modified outline /2 \"b.otx\"" + kForms},
    // The JSON rows replace their file: never the report's, nor an outline's.
    {"JsonBesideTheReport",
     {"-1", "a.otl", "-2", "b.otl", "-o", "r.xlsx", "--json", "r.jsonl"},
     std::nullopt,
     ""},
    {"JsonToStandardOutput",
     {"-1", "a.otl", "-2", "b.otl", "-o", "r.xlsx", "--json", "-"},
     std::nullopt,
     ""},
    {"JsonAndWorkbookBothToStandardOutput",
     {"-1", "a.otl", "-2", "b.otl", "-o", "-", "--json", "-"},
     std::nullopt,
     "--json \"-\" and -o \"-\" both name standard output; write one of them to a file"},
    {"JsonOverTheReport",
     {"-1", "a.otl", "-2", "b.otl", "-o", "out/r.xlsx", "--json", "out/../out/./r.xlsx"},
     std::nullopt,
     "--json \"out/../out/./r.xlsx\" names the report's own file (-o)"},
    {"JsonOverAnOutline",
     {"-1", "a.otl", "-2", "b.otl", "-o", "r.xlsx", "--json", "./b.otl"},
     std::nullopt,
     "--json \"./b.otl\" names an outline being compared"},
    {"MissingPartsBeforeTheJsonFile",
     {"-1", "a.otl", "--json", "a.otl"},
     std::nullopt,
     "the command line does not give the modified outline (-2)"},
    {"TextOverTheJsonRows",
     {"-1", "a.otl", "-2", "b.otl", "--json", "rows.jsonl", "--text", "./rows.jsonl"},
     std::nullopt,
     "--text \"./rows.jsonl\" names the file of --json"},
    {"HtmlOverAnOutline",
     {"-1", "a.otl", "-2", "b.otl", "--html", "a.otl"},
     std::nullopt,
     "--html \"a.otl\" names an outline being compared"},
    {"TwoOutputsOnStandardOutput",
     {"-1", "a.otl", "-2", "b.otl", "-o", "-", "--text", "-"},
     std::nullopt,
     "--text \"-\" and -o \"-\" both name standard output; write one of them to a file"},
    {"UnknownColour",
     {"-1", "a.otl", "-2", "b.otl", "--text", "-", "--color", "sometimes"},
     std::nullopt,
     "--color \"sometimes\" is none of auto, always and never"},
    {"IgnoredPropertyThatNoChangeHas",
     {"-1", "a.otl", "-2", "b.otl", "--text", "-", "--ignore", "comment, formla"},
     std::nullopt,
     "--ignore names \"formla\", which no change has; the properties are Alias, Formula, "
     "Comment, Dimension Storage option, Dimension Category, Consolidation, Two-Pass flag, "
     "Expense flag, Time Balance option, Time Balance Skip option, Storage option, Parent, Name, "
     "UDA, and an attribute dimension's name followed by \" Attribute\""},
    {"IgnoreListOfNothing",
     {"-1", "a.otl", "-2", "b.otl", "--text", "-", "--ignore", ", ,"},
     std::nullopt,
     "--ignore \", ,\" names no property"},
};

// Both specs of a command line that gives all else.
struct SpecCase {
  const char* name;
  const char* original;
  const char* modified;
  // The whole expected text, or empty when both specs are good.
  std::string refusal;
};

void PrintTo(const SpecCase& c, std::ostream* os) {
  *os << c.name;
}

// Added where a spec has the colon of a server outline but lacks one of its names.
const std::string kWriteTheForm = "; write server:application.database";

const SpecCase kSpecCases[] = {
    {"ModifiedWithoutColon", "demo:Sample.Basic", "Sample.Revised",
     "the modified outline -2 \"Sample.Revised\"" + kForms},
    {"MistypedFileSpec", "a.otl", "b.otx", "the modified outline -2 \"b.otx\"" + kForms},
    {"OriginalWithoutColon", "plain", "b.otl", "the original outline -1 \"plain\"" + kForms},
    {"ModifiedServerAndApplicationOnly", "srv:A.B", "srv:A",
     "the modified outline -2 \"srv:A\" names no database" + kWriteTheForm +
         ", or only server: to take the application and database of -1"},
    {"OriginalServerAndApplicationOnly", "srv:A", "b.otl",
     "the original outline -1 \"srv:A\" names no database" + kWriteTheForm},
    {"OriginalServerOnly", "srv:", "b.otl",
     "the original outline -1 \"srv:\" names no application and database" + kWriteTheForm},
    {"ModifiedServerOnlyAfterAnOutlineFile", "a.otl", "srv:",
     "the modified outline -2 \"srv:\" takes the application and database of -1, which is an "
     "outline file" +
         kWriteTheForm},
    {"NoServer", " :A.B", "b.otl",
     "the original outline -1 \" :A.B\" names no server" + kWriteTheForm},
    {"NoApplication", "srv: .B", "b.otl",
     "the original outline -1 \"srv: .B\" names no application" + kWriteTheForm},
    {"NoDatabase", "srv:A.", "b.otl",
     "the original outline -1 \"srv:A.\" names no database" + kWriteTheForm},
    {"ModifiedServerOnlyTakesTheOriginalsNames", "srv:A.B", "other: ", ""},
    {"DotsInTheServerName", "a.b:A.B", "c.d:A.B.C", ""},
};

// `refusal` empty: the command line can be run.
void ExpectCheck(const std::vector<std::string>& arguments,
                 const std::optional<std::string>& environment_password,
                 const std::string& refusal) {
  const driver::ParsedCommandLine command_line = driver::ParseCommandLine(arguments);
  // A line the parser already refuses would never test the check, so such a row is reported as a
  // mistake in the table.
  ASSERT_EQ(command_line.refusal, std::nullopt);
  const std::optional<std::string> found =
      driver::CheckCommandLine(command_line, environment_password);
  // An empty text in the tables stands for no refusal; the function itself must return nullopt
  // then, not an empty string.
  if (refusal.empty()) {
    EXPECT_EQ(found, std::nullopt);
  } else {
    EXPECT_EQ(found, refusal);
  }
}

class CheckOutlineSpecTest : public testing::TestWithParam<SpecCase> {};

TEST_P(CheckOutlineSpecTest, RefusesASpecThatNamesNoOutline) {
  const SpecCase& c = GetParam();
  // Output, user and password are all given, so a refusal can come only from the specs.
  ExpectCheck({"-1", c.original, "-2", c.modified, "-o", "r.xlsx", "-u", "me", "-p", "pw"},
              std::nullopt, c.refusal);
}

// The row's name becomes part of the test's name, so it has to be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, CheckOutlineSpecTest, testing::ValuesIn(kSpecCases),
                         [](const auto& info) { return std::string(info.param.name); });

class CheckCommandLineTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckCommandLineTest, RefusesWhatCannotRun) {
  const CheckCase& c = GetParam();
  // These rows bring their own options and environment password, as missing parts are what many of
  // them test.
  ExpectCheck(c.arguments, c.environment_password, c.refusal);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckCommandLineTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LacksOnlyAPasswordTest, HoldsWhenAPasswordAloneWouldMakeTheCommandLineRun) {
  // Both sides need a login: "srv:" takes A.B from -1. User name and password are left out for the
  // rows to add.
  const std::vector<std::string> servers = {"-1", "srv:A.B", "-2", "srv:", "-o", "r.xlsx"};
  // Works on a copy, so the rows do not add to each other's arguments.
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = servers;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  // True needs a server outline, a user name, no password from either source and nothing else
  // missing. The row with two files needs no login at all, and the last one would still lack an
  // output after a password was given.
  const struct {
    std::vector<std::string> arguments;
    std::optional<std::string> environment_password;
    bool lacks_only_a_password;
  } cases[] = {
      {with({"-u", "me"}), std::nullopt, true},
      {with({"-u", "me"}), "pw", false},
      {with({"-u", "me", "-p", "pw"}), std::nullopt, false},
      {servers, std::nullopt, false},  // no user name either
      {{"-1", "a.otl", "-2", "b.otl", "-o", "r.xlsx"}, std::nullopt, false},
      {{"-1", "srv:A.B", "-2", "b.otl", "-u", "me"}, std::nullopt, false},  // no -o
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        driver::LacksOnlyAPassword(driver::ParseCommandLine(c.arguments), c.environment_password),
        c.lacks_only_a_password)
        << testing::PrintToString(c.arguments);
  }
}

}  // namespace
