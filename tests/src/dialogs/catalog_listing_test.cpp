/*
 * Checks the order of the application and database listings taken from an OLAP server, and what
 * they give when a call fails, the context is zero or there is nothing to list. Each test has the
 * fixture set up a sandboxed server with the databases it needs and log in, then compares the
 * names returned for that context. Faults are set by function name and call count, so the number
 * of calls a listing makes decides where the fault strikes.
 */
#include "src/dialogs/catalog_listing.h"

#include <gtest/gtest.h>

#include "platform/olap/olap_test_seam.h"
#include "tests/src/dialogs/dialogs_sandbox.h"

namespace {

using Names = std::vector<std::string>;

class CatalogListingTest : public testing::Test {
 protected:
  // Logs in to a server holding these databases.
  OlapHandle Server(const DialogsSandbox::Databases& databases) {
    sandbox_.AddServer("srv", databases);
    OlapInitRecord record{};
    record.Version = OLAP_API_VERSION;
    EXPECT_EQ(OlapInit(&record, &instance_), OLAP_OK);
    int16_t access = 0;
    OlapHandle context = 0;
    EXPECT_EQ(OlapLogin(instance_, "srv", kUser, kPassword, &access, &context), OLAP_OK)
        << OlapGetLastMessage();
    return context;
  }
  // This body runs before the members are destroyed, so the API is terminated while the sandbox
  // still exists.
  ~CatalogListingTest() override { OlapTerm(instance_); }

  DialogsSandbox sandbox_;
  OlapHandle instance_ = 0;
};

TEST_F(CatalogListingTest, ApplicationsInBinaryOrder) {
  // Binary order compares character codes: "A" (65) comes before "a" (97), and "a" before "b"
  // (98).
  const OlapHandle context = Server({{"b", "x"}, {"A", "x"}, {"a", "x"}});
  EXPECT_EQ(dialogs::ListApplications(context), (Names{"A", "a", "b"}));
}

TEST_F(CatalogListingTest, DatabasesInTextOrder) {
  const OlapHandle context =
      Server({{"Sales", "Plan"}, {"Sales", "budget"}, {"Sales", "Budget"}, {"Sales", "Actuals"}});
  // Letter case only breaks ties here: "Budget" and "budget" stay together ahead of "Plan", where
  // binary order would put "budget" last.
  EXPECT_EQ(dialogs::ListDatabases(context, "Sales"),
            (Names{"Actuals", "Budget", "budget", "Plan"}));
}

TEST_F(CatalogListingTest, FailedListingsAreEmptyNeverPartial) {
  const OlapHandle context = Server({{"Sales", "Plan"}, {"Sales", "Next"}, {"Demo", "Plan"}});
  const std::function<Names()> list_applications = [&] {
    return dialogs::ListApplications(context);
  };
  const std::function<Names()> list_databases = [&] {
    return dialogs::ListDatabases(context, "Sales");
  };
  const struct {
    const char* name;
    const std::function<Names()>& list;
    const char* failing;
    int32_t call;
  } cases[] = {
      {"applications, the listing", list_applications, "OlapListApplications", 1},
      {"applications, the second item", list_applications, "OlapGetNextItem", 2},
      {"databases, the listing", list_databases, "OlapListDatabases", 1},
      {"databases, the second item", list_databases, "OlapGetNextItem", 2},
  };
  for (const auto& c : cases) {
    // A fault on the second item strikes after one name has been read, so the empty result shows
    // that this name is dropped too.
    OlapTestFailNthCall(c.failing, c.call, OLAP_STATUS_CATALOG_ERROR);
    EXPECT_EQ(c.list(), Names{}) << c.name;
    // Sales holds Plan and Next, and the server holds Sales and Demo, so both whole listings have
    // two names.
    EXPECT_EQ(c.list().size(), 2u) << c.name << ": the next listing is whole again";
    OlapTestClearFaults();
  }
}

TEST_F(CatalogListingTest, NothingIsAskedOfAZeroContext) {
  const OlapHandle context = Server({{"Sales", "Plan"}, {"Demo", "Plan"}});
  // Both faults wait for the first call of their function. The zero contexts below must not use
  // them up, so the listings with the real context still fail.
  OlapTestFailNthCall("OlapListApplications", 1, OLAP_STATUS_CATALOG_ERROR);
  OlapTestFailNthCall("OlapListDatabases", 1, OLAP_STATUS_CATALOG_ERROR);
  EXPECT_EQ(dialogs::ListApplications(0), Names{});
  EXPECT_EQ(dialogs::ListDatabases(0, "Sales"), Names{});
  EXPECT_EQ(dialogs::ListApplications(context), Names{}) << "the first call was still to come";
  EXPECT_EQ(dialogs::ListDatabases(context, "Sales"), Names{});
}

TEST_F(CatalogListingTest, AServerWithoutApplicationsListsNone) {
  const OlapHandle context = Server({});
  EXPECT_EQ(dialogs::ListApplications(context), Names{});
  EXPECT_EQ(dialogs::ListDatabases(context, "Sales"), Names{}) << "no such application";
}

}  // namespace
