// The parts command's entry and its main menu, run against a script.
#include "partsfn/commands/parts_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "idmsys/idm/search_criteria.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_attributes.h"
#include "platform/coreutil/coreutil_host.h"
#include "tests/partsfn/display/display_fixture.h"

namespace {

// Tests load a script, run the whole command through run(), and then check the transcript or the
// state left behind. Set-up makes the command's once-per-model-file work due again for each test.
class PartsCommandTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // Both criteria slots are emptied, so a pattern left by an earlier test cannot pass for one
    // built here.
    const IdmSearchCriteria empty{};
    coreutil_host::set_wildcard(0, 6, &empty);
    coreutil_host::set_wildcard(1, 6, &empty);
    FKOVY2 = Fkovy2Block{};
    OVLY = OvlyBlock{};
    // A number not used before makes the command build its patterns and reset the placement values
    // again.
    QVFILE.model_file = ++model_file_;
    C_parts_stinitfl(1);  // as the start-up leaves it
  }
  void TearDown() override {
    coreutil_host::set_flut_cfgsys(0);
    DisplayTest::TearDown();
  }
  // Runs the command with the script; the transcript.
  std::string run(const std::string& text) {
    // The command runs to its end inside the call, so the script must be complete beforehand and
    // hold the reply that ends it. A refused start is expected to return 1 as well.
    script(text);
    dlgmgr_host::clear_transcript();
    EXPECT_EQ(C_parts_mainpa(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return transcript();
  }
  static std::string slot_pattern(int form) {
    IdmSearchCriteria c{};
    // Any form other than 0 reads the second slot, so 1 and 2 give the same result here.
    EXPECT_EQ(form == 0 ? C_flut_wildrtrv(6, &c) : C_flut_wildrtrv_os(6, &c), 0);
    return c.name;
  }
  // The workstation form (2) or the data manager's (0).
  static void use_form(int form) {
    coreutil_host::set_flut_cfgsys(form == 2 ? 1 : 0);
    PARTSCOM.workstation_switch = form == 2 ? 1 : 0;
  }
  static std::string global_text(int32_t item) {
    char buffer[300] = {};
    C_parts_paglval(PARTS_GV_GET, item, buffer);
    return buffer;
  }
  // Static because gtest creates a new fixture object for each test, while the number must keep
  // rising across them.
  static inline int32_t model_file_ = 1000;
};

TEST_F(PartsCommandTest, AModelOfAnotherTypeIsRefusedWithTheBlocksClosedAgain) {
  // The transcript is compared whole: the blocks opened before the type check are closed in
  // reverse order, and no menu is shown.
  coreutil_host::set_model_type(MD.current_instance, 5);
  std::string t = run("ack\n");
  EXPECT_EQ(t,
            "menu block 7\n"
            "msg block 7\n"
            "text block 8\n"
            "clear line 2\n"
            "message 25 436\n"
            "attn 0x200000: ack\n"
            "text endblock 8\n"
            "msg endblock 7\n"
            "menu endblock 7\n");
}

TEST_F(PartsCommandTest, LibraryListPatternHasOneAsteriskAField) {
  // Fields of width 0 get no asterisk: {10, 4, 6, 0} gives three. Without a layout, form 0 falls
  // back to two and form 2 to one.
  struct Case {
    int form;
    std::vector<int32_t> widths;  // empty: no layout for the volume
    const char* pattern;
  } cases[] = {
      {0, {}, "*,*"},
      {2, {}, "*"},
      {0, {10, 4, 6, 0}, "*,*,*"},
      {2, {1, 1, 1, 1, 1, 1, 1, 1}, "*,*,*,*,*,*,*,*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    use_form(c.form);
    coreutil_host::set_name_fields(0, "", c.widths.empty() ? nullptr : c.widths.data(), nullptr);
    // Without a new number the third case would still find the pattern built for the first, as
    // both use form 0.
    QVFILE.model_file = ++model_file_;
    run("end\n");
    EXPECT_EQ(slot_pattern(c.form), c.pattern);
  }
}

TEST_F(PartsCommandTest, EachFormsPatternIsBuiltOncePerModelFile) {
  use_form(0);
  run("end\n");
  IdmSearchCriteria kept{};
  std::strcpy(kept.name, "KEPT");
  // The marker shows whether a run rebuilds the slot: it survives the second run on the same model
  // file and gives way to "*,*" once the number changes.
  coreutil_host::set_wildcard(0, 6, &kept);
  run("end\n");
  EXPECT_EQ(slot_pattern(0), "KEPT");
  use_form(2);
  run("end\n");
  EXPECT_EQ(slot_pattern(1), "*");  // the other form's first build
  use_form(0);
  QVFILE.model_file = ++model_file_;
  run("end\n");
  EXPECT_EQ(slot_pattern(0), "*,*");
}

TEST_F(PartsCommandTest, PlacementValuesAreResetOncePerModelFile) {
  double scale = 2.0;
  C_parts_paglval(PARTS_GV_SET, 11, &scale);
  // The first run for this model file puts the scale back to 1.0; the 2.0 set afterwards must
  // survive the second run.
  run("end\n");
  C_parts_paglval(PARTS_GV_GET, 11, &scale);
  EXPECT_EQ(scale, 1.0);
  scale = 2.0;
  C_parts_paglval(PARTS_GV_SET, 11, &scale);
  run("end\n");
  C_parts_paglval(PARTS_GV_GET, 11, &scale);
  EXPECT_EQ(scale, 2.0);
}

TEST_F(PartsCommandTest, CriteriaThatCannotBeWrittenShowTheErrorDialog) {
  coreutil_host::fail_wildcard_writes(1);
  // The script is empty because the command has to end before its menu asks for any reply.
  std::string t = run("");
  EXPECT_EQ(t.find("menu show"), std::string::npos) << t;
  EXPECT_NE(t.find("7 3002"), std::string::npos) << t;
}

TEST_F(PartsCommandTest, ActiveOverlayNamesTheLibraryDrawing) {
  FKOVY2.mode = 1;
  FKOVY2.slots = 3;
  // Three slots are in use and the last, index 2, holds the active instance, so the name must come
  // from entry 2. Its 40 characters are cut to 20 for item 4 and to 24 for item 19.
  FKOVY2.instance[2] = MD.active_instance;
  std::memcpy(OVLY.entry[2].name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd", 40);
  run("end\n");
  EXPECT_EQ(global_text(4), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(global_text(19), "ABCDEFGHIJKLMNOPQRSTUVWX");
}

TEST_F(PartsCommandTest, WithoutOwnPartsThePromptOffersNoPick) {
  std::string t = run("end\n");
  // The attention mask is 0x0 here, against 0x10005 with message 7/6 once the model holds an own
  // part.
  EXPECT_NE(t.find("message 7 1\nattn 0x0: end\n"), std::string::npos) << t;
}

TEST_F(PartsCommandTest, PickMakesAPartActiveAndRow24ThenReplyLeavesPartMode) {
  Part p = make_part(10);
  ElemPtr member = member_of(p.header);
  PartId id{};
  // Id and suffix are padded with blanks to 16 and 4 bytes, and the lengths count the padding.
  // That is why message 7/11 below is expected with the blanks kept.
  std::memcpy(id.id, "BOLT-M8         ", 16);
  std::memcpy(id.suffix, "A   ", 4);
  id.id_length = 16, id.suffix_length = 4;
  ASSERT_EQ(C_parts_stpartid(3, &p.element, id), 0);
  ElemPtr free_line = line(50, 50, 60, 60);
  C_mgqry_update(1);
  // The free line is refused, the member makes its part active, row 24 brings up prompt 7/9, and
  // "back" there leaves part mode. "end" then finishes the command.
  std::string t = run("pick @" + std::to_string(free_line.elem) + "\npick @" + std::to_string(member.elem) +
                      "\nmenu 24 1\nback\nend\n");
  // A pick on a free element is refused with 7/34, cleared by the next attention.
  EXPECT_NE(t.find("message 7 6\nattn 0x10005: pick"), std::string::npos) << t;
  EXPECT_NE(t.find("message 7 34\n"), std::string::npos) << t;
  EXPECT_NE(t.find("clear field 7 34\n"), std::string::npos) << t;
  EXPECT_NE(t.find("message 7 11 BOLT-M8         |A   \n"), std::string::npos) << t;
  EXPECT_NE(t.find("message 7 9\nattn 0x8: back\n"), std::string::npos) << t;
  EXPECT_NE(t.find("clear field 7 11\n"), std::string::npos) << t;
  ElemPtr active{0, 0};
  C_parts_gtactpa(&active);
  // Element number 0 means that no part is active any more.
  EXPECT_EQ(active.elem, 0);
}

}  // namespace
