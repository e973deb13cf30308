// The report file: sections with their headers and trailers, the lines of
// the list report, the entries the callbacks write, the retry question and
// a report that cannot be opened.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "dialog_fixture.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/report_file.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DialogFixture;

class MqvdReportTest : public DialogFixture {
 protected:
  // The base SetUp runs first, and MQVD_mqvd_init is asserted so that a failed start ends the test
  // before it touches a report.
  void SetUp() override {
    DialogFixture::SetUp();
    ASSERT_EQ(MQVD_mqvd_init(), 1);
  }

  // The record starts zeroed, so flags, status, date and text stay empty unless a test sets them.
  // Group and user are fixed. The name goes through snprintf, which cuts an overlong one to the
  // field.
  IdmModelX model(const char* volume, const char* name) {
    IdmModelX m{};
    m.s.vol = static_cast<uint8_t>(vol(volume));
    std::strcpy(m.s.group, "GRP1");
    std::strcpy(m.s.user, "USR001");
    std::snprintf(m.s.name, sizeof m.s.name, "%s", name);
    return m;
  }
};

TEST_F(MqvdReportTest, SectionsEndAsTheirKindSays) {
  // The text already in the file must survive: opening a report appends, so the expected string
  // starts with this line.
  testsupport::write_file(report_, "earlier\n");
  struct Case {
    int kind;
    const char* header;  // before the date
    bool trailer;
  } cases[] = {
      {MQVD_REPORT_DELETE, "VOVOV DELETE      V4R1    ", true},
      {MQVD_REPORT_LIST, "VOVOV LIST        V4R1    ", true},
      {MQVD_REPORT_TEXT, "VOVOV TEXT        V4R1    ", false},
      {MQVD_REPORT_UNCOMPRESS, "VOVOV UNCOMPRESS  V4R1    ", true},
  };
  std::string expected = "earlier\n";
  // Each pass opens, heads and ends a section in the same file, so expected grows with it. The
  // trailer is one line break, which the TEXT section does not get.
  for (const Case& c : cases) {
    ASSERT_EQ(MQVD_mqvd1_output_init(report_.c_str()), 0);
    // The flag must read 0 here on later passes too, so the kind of the section before does not
    // carry over into a newly opened report.
    EXPECT_EQ(mqvd_report_flag(), 0);
    ASSERT_EQ(MQVD_mqvd1_output_header(c.kind), 0);
    EXPECT_EQ(mqvd_report_flag(), c.kind);
    EXPECT_EQ(MQVD_mqvd1_output_term(), 0);
    expected += std::string(c.header) + kHeaderDate + (c.trailer ? "\n" : "");
  }
  // No header for kind 6 and kinds outside 1 to 17; nothing at all when no
  // header was written.
  ASSERT_EQ(MQVD_mqvd1_output_init(report_.c_str()), 0);
  // A refused kind returns 104 and leaves the flag at 0. The term call below then adds no trailer,
  // and the file still equals what the four sections wrote.
  for (int kind : {0, static_cast<int>(MQVD_REPORT_QUIET), 18}) EXPECT_EQ(MQVD_mqvd1_output_header(kind), 104) << kind;
  EXPECT_EQ(mqvd_report_flag(), 0);
  MQVD_mqvd1_output_term();
  EXPECT_EQ(read_file(report_), expected);
}

TEST_F(MqvdReportTest, ListLinesCutNamesAndCarryFlagsStatusKindAndDate) {
  // A GX volume may have a name of six characters.
  ASSERT_NE(IDM_idm_vvtbl_vvadd(8, "LONGVL", "GX1"), 0);
  ASSERT_EQ(MQVD_mqvd1_log_open(report_.c_str()), 1);
  // The 26 letters are cut to 20, ending at T, and the volume LONGVL to its first four characters,
  // so that the columns after them stay aligned.
  IdmModelX m = model("LONGVL", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // The three flags and the compressed mark share one column and read PROC. Status 3 reads RO, and
  // type 16 with version 05 reads LD05.
  m.x.flags = IDM_FLAG_PLOT | IDM_FLAG_RASTER | IDM_FLAG_OVERLAY;
  m.x.compressed = 1;
  m.x.read_status = 3;
  m.x.dwgtype = 16;
  std::strcpy(m.x.dwgver, "05");
  std::strcpy(m.x.uuserid, "USER01");
  // Dates are the year times 1000 plus the day of the year: day 32 is one past January's 31. The
  // time is not part of the line.
  m.x.update = IdmDate{2025032, 1405};  // 1 February 2025
  std::strcpy(m.x.text, "a model text");
  int32_t ok = 0, missing = 212;
  // The first argument picks the parts shown: 1 the volume, 2 volume and group, 4 the whole model
  // line, 5 the text on a line of its own, 6 the name alone.
  mqvd_report_list_line(1, &m, &ok);
  mqvd_report_list_line(2, &m, &ok);
  mqvd_report_list_line(4, &m, &ok);
  mqvd_report_list_line(5, &m, &ok);
  IdmModelX plain = model("K", "PLAN");
  plain.x.read_status = 1;
  plain.x.dwgtype = 8;
  // With a failing code the message stands after the date column, which is blank here as no date
  // was set. Status 1 leaves its column blank, unlike RO.
  mqvd_report_list_line(4, &plain, &missing);
  mqvd_report_list_line(6, &plain, &ok);
  MQVD_mqvd1_log_close();
  EXPECT_EQ(read_file(report_),
            "LONG                                  \n"
            "LONG GRP1                             \n"
            "LONG GRP1 USR001 ABCDEFGHIJKLMNOPQRST PROC RO LD05 USER01   02/01/2025\n"
            "           a model text\n"
            "K    GRP1 USR001 PLAN                         W3                      "
            "The model does not exist.\n"
            "                 PLAN\n");
}

TEST_F(MqvdReportTest, CallbacksWriteEntriesAndAskBeforeARetry) {
  ASSERT_EQ(MQVD_mqvd1_output_init(report_.c_str()), 0);
  IdmModelX before = model("K", "PLAN1"), after = before;
  // The flags entry prints these as RW for 1 and RO for 3, one line for the model before the
  // change and one for it after.
  before.x.read_status = 1;
  after.x.read_status = 3;
  int32_t done = 1, locked = 249;
  EXPECT_EQ(MQVD_mqvd1_log_qv(&before, 0, nullptr, 0, &done), 1);
  EXPECT_EQ(mqvd_log_flags(&before, 0, &after, 0, &done), 1);
  // After a failure the flags entry shows only the model as it was, since nothing changed. The
  // copy entry below names source and target even when it fails.
  EXPECT_EQ(mqvd_log_flags(&before, 0, &after, 0, &locked), 1);
  EXPECT_EQ(mqvd_log_copy(&before, 0, &after, 0, &locked), 1);
  EXPECT_EQ(mqvd_log_quiet(&before, 0, &after, 0, &done), 0);
  // Disk full asks; No stops, anything else tries the same model again.
  int32_t full = 108;
  // Answer 4 is No and returns 2, to stop; answer 1 returns 3, to try again. Neither leaves an
  // entry in the file, so the expected text holds no line about the full disk.
  uikit::queue_answer(4);
  EXPECT_EQ(MQVD_mqvd1_log_qv(&before, 0, nullptr, 0, &full), 2);
  uikit::queue_answer(1);
  EXPECT_EQ(mqvd_log_entry(IDM_REC_X, &before, &full), 3);
  int32_t skipped = 144;
  EXPECT_EQ(mqvd_log_entry(IDM_REC_S, &before.s, &skipped), 0);
  EXPECT_EQ(mqvd_log_entry(IDM_REC_SC, &before.s, &skipped), 0);  // not a server record: nothing
  MQVD_mqvd1_output_term();
  std::string id = ident("K", "GRP1", "USR001", "PLAN1");
  EXPECT_EQ(read_file(report_), id + "\nCompleted normally.\n\n" +                       // delete
                                    id + "  RW\n" + id + "  RO\nCompleted normally.\n\n" +  // flags
                                    id + "  RW\nThe model is locked.\n\n" +                   // flags failed
                                    id + "\n" + id + "\nThe model is locked.\n\n" +           // copy
                                    id + "\nThe model was skipped.\n\n");
  EXPECT_EQ(journal_lines("message 3 3 5 4 The disk is full.\nTry again?").size(), 2u);

  // Without the resource file the question cannot be asked: it stops.
  MQVD_mqvd1_output_init(report_.c_str());
  // Resetting the toolkit and the frame takes the resource away. No answer is queued, so the
  // result 2 comes without a question.
  uikit::reset();
  mqvd::reset_frame();
  EXPECT_EQ(MQVD_mqvd1_log_qv(&before, 0, nullptr, 0, &full), 2);
  MQVD_mqvd1_output_term();
}

TEST_F(MqvdReportTest, SizeAndArchiveLines) {
  ASSERT_EQ(MQVD_mqvd1_output_init(report_.c_str()), 0);
  int32_t ok = 0, missing = 212;
  // Sizes are right-aligned, so 12345 and the total 99 end in the same column. A failed model gets
  // its message instead of a size.
  mqvd_report_size_line(vol("K"), "GRP1", "USR001", "PLAN1", 12345, &ok);
  mqvd_report_size_line(vol("K"), "GRP1", "USR001", "GONE", 0, &missing);
  mqvd_report_size_line(0, "", "", "", 99, &ok);  // a total: blanks for what it does not name
  EXPECT_EQ(MQVD_mqvd1_output_ruzuzo("/tmp/parts.arc"), 1);
  IdmModelS target{};
  target.vol = static_cast<uint8_t>(vol("K"));
  std::strcpy(target.group, "GRP2");
  char line[kMqvdLineMax];
  // This call only fills the caller's buffer, which must hold kMqvdLineMax characters. The line
  // reaches the file through the log_write that follows.
  ASSERT_EQ(mqvd_report_dmndwg_line(mqvd_resource_handle(), target, line), 1);
  MQVD_mqvd1_log_write(line);
  MQVD_mqvd1_output_term();
  EXPECT_EQ(read_file(report_), "K    GRP1 USR001 PLAN1                     12345\n"
                                "K    GRP1 USR001 GONE                 The model does not exist.\n"
                                "                                              99\n"
                                "Archive file: /tmp/parts.arc\n\n"
                                "Imported to K: GRP2,  \n\n");
}

TEST_F(MqvdReportTest, AReportThatCannotBeOpenedIsWrittenNowhere) {
  std::string bad = tmp_.file("no/such/dir/report.txt");
  // The open fails with 102, and the calls after it must cope with having no file: the callback
  // still returns 1 so a command can go on, while write, tell and read give 0, -1 and null.
  EXPECT_EQ(MQVD_mqvd1_output_init(bad.c_str()), 102);
  EXPECT_EQ(MQVD_mqvd1_output_header(MQVD_REPORT_DELETE), 104);
  EXPECT_EQ(mqvd_report_flag(), 0);
  IdmModelX m = model("K", "PLAN1");
  int32_t done = 1;
  EXPECT_EQ(MQVD_mqvd1_log_qv(&m, 0, nullptr, 0, &done), 1);
  EXPECT_EQ(MQVD_mqvd1_log_write("text"), 0);
  EXPECT_EQ(MQVD_mqvd1_log_tell(), -1);
  char line[16];
  EXPECT_EQ(MQVD_mqvd1_log_read(line, sizeof line), nullptr);
  EXPECT_EQ(MQVD_mqvd1_output_term(), 0);
  EXPECT_FALSE(std::filesystem::exists(bad));

  // The file reads back what was appended.
  ASSERT_EQ(MQVD_mqvd1_log_open(report_.c_str()), 1);
  // An empty text counts as nothing written and returns 0, the same value as a write without a
  // file.
  EXPECT_EQ(MQVD_mqvd1_log_write(""), 0);
  EXPECT_EQ(MQVD_mqvd1_log_write("one\ntwo\n"), 1);
  // Reading starts at the current position, so the seek back is needed after the writes. One read
  // stops after the first line break, which leaves the position at 4, the length of "one" and its
  // break.
  ASSERT_EQ(MQVD_mqvd1_log_seek(0, SEEK_SET), 1);
  ASSERT_NE(MQVD_mqvd1_log_read(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "one\n");
  EXPECT_EQ(MQVD_mqvd1_log_tell(), 4);
}

}  // namespace
