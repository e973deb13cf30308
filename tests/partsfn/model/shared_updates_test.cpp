// Shared uses brought up to date from the master, and the repair after a
// failed update.
#include "partsfn/model/shared_updates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_creation.h"
#include "platform/coreutil/coreutil_host.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

class SharedUpdatesTest : public PartsTest {
 protected:
  // Master a with a line, use b placed 10 to the right, both in one set.
  void SetUp() override {
    PartsTest::SetUp();
    const PlacementAxis at{0, 0, 1, 0, 1};
    ASSERT_EQ(C_parts_createph(1, PART_KIND_OWN, &at, &a.header), 0);
    ASSERT_EQ(parts_store_part_element(PART_KIND_OWN, &a.header, &view, &at, &a.element), 0);
    const PlacementAxis right{10, 0, 1, 0, 1};
    ASSERT_EQ(C_parts_createph(1, PART_KIND_OWN, &right, &b.header), 0);
    ASSERT_EQ(parts_store_part_element(PART_KIND_OWN, &b.header, &view, &right, &b.element), 0);
    share(a.header, b.header);
    C_mecrt_ststoelm(&a.header);
    line(1, 1, 2, 1);
    C_mecrt_ststoelm(nullptr);
    PartId id{};
    C_parts_divideid(3, "SHAFT|1", &id);
    C_parts_stpartid(3, &a.element, id);
    C_mgqry_update(1);
  }
  Part a{}, b{};
};

TEST_F(SharedUpdatesTest, TheOtherUseTakesACopyOfTheMasterAtItsPlacement) {
  ElemPtr old_header = b.header;
  C_mgrpl_chghlw(&b.element, 1);
  ASSERT_EQ(C_parts_sharedpa(2, 2, &a.element), 0);
  EXPECT_EQ(C_mgqry_getgt(&b.element), PARTS_TYPE_ELEMENT) << "the use keeps its identity";
  ElemPtr now = header_of(b.element);
  EXPECT_NE(now, old_header);
  EXPECT_EQ(C_mgqry_getgt(&old_header), 0);
  EXPECT_EQ(C_mgqry_gethlw(&b.element), 0);
  bool line_found = false;
  for (const ElemPtr& m : members(now)) {
    if (C_mgqry_getgt(&m) != 2) continue;
    double start[2], end[2], t1[2], t2[2];
    int32_t status = 0;
    C_mgqry_endpts(&m, start, end, t1, t2, &status);
    EXPECT_NEAR(start[0], 11.0, 1e-9);
    EXPECT_NEAR(end[0], 12.0, 1e-9);
    line_found = true;
  }
  EXPECT_TRUE(line_found);
  // The new header is in the part-header list; the old one left it.
  ElemPtr list{};
  C_meqry_getmdlh(PARTS_TYPE_HEADER_LIST, &list);
  int32_t count = 0;
  C_mgqry_retrve_l(&list, 1, 0, &count);
  std::vector<int32_t> slots(static_cast<size_t>(count));
  C_mgqry_retrve_l(&list, count, 1, slots.data());
  EXPECT_NE(std::find(slots.begin(), slots.end(), now.elem), slots.end());
  EXPECT_EQ(std::find(slots.begin(), slots.end(), old_header.elem), slots.end());
  EXPECT_EQ(C_mltmi_mifind(7001), 0) << "the backup is closed";
}

TEST_F(SharedUpdatesTest, AMarkedMasterIsRefusedBeforeAnythingIsSaved) {
  C_mgrpl_chghlw(&a.element, 1);
  EXPECT_EQ(C_parts_sharedpa(2, 2, &a.element), PARTS_BAD_POINTER);
  EXPECT_EQ(C_mltmi_mifind(7001), 0);
  EXPECT_EQ(header_of(b.element), b.header);
}

TEST_F(SharedUpdatesTest, AFailedCopyLeavesTheOtherUseEmptiedAndMarked) {
  coreutil_host::fail_stores(1);
  EXPECT_NE(C_parts_sharedpa(2, 2, &a.element), 0);
  EXPECT_EQ(header_of(b.element), b.header);
  EXPECT_EQ(C_mgqry_gethlw(&b.element), 1);
  PartId id{};
  ASSERT_EQ(C_parts_gtpartid(3, &b.element, &id), 0);
  EXPECT_EQ(std::string(id.id, 5), "SHAFT");
  for (const ElemPtr& m : members(b.header)) EXPECT_EQ(C_mgqry_getgt(&m), PARTS_TYPE_ORIGIN);
  EXPECT_EQ(members(a.header).size(), 2u) << "the master stays whole";
}

}  // namespace
