// The archive import against a drawing server and an archive of three
// drawings: the name pattern (only "?" and "*", another character, one
// that does not fit), select all and one import into the place chosen in
// the target location dialog, kind 3 with the third choice, a cancelled
// target dialog, and an archive that lists nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_files_fixture.h"
#include "idmsys/idm/archive_samples.h"
#include "idmsys/mqvd/archive_import_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DrawingFilesFixture;

// Gives each test an archive with the drawings D1, D2 and E1, in that order, on the fixture's
// drive C. The tests script the operator's steps first and then call the dialog, which takes them
// while it runs; what it did is read afterwards from the stored drawings, the report and the
// journal.
class MqvdArchiveImportTest : public DrawingFilesFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first, and the directory must exist before the archive is written into
    // it.
    DrawingFilesFixture::SetUp();
    directory("ARC");
    std::string bytes;
    for (const char* name : {"D1", "D2", "E1"})
      bytes += archivesamples::entry(archivesamples::drawing_v3(name), archivesamples::kV3);
    archivesamples::write_file(drive_dir('C') + "/ARC/PARTS.RUZ", bytes);
  }
  static void queue(int window, int object, const std::string& action, std::vector<std::string> values = {}) {
    uikit::queue_event(window, object, action, std::move(values));
  }
  // The name field of a stored drawing ("missing" when there is none).
  static std::string stored(const char* user, const char* name) {
    const std::string data = fetch("K", "GRP1", user, name);
    // The word is shorter than 40 characters, so substr below would throw on it.
    if (data == "missing") return data;
    std::string field = data.substr(40, 20);
    // The field is 20 characters wide and padded with blanks. If it is all blanks, npos + 1 wraps
    // to 0 and the result is an empty string.
    return field.erase(field.find_last_not_of(' ') + 1);
  }
  const std::string archive_ = "C:\\ARC\\PARTS.RUZ";
};

TEST_F(MqvdArchiveImportTest, PatternsThenOneImportOfTheSelectedDrawings) {
  MqvdTargetOptions options{1, 1, 1, 2, 1, 0};
  const IdmModelS destination = place("K", "GRP1", "USR002");
  std::vector<size_t> listed;
  // Runs before the event of its own step, so each count shows what the step before it did to the
  // list.
  auto count = [&] { listed.push_back(rows(MQVD_DMNDWG_WINDOW, MQVD_DMNDWG_LIST).size()); };
  drive({
      {count, ui(MQVD_DMNDWG_WINDOW, MQVD_DMNDWG_PATTERN, "text", {"D*"})},
      {count, ui(MQVD_DMNDWG_WINDOW, MQVD_DMNDWG_PATTERN, "text", {std::string(41, 'D')})},
      {nullptr, answer()},  // the pattern does not fit: the filter stays
      {count, ui(MQVD_DMNDWG_WINDOW, MQVD_DMNDWG_PATTERN, "text", {"??*"})},
      {count, ui(MQVD_DMNDWG_WINDOW, MQVD_DMNDWG_PATTERN, "text", {"D*"})},
      {count, ui(MQVD_DMNDWG_WINDOW, MQVD_DMNDWG_ALL, "press")},
      {nullptr, ui(MQVD_DMNDWG_WINDOW, MQVD_DMNDWG_IMPORT, "press")},
      {[&] { EXPECT_EQ(text(MQVD_TARGET_WINDOW, MQVD_TARGET_USER), "USR002"); },
       ui(MQVD_TARGET_WINDOW, MQVD_TARGET_OK, "press")},
  });
  EXPECT_EQ(MQVD_mqvd_dmndwg(&options, &destination, archive_.c_str(), report_.c_str()), 1);
  EXPECT_TRUE(all_steps_taken());
  EXPECT_EQ(listed, (std::vector<size_t>{3, 2, 2, 3, 2}));
  EXPECT_EQ(messages(), std::vector<std::string>{"The data exceed the limit."});
  // Select all takes just the rows the pattern leaves, here D1 and D2, so the last value set is 2.
  EXPECT_EQ(journal_lines("set 23/7 520").back(), "set 23/7 520 2");
  EXPECT_EQ(stored("USR002", "D1"), "D1");
  EXPECT_EQ(stored("USR002", "D2"), "D2");
  // E1 was filtered out when everything was selected, so it is not imported.
  EXPECT_EQ(stored("USR002", "E1"), "missing");
  // The heading and the destination appear once; each drawing then has its identification and its
  // outcome, in list order, and a further blank line closes the section.
  EXPECT_EQ(read_file(report_), std::string("VOVOV DMNDWG      V4R1    ") + kHeaderDate +
                                    "Imported to K: GRP1, USR002\n\n" + ident("K", "GRP1", "USR002", "D1") +
                                    "\nCompleted normally.\n\n" + ident("K", "GRP1", "USR002", "D2") +
                                    "\nCompleted normally.\n\n\n");
}

TEST_F(MqvdArchiveImportTest, KindThreeReplacesWithTheThirdChoice) {
  // The drawing already stored as E1 carries OTHER in its name field, so reading E1 there at the
  // end proves that it was replaced.
  store("K", "GRP1", "USR002", "E1", named(drawing_, "OTHER"));
  MqvdTargetOptions options{1, 1, 1, 2, 3, 3};
  const IdmModelS destination = place("K", "GRP1", "USR002");
  // Rows count from 1, so "3" selects E1, the last entry of the archive.
  drive({
      {nullptr, ui(MQVD_DMNDWG_WINDOW, MQVD_DMNDWG_LIST, "select", {"3"})},
      {nullptr, ui(MQVD_DMNDWG_WINDOW, MQVD_DMNDWG_IMPORT, "press")},
      {[] { EXPECT_EQ(value(MQVD_TARGET_WINDOW, MQVD_TARGET_OVERWRITE, UI_ATTR_TOGGLE), 1); },
       ui(MQVD_TARGET_WINDOW, MQVD_TARGET_OK, "press")},
  });
  EXPECT_EQ(MQVD_mqvd_dmndwg(&options, &destination, archive_.c_str(), report_.c_str()), 1);
  EXPECT_TRUE(all_steps_taken());
  EXPECT_EQ(options.choice, 3);
  EXPECT_EQ(stored("USR002", "E1"), "E1");
}

TEST_F(MqvdArchiveImportTest, ACancelledTargetKeepsTheDialogAndNothingIsImported) {
  MqvdTargetOptions options{1, 1, 1, 2, 1, 0};
  const IdmModelS destination = place("K", "GRP1", "USR002");
  drive({
      {nullptr, ui(MQVD_DMNDWG_WINDOW, MQVD_DMNDWG_IMPORT, "press")},  // nothing selected: nothing happens
      {nullptr, ui(MQVD_DMNDWG_WINDOW, MQVD_DMNDWG_LIST, "select", {"1"})},
      {nullptr, ui(MQVD_DMNDWG_WINDOW, MQVD_DMNDWG_IMPORT, "press")},
      {nullptr, ui(MQVD_TARGET_WINDOW, MQVD_TARGET_CANCEL, "press")},
      {[] { EXPECT_TRUE(mapped(MQVD_DMNDWG_WINDOW)); }, ui(MQVD_DMNDWG_WINDOW, MQVD_DMNDWG_CANCEL, "press")},
  });
  // The result is 0 because no import ran, although the target dialog had been opened.
  EXPECT_EQ(MQVD_mqvd_dmndwg(&options, &destination, archive_.c_str(), report_.c_str()), 0);
  EXPECT_TRUE(all_steps_taken());
  EXPECT_EQ(stored("USR002", "D1"), "missing");
  // The cancelled target leaves no heading in the report either.
  EXPECT_EQ(read_file(report_), "");

  // An archive that lists nothing: the message, no window.
  const std::string empty = "C:\\ARC\\EMPTY.RUZ";
  archivesamples::write_file(drive_dir('C') + "/ARC/EMPTY.RUZ", "");
  // The first call has already mapped window 23, and its journal lines would make the last check
  // fail.
  uikit::clear_journal();
  // The one step answers the message; with no window opened there is no Cancel to press.
  drive({{nullptr, answer()}});
  EXPECT_EQ(MQVD_mqvd_dmndwg(&options, &destination, empty.c_str(), report_.c_str()), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"The archive file cannot be used."});
  EXPECT_TRUE(journal_lines("map 23").empty());
}

}  // namespace
