// The program sub-commands: the loaded program shown, closed and shown
// again or discarded, and a program from the catalogue whose condition
// fails leaving the parameters and the loaded program as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "command_fixture.h"
#include "platform/coreutil/coreutil_host.h"
#include "common/param_command_services.h"
#include "paramdes/binding/program_run.h"
#include "paramdes/commands/program_commands.h"
#include "paramdes/commands/value_modification.h"
#include "platform/coredata/coredata.h"
#include "support/temp_dir.h"

namespace {

// A program with a condition: its text stays loaded.
const char kShown[] = "VARIABLE-STATEMENT\nX = 1\nCONDITION-STATEMENT\nX > 0\n";

// The loaded program and the catalogue live in the global blocks PDFILE and QVFILE, which outlast
// a test. Both are therefore cleared before and after each one. Tests write small program files to
// a directory of their own, load them and drive the sub-commands by script.
class ProgramCommandTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ASSERT_EQ(C_pdu_putcptb(1, 8), 0);
    // Unloading comes before the blocks are reset, because PDFILE holds the record of what is
    // loaded.
    fkpd_prog_unload();
    PDFILE = PdfileBlock{};
    QVFILE = QvfileBlock{};
    C_fkpd_udclear();
    // The menu and message blocks opened here are closed in TearDown in the opposite order.
    DLM_menu_setblock(6);
    DLM_msg_setblock(6);
    // Catalogue lines show 49 characters: the programs' paths stay short.
    dir_ = ::testing::TempDir() + "pc" + std::to_string(getpid());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    fkpd_prog_unload();
    PDFILE = PdfileBlock{};
    QVFILE = QvfileBlock{};
    C_fkpd_udclear();
    // The directory name carries the process number, so removing all of it cannot touch the files
    // of another run going on at the same time.
    std::filesystem::remove_all(dir_);
    DLM_msg_endblock(6);
    DLM_menu_endblock(6);
    CommandTest::TearDown();
  }
  // Puts the heading line that the program files here share before the body, and returns the full
  // path for opening or for a catalogue.
  std::string program(const std::string& name, const std::string& body) {
    std::string path = dir_ + "/" + name;
    testsupport::write_file(path, "PARAMETRIC-FILE-V3.10\n" + body);
    return path;
  }
  static double param(const char* name) {
    // -12345 stands for a parameter that is not there, which keeps it apart from one whose value
    // is 0.
    double v = -12345.0;
    return C_pdu_prmval(1, name, &v) >= 0 ? v : -12345.0;
  }
  // Counts whole records that equal the text, not records that merely contain it.
  static size_t lines(const std::string& text) {
    size_t n = 0;
    for (const auto& r : dlgmgr_host::transcript()) n += r.text == text;
    return n;
  }
  int32_t text_menu(int32_t item, const std::string& script) {
    return run(script, [item] {
      DLM_menu_setid(3);
      // This is the choice a script makes with "menu 4 1" or "menu 4 2", made before the command
      // starts.
      DLM_menu_change(3, 4, item);
      return fkpd_prog_menu();
    });
  }
  std::string dir_;
};

TEST_F(ProgramCommandTest, ShowingWithoutAProgramGivesSixtyNine) {
  EXPECT_EQ(text_menu(1, "expect message 6 69\nend\n"), 6);
  EXPECT_EQ(lines("window make 54"), 0u);
}

TEST_F(ProgramCommandTest, TheListWindowClosedByItsEventIsShownAgainAfterTheNextAnswer) {
  ASSERT_EQ(fkpd_prog_open(program("a.txt", kShown).c_str()), 0);
  // Not shown again before the answer after the close.
  probe = [] { EXPECT_EQ(lines("window make 54"), 1u); };
  // The probe runs between the close and the menu answer and must still count one window. The menu
  // answer then brings the second.
  EXPECT_EQ(text_menu(1, "window 54 0 close\nrun probe\nmenu 4 1\nend\n"), 6);
  EXPECT_EQ(lines("window make 54"), 2u);
}

TEST_F(ProgramCommandTest, ADiscardThenItemTwoShowsSixtySix) {
  ASSERT_EQ(fkpd_prog_open(program("a.txt", kShown).c_str()), 0);
  // "back" answers message 34 and carries out the discard. Choosing item 2 again finds nothing
  // loaded and gives 69, as showing without a program does.
  EXPECT_EQ(text_menu(2, "expect message 6 34\nback\nexpect message 6 66\nmenu 4 2\nexpect message 6 69\nend\n"), 6);
  EXPECT_EQ(PDFILE.current.loaded, 0);
}

TEST_F(ProgramCommandTest, AFailedConditionLeavesParametersAndTheLoadedProgram) {
  ASSERT_EQ(C_pdu_prmadd("W", 5), 0);
  std::string first = program("first.txt", kShown);
  ASSERT_EQ(fkpd_prog_open(first.c_str()), 0);
  // Loading the first program may leave undo data of its own. It is cleared so that the zero
  // expected from C_fkpd_uduse at the end speaks for the failed program alone.
  C_fkpd_udclear();
  fkpd_prog_dropsave();
  const std::string before = coreutil_host::dump(model);
  // The condition is tested on the new values: W < 6 would hold for the old 5 but fails for 9. By
  // then W and NEW have been assigned, so the failure has to put W back and take NEW out.
  std::string second = program("second.txt", "VARIABLE-STATEMENT\nW = 9\nNEW = 3\nCONDITION-STATEMENT\nW < 6\n");
  std::string catalogue = dir_ + "/catalogue.txt";
  testsupport::write_file(catalogue, second + "\n");
  // The extra byte copies the closing null as well.
  std::memcpy(QVFILE.catalogue_path, catalogue.c_str(), catalogue.size() + 1);
  EXPECT_EQ(run("expect message 6 213\nwindow 53 1 list 1\nwindow 53 5 button\nexpect message 6 277\n",
                [] { return fkpd_prog_cmd(&fkpd_popup_state, &fkpd_popup_window); }),
            0);
  EXPECT_EQ(param("W"), 5);
  EXPECT_EQ(param("X"), 1);
  EXPECT_EQ(param("NEW"), -12345.0);
  EXPECT_EQ(std::string(PDFILE.current.file_name).find("first.txt") != std::string::npos, true);
  EXPECT_EQ(C_fkpd_uduse(), 0);
  EXPECT_EQ(coreutil_host::dump(model), before);
}

}  // namespace
