// The value modification under scripts: changes of a driving dimension and
// of parameters recorded once, taken back by a second pick, put back when
// the operator leaves, and a solve that is kept or gone back on exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "modify_fixture.h"
#include "common/drafting_services.h"
#include "common/param_command_services.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/program_run.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/binding/view_param_data.h"
#include "paramdes/commands/value_modification.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "support/temp_dir.h"

namespace {

TEST_F(ModifyTest, ADimensionSolvedThenGoneBackGivesTheDrawingBeforeTheSeries) {
  bar();
  const std::string before = unlinked_dump();
  probe = [&] {
    EXPECT_NEAR(x_of("P1"), 120, 1e-6);
    EXPECT_EQ(dim_text(), "120");
  };
  EXPECT_EQ(values("pick @D\nkey 120\nexpect message 6 244\nback\nexpect message 6 204\nexpect message 6 147\n"
                   "run probe\nback\nmenu 1 1\n"),
            5);
  EXPECT_EQ(unlinked_dump(), before);
}

TEST_F(ModifyTest, AfterACleanSolveTheEndKeepsTheResultAndClearsTheList) {
  bar();
  EXPECT_EQ(values("pick @D\nkey 120\nback\nexpect message 6 204\nexpect message 6 147\nend\n"), 6);
  EXPECT_NEAR(x_of("P1"), 120, 1e-6);
  EXPECT_EQ(dim_text(), "120");
  EXPECT_EQ(C_fkpd_uduse(), 0);
}

TEST_F(ModifyTest, ASecondPickTakesAChangeBackWithoutAKeyIn) {
  bar();
  defined("A", 7, "7", 0);
  const std::string before = unlinked_dump();
  probe = [&] {
    EXPECT_EQ(C_fkpd_uduse(), 2);
    EXPECT_EQ(dim_text(), "130");
    EXPECT_EQ(text_of("Avalue"), "9");
    EXPECT_EQ(param("A"), 9);
  };
  EXPECT_EQ(values("pick @D\nkey 130\npick @Avalue\nkey 9\nrun probe\n"
                   "pick @D\npick @Aname\nexpect message 6 63\nmenu 1 1\n"),
            5);
  EXPECT_EQ(C_fkpd_uduse(), 0);
  EXPECT_EQ(param("A"), 7);
  EXPECT_EQ(unlinked_dump(), before);
}

TEST_F(ModifyTest, LeavingByAMenuPickPutsEveryUnsolvedChangeBack) {
  bar();
  defined("A", 7, "7", 0);
  ASSERT_EQ(C_pdu_prmadd("W", 5), 0);
  const std::string before = unlinked_dump();
  // W changed twice keeps the value before the first change; A changed by
  // name=value rewrites its value text.
  probe = [&] {
    EXPECT_EQ(param("W"), 9);
    EXPECT_EQ(param("A"), 3);
    EXPECT_EQ(text_of("Avalue"), "3");
    ASSERT_EQ(C_fkpd_uduse(), 3);
    ElemPtr e{};
    int32_t key = 0, old[2] = {}, length = 0;
    char payload[kFkpdUndoPayloadMax];
    int32_t w = C_fkpd_udix(C_pdu_prmfind("W"));
    ASSERT_GE(w, 0);
    EXPECT_EQ(C_fkpd_udget(w, &e, &key, old, payload, &length), 3);
    double v = 0;
    std::memcpy(&v, old, sizeof v);
    EXPECT_EQ(v, 5);
  };
  EXPECT_EQ(values("key W=7\nkey w = 9\nkey A=3\npick @D\nkey 150\nrun probe\nmenu 1 1\n"), 5);
  EXPECT_EQ(param("W"), 5);
  EXPECT_EQ(param("A"), 7);
  EXPECT_EQ(unlinked_dump(), before);
}

TEST_F(ModifyTest, KeyInsOfNamesAndValues) {
  EXPECT_EQ(values("key W=4\nexpect message 6 204\nend\n"), 6);  // no named parameter: ignored
  EXPECT_EQ(C_fkpd_uduse(), 0);
  ASSERT_EQ(C_pdu_prmadd("W", 5), 0);
  defined("A", 7, "7", 0);
  struct Case {
    const char* what;
    const char* script;  // the values are looked at before its last line
    double w, a;
  } cases[] = {
      {"a name alone waits for a number", "key W\nexpect message 6 58\nexpect message 6 16\nkey 4\n", 4, 7},
      {"name=number changes at once", "key W=4\nexpect message 6 58\n", 4, 7},
      {"an unknown name is ignored", "key X=4\n", 5, 7},
      {"letters in the value of a defined parameter are ignored", "key A=W+1\n", 5, 7},
      {"a defined parameter's name=number", "key A=2.5\n", 5, 2.5},
      {"a value naming parameters takes their values", "key W=2*A\n", 14, 7},
      {"a value naming an unknown parameter is ignored", "key W=2*Q\n", 5, 7},
      {"a value that is no number is ignored", "key W=1OO\n", 5, 7},
      {"the reply key drops the waiting parameter", "key W\nback\nkey 4\n", 5, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    probe = [&] {
      EXPECT_EQ(param("W"), c.w);
      EXPECT_EQ(param("A"), c.a);
    };
    EXPECT_EQ(values(std::string(c.script) + "run probe\nend\n"), 6);
    // The end put every change back.
    EXPECT_EQ(param("W"), 5);
    EXPECT_EQ(param("A"), 7);
    EXPECT_EQ(text_of("Avalue"), "7");
  }
}

// A dimension's record has the key 0 as the record of the parameter at
// index 0 has: the parameter still gets a record of its own, and leaving
// without a solve puts every change back, that parameter's included.
TEST_F(ModifyTest, UnsolvedChangesOfADimensionAndTheFirstParameterAllGoBack) {
  bar();
  ASSERT_EQ(C_pdu_prmadd("A", 5), 0);
  ASSERT_EQ(C_pdu_prmadd("Z", 7), 0);
  ASSERT_EQ(C_pdu_prmfind("A"), 0);
  const std::string before = unlinked_dump();
  for (const char* script : {"pick @D\nkey 120\nkey A=50\nkey Z=70\nkey A=55\n",
                             "key A=50\npick @D\nkey 120\nkey Z=70\nkey A=55\n"}) {
    SCOPED_TRACE(script);
    probe = [&] {
      EXPECT_EQ(param("A"), 55);
      EXPECT_EQ(param("Z"), 70);
      EXPECT_EQ(dim_text(), "120");
      EXPECT_EQ(C_fkpd_uduse(), 3);
    };
    EXPECT_EQ(values(std::string(script) + "run probe\nend\n"), 6);
    EXPECT_EQ(param("A"), 5);
    EXPECT_EQ(param("Z"), 7);
    EXPECT_EQ(dim_text(), "100");
    EXPECT_EQ(unlinked_dump(), before);
  }
}

// W = 2*L keyed in the modification: W becomes 120 (not 0) and the
// drawing solves with it; a dimension whose text is W follows.
TEST_F(ModifyTest, AKeyedExpressionIsSolvedWithTheParametersItNames) {
  bar();
  ASSERT_EQ(C_pdu_prmadd("W", 100), 0);
  ASSERT_EQ(C_pdu_prmadd("L", 60), 0);
  ASSERT_EQ(pdu_dimtxt_rewrite(&names["D"], 1, 0, "W", 1, 100), 0);
  C_mgqry_update(1);
  EXPECT_EQ(values("key W=2*L\nexpect message 6 58\nback\nexpect message 6 204\nexpect message 6 147\nend\n"), 6);
  EXPECT_EQ(param("W"), 120);
  EXPECT_NEAR(x_of("P1"), 120, 1e-6);
}

// A program applied from the catalogue during a series, solved and gone
// back on: the drawing, its parameters and the loaded program are as
// before the series.
class ModifyProgramTest : public ModifyTest {
 protected:
  void SetUp() override {
    ModifyTest::SetUp();
    fkpd_prog_unload();
    PDFILE = PdfileBlock{};
    QVFILE = QvfileBlock{};
    // Catalogue lines show 49 characters: the programs' paths stay short.
    dir_ = ::testing::TempDir() + "mp" + std::to_string(getpid());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    fkpd_prog_unload();
    PDFILE = PdfileBlock{};
    QVFILE = QvfileBlock{};
    std::filesystem::remove_all(dir_);
    ModifyTest::TearDown();
  }
  std::string program(const std::string& name, const std::string& body) {
    std::string path = dir_ + "/" + name;
    testsupport::write_file(path, "PARAMETRIC-FILE-V3.10\n" + body);
    return path;
  }
  std::string dir_;
};

TEST_F(ModifyProgramTest, GoingBackAfterTheSolveDropsTheProgramLoadedDuringTheSeries) {
  bar();
  ASSERT_EQ(C_pdu_prmadd("W", 5), 0);
  const char conditions[] = "CONDITION-STATEMENT\nW > 0\n";
  std::string first = program("first.txt", std::string("VARIABLE-STATEMENT\nX = 1\n") + conditions);
  ASSERT_EQ(fkpd_prog_open(first.c_str()), 0);
  C_fkpd_udclear();
  fkpd_prog_dropsave();
  const std::string before = unlinked_dump();
  std::string second = program("second.txt", std::string("VARIABLE-STATEMENT\nW = 9\nNEW = 3\n") + conditions);
  std::string catalogue = dir_ + "/catalogue.txt";
  testsupport::write_file(catalogue, second + "\n");
  std::memcpy(QVFILE.catalogue_path, catalogue.c_str(), catalogue.size() + 1);
  probe = [&] {
    EXPECT_EQ(param("W"), 9);
    EXPECT_EQ(param("NEW"), 3);
    EXPECT_NE(std::string(PDFILE.current.file_name).find("second.txt"), std::string::npos);
  };
  EXPECT_EQ(values("menu 2 1\nwindow 53 1 list 1\nwindow 53 5 button\nexpect message 6 204\n"
                   "expect message 6 147\nrun probe\nback\nend\n"),
            6);
  EXPECT_EQ(param("W"), 5);
  EXPECT_EQ(param("NEW"), -12345.0);
  EXPECT_NE(std::string(PDFILE.current.file_name).find("first.txt"), std::string::npos);
  EXPECT_EQ(unlinked_dump(), before);
}

}  // namespace
