// The lists a member carries, as read from the outline: a failure shows only
// as an empty list, as empty texts at the positions not read, and in the
// status returned.
#include "src/compare/member_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/olap/olap_test_seam.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

// Runs the UDA and attribute readers on one small outline, whose member Sales carries two UDAs and
// two attribute associations. The constructor opens the outline and looks up Sales, and each test
// then calls the readers through two helpers. Tests arm faults in named engine calls to see what a
// failed read leaves in the lists. Faults outlive the call they were set for, so a test clears
// them before its next scenario, and the destructor clears them before closing the outline.
class MemberListsTest : public ::testing::Test {
 protected:
  MemberListsTest()
      : outline_(OpenOutlineDocument(OutlineDocument(R"(
          <dimension name="Measures">
            <member name="Sales"><uda>A</uda><uda>B</uda>
              <attribute dimension="Color">Red</attribute>
              <attribute dimension="Size">Big</attribute></member>
          </dimension>
          <dimension name="Color" category="attribute"><member name="Red"/></dimension>
          <dimension name="Size" category="attribute"><member name="Big"/></dimension>)"))) {
    OlapOtlFindMember(outline_, "Sales", &sales_);
  }
  ~MemberListsTest() override {
    OlapTestClearFaults();
    OlapOtlCloseOutline(outline_);
  }

  OlapStatus Udas(std::vector<std::string>& udas) const {
    return GetMemberUdas(test_support::LocalContext(), outline_, sales_, udas);
  }
  // Not const, unlike Udas, because a listing adds the attribute members it reads to known_.
  OlapStatus Attributes(AttributeAssociations& associations) {
    return GetMemberAttributes(outline_, sales_, associations, known_);
  }

  OlapHandle outline_;
  // Carried from one Attributes call to the next within a test; googletest builds a new fixture
  // per test, so each test starts with none known.
  KnownAttributeMembers known_;
  OlapHandle sales_ = 0;
};

TEST_F(MemberListsTest, ReadsTheUdasInTheirOrder) {
  // The leftover entry shows that the list is replaced, not appended to.
  std::vector<std::string> udas{"left from an earlier member"};
  EXPECT_EQ(Udas(udas), OLAP_OK);
  EXPECT_EQ(udas, (std::vector<std::string>{"A", "B"}));
}

TEST_F(MemberListsTest, AFailedUdaReadLeavesItsPositionAndTheRestEmpty) {
  std::vector<std::string> udas;
  OlapTestFailEveryCall("OlapOtlGetUserAttributes", OLAP_STATUS_BAD_HANDLE);
  EXPECT_EQ(Udas(udas), OLAP_STATUS_BAD_HANDLE);
  EXPECT_TRUE(udas.empty());
  OlapTestClearFaults();
  // Only the first item read is set to fail, so the empty second text shows that reading stops
  // there; the list already has its two positions.
  OlapTestFailNthCall("OlapGetNextItem", 1, OLAP_STATUS_BAD_HANDLE);
  EXPECT_EQ(Udas(udas), OLAP_STATUS_BAD_HANDLE);
  EXPECT_EQ(udas, (std::vector<std::string>{"", ""}));
}

TEST_F(MemberListsTest, ReadsTheAssociationsWithTheirDimensions) {
  AttributeAssociations associations;
  EXPECT_EQ(Attributes(associations), OLAP_OK);
  EXPECT_EQ(associations.dimension_names(), (std::vector<std::string_view>{"Color", "Size"}));
  EXPECT_EQ(associations.member_names(), (std::vector<std::string_view>{"Red", "Big"}));
}

TEST_F(MemberListsTest, AFailedListingFillsNoListAndAFailedReadLeavesTheRestEmpty) {
  AttributeAssociations associations;
  OlapTestFailEveryCall("OlapOtlGetAssociatedAttributes", OLAP_STATUS_BAD_HANDLE);
  EXPECT_EQ(Attributes(associations), OLAP_STATUS_BAD_HANDLE);
  EXPECT_TRUE(associations.empty());
  OlapTestClearFaults();
  // Red takes the first information read and Big the second, so Color and Red stay filled while
  // both texts of the second position are empty.
  OlapTestFailNthCall("OlapOtlGetMemberInfo", 2, OLAP_STATUS_BAD_HANDLE);
  EXPECT_EQ(Attributes(associations), OLAP_STATUS_BAD_HANDLE);
  EXPECT_EQ(associations.dimension_names(), (std::vector<std::string_view>{"Color", ""}));
  EXPECT_EQ(associations.member_names(), (std::vector<std::string_view>{"Red", ""}));
}

// An attribute member read once is taken from the known members: a second
// listing reads no information, so a fault in that read changes nothing. One
// whose read failed is read again.
TEST_F(MemberListsTest, ReadsEachAttributeMemberOnceWhileItsReadSucceeds) {
  AttributeAssociations associations;
  OlapTestFailNthCall("OlapOtlGetMemberInfo", 2, OLAP_STATUS_BAD_HANDLE);
  EXPECT_EQ(Attributes(associations), OLAP_STATUS_BAD_HANDLE);
  OlapTestClearFaults();
  // Red is already known here, so only Big is read again.
  EXPECT_EQ(Attributes(associations), OLAP_OK);
  EXPECT_EQ(associations.member_names(), (std::vector<std::string_view>{"Red", "Big"}));
  OlapTestFailEveryCall("OlapOtlGetMemberInfo", OLAP_STATUS_BAD_HANDLE);
  EXPECT_EQ(Attributes(associations), OLAP_OK);
  EXPECT_EQ(associations.dimension_names(), (std::vector<std::string_view>{"Color", "Size"}));
  EXPECT_EQ(associations.member_names(), (std::vector<std::string_view>{"Red", "Big"}));
  // With the fault still set, an empty set of known members forces a read and the call fails,
  // which shows that the success above came from known_.
  KnownAttributeMembers none_known;
  EXPECT_EQ(GetMemberAttributes(outline_, sales_, associations, none_known),
            OLAP_STATUS_BAD_HANDLE);
}

}  // namespace
}  // namespace compare::testing
