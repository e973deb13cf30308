// The program catalogue window under a session script, and the program
// list window.
#include "paramdes/binding/program_windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "support/temp_dir.h"

namespace {

// The catalogue path, the loaded program and the dialog transcript are global, so each test starts
// from fresh blocks and leaves none of its state to the next.
class ProgramWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    dlgmgr_host::reset();
    QVFILE = QvfileBlock{};
    PDFILE = PdfileBlock{};
    // This writes the first transcript entry, so it has to follow the reset; the tests compare
    // from entry 1 on.
    DLM_msg_setblock(6);
  }
  void TearDown() override {
    dlgmgr_host::reset();
    QVFILE = QvfileBlock{};
    PDFILE = PdfileBlock{};
  }
  // The size test is strict because the terminating NUL is copied too. A path that is too long
  // leaves the block unchanged, as the assertion returns from this helper before the copy.
  void set_catalogue(const std::string& path) {
    ASSERT_LT(path.size(), sizeof QVFILE.catalogue_path);
    std::memcpy(QVFILE.catalogue_path, path.c_str(), path.size() + 1);
  }
  // The transcript lines from `from` on.
  static std::vector<std::string> since(size_t from) {
    std::vector<std::string> out;
    const auto& t = dlgmgr_host::transcript();
    for (size_t i = from; i < t.size(); ++i) out.push_back(t[i].text);
    return out;
  }
};

// An unset catalogue path and a path that cannot be opened give the same answer, and neither makes
// a window or shows a message.
TEST_F(ProgramWindows, NoCatalogueOpensNothing) {
  int window = 0;
  EXPECT_EQ(fkpd_prog_catwin(&window), -1);
  set_catalogue("/no/such/catalogue.txt");
  EXPECT_EQ(fkpd_prog_catwin(&window), -1);
  EXPECT_EQ(window, 0);
  EXPECT_EQ(since(1), std::vector<std::string>{});  // after "message block 6"
}

// The script supplies the picks, the loop hands each one to the event handler as a caller would,
// and the transcript is then cut into one slice per event.
TEST_F(ProgramWindows, CatalogueIsPickedPreviewedAndRun) {
  testsupport::TempDir temp;
  const std::string& dir = temp.path();
  // The name is padded with 49 - size - 5 letters, the 5 being the slash and ".txt". A directory
  // of 20 characters gets 24 letters, 20+1+24+4 = 49; one longer than 44 would make the unsigned
  // count wrap around.
  ASSERT_LT(dir.size(), 40u);
  // A program whose path is the first 49 characters of a 60-character
  // catalogue line.
  std::string program = dir + "/" + std::string(49 - dir.size() - 5, 'p') + ".txt";
  ASSERT_EQ(program.size(), 49u);
  testsupport::write_file(program, "PARAMETRIC-FILE-V3.10\nVARIABLE-STATEMENT\nX = 1\n");
  // 49 characters and these 10 make 59, so one 'x' fills the line to 60. The list must show the
  // first 49, which is a path that exists.
  std::string line1 = program + "-and-more!";
  line1 += std::string(60 - line1.size(), 'x');
  std::string catalogue = dir + "/catalogue.txt";
  testsupport::write_file(catalogue, line1 + "\n" + dir + "/missing.txt\n");
  set_catalogue(catalogue);

  std::string error;
  ASSERT_TRUE(dlgmgr_host::load_script_text(
      "window 53 1 list 1   # the cut line: its program is previewed\n"
      "expect message 6 213\n"
      "window 53 2 list 2   # a pick in the preview only takes its highlight off\n"
      "window 53 5 button   # run\n"
      "window 53 1 list 2   # a program that does not exist\n"
      "expect message 6 213\n"
      "expect message 6 286\n"
      "window 53 6 button   # close\n",
      "catalogue", &error))
      << error;

  int window = 0, done = 0;
  ASSERT_EQ(fkpd_prog_catwin(&window), 0);
  EXPECT_EQ(window, 53);
  // The run button (object 5) starts disabled, since no program has been previewed yet.
  EXPECT_EQ(since(1), (std::vector<std::string>{
                          "window make 53", "list add 53 1 1 " + program, "list add 53 1 2 " + dir + "/missing.txt",
                          "enabled 53 5 0", "list highlight 53 1 all off", "list highlight 53 2 all off",
                          "window display 53"}));

  std::vector<int> results;
  std::vector<std::string> paths;
  std::vector<size_t> marks;
  // The handler ends the loop by setting done. Any other attention also leaves it, but then done
  // stays 0 and the check below fails.
  while (!done) {
    int code = 0;
    DLM_attn_attn(DLM_MASK_WINDOW, &code);
    if (code != DLM_ATTN_WINDOW) break;
    int w = 0, object = 0, record[3] = {};
    DLM_pop_QryEventType(&w, &object, record);
    // Taken after the event is popped and before it is handled, so the entries from this mark on
    // begin with the handler's own output.
    marks.push_back(dlgmgr_host::transcript().size());
    char path[kProgPathMax + 1] = "";
    results.push_back(fkpd_prog_catevent(&window, object, record[0], &done, path));
    paths.push_back(path);
  }
  ASSERT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  // Running is reported to the caller through the result; the failed preview in the fourth event
  // still answers 0 and leaves the window open.
  EXPECT_EQ(results, (std::vector<int>{0, 0, PROG_CAT_RUN, 0, 0}));
  EXPECT_EQ(paths[0], program);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(window, 0);
  const auto& t = dlgmgr_host::transcript();
  // The two arguments count differently: a is an event number looked up in marks, b is a
  // transcript index. Callers pass marks[n] - 1 to leave out the entry logged for the next event
  // itself.
  auto between = [&](size_t a, size_t b) {
    std::vector<std::string> out;
    for (size_t i = marks[a]; i < b; ++i) out.push_back(t[i].text);
    return out;
  };
  EXPECT_EQ(between(0, marks[1] - 1),
            (std::vector<std::string>{"list delete 53 2 all", "list add 53 2 1 PARAMETRIC-FILE-V3.10",
                                      "list add 53 2 2 VARIABLE-STATEMENT", "list add 53 2 3 X = 1",
                                      "enabled 53 5 1", "message 6 213"}));
  EXPECT_EQ(between(1, marks[2] - 1), (std::vector<std::string>{"list highlight 53 2 all off"}));
  // A failed preview empties the old text and disables the run button again, so the program shown
  // before cannot be run by mistake.
  EXPECT_EQ(between(3, marks[4] - 1),
            (std::vector<std::string>{"list delete 53 2 all", "enabled 53 5 0", "clear line 2", "clear line 3",
                                      "message 6 213", "message 6 286"}));
  EXPECT_EQ(t.back().text, "window close 53");
}

TEST_F(ProgramWindows, ProgramListShowsTheLoadedLines) {
  // The length is given because the text holds NULs, at which a plain literal would stop: 22 + 19
  // + 6 = 47 characters with the NUL after each line.
  std::string text("PARAMETRIC-FILE-V3.10\0VARIABLE-STATEMENT\0X = 1\0", 47);
  // PDFILE points into this local string, which must stay unchanged and alive while the window is
  // filled.
  PDFILE.current.text = text.data();
  PDFILE.current.size = static_cast<int32_t>(text.size());
  PDFILE.read_from_memory = 1;
  int window = 0;
  // The second argument is the width: lines are cut to 10 characters, so VARIABLE-STATEMENT
  // appears as VARIABLE-S.
  ASSERT_EQ(fkpd_prog_listwin("Program", 10, &window), 0);
  EXPECT_EQ(window, 54);
  EXPECT_EQ(since(1), (std::vector<std::string>{"window make 54", "window label 54 Program",
                                                "list add 54 1 1 PARAMETRIC", "list add 54 1 2 VARIABLE-S",
                                                "list add 54 1 3 X = 1", "list highlight 54 1 all off",
                                                "window display 54"}));
}

}  // namespace
