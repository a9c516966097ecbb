/*
 * Builds one small report and checks the HTML page written from its rows and summary. The fixture
 * sends two sheets through the dimension sheet writer over both passes, closes the last one and
 * gathers the page's text in a string. The tests then look for literal markup in that string or
 * count the matches of a pattern. Escaping is checked on its own first, because the page tests
 * expect names and values in their escaped form.
 */
#include "src/report/html_report.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/src/report/report_run.h"

namespace report {
namespace {

// Both outline names hold characters that HTML reserves, so the page tests match only if the
// header's texts are escaped as well. The second field is the original outline and the third the
// modified one, the reverse of their order in the title.
const ReportHeader kHeader{"Outline Comparison of b<1>.otl to a&b.otl", "a&b.otl", "b<1>.otl",
                           "2024-05-01 14:03 +0200", "changes of comment ignored"};

TEST(HtmlReportTest, EscapesWhatHtmlReservesAndReplacesWhatIsNoUtf8) {
  const struct {
    std::string text;
    // The byte FF can occur nowhere in UTF-8, so it becomes U+FFFD, written EF BF BD, while the
    // valid pair C3 84 passes unchanged.
    std::string escaped;
  } cases[] = {
      {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&#39;"},
      {"</script><script>alert(1)</script>",
       "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\xC3\x84pfel", "\xC3\x84pfel"},
      {"bad\xFF!", "bad\xEF\xBF\xBD!"},
      {"line\nfeed", "line\nfeed"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlEscaped(c.text), c.escaped);
}

class HtmlPageTest : public ::testing::Test {
 protected:
  // Year gets no change in either pass, so the report ends up with three rows: Freight, Rent and
  // the no-changes row of Year. EndSheet has to come before the page is written, as it closes the
  // last sheet.
  HtmlPageTest() {
    DimensionSheetWriter& writer = report_.writer;
    writer.BeginSheet({"Accounts", compare::Pass::kOriginal, "Accounts"});
    writer.Emit("Freight", {"Moved\nOld Parent: \"Costs\"\nNew Parent: \"<Expenses>\"", "Moved",
                            "Parent", "Costs", "<Expenses>"});
    writer.Emit("Rent", {"Deleted or unable to locate by name/alias.",
                         "Deleted or unable to locate by name/alias."});
    writer.BeginSheet({"Year", compare::Pass::kOriginal, "Year"});
    writer.BeginSheet({"Accounts", compare::Pass::kModified, {}});
    writer.BeginSheet({"Year", compare::Pass::kModified, {}});
    writer.EndSheet();
    // The sink appends each piece it is handed, so the tests see the whole page however it was
    // split.
    EXPECT_TRUE(WriteHtmlReport(report_.rows, report_.summary, kHeader, [&](std::string_view text) {
      page_ += text;
      return true;
    }));
  }
  // Takes a regular expression, not literal text. The iterator refers to both the page and the
  // expression, so the expression must be a named local that lives until the matches are counted.
  size_t Count(const std::string& pattern) const {
    const std::regex expression(pattern);
    return static_cast<size_t>(std::distance(
        std::sregex_iterator(page_.begin(), page_.end(), expression), std::sregex_iterator()));
  }
  testing::ReportRun report_;
  std::string page_;
};

// Nothing is fetched: the policy allows no source but the page's own style
// sheet and script, which are inline, and no element names another.
TEST_F(HtmlPageTest, IsSelfContained) {
  // A hash in the policy admits an inline block only if the block's content digests to it, so a
  // change to the style or the script needs a new hash too.
  EXPECT_EQ(Count("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                  "style-src 'sha256-[A-Za-z0-9+/=]+'; script-src 'sha256-[A-Za-z0-9+/=]+'\">"),
            1u);
  EXPECT_EQ(Count("<style>"), 1u);
  EXPECT_EQ(Count("<script>"), 1u);
  EXPECT_EQ(Count(" src="), 0u);
  // Matches a link whose target starts with anything but "#", so links within the page pass.
  EXPECT_EQ(Count("href=\"[^#]"), 0u);
  EXPECT_EQ(Count("<link"), 0u);
}

TEST_F(HtmlPageTest, NamesBothOutlinesWhenAndTheFilter) {
  for (const char* fact :
       {"<h1>Outline Comparison of b&lt;1&gt;.otl to a&amp;b.otl</h1>",
        "<dt>Original</dt><dd>a&amp;b.otl</dd>", "<dt>Modified</dt><dd>b&lt;1&gt;.otl</dd>",
        "<dt>Compared</dt><dd>2024-05-01 14:03 +0200</dd>",
        "<dt>Filtered</dt><dd>changes of comment ignored</dd>"}) {
    EXPECT_NE(page_.find(fact), std::string::npos) << fact;
  }
}

// A row of the summary for each sheet, linking to its section, with each
// of its kinds and their counts; a sheet without changes too.
TEST_F(HtmlPageTest, SummarisesEachSheetAndLinksToItsSection) {
  // The count 2 is Freight's move plus Rent's deletion, each listed as a kind with a count of 1.
  EXPECT_NE(page_.find("<tr><th scope=\"row\"><a href=\"#sheet-1\">Accounts</a></th><td "
                       "class=\"count\">2</td><td><ul class=\"kinds\"><li><span class=\"kind "
                       "changed\">Moved</span> 1</li><li><span class=\"kind deleted\">Deleted or "
                       "unable to locate by name/alias.</span> 1</li></ul></td></tr>"),
            std::string::npos);
  EXPECT_NE(page_.find("<tr><th scope=\"row\"><a href=\"#sheet-2\">Year</a></th><td "
                       "class=\"count\">0</td><td>No changes</td></tr>"),
            std::string::npos);
  EXPECT_EQ(Count("<section class=\"sheet\" id=\"sheet-1\""), 1u);
  EXPECT_EQ(Count("<section class=\"sheet\" id=\"sheet-2\""), 1u);
  EXPECT_NE(page_.find("<th scope=\"row\">Total</th><td class=\"count\">2</td>"),
            std::string::npos);
}

// Every row is in the page as it stands, without scripts; their kinds set
// off by class and by the kind's own words; the search is hidden until the
// script shows it.
TEST_F(HtmlPageTest, HoldsEveryRowReadableWithoutScripts) {
  // Two changes and the no-changes row of Year make 3, although the summary's total is 2.
  EXPECT_EQ(Count("<tr class=\"row "), 3u);
  EXPECT_NE(page_.find("<tr class=\"row changed\"><td class=\"member\">Freight</td><td "
                       "class=\"change\"><span class=\"kind\">Moved</span>\n<span "
                       "class=\"old\">Old Parent: &quot;Costs&quot;</span>\n<span "
                       "class=\"new\">New Parent: &quot;&lt;Expenses&gt;&quot;</span></td></tr>"),
            std::string::npos);
  EXPECT_NE(page_.find("<tr class=\"row deleted\"><td class=\"member\">Rent</td>"),
            std::string::npos);
  EXPECT_NE(page_.find("<tr class=\"row no-change\"><td class=\"member\">Year</td>"),
            std::string::npos);
  EXPECT_NE(page_.find("<div id=\"search\" role=\"search\" hidden>"), std::string::npos);
}

}  // namespace
}  // namespace report
