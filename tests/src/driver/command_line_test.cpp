/*
 * Checks how driver::ParseCommandLine turns arguments into options, or into a refusal that names
 * the offending argument and often says what to write instead. Tables cover the single-letter
 * options, the refusals and the options for scripts; separate tests cover where values lie,
 * repeatable options, everything after --git-diff and the suggestions of ClosestOption. The rules
 * meet in one place: whether an argument starts an option or goes on with the value before it
 * depends on its first characters and on the option being read.
 */
#include "src/driver/command_line.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using std::nullopt;

// What a command line sets: option letter to value; 'h' and 'v' for --help
// and --version.
using Settings = std::map<char, std::string>;

// A command line that must be accepted. An option absent from `expected` must stay unset, so a row
// also catches values that land in the wrong place.
struct ReadCase {
  const char* name;
  std::vector<std::string> arguments;
  Settings expected;
};

// A command line that must be refused, with the complete text of the refusal.
struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string refusal;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

// Gives nullopt for a letter that is not in the map, so that an option left out is told apart from
// one with an empty value.
std::optional<std::string> Setting(const Settings& settings, char letter) {
  const auto found = settings.find(letter);
  return found != settings.end() ? std::optional<std::string>(found->second) : nullopt;
}

// Arguments after an option are joined by single blanks up to the next option: My, Outlines/plan,
// 2024.otl become one path, while blanks inside one argument stay. After a dash the second
// character is the letter and the rest is value, so "-user admin" sets u to "ser admin". A slash
// counts only with exactly one known letter: /1 is an option, /1.otl and /x are values. The
// password takes its next argument whatever it is, so "-p --help" asks for no help.
const ReadCase kReadCases[] = {
    {"NaturalAbsolutePaths",
     {"-1", "/data/plan.otl", "-2", "/data/plan-new.otl", "-o", "/data/changes.xlsx"},
     {{'1', "/data/plan.otl"}, {'2', "/data/plan-new.otl"}, {'o', "/data/changes.xlsx"}}},
    // What the shell makes of -o ~/r.xlsx.
    {"TildeExpandedPath", {"-o", "/home/ann/r.xlsx"}, {{'o', "/home/ann/r.xlsx"}}},
    {"ServerSpecsAndLogin",
     {"-1", "srv:Sales.Plan", "-2", "srv:", "-u", "admin", "-p", "pw"},
     {{'1', "srv:Sales.Plan"}, {'2', "srv:"}, {'u', "admin"}, {'p', "pw"}}},
    {"UnquotedBlanksJoinedBySingleBlanks",
     {"-1", "My", "Outlines/plan", "2024.otl", "-o", "out.xlsx"},
     {{'1', "My Outlines/plan 2024.otl"}, {'o', "out.xlsx"}}},
    {"QuotedValuesNeverSplit",
     {"-o", "a -b.xlsx", "-1", "x /o y.otl", "-2", "  two  blanks .otl "},
     {{'1', "x /o y.otl"}, {'2', "  two  blanks .otl "}, {'o', "a -b.xlsx"}}},
    {"SlashOptions",
     {"/1", "a.otl", "/2", "b.otl", "/o", "out.xlsx"},
     {{'1', "a.otl"}, {'2', "b.otl"}, {'o', "out.xlsx"}}},
    {"UpperCaseLetters", {"-U", "admin", "/P", "pw"}, {{'u', "admin"}, {'p', "pw"}}},
    {"GluedForms",
     {"-ufred", "-1/data/a.otl", "-O~/r.xlsx"},
     {{'1', "/data/a.otl"}, {'u', "fred"}, {'o', "~/r.xlsx"}}},
    {"GluedValueGoesOnWithTheNextArguments",
     {"-1/data/Plan", "2024.otl"},
     {{'1', "/data/Plan 2024.otl"}}},
    {"GluedValueMayBeginWithADash", {"-o-draft.xlsx"}, {{'o', "-draft.xlsx"}}},
    // A password is any text: never an option, so never named in a refusal.
    {"PasswordThatBeginsWithADash",
     {"-p", "-Sec9", "-o", "r.xlsx"},
     {{'p', "-Sec9"}, {'o', "r.xlsx"}}},
    {"PasswordThatIsAnOptionsName", {"-p", "--help"}, {{'p', "--help"}}},
    {"PasswordGoesOnWithTheNextText", {"-p", "-a", "b"}, {{'p', "-a b"}}},
    {"OnlyTheSecondCharacterIsTheLetter", {"-user", "admin"}, {{'u', "ser admin"}}},
    {"SlashAndMoreThanALetterIsAValue",
     {"-1", "/1.otl", "-o", "/ox", "x"},
     {{'1', "/1.otl"}, {'o', "/ox x"}}},
    {"SlashAndALetterOfNoOptionIsAValue", {"-o", "/x"}, {{'o', "/x"}}},
    {"DashesInsideAnArgumentStay", {"-1", "srv:my-app.db-1"}, {{'1', "srv:my-app.db-1"}}},
    {"RepeatedOptionTakesTheLastValue", {"-u", "first", "-U", "second"}, {{'u', "second"}}},
    {"Help", {"--help"}, {{'h', ""}}},
    {"ShortHelp", {"-h"}, {{'h', ""}}},
    {"Version", {"--version"}, {{'v', ""}}},
    {"Nothing", {}, {}},
    {"WorkbookToStandardOutput", {"-o", "-", "-1", "a.otl"}, {{'1', "a.otl"}, {'o', "-"}}},
};

// Ends the refusals of unknown arguments with a single dash, which may be the tail of a value that
// the shell split. Unknown arguments with two dashes do not get it.
const std::string kQuoteAdvice = "; quote a value that holds \" -\", as in -o \"a -b.xlsx\"";
const std::string kFollowsNoOption =
    " follows no option; a value follows its option, as in -o REPORT.xlsx";

// In "-o -1 a.otl" the -1 is an option, so -o is left without a value; an empty quoted value
// counts as none. A lone dash is a value only directly after its option: "--json - rows" sets "-"
// and then refuses rows, and "--json rows -" refuses the dash. For a suggestion the part before
// "=" counts, so --jsno=rows leads to --json. With two faults, as in "text -x", the first is
// reported.
const RefusalCase kRefusalCases[] = {
    {"TextBeforeTheFirstOption",
     {"report.xlsx", "-1", "a.otl"},
     "\"report.xlsx\"" + kFollowsNoOption},
    {"UnknownLetter", {"-1", "a.otl", "-x"}, "\"-x\" is no option" + kQuoteAdvice},
    // -o a -b.xlsx, the blank unquoted.
    {"DashValueAfterAnUnquotedBlank",
     {"-o", "a", "-b.xlsx"},
     "\"-b.xlsx\" is no option" + kQuoteAdvice},
    {"ValueThatIsADashArgument", {"-o", "-b.xlsx"}, "\"-b.xlsx\" is no option" + kQuoteAdvice},
    {"UnknownLongOption", {"--output", "r.xlsx"}, "\"--output\" is no option"},
    {"LongOptionOneLetterAway",
     {"--exitcode"},
     "\"--exitcode\" is no option; did you mean --exit-code?"},
    {"LongOptionLettersSwapped",
     {"--sumamry"},
     "\"--sumamry\" is no option; did you mean --summary?"},
    {"LongOptionWithOneDash", {"-json", "rows"}, "\"-json\" is no option; did you mean --json?"},
    {"LongOptionCutShort", {"--vers"}, "\"--vers\" is no option; did you mean --version?"},
    {"CloseLongOptionWithAValue",
     {"--jsno=rows"},
     "\"--jsno=rows\" is no option; did you mean --json?"},
    {"GluedLongValueEmpty", {"--json="}, "--json is given without a value; write --json=FILE"},
    {"GluedLongValueOfAFlag", {"--summary=yes"}, "--summary takes no value; write --summary alone"},
    {"TextAfterAGluedDash", {"--json=-", "rows"}, "\"rows\"" + kFollowsNoOption},
    {"DashAlone", {"-1", "a.otl", "-"}, "\"-\" is no option" + kQuoteAdvice},
    {"DoubleDash", {"--", "-1", "a.otl"}, "\"--\" is no option"},
    {"GluedFormOfAnOptionWithoutValue", {"-hx"}, "\"-hx\" is no option" + kQuoteAdvice},
    {"OptionWithoutValueAtTheEnd",
     {"-1", "a.otl", "-p"},
     "-p is given without a value; write -p PASSWORD"},
    {"OptionWithoutValueBeforeTheNext",
     {"-o", "-1", "a.otl"},
     "-o is given without a value; write -o REPORT"},
    {"SlashOptionWithoutValue",
     {"-1", "a.otl", "/O"},
     "/O is given without a value; write /O REPORT"},
    {"EmptyQuotedValue", {"-u", ""}, "-u is given without a value; write -u USER"},
    {"HelpAmongOtherArguments", {"--help", "-o", "x.xlsx"}, "--help takes no other arguments"},
    {"VersionAmongOtherArguments",
     {"-1", "a.otl", "--version"},
     "--version takes no other arguments"},
    {"FirstRefusalReported", {"text", "-x"}, "\"text\"" + kFollowsNoOption},
    {"JsonWithoutValue",
     {"-1", "a.otl", "--json"},
     "--json is given without a value; write --json FILE"},
    // "-" is a whole value, never a part of one.
    {"DashAfterAValue", {"--json", "rows", "-"}, "\"-\" is no option" + kQuoteAdvice},
    {"TextAfterTheDashValue", {"--json", "-", "rows"}, "\"rows\"" + kFollowsNoOption},
    {"ScriptFlagWithAValue", {"--summary", "yes"}, "\"yes\"" + kFollowsNoOption},
};

class ReadCommandLineTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadCommandLineTest, ReadsTheOptions) {
  const ReadCase& c = GetParam();
  const driver::ParsedCommandLine parsed = driver::ParseCommandLine(c.arguments);
  EXPECT_EQ(parsed.refusal, nullopt);
  const driver::CommandLineOptions& options = parsed.options;
  // Every option is compared in every row, given or not, so a value that ends up under the wrong
  // letter fails twice.
  EXPECT_EQ(options.OriginalSpec, Setting(c.expected, '1'));
  EXPECT_EQ(options.ModifiedSpec, Setting(c.expected, '2'));
  EXPECT_EQ(options.UserName, Setting(c.expected, 'u'));
  EXPECT_EQ(options.UserPassword, Setting(c.expected, 'p'));
  EXPECT_EQ(options.OutputPath, Setting(c.expected, 'o'));
  // Help and version have no value; being in the map is what counts.
  EXPECT_EQ(options.help, c.expected.contains('h'));
  EXPECT_EQ(options.version, c.expected.contains('v'));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadCommandLineTest, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

class RefuseCommandLineTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefuseCommandLineTest, NamesTheOffendingArgument) {
  const RefusalCase& c = GetParam();
  // The options read before the fault are not looked at: a refused command line is judged by its
  // refusal alone.
  EXPECT_EQ(driver::ParseCommandLine(c.arguments).refusal, c.refusal);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefuseCommandLineTest, testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A command line with options for scripts; `json` is nullopt when the option is not given.
struct ScriptOptionsCase {
  const char* name;
  std::vector<std::string> arguments;
  std::optional<std::string> json;
  bool summary;
  bool exit_code;
  bool quiet;
};

void PrintTo(const ScriptOptionsCase& c, std::ostream* os) {
  *os << c.name;
}

class ScriptOptionsTest : public testing::TestWithParam<ScriptOptionsCase> {};

TEST_P(ScriptOptionsTest, SetsWhatTheyName) {
  const ScriptOptionsCase& c = GetParam();
  const driver::ParsedCommandLine parsed = driver::ParseCommandLine(c.arguments);
  EXPECT_EQ(parsed.refusal, nullopt);
  EXPECT_EQ(parsed.options.json, c.json);
  EXPECT_EQ(parsed.options.summary, c.summary);
  EXPECT_EQ(parsed.options.exit_code, c.exit_code);
  EXPECT_EQ(parsed.options.quiet, c.quiet);
  // Each row also gives -o r.xlsx, before or after the flags, to show that a flag neither swallows
  // its neighbour nor ends up in its value.
  EXPECT_EQ(parsed.options.OutputPath, "r.xlsx");
}

// Both spellings of a long value are read alike: "--json my rows.jsonl" as one argument, and
// --json=my followed by rows.jsonl, give the same path. Giving quiet twice, as /Q and -Q, is no
// error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptOptionsTest,
    testing::Values(
        ScriptOptionsCase{"None", {"-o", "r.xlsx"}, nullopt, false, false, false},
        ScriptOptionsCase{
            "All",
            {"--json", "rows.jsonl", "--summary", "-o", "r.xlsx", "--exit-code", "-q"},
            "rows.jsonl",
            true,
            true,
            true},
        ScriptOptionsCase{
            "JsonToStandardOutput", {"--json", "-", "-o", "r.xlsx"}, "-", false, false, false},
        ScriptOptionsCase{"JsonPathWithABlank",
                          {"-o", "r.xlsx", "--json", "my rows.jsonl", "--quiet"},
                          "my rows.jsonl",
                          false,
                          false,
                          true},
        ScriptOptionsCase{"GluedLongValue",
                          {"--json=rows.jsonl", "-o", "r.xlsx", "--exit-code"},
                          "rows.jsonl",
                          false,
                          true,
                          false},
        ScriptOptionsCase{"GluedLongValueGoesOnWithTheNextArguments",
                          {"--json=my", "rows.jsonl", "-o", "r.xlsx"},
                          "my rows.jsonl",
                          false,
                          false,
                          false},
        ScriptOptionsCase{"GluedLongDash", {"--json=-", "-o", "r.xlsx"}, "-", false, false, false},
        ScriptOptionsCase{"QuietInUpperCaseAndWithASlash",
                          {"/Q", "-o", "r.xlsx", "-Q"},
                          nullopt,
                          false,
                          false,
                          true}),
    [](const auto& info) { return std::string(info.param.name); });

// The messages about an option name it as the user wrote it; the password
// blanking relies on where each value lies.
TEST(ParseCommandLineTest, TellsHowEachOptionWasWrittenAndWhereItsValueLies) {
  // The arguments count from 0: "-psecret" is number 2 and "more" number 3, so the password's
  // value ends before number 4. The eight arguments make four options, and -2 is recorded twice.
  const driver::ParsedCommandLine parsed =
      driver::ParseCommandLine({"/2", "b.otl", "-psecret", "more", "-2", "c.otl", "-o", "r"});
  ASSERT_EQ(parsed.given.size(), 4u);
  const driver::GivenOption& password = parsed.given[1];
  // Only the option, without the value glued to it, so a message can quote it without showing the
  // password.
  EXPECT_EQ(password.written_as, "-p");
  EXPECT_TRUE(password.glued);
  EXPECT_EQ(password.argument, 2u);
  // One past the last argument of the value, so the value covers the arguments from 2 up to but
  // not including 4.
  EXPECT_EQ(password.value_end, 4u);
  EXPECT_EQ(password.value, "secret more");
  EXPECT_FALSE(parsed.given[3].glued);
  // The value r is argument 7, the last one, so its end equals the number of arguments.
  EXPECT_EQ(parsed.given[3].value_end, 8u);
  EXPECT_EQ(parsed.WrittenAs('2'), "-2") << "the last one given";
  EXPECT_EQ(parsed.WrittenAs('o'), "-o");
  // Falls back to the dash form, so that a message about a missing option still has a name for it.
  EXPECT_EQ(parsed.WrittenAs('u'), "-u") << "not given";
  EXPECT_EQ(driver::ParseCommandLine({"/O", "r"}).WrittenAs('o'), "/O");
}

// Each --dimension adds a name; the values of the outputs and filters are
// read as any other.
TEST(ParseCommandLineTest, ReadsTheOutputsAndFilters) {
  const driver::ParsedCommandLine parsed = driver::ParseCommandLine(
      {"--dimension", "Product", "--text", "-", "--dimension=Frame", "Material", "--html", "r.html",
       "--ignore", "comment,formula", "--color=never"});
  EXPECT_EQ(parsed.refusal, nullopt);
  // Frame and Material are joined into one name because no option stands between them; the second
  // --dimension adds to the list instead of replacing Product.
  EXPECT_EQ(parsed.options.dimensions, (std::vector<std::string>{"Product", "Frame Material"}));
  EXPECT_EQ(parsed.options.text, "-");
  EXPECT_EQ(parsed.options.html, "r.html");
  EXPECT_EQ(parsed.options.ignore, "comment,formula");
  EXPECT_EQ(parsed.options.color, "never");
  // Unset, not an empty list: --git-diff was not given at all.
  EXPECT_EQ(parsed.options.git_diff, nullopt);
}

// git appends its arguments to the driver's command: after --git-diff each
// is taken as it is, one that looks like an option too.
TEST(ParseCommandLineTest, TakesEveryArgumentAfterGitDiffAsItIs) {
  // Holds -o and --help on purpose: read as options, they would set an output path and refuse the
  // line, as --help takes no other arguments.
  const std::vector<std::string> git = {"-o",     "/tmp/x_-o.otl", "1234",  "100644",
                                        "--help", "5678",          "100644"};
  // What stands before --git-diff is read as usual, so --ignore must keep its value.
  std::vector<std::string> arguments = {"--ignore", "comment", "--git-diff"};
  arguments.insert(arguments.end(), git.begin(), git.end());
  const driver::ParsedCommandLine parsed = driver::ParseCommandLine(arguments);
  EXPECT_EQ(parsed.refusal, nullopt);
  EXPECT_EQ(parsed.options.git_diff, git);
  EXPECT_EQ(parsed.options.ignore, "comment");
  EXPECT_EQ(parsed.options.OutputPath, nullopt);
  EXPECT_FALSE(parsed.options.help);
  // The glued form is refused like that of any flag, instead of x becoming the first of git's
  // arguments.
  EXPECT_EQ(driver::ParseCommandLine({"--git-diff=x"}).refusal,
            "--git-diff takes no value; write --git-diff alone");
}

// Only names a user could have meant are offered: a single letter is one
// edit away from every other, and a far name from none.
TEST(ClosestOptionTest, OffersOnlyCloseLongOptions) {
  // The close names differ by a missing dash, by case or by two swapped letters.
  EXPECT_EQ(driver::ClosestOption("--exitcode"), "--exit-code");
  EXPECT_EQ(driver::ClosestOption("--QUIET"), "--quiet");
  EXPECT_EQ(driver::ClosestOption("--verison"), "--version");
  EXPECT_EQ(driver::ClosestOption("-x"), nullopt);
  // Far shorter than the long names, so the two dashes alone do not make it close to one.
  EXPECT_EQ(driver::ClosestOption("--x"), nullopt);
  // There are options for the report and the password, but with single letters; no long name is
  // near enough to offer.
  EXPECT_EQ(driver::ClosestOption("--output"), nullopt);
  EXPECT_EQ(driver::ClosestOption("--password"), nullopt);
}

}  // namespace
