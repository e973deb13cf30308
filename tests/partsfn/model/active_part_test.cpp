// The active part of the current view or detail.
#include "partsfn/model/active_part.h"

#include "parts_fixture.h"

namespace {

class ActivePartTest : public PartsTest {
 protected:
  void record(int32_t flags, int32_t part) {
    CelInfo info{};
    info.flags = flags;
    info.part = part;
    ASSERT_EQ(C_cel_adavinf(1, view.elem, &info), 0);
  }
};

TEST_F(ActivePartTest, ThePartCountsOnlyWhileThePartModeBitIsSet) {
  Part p = make_part(PART_KIND_OWN);
  struct Case {
    int32_t flags;
    bool active;
  } cases[] = {{0, false}, {2, false}, {1, true}, {3, true}};
  for (const Case& c : cases) {
    record(c.flags, p.element.elem);
    ElemPtr part{9, 9}, header{9, 9};
    EXPECT_EQ(C_parts_gtactpa(&part), c.active ? 0 : 28) << c.flags;
    EXPECT_EQ(C_parts_gtactph(&header), c.active ? 0 : 28) << c.flags;
    EXPECT_EQ(part, (c.active ? p.element : ElemPtr{0, 0})) << c.flags;
    EXPECT_EQ(header, (c.active ? p.header : ElemPtr{0, 0})) << c.flags;
  }
}

TEST_F(ActivePartTest, APartThatIsGoneIsNoActivePart) {
  Part p = make_part(PART_KIND_OWN);
  record(1, p.element.elem);
  int32_t status = 0;
  C_mgers_erasee(&p.element, &status);
  ElemPtr part{9, 9};
  EXPECT_EQ(C_parts_gtactpa(&part), 28);
  EXPECT_EQ(part, (ElemPtr{0, 0}));
  record(1, 0);
  EXPECT_EQ(C_parts_gtactpa(&part), 28);
}

TEST_F(ActivePartTest, OnlyTheCurrentViewsInformationCounts) {
  Part p = make_part(PART_KIND_OWN);
  record(1, p.element.elem);
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr second = coreutil_host::make_view("S", axis);
  ASSERT_EQ(C_mgoper_activv(&second), 0);
  ElemPtr part{};
  EXPECT_EQ(C_parts_gtactpa(&part), 28);
  ElemPtr current{};
  EXPECT_EQ(C_parts_getvdp(&current), 0);
  EXPECT_EQ(current, second);
  ASSERT_EQ(C_mgoper_activv(&view), 0);
  EXPECT_EQ(C_parts_gtactpa(&part), 0);
}

TEST(ActivePartDetail, AModelWithoutViewsKeepsItsActivePartOnTheModelHeader) {
  coreutil_host::reset();
  coreutil_host::new_model();
  int32_t detail = 0;
  ElemPtr cell{};
  ASSERT_EQ(C_meqry_getvdt(&detail, &cell), 0);
  ASSERT_EQ(detail, 1);
  int32_t tmpl[kElemAttrWords] = {PARTS_TYPE_ELEMENT, PART_KIND_OWN, 1};
  int32_t words[kPartElementWords] = {};
  ElemPtr part{};
  int32_t status = 0;
  C_mgcrt_stoelm_l(tmpl, kPartElementWords, words, &part, &status);
  CelInfo info{};
  info.flags = 1;
  info.part = part.elem;
  ASSERT_EQ(C_cel_addtinf(1, cell.elem, &info), 0);
  ElemPtr found{};
  EXPECT_EQ(C_parts_gtactpa(&found), 0);
  EXPECT_EQ(found, part);
  coreutil_host::reset();
}

}  // namespace
