// Menu 23: reference parts placed to a drawing named by its drawing id
// (asked at every run), shown as their box past the full-display limit,
// switched by pick (the outermost of nested reference parts), and rebuilt
// up to a marked one.
#include "partsfn/commands/reference_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/reference_parts.h"
#include "platform/coredata/coredata.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "support/temp_dir.h"
#include "tests/partsfn/commands/library_drawings.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace reference_commands_test {

class ReferenceCommandsTest : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    library_drawings::install();
    dlgmgr_host::reset();
    // The drawing REFD: one view with a line from (10, 0) to (20, 0).
    const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    const int32_t other = coreutil_host::new_model();
    ASSERT_NE(other, 0);
    coreutil_host::make_view("V1", axis);
    line(10, 0, 20, 0);
    C_mgqry_update(1);
    ASSERT_TRUE(library_drawings::file_as(other, dir.file("REFD.dwg"), "REFD"));
    C_mltmi_miactv(model);
    C_mltmi_micrnt(model);
    unsigned char volume = 1;
    C_parts_paglval(PARTS_GV_SET, 1, &volume);
    C_parts_paglval(PARTS_GV_SET, 2, const_cast<char*>("G1  "));
    C_parts_paglval(PARTS_GV_SET, 3, const_cast<char*>("USER01"));
    C_parts_stinitrp(1);
    PARTSCOM.full_display_limit = 10;
    DLM_menu_setblock(7);
    DLM_msg_setblock(7);
  }
  void TearDown() override {
    coreutil_host::set_drawing_manager(nullptr);
    PartsTest::TearDown();
  }
  int32_t run(const std::string& script, std::string* t) {
    EXPECT_TRUE(dlgmgr_host::load_script_text(script, "t", nullptr));
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0;
    const int32_t rc = parts_refpart_menu(&refusal);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    *t = dlgmgr_host::transcript_text();
    return rc;
  }
  // The reference parts directly in the working view.
  std::vector<ElemPtr> refs() {
    std::vector<ElemPtr> out;
    for (const ElemPtr& e : members(view))
      if (C_mgqry_getgt(&e) == PARTS_TYPE_ELEMENT && C_parts_ckpaclas(&e) == PART_CLASS_REFERENCE)
        out.push_back(e);
    return out;
  }
  // The first line anywhere inside a container.
  static ElemPtr line_in(const ElemPtr& container) {
    const ElemPtr header = header_of(container);
    for (const ElemPtr& e : members(header.elem != 0 ? header : container)) {
      if (C_mgqry_getgt(&e) == 2) return e;
      if (const ElemPtr inner = line_in(e); inner.elem != 0) return inner;
    }
    return ElemPtr{0, 0};
  }
  static std::string pick(const ElemPtr& e) { return "pick @" + std::to_string(e.elem) + "\n"; }
  testsupport::TempDir dir;
};

TEST_F(ReferenceCommandsTest, PlacedPartsAreSwitchedByPickAndEveryRunAsksForTheDrawing) {
  std::string t;
  // Two reference parts; the second past the full-display limit of one
  // stays, shown as its box.
  PARTSCOM.full_display_limit = 1;
  EXPECT_EQ(run("text REFD\npoint 0 0\npoint 50 0\nend\n", &t), 6);
  EXPECT_EQ(library_drawings::g_fetches, 1);
  std::vector<ElemPtr> placed = refs();
  ASSERT_EQ(placed.size(), 2u) << t;
  EXPECT_EQ(C_meqry_getnbxb(&placed[0]), 0);
  EXPECT_EQ(C_meqry_getnbxb(&placed[1]), 1);
  EXPECT_NE(t.find("message 7 94"), std::string::npos) << t;
  const ElemPtr member = line_in(placed[0]);
  ASSERT_NE(member.elem, 0);

  // A second run asks for the drawing again before anything else; the
  // switch item then takes picks: the part goes to its box and back.
  PARTSCOM.full_display_limit = 10;
  EXPECT_EQ(run("text REFD\nmenu 4 1\n" + pick(member) + pick(member) + pick(member) + "end\n", &t), 6);
  EXPECT_NE(t.find("message 7 76"), std::string::npos) << t;
  EXPECT_EQ(C_meqry_getnbxb(&placed[0]), 1);
  EXPECT_EQ(library_drawings::g_fetches, 2);
  EXPECT_EQ(parts_refpart_remembered.given, 0);
  EXPECT_EQ(C_parts_gtimppa(), 0);
}

TEST_F(ReferenceCommandsTest, TheSwitchAndTheRebuildNeedReferenceParts) {
  for (auto command : {parts_refpart_toggle, parts_refpart_rebuild}) {
    dlgmgr_host::clear_transcript();
    int32_t refusal = 0;
    EXPECT_EQ(command(&refusal), 2045);
    EXPECT_NE(dlgmgr_host::transcript_text().find("message 7 29"), std::string::npos);
  }
}

// A member of a reference part nested in another switches the outer one.
TEST_F(ReferenceCommandsTest, ANestedMemberSwitchesTheOutermostReferencePart) {
  int32_t refd = 0;
  ASSERT_EQ(coreutil_host::load_drawing(dir.file("REFD.dwg"), &refd), 0);
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  const int32_t outer = coreutil_host::new_model();
  const ElemPtr outer_view = coreutil_host::make_view("V1", axis);
  RefIndex to_refd{};
  std::memcpy(to_refd.group, "G1  ", 4);
  std::memcpy(to_refd.user, "USER01", 6);
  std::memset(to_refd.drawing, ' ', 20);
  std::memcpy(to_refd.drawing, "REFD", 4);
  to_refd.group_length = 4;
  to_refd.user_length = 6;
  const PlacementAxis at{0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr nested{0, 0};
  ASSERT_EQ(C_parts_ctrfpart(1, refd, &at, &outer_view, &nested, to_refd), 0);
  ASSERT_TRUE(library_drawings::file_as(outer, dir.file("OUTER.dwg"), "OUTER"));
  C_mltmi_miactv(model);
  C_mltmi_micrnt(model);
  std::string t;
  EXPECT_EQ(run("text OUTER\npoint 0 0\nend\n", &t), 6);
  const std::vector<ElemPtr> placed = refs();
  ASSERT_EQ(placed.size(), 1u) << t;
  const ElemPtr member = line_in(placed[0]);
  ASSERT_NE(member.elem, 0);
  ElemPtr holder{0, 0}, header{0, 0};
  C_parts_ckinpart(&member, &holder, &header);
  ASSERT_FALSE(holder.elem == placed[0].elem) << "the line lies in the nested part";
  EXPECT_EQ(run("text OUTER\nmenu 4 1\n" + pick(member) + "end\n", &t), 6);
  EXPECT_EQ(C_meqry_getnbxb(&placed[0]), 1) << t;
  EXPECT_EQ(C_meqry_getnbxb(&holder), 0);
}

// The rebuild asks full display for the free parts shown as boxes, in
// order, and stops at one whose drawing could not be built.
TEST_F(ReferenceCommandsTest, TheRebuildStopsAtAMarkedPart) {
  std::string t;
  EXPECT_EQ(run("text REFD\npoint 0 0\npoint 50 0\npoint 100 0\nend\n", &t), 6);
  const std::vector<ElemPtr> placed = refs();
  ASSERT_EQ(placed.size(), 3u) << t;
  RefIndex missing{};
  C_parts_gtrefidx(&placed[1], &missing);
  std::memcpy(missing.drawing, "MISSING", 7);
  ASSERT_EQ(parts_set_refidx(&placed[1], missing), 0);
  for (const ElemPtr& p : placed) C_mgrpl_setnbxb(1, &p);
  C_mgqry_update(1);
  dlgmgr_host::clear_transcript();
  int32_t refusal = 0;
  parts_refpart_rebuild_run(model, &refusal);
  EXPECT_NE(dlgmgr_host::transcript_text().find("message 7 337"), std::string::npos);
  // In the order the rebuild left the part headers: the first shown fully,
  // the marked one, and the one after it still a box.
  std::string states;
  parts_links::for_each_header(model, [&](const ElemPtr& header) {
    const ElemPtr part = parts_links::element_of(header);
    if (C_parts_ckpaclas(&part) == PART_CLASS_REFERENCE && parts_is_free_ref(&part))
      states += std::string(states.empty() ? "" : " ") +
                (C_mgqry_gethlw(&part) ? "marked" : C_meqry_getnbxb(&part) ? "box" : "full");
    return true;
  });
  EXPECT_EQ(states, "full marked box");
}

}  // namespace reference_commands_test
