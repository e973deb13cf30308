// The debug transmit file: golden files of small systems, the file that
// cannot be opened, the default name, and what debug_xmit leaves behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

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

class XmitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    system_record(sys).xmit_file = path;
  }

  geometry_node* add(g_type type, vec p, vec d = {1, 0}, double r = 1.0, double minor = 0.5) {
    apps.push_back(std::make_unique<ksl_test::geometry>());
    *apps.back() = ksl_test::geometry{type, p, d, r, minor};
    return sys.add_g(apps.back().get());
  }
  ksl_test::dimension* dim(d_type type, double value = 0) {
    dims.push_back(std::make_unique<ksl_test::dimension>());
    dims.back()->type = type;
    dims.back()->value = value;
    return dims.back().get();
  }
  // Writes the file and answers its text.
  std::string xmit() {
    EXPECT_EQ(sys.debug_xmit(), TRUE);
    return read_file(path);
  }

  // A bit of everything: points, lines, a circle and an ellipse; valued and
  // plain dimensions, a help point, the directions of a distance, and the
  // three kinds of radius dimension.
  void build_model() {
    geometry_node* p = add(KSL_POINT, {0, 0});
    geometry_node* q = add(KSL_POINT, {3, 4});
    geometry_node* l = add(KSL_LINE, {0, 1}, {1, 0});
    geometry_node* m = add(KSL_LINE, {2, 0}, {0, 1});
    geometry_node* c = add(KSL_CIRCLE, {5, 5}, {1, 0}, 2);
    geometry_node* e = add(KSL_ELLIPSE, {-4, 0}, {1, 0}, 3, 1.5);
    sys.fix(p);
    ASSERT_NE(sys.add_d(dim(KSL_DISTANCE, 5), p, q), nullptr);
    ksl_test::dimension* touching = dim(KSL_DISTANCE, 3);
    touching->help[apps[4].get()] = {5, 3};
    ASSERT_NE(sys.add_d(touching, q, c), nullptr);
    ASSERT_NE(sys.add_d(dim(KSL_ANGLE, std::numbers::pi / 2), l, m), nullptr);
    ASSERT_NE(sys.add_d(dim(KSL_COINCIDENT), p, l), nullptr);
    ksl_test::dimension* fixed_direction = dim(KSL_DISTANCE, 4);
    fixed_direction->direction_kind = KSL_FIXED_DIRECTION;
    fixed_direction->direction = {1, 0};
    ASSERT_NE(sys.add_d(fixed_direction, p, c), nullptr);
    ksl_test::dimension* across = dim(KSL_DISTANCE, 6);
    across->direction_kind = KSL_PERPENDICULAR_TO_LINE;
    across->reference = l;  // the kit's node, as the application knows it
    ASSERT_NE(sys.add_d(across, q, c), nullptr);
    ASSERT_NE(sys.add_d(dim(KSL_PARALLEL), l, m), nullptr);
    ASSERT_NE(sys.add_r(dim(KSL_RADIUS, 2), c), nullptr);
    ASSERT_NE(sys.add_r(dim(KSL_MINOR_RADIUS, 1.5), e), nullptr);
    ASSERT_NE(sys.add_r(dim(KSL_MAJOR_RADIUS, 3), e), nullptr);
  }

  testsupport::TempDir dir;
  std::string path = dir.file("model.xmt");
  std::vector<std::unique_ptr<ksl_test::geometry>> apps;
  std::vector<std::unique_ptr<ksl_test::dimension>> dims;
  dimension_system sys;  // released before the application data
};

TEST_F(XmitTest, OnePoint) {
  add(KSL_POINT, {2, 3});
  ksl_test::expect_golden("one_point.xmt", xmit());
}

TEST_F(XmitTest, ModelOfEveryKind) {
  build_model();
  ksl_test::expect_golden("model.xmt", xmit());
}

// Members are written before their sets, set by set; the sets come last,
// the first set at the very end.  A list of more than ten member tags
// goes on over a second line.
TEST_F(XmitTest, SetsAfterTheirMembers) {
  add(KSL_LINE, {0, 0}, {1, 0});
  geometry_node* first = add(KSL_SET, {0, 0});
  for (int i = 0; i < 12; ++i) add(KSL_POINT, {double(i), double(2 * i)})->move_to_list(first->members());
  geometry_node* second = add(KSL_SET, {0, 0});
  add(KSL_CIRCLE, {1, 1}, {1, 0}, 0.5)->move_to_list(second->members());
  add(KSL_SET, {0, 0});  // without members
  ksl_test::expect_golden("sets.xmt", xmit());
}

// After an evaluation the file holds the application's objects only: the
// nodes and dimensions that the analysis made are gone with it.
TEST_F(XmitTest, AfterAnEvaluationOnlyTheApplicationsObjectsAreWritten) {
  build_model();
  std::vector<geometry_node*> given;
  sys.evaluate(0, given.data(), KSL_STANDARD_SOLVE);
  std::string text = xmit();
  EXPECT_EQ(system_record(sys).state, kNoAnalysis);
  auto count = [&](const std::string& record) {
    int n = 0;
    for (size_t at = text.find("\nCLASS " + record + " "); at != std::string::npos;
         at = text.find("\nCLASS " + record + " ", at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("VERTEX") + count("BOUNDED_LINE") + count("ARC") + count("BOUNDED_ELLIPSE"), 6);
  EXPECT_EQ(count("DIMENSION") + count("CONSTRAINT"), 10);
  EXPECT_EQ(count("KSL_IDIMENSION"), 10);
  EXPECT_EQ(text.substr(text.size() - 15), "# end of data \n");
}

TEST_F(XmitTest, OrdinalsAreClearedAfterwards) {
  build_model();
  xmit();
  constraint_system& s = system_record(sys);
  for (geometry_node* n = s.geometry_list.first_node(); n; n = s.geometry_list.next_node(n)) {
    EXPECT_EQ(n->ordinal, 0);
    for (node_link* l = n->dimension_links->first_link(); l; l = n->dimension_links->next_link(l))
      EXPECT_EQ(l->ordinal, 0);
  }
  for (constraint_list* l : {&s.dimension_list, &s.radius_list})
    for (constraint_node* c = l->first_node(); c; c = l->next_node(c)) EXPECT_EQ(c->ordinal, 0);
}

TEST_F(XmitTest, FileThatCannotBeOpenedAnswersFalse) {
  add(KSL_POINT, {0, 0});
  system_record(sys).xmit_file = dir.file("missing/model.xmt");
  ksl_test::reset_recorder();
  EXPECT_EQ(sys.debug_xmit(), FALSE);
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
  // Nothing of the model was asked.
  EXPECT_EQ(ksl_test::rec().total(), 0);
  EXPECT_EQ(system_record(sys).state, kNoAnalysis);
}

TEST(XmitDefaultName, WritesKsldebugXmtInTheCurrentDirectory) {
  testsupport::TempDir dir;
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  ksl_test::geometry point{KSL_POINT, {2, 3}};
  logical written = FALSE;
  {
    dimension_system sys;
    sys.add_g(&point);
    written = sys.debug_xmit();
  }
  std::filesystem::current_path(previous);
  EXPECT_EQ(written, TRUE);
  EXPECT_EQ(read_file(dir.file("ksldebug.xmt")), read_file(ksl_test::golden_path("one_point.xmt")));
}

}  // namespace
}  // namespace ksl
