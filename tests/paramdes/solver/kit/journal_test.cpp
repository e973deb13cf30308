// The call journal: argument formats, the line break at 80 characters, the
// numbering and layout of operation and callback lines, and golden journals
// of a session and of every callback gateway (addresses masked).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "paramdes/solver/kit/call_journal.h"
#include "paramdes/solver/kit/callback_gateway.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/ksl.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "support/temp_dir.h"
#include "tests/paramdes/solver/golden.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using testsupport::read_file;

// Checks the journal's text from the smallest unit up: argument formatting, line breaking, then
// whole lines written by a dimension_system and by direct calls of the callback gateways. The
// fixture sends the journal to a file, and tests read it back with journal(). Numbers come from
// one counter in the kit that operations and callbacks share, so adding or reordering calls in a
// test shifts the numbers it expects. Text that depends on addresses or on the solver's answers is
// masked or matched by pattern.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Journals into a file of a fresh directory; the call counter starts at 0.
class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    out = std::fopen(dir.file("journal").c_str(), "w");
    ASSERT_NE(out, nullptr);
    set_journal_output(out);
  }
  // The system goes first, while the application data and the stream still exist. The journal is
  // then detached before the file is closed, so it never holds a closed stream.
  void TearDown() override {
    sys.reset();
    set_journal_output(nullptr);
    std::fclose(out);
  }
  // The file is read through a second handle, so what stdio still buffers must be flushed first.
  // The result is the whole journal so far, and a test that wants only later lines cuts off an
  // earlier copy by its length.
  std::string journal() {
    std::fflush(out);
    return read_file(dir.file("journal"));
  }

  // Kept out of SetUp because the moment matters: a system created while an output is set journals
  // from the start, while one created without an output stays silent until set_journal(TRUE).
  void create() { sys = std::make_unique<dimension_system>(); }
  // The direction comes before the radius here, so a circle of radius 2 is add(KSL_CIRCLE, {5, 5},
  // {1, 0}, 2).
  geometry_node* add(g_type type, vec p, vec d = {1, 0}, double r = 1.0) {
    apps.push_back(std::make_unique<ksl_test::geometry>());
    *apps.back() = ksl_test::geometry{type, p, d, r};
    return sys->add_g(apps.back().get());
  }
  ksl_test::dimension* dim(d_type type, double value = 0) {
    dims.push_back(std::make_unique<ksl_test::dimension>());
    dims.back()->type = type;
    dims.back()->value = value;
    return dims.back().get();
  }

  testsupport::TempDir dir;
  std::FILE* out = nullptr;
  std::vector<std::unique_ptr<ksl_test::geometry>> apps;
  std::vector<std::unique_ptr<ksl_test::dimension>> dims;
  std::unique_ptr<dimension_system> sys;  // released before the application data
};

// Each row formats a list of arguments by a signature of blank-separated tokens. An array token
// takes two arguments, the pointer and the count: "dbl[] int" with {values, 3, 9} prints three
// values and then 9. A null array prints NULL whatever its count, while a real pointer with count
// 0 prints "[ ]".
TEST(JournalFormat, ArgumentsBySignature) {
  journal_stream& j = journal_stream::instance();
  int i = 7;
  double x = 2.5;
  logical yes = TRUE;
  // 1 has a name among the drag results and 4 has none. The unnamed one prints as nothing, without
  // even the "&", but the blank before it stays, hence the two blanks ahead of NULL in its row.
  int32_t drag_failed = 1, drag_odd = 4;
  vec v{1.5, -2};
  void* handle = nullptr;
  const double m1[9] = {1, 0, 3, 0, 1, 4, 0, 0, 1};
  const double m2[9] = {0.5, 1, 2, 3, 4, 5, 6, 7, 8};
  const double* matrices[2] = {m1, m2};
  const double values[3] = {1, 0.25, -3};
  struct row {
    std::string text;
    std::string expected;
  };
  const row rows[] = {
      {j.format_arguments("int dbl", {-3, 0.1}), "-3 0.1"},
      {j.format_arguments("int* dbl* logical*", {&i, &x, &yes}), "&7 &2.5 &TRUE"},
      {j.format_arguments("int* dbl* logical* vec matrix", {nullptr, nullptr, nullptr, nullptr,
                                                            nullptr}),
       "NULL NULL NULL NULL NULL"},
      {j.format_arguments("void* void**", {nullptr, nullptr}), "NULL NULL"},
      {j.format_arguments("vec", {&v}), "&(1.5, -2)"},
      {j.format_arguments("matrix", {m1}), "[ [ 1 0 3 ] [ 0 1 4 ] [ 0 0 1 ] ]"},
      {j.format_arguments("matrix[]", {matrices, 2}),
       "[ [ [ 1 0 3 ] [ 0 1 4 ] [ 0 0 1 ] ][ [ 0.5 1 2 ] [ 3 4 5 ] [ 6 7 8 ] ] ]"},
      {j.format_arguments("dbl[] int", {values, 3, 9}), "[ 1 0.25 -3 ] 9"},
      {j.format_arguments("dbl[] void*[] matrix[]", {nullptr, 0, nullptr, 0, nullptr, 0}),
       "NULL NULL NULL"},
      {j.format_arguments("void*[]", {values, 0}), "[ ]"},
      {j.format_arguments("drag_res* drag_res* drag_res*", {&drag_failed, &drag_odd, nullptr}),
       "&KSL_DRAG_FAILED  NULL"},
      {j.format_arguments("dbl", {1.0 / 3.0}), "0.3333333333333333"},
      // An unknown token takes no argument; a missing argument ends the list.
      {j.format_arguments("int bogus int int", {1, 2}), "1 2"},
      {j.format_arguments("", {1}), ""},
      // Every enumeration keyword, and a value outside each.
      {j.format_arguments("logical d_type d_status g_status drag_opt solve_mode",
                          {0, 12, 5, 7, 2, 0}),
       "FALSE KSL_EQUAL_RADIUS D_SOLVED G_UNDER_DEFINED KSL_DRAG_GENERAL KSL_MINIMUM_MOVE_SOLVE"},
      {j.format_arguments("longevity dir_type ad_g_type ad_d_type ad_mask",
                          {1, 3, 5, 7, 5}),
       "CHANGED_UNTIL_EVALUATE KSL_PARALLEL_TO_LINE KSL_ADG_ALL KSL_ADD_DIRECTED_PERPENDICULAR "
       "KSL_ADM_BETWEEN_PAIRS"},
      // A value outside its enumeration has an empty name; the blank before
      // a value is only put after a text that is not empty.
      {j.format_arguments("d_type int", {13, 4}), "4"},
      {j.format_arguments("int d_type int", {3, 13, 4}), "3  4"},
      {j.format_arguments("logical g_status d_status", {2, -1, 6}), ""},
  };
  for (const row& r : rows) EXPECT_EQ(r.text, r.expected);

  // Addresses differ from run to run, so only their shape is checked. The second pattern is looser
  // because handle is null, and how "%p" prints a null pointer is left to the C library.
  std::string p = j.format_arguments("void* void**", {&i, &handle});
  EXPECT_TRUE(std::regex_match(p, std::regex("%0x[0-9a-f]+ &%.+"))) << p;
}

TEST(JournalFormat, LongLinesBreakAtTheLastBlankWithin79) {
  testsupport::TempDir dir;
  std::string path = dir.file("lines");
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  journal_stream& j = journal_stream::instance();
  j.set_output(f);
  std::string blank40 = std::string(40, 'a') + ' ' + std::string(39, 'b');  // 80 characters
  std::string words;
  // word0 to word9 take 6 characters each with their blank and word10 to word29 take 7, so the
  // text has 200 characters and ends in a blank. It breaks after word11 and after word22, which
  // gives three pieces.
  for (int n = 0; n < 30; ++n) words += "word" + std::to_string(n) + ' ';
  struct row {
    std::string text;
    std::string written;
  };
  // The blank at a break is replaced by the backslash, so a piece cut at the 79th character is
  // itself 79 long. A text with no blank in its first 79 characters is written whole, even if a
  // blank follows later.
  const row rows[] = {
      {std::string(79, 'x'), std::string(79, 'x') + "\n"},
      {blank40, std::string(40, 'a') + "\\\n" + std::string(39, 'b') + "\n"},
      // A blank exactly at the 79th character breaks there; one at the
      // 80th does not count.
      {std::string(78, 'c') + ' ' + "dd", std::string(78, 'c') + "\\\ndd\n"},
      {std::string(79, 'e') + ' ' + "ff", std::string(79, 'e') + " ff\n"},
      {std::string(100, 'g'), std::string(100, 'g') + "\n"},
      {"", "\n"},
  };
  std::string expected;
  for (const row& r : rows) {
    j.write_line(r.text);
    expected += r.written;
  }
  j.write_line(words);
  // The journal stream is a single object shared by all tests, so it must let go of this file
  // before the file is closed.
  j.set_output(nullptr);
  std::fclose(f);
  std::string text = read_file(path);
  ASSERT_EQ(text.compare(0, expected.size(), expected), 0) << text;

  // A long text is broken repeatedly; every piece but the last ends in a
  // backslash and is shorter than 80, and nothing is lost.
  std::vector<std::string> pieces = split_lines(text.substr(expected.size()));
  ASSERT_GE(pieces.size(), 3u);
  std::string joined;
  for (size_t n = 0; n < pieces.size(); ++n) {
    const std::string& piece = pieces[n];
    EXPECT_LT(piece.size(), 80u);
    if (n + 1 < pieces.size()) {
      ASSERT_EQ(piece.back(), '\\');
      // The blank that the break took out is put back. The last piece keeps its own trailing
      // blank, so the joined text can be compared with words exactly.
      joined += piece.substr(0, piece.size() - 1) + ' ';
    } else {
      joined += piece;
    }
  }
  EXPECT_EQ(joined, words);
}

// Adds, refusals, statuses before any evaluation, fix, erases and the
// transmit file: nothing here depends on a solve.
TEST_F(JournalTest, SessionBeforeEvaluationMatchesGolden) {
  create();
  geometry_node* p = add(KSL_POINT, {0, 0});
  geometry_node* q = add(KSL_POINT, {3, 4});
  add(KSL_LINE, {0, 1}, {1, 0});
  geometry_node* c = add(KSL_CIRCLE, {5, 5}, {1, 0}, 2);
  d_node* d = sys->add_d(dim(KSL_DISTANCE, 5), p, q);
  EXPECT_NE(d, nullptr);
  // A distance from a point to itself is refused with null, as is the radius of a point below. The
  // refused calls stay in the session so that the golden file covers their lines too.
  EXPECT_EQ(sys->add_d(dim(KSL_DISTANCE, 1), p, p), nullptr);
  r_node* r = sys->add_r(dim(KSL_RADIUS, 2), c);
  EXPECT_NE(r, nullptr);
  EXPECT_EQ(sys->add_r(dim(KSL_RADIUS, 2), p), nullptr);
  EXPECT_EQ(sys->status_d(d), D_UNKNOWN);
  EXPECT_EQ(sys->status_r(r), D_UNKNOWN);
  sys->fix(p);
  sys->set_non_algebraic(TRUE);
  sys->erase_d(d);
  // The transmit file goes into the test's own directory, so the run leaves nothing behind in the
  // working directory.
  system_record(*sys).xmit_file = dir.file("session.xmt");
  EXPECT_EQ(sys->debug_xmit(), TRUE);
  sys->erase_g(q);
  ksl_test::expect_golden("session.journal", ksl_test::comparable_journal(journal()));
}

// The solve's answers are still changing, so the lines of an evaluation are
// checked for their layout only.
TEST_F(JournalTest, EvaluationLinesKeepTheirLayout) {
  create();
  geometry_node* p = add(KSL_POINT, {0, 0});
  geometry_node* q = add(KSL_POINT, {3, 4});
  // The points are 5 apart and the dimension asks for 10, so the given positions do not already
  // satisfy it.
  d_node* d = sys->add_d(dim(KSL_DISTANCE, 10), p, q);
  geometry_node* given[2] = {p, q};
  // Only the text written after this point is examined, so the lines of the creation and the adds
  // don't count.
  std::string before = journal();
  sys->evaluate(2, given, KSL_STANDARD_SOLVE);
  sys->status_d(d);
  sys->undo_evaluation();
  sys->re_evaluate(1, given, FALSE, KSL_MINIMUM_MOVE_SOLVE);
  std::vector<std::string> lines =
      split_lines(ksl_test::join_broken_lines(journal().substr(before.size())));
  ASSERT_GE(lines.size(), 4u);

  const std::regex evaluate_line(
      R"((\d+) %0x[0-9a-f]+ -> evaluate\( 2 \[ %0x[0-9a-f]+ %0x[0-9a-f]+ \] KSL_STANDARD_SOLVE \))");
  const std::regex callback_line(R"(      (\d+) KSL_\w+\( .* \)( : .*)?)");
  // Group 2 is the operation's name and group 5 its result; group 5 is unmatched on a call line
  // and on the return line of an operation without a result.
  const std::regex operation_line(
      R"((\d+) %0x[0-9a-f]+ -> (\w+)\( (.* )?\)( : (\w+))?)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, evaluate_line)) << lines[0];
  const std::string number = m[1];
  bool abort_polled = false;
  size_t n = 1;
  unsigned long last = std::stoul(number);
  // evaluate has no result, so its return line equals its call line, number included. The second
  // appearance of lines[0] therefore ends the evaluation, and what lies between must be callbacks.
  for (; n < lines.size() && lines[n] != lines[0]; ++n) {
    // Each callback in between, numbered after the call line.
    ASSERT_TRUE(std::regex_match(lines[n], m, callback_line)) << lines[n];
    EXPECT_GT(std::stoul(m[1].str()), std::stoul(number));
    if (lines[n] == "      " + m[1].str() + " KSL_abort(  ) : 0") abort_polled = true;
    // Keeps the highest number used during the evaluation; every later operation must be numbered
    // above it.
    last = std::max(last, std::stoul(m[1].str()));
  }
  EXPECT_TRUE(abort_polled);
  ASSERT_LT(n, lines.size()) << "no return line of evaluate";

  // The remaining operations: a call line and, after their callbacks, a
  // return line with the same number; the results are value names.
  std::vector<std::string> seen;
  // Starts past evaluate's return line. Three operations remain, each with a call and a return
  // line, which makes the six entries checked below.
  for (++n; n < lines.size(); ++n) {
    if (std::regex_match(lines[n], m, callback_line)) continue;
    ASSERT_TRUE(std::regex_match(lines[n], m, operation_line)) << lines[n];
    EXPECT_GT(std::stoul(m[1].str()), last);
    seen.push_back(m[2].str() + (m[5].matched ? " " + m[5].str() : ""));
  }
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0], "status_d");
  // The solve decides which status comes back, so any name of the form D_... is accepted.
  EXPECT_TRUE(std::regex_match(seen[1], std::regex("status_d D_[A-Z_]+"))) << seen[1];
  EXPECT_EQ(seen[2], "undo_evaluation");
  EXPECT_EQ(seen[3], "undo_evaluation");
  EXPECT_EQ(seen[4], "re_evaluate");
  EXPECT_TRUE(seen[5] == "re_evaluate TRUE" || seen[5] == "re_evaluate FALSE") << seen[5];
}

TEST_F(JournalTest, ReturnLineOfASolvedDimensionNamesItsStatus) {
  create();
  d_node* d = sys->add_d(dim(KSL_DISTANCE, 5), add(KSL_POINT, {0, 0}), add(KSL_POINT, {3, 4}));
  // Set directly on the node, so the expected name does not depend on a solve.
  d->status = D_SOLVED;
  std::string before = journal();
  sys->status_d(d);
  std::vector<std::string> lines =
      split_lines(ksl_test::comparable_journal(journal().substr(before.size())));
  ASSERT_EQ(lines.size(), 2u);
  // status_d makes no callback, as the count of two lines shows, so after it returns the counter
  // still holds its number.
  const std::string number = std::to_string(kit().call_counter);
  EXPECT_EQ(lines[0], number + " %@1 -> status_d( %@2 )");
  EXPECT_EQ(lines[1], number + " %@1 -> status_d( %@2 ) : D_SOLVED");
}

TEST_F(JournalTest, CounterRunsWhileTheJournalIsOff) {
  set_journal_output(nullptr);
  create();  // 1: not journalled, its switch off
  add(KSL_POINT, {0, 0});  // 2, with callbacks 3 and 4
  EXPECT_EQ(kit().call_counter, 4u);
  set_journal_output(out);
  add(KSL_POINT, {1, 1});  // 5 to 7: the switch is still off
  EXPECT_EQ(journal(), "");
  // Switching the journal takes no number: the last silent add used 5 to 7, and the next add is
  // number 8.
  sys->set_journal(TRUE);
  add(KSL_POINT, {2, 2});
  sys->set_journal(FALSE);
  add(KSL_POINT, {3, 3});
  // The journalled add took 8 to 10 and the silent one after it 11 to 13.
  EXPECT_EQ(kit().call_counter, 13u);
  EXPECT_EQ(ksl_test::comparable_journal(journal()),
            "8 %@1 -> add_g( %@2 )\n"
            "      9 KSL_g_identify( %@2 ) : KSL_POINT\n"
            "      10 KSL_g_identify( %@2 ) : KSL_POINT\n"
            "8 %@1 -> add_g( %@2 ) : %@3\n");
}

// Every callback gateway, called directly, writes its one line: the
// signature's formats, the result names and, for the seven that write
// first, no result.
TEST_F(JournalTest, EveryCallbackGatewayMatchesGolden) {
  create();
  // No operation surrounds the gateway calls below, so the test raises the kit's journal flag
  // itself and lowers it again at the end.
  kit().journal_on = true;
  ksl_test::geometry point{KSL_POINT, {1, 2}};
  ksl_test::geometry line{KSL_LINE, {0, 1}, {0.6, 0.8}};
  ksl_test::geometry circle{KSL_CIRCLE, {4, 5}, {1, 0}, 2.5};
  ksl_test::geometry ellipse{KSL_ELLIPSE, {-1, 0}, {0, 1}, 3, 1.25};
  ksl_test::geometry curve{KSL_PARAMETRIC};
  // The three dimensions stand for three cases of call_directed_distance: a fixed direction, a
  // direction parallel to a line, and none set.
  ksl_test::dimension distance, along, plain;
  distance.value = 7.5;
  distance.direction_kind = KSL_FIXED_DIRECTION;
  distance.direction = {0, 1};
  // Only the circle has a help point, so the two calls of call_dimension_point cover a geometry
  // with an entry and one without.
  distance.help[&circle] = {6.5, 5};
  along.value = 2;
  along.direction_kind = KSL_PARALLEL_TO_LINE;
  along.reference = &line;
  plain.type = KSL_ANGLE;
  plain.value = 0.5;
  // e and v serve only as addresses for equations and variables. The outputs start at zero, so one
  // that a callback leaves alone still has a defined value.
  int e = 0, v = 0, term = 0;
  double upper = 0, lower = 0, derivative = 0, bound = 0;
  vec a{0, 0}, b{0, 0}, c{0, 0};
  void* ref = nullptr;
  // A quarter turn followed by a shift of (3, 4): applied to a column vector it takes (1, 2) to
  // (1, 5).
  const double m[3][3] = {{0, -1, 3}, {1, 0, 4}, {0, 0, 1}};

  call_g_identify(&ellipse);
  call_point_point(&point);
  call_line_point(&line);
  call_line_direction(&line);
  call_circle_center(&circle);
  call_circle_radius(&circle);
  call_ellipse_center(&ellipse);
  call_ellipse_direction(&ellipse);
  call_ellipse_major_radius(&ellipse);
  call_ellipse_minor_radius(&ellipse);
  call_parametric_limits(&upper, &lower, &curve);
  call_parametric_evaluator(&a, &b, &c, &curve, 0.5);
  call_parametric_direction(&curve);
  call_dimension_type(&distance);
  call_dimension_value(&distance);
  call_directed_distance(&distance, &a, &ref);
  call_directed_distance(&along, &a, &ref);
  call_directed_distance(&plain, &a, &ref);
  call_dimension_point(&a, &distance, &circle);
  call_dimension_point(&a, &distance, &point);
  call_dimension_parameter(&distance, &curve);
  call_equation_type(&e);
  call_equation_constant_value(&e);
  call_equation_coefficient_value(&e, &v, &term);
  call_equation_derivative_value(&e, &v, &term, &derivative);
  call_equation_residual(&e);
  call_inequality_minimum(&bound, &e);
  call_inequality_maximum(&bound, &e);
  call_variable_start_value(&v);
  call_transform(m, &point);
  call_set_radius(3.25, &circle);
  call_set_major_radius(4, &ellipse);
  call_set_minor_radius(1, &ellipse);
  call_dimension_point_update(vec{6, 5}, &distance, &circle);
  call_dimension_parameter_update(0.75, &distance, &curve);
  call_variable_new_value(1.5, &v);
  call_g_status(G_UNKNOWN, G_WELL_DEFINED, &point);
  call_new_underdefined_status(0, 3, &point);
  call_d_status(D_UNKNOWN, D_OVER_DEFINED, &distance);
  call_v_status(G_FIXED, G_NOT_CHANGED, &v);
  call_e_status(D_SOLVED, D_NOT_CONSISTENT, &e);
  call_abort();
  call_autodim_weight(KSL_TANGENT, 1.5, &line, &circle, vec{0, 1}, vec{4, 2.5}, 0, 0.25);
  call_automatic_dimension(KSL_ANGLE, 0.5, &e, &v, &line, &point, vec{0, 1}, vec{1, 2}, 0, 0);
  kit().journal_on = false;

  std::string text = ksl_test::comparable_journal(journal());
  // Past the creation line, 44 gateway lines numbered on from it.
  ksl_test::expect_golden("callbacks.journal", text);
  // The count is taken after joining, so a gateway line long enough to be broken still counts
  // once.
  EXPECT_EQ(split_lines(text).size(), 45u);
}

}  // namespace
}  // namespace ksl
