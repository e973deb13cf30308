// Shared uses brought up to date from the master, and the repair after a
// failed update.
#include "partsfn/model/shared_updates.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_creation.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_membership.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_searches.h"
#include "platform/coreutil/coreutil_host.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

// Checks that C_parts_sharedpa carries the content of one shared use over to the others, and what
// remains when it refuses or fails. SetUp makes two parts whose headers sit in one set and gives
// the line to a alone, so a line found in b must come from the update. The tests then compare b's
// header, mark, id and members with the state before. A further test runs the same update on a
// loaded drawing, then saves it and reads it back.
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
    // The line is stored under a's header only; the null call ends that, so that later elements do
    // not land in the master.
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
  // The update gives the use a new header, so the old one is kept here to check that it is gone
  // from the model, the set and the list.
  ElemPtr old_header = b.header;
  // b is marked first so that the 0 read after the update shows that the mark was taken off.
  C_mgrpl_chghlw(&b.element, 1);
  ASSERT_EQ(C_parts_sharedpa(2, 2, &a.element), 0);
  EXPECT_EQ(C_mgqry_getgt(&b.element), PARTS_TYPE_ELEMENT) << "the use keeps its identity";
  ElemPtr now = header_of(b.element);
  EXPECT_NE(now, old_header);
  EXPECT_EQ(C_mgqry_getgt(&old_header), 0);
  EXPECT_EQ(C_mgqry_gethlw(&b.element), 0);
  EXPECT_EQ(C_parts_ckshared(&a.element), 1) << "the updated use stays shared";
  EXPECT_EQ(C_parts_ckshared(&b.element), 1);
  ElemPtr uses{};
  ASSERT_EQ(C_mgqry_getpar(&a.header, 1, 0, &uses), 1);
  // There is room for three members although two are expected, so an old header left in the set
  // would show up in the count.
  ElemPtr in_set[3]{};
  EXPECT_EQ(C_meqry_getmem(&uses, 3, 0, in_set), 2) << "the old header left the set";
  EXPECT_EQ(in_set[1], now);
  bool line_found = false;
  for (const ElemPtr& m : members(now)) {
    if (C_mgqry_getgt(&m) != 2) continue;
    double start[2], end[2], t1[2], t2[2];
    int32_t status = 0;
    C_mgqry_endpts(&m, start, end, t1, t2, &status);
    // The master's line runs from x 1 to 2 and the use is placed 10 to the right without a turn,
    // which gives 11 and 12.
    EXPECT_NEAR(start[0], 11.0, 1e-9);
    EXPECT_NEAR(end[0], 12.0, 1e-9);
    line_found = true;
  }
  EXPECT_TRUE(line_found);
  // The new header is in the part-header list; the old one left it.
  ElemPtr list{};
  C_meqry_getmdlh(PARTS_TYPE_HEADER_LIST, &list);
  int32_t count = 0;
  // Word 0 of the list holds the number of slots and the slots follow from word 1, so the count
  // has to be read first.
  C_mgqry_retrve_l(&list, 1, 0, &count);
  std::vector<int32_t> slots(static_cast<size_t>(count));
  C_mgqry_retrve_l(&list, count, 1, slots.data());
  EXPECT_NE(std::find(slots.begin(), slots.end(), now.elem), slots.end());
  EXPECT_EQ(std::find(slots.begin(), slots.end(), old_header.elem), slots.end());
  EXPECT_EQ(C_mltmi_mifind(7001), 0) << "the backup is closed";
}

// The refusal must come before the backup model 7001 is made and before b is emptied; b keeps its
// header.
TEST_F(SharedUpdatesTest, AMarkedMasterIsRefusedBeforeAnythingIsSaved) {
  C_mgrpl_chghlw(&a.element, 1);
  EXPECT_EQ(C_parts_sharedpa(2, 2, &a.element), PARTS_BAD_POINTER);
  EXPECT_EQ(C_mltmi_mifind(7001), 0);
  EXPECT_EQ(header_of(b.element), b.header);
}

TEST_F(SharedUpdatesTest, AFailedCopyLeavesTheOtherUseEmptiedAndMarked) {
  // The store made to fail comes after b has been emptied. b therefore keeps its old header and
  // its id but holds nothing beyond origin elements, and the mark shows that it is unfinished.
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

namespace {

// A use that holds nested parts of its own is emptied bottom up and filled
// from the master; the storage given back on the way leaves a model that
// is saved and read back whole.
TEST(SharedUpdatesExample, AUseWithNestedPartsIsUpdatedAndTheModelStaysWhole) {
  coreutil_host::reset();
  const std::string pump = std::string(TARVEX_SOURCE_DIR) + "/examples/parts/PUMP.DWG";
  int32_t model = 0;
  ASSERT_EQ(coreutil_host::load_drawing(pump, &model), coreutil_host::kDrawingOk);
  C_mltmi_miactv(model);
  C_mltmi_micrnt(model);
  // This test runs without the fixture, so the separator is set by hand; the ids below are divided
  // at it.
  PARTSCOM.separator[0] = '|';
  // The part starts at 0/0 and stays so when no id and suffix match, which is how the checks below
  // show that a part is gone.
  auto find = [](const char* text) {
    PartId id{};
    C_parts_divideid(3, text, &id);
    ElemPtr part{0, 0};
    PartsSameIdRecord r{};
    r.flags = PARTS_CMP_ID | PARTS_CMP_SUFFIX;
    r.position = 1;
    r.id = id;
    r.found = &part;
    C_parts_gtsameid(r);
    return part;
  };
  ElemPtr seal = find("SEAL|1"), impeller = find("IMPELLER|1");
  // The impeller becomes a use of the seal, so the update empties it, nested shaft and key
  // included, before it is filled from the seal.
  ASSERT_EQ(C_parts_adshared(&seal, &impeller), 0);
  C_mgqry_update(1);
  ASSERT_EQ(C_parts_sharedpa(2, 2, &seal), 0);
  C_mgqry_update(1);
  EXPECT_EQ(find("SHAFT|1").elem, 0) << "the use's nested parts are gone";
  EXPECT_EQ(find("KEY|1").elem, 0);
  // mkdtemp writes the final name over the X characters, so the text has to be a writable array.
  char dir[] = "/tmp/tarvex-shared-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string saved = std::string(dir) + "/PUMP.DWG";
  ASSERT_EQ(coreutil_host::save_drawing(model, saved), coreutil_host::kDrawingOk);
  int32_t again = 0;
  EXPECT_EQ(coreutil_host::load_drawing(saved, &again), coreutil_host::kDrawingOk);
  // rmdir removes only an empty directory, so the file goes first.
  std::remove(saved.c_str());
  rmdir(dir);
}

}  // namespace
