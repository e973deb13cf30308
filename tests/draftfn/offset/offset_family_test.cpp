#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draftfn/offset/offset_routines.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

// The family's entry, command and chain selection under a script, a view
// along the model axes.
class OffsetFamilyTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.01;
    FKOSCM = {};
    FKOSMN = {};
    FKOSC2 = {};
    FKOPTS = {};
  }
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fkos_mainos(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(FKOSCM.active, 0);
    EXPECT_EQ(FKOSC2.ellipse_switch, 0);
  }
  // The c values of the horizontal lines, sorted.
  static std::vector<double> heights() {
    std::vector<double> out;
    for (const ElemPtr& e : elements(2)) out.push_back(std::round(data(e)[2] * 1000) / 1000);
    std::sort(out.begin(), out.end());
    return out;
  }
  // A pick at a position on the element (the nearest one is taken).
  static std::string pick(const ElemPtr&, double x, double y) {
    return "pick " + std::to_string(x) + " " + std::to_string(y) + "\n";
  }
};

// With no mode chosen the single-element offset runs and is shown chosen;
// a mode the family does not know waits for the operator instead of
// reading the same menus again for ever.
TEST_F(OffsetFamilyTest, ModesFromTheMenus) {
  run("menu 1 3\nend\n");
  const std::vector<std::string> r = records();
  EXPECT_NE(std::find(r.begin(), r.end(), "menu change 10 2 1 1"), r.end());
  EXPECT_EQ(count("message 10 1"), 1);  // the single-element prompt, before the pick of mode 3
  EXPECT_EQ(FKOSMN.mode, 3);
  EXPECT_EQ(FKOSMN.menu1_item, 1);

  // Group 4's item 2 greys item 5 and switches the attribute copy on.
  run("menu 4 2\nend\n");
  EXPECT_EQ(FKOSCM.attribute_copy, 1);
  EXPECT_GE(count("menu enabled 10 2 5 -2 0"), 1);
}

// The distance prompt's key-in: two numbers give distance and count, a
// leading comma keeps the distance, a negative distance is refused.
TEST_F(OffsetFamilyTest, DistanceAndCountKeyed) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<double> heights;  // of the line and its copies
    bool refused;
  } const cases[] = {
      {"distance and count", "key 4 2\n", {0, 4, 8}, false},
      {"comma keeps the distance", "key , 2\n", {0, 5, 10}, false},
      {"negative refused", "key -3\nkey 3 1\n", {0, 3}, true},
  };
  for (const Case& c : cases) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.01;
    FKOSCM.distance = 5.0;
    FKOSCM.count = 1;
    const ElemPtr b = line(0, 0, 100, 0);
    run("menu 2 1\n" + pick(b, 50, 0) + "point 50 20\n" + c.keys + "end\n");
    EXPECT_EQ(heights(), c.heights) << c.name;
    EXPECT_EQ(count("message 10 11") > 0, c.refused) << c.name;
  }
}

// In the repeating form the last copy is the next base: a second pass
// through the same point would put its copy on the first, which the
// command says before it goes on.
TEST_F(OffsetFamilyTest, RepeatedCopyOnThePreviousIsNamed) {
  const ElemPtr b = line(0, 0, 100, 0);
  const std::string point = "pick @" + std::to_string(store(1, {50, 20}).elem) + "\n";
  run("menu 2 1\nmenu 3 2\n" + pick(b, 50, 0) + point + point + "end\n");
  EXPECT_EQ(heights(), (std::vector<double>{0, 20, 20}));
  const std::vector<std::string> m = messages();
  const auto at = std::find(m.begin(), m.end(), "10/29");
  ASSERT_NE(at, m.end());
  EXPECT_EQ(std::vector<std::string>(at, at + 3), (std::vector<std::string>{"10/29", "10/7", "10/30"}));
  EXPECT_EQ(count("message 10 25"), 1);  // the repeating form's prompt after the first pass
}

// The point a copy must pass through, from the second element picked.
TEST_F(OffsetFamilyTest, ThroughPointOfASecondElement) {
  const ElemPtr e_line = line(0, 0, 100, 0);
  const ElemPtr e_circle = store(3, {0, 0, 10, 0, 2 * M_PI});
  const ElemPtr on_line = store(3, {50, 0, 5, 0, 2 * M_PI});
  const ElemPtr above = store(3, {50, 20, 5, 0, 2 * M_PI});
  const ElemPtr right = store(3, {30, 0, 5, 0, 2 * M_PI});
  const ElemPtr parallel = line(0, 10, 100, 10);
  const ElemPtr slanted = line(0, 10, 100, 30);
  struct Case {
    const char* name;
    ElemPtr e, s;
    double kx, ky;
    int32_t status;
    double px, py;
  } const cases[] = {
      {"circle centred on the line: its radius", e_line, on_line, 50, 5, 2, 0, 0},
      {"circle off the line: its near side", e_line, above, 50, 14, 0, 50, 15},
      {"circle off the line: its far side", e_line, above, 50, 26, 0, 50, 25},
      {"circle beyond, picked outside", e_circle, right, 36, 0, 0, 35, 0},
      {"circle beyond, picked inside", e_circle, right, 26, 0, 0, 25, 0},
      {"line from a circle: the centre's foot", e_circle, parallel, 5, 10, 0, 0, 10},
      {"parallel lines: half way", e_line, parallel, 20, 10, 0, 0, 5},
      {"lines at an angle", e_line, slanted, 20, 14, 1, 0, 0},
      {"the circle itself", e_circle, e_circle, 10, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    const double pick[2] = {c.kx, c.ky};
    double reference[4] = {0, 0, c.kx, c.ky};
    int32_t status = -1;
    fkos_through_point(&c.e, &c.s, pick, reference, &status);
    EXPECT_EQ(status, c.status) << c.name;
    if (c.status == 0) {
      EXPECT_NEAR(reference[0], c.px, 1e-9) << c.name;
      EXPECT_NEAR(reference[1], c.py, 1e-9) << c.name;
    }
  }
}

// Building a chain: a branch stops the following with what came before;
// the single element picked again empties the chain; the hundred-and-first
// element is refused and the offset starts with a hundred.
TEST_F(OffsetFamilyTest, ChainSelectionLimits) {
  const ElemPtr a = line(0, 0, 10, 0);
  line(10, 0, 20, 0);
  line(20, 0, 30, 0);
  line(20, 0, 20, 10);
  run("menu 1 2\n" + pick(a, 5, 0) + "point 0 0\nend\n");
  EXPECT_EQ(FKOSMN.chain_count, 2);
  EXPECT_EQ(count("message 10 32"), 1);

  const int prompts = count("message 10 1");
  run("menu 1 2\n" + pick(a, 5, 0) + pick(a, 5, 0) + "end\n");
  EXPECT_EQ(FKOSMN.chain_count, 0);
  // The single-element prompt, the chain's, and the chain's again once
  // the chain emptied.
  EXPECT_EQ(count("message 10 1") - prompts, 3);

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  UNITS.distance_tol = 0.01;
  std::vector<ElemPtr> steps;
  for (int i = 0; i < 101; ++i) steps.push_back(line(i, 0, i + 1, 0));
  run("menu 1 2\n" + pick(steps[0], 0.5, 0) + "point 0 0\nend\n");
  EXPECT_EQ(FKOSMN.chain_count, kFkosChainMax);
  EXPECT_EQ(count("message 10 34"), 1);
  EXPECT_EQ(count("message 10 5"), 1);  // the offset's side prompt
}

// A picked element that does not touch the free end is appended all the
// same, and the picking goes on by hand.
TEST_F(OffsetFamilyTest, PickedElementApartFallsBackToManualPicking) {
  const ElemPtr a = line(0, 0, 10, 0);
  const ElemPtr far = line(50, 50, 60, 50);
  run("menu 1 2\n" + pick(a, 5, 0) + "point 0 0\n" + pick(far, 55, 50) + "end\n");
  EXPECT_EQ(FKOSMN.chain_count, 2);
  EXPECT_EQ(count("message 10 20"), 1);  // nothing followed
  EXPECT_EQ(count("message 10 22"), 2);
}

// A curve and a line as the through pair: a line's copy touches the curve
// where the curve runs along it; a curve's copy touches the line, an
// ellipse (with the ellipse switch) grown about its centre.  The ellipse
// about (200, 0) with semi-axes 10 and 5 runs along the slanted line
// y = x - 170 at (200 - 4 sqrt 5, sqrt 5); its foot on the line is
// (185 - 1.5 sqrt 5, 15 - 1.5 sqrt 5), its ray from the centre meets the
// line at (176, 6).
TEST_F(OffsetFamilyTest, ThroughPointOfACurve) {
  const ElemPtr e_line = line(0, 0, 100, 0);
  const ElemPtr slanted = line(180, 10, 220, 50);
  const EllipseRecord r{{200, 0}, {10, 0}, {0, 5}, 0, 2 * M_PI};
  ElemPtr ell{};
  int32_t st = 1;
  C_mgcrt_stoell(nullptr, &r, &ell, &st);
  ASSERT_EQ(st, 0);
  const ElemPtr circle = store(3, {150, 0, 5, 0, 2 * M_PI});
  const double s5 = std::sqrt(5.0);
  struct Case {
    const char* name;
    ElemPtr e, s;
    int32_t ellipse_switch;
    double kx, ky;
    int32_t status;
    double px, py;
  } const cases[] = {
      {"a line's copy touching the ellipse", e_line, ell, 0, 201, 7, 0, 200, 5},
      {"a curve's copy touching a line", ell, slanted, 0, 185, 10, 0, 185 - 1.5 * s5, 15 - 1.5 * s5},
      {"an ellipse grown to the line", ell, slanted, 1, 185, 10, 0, 176, 6},
      {"a curve and a circle", ell, circle, 0, 150, 5, 1, 0, 0},
  };
  for (const Case& c : cases) {
    FKOSC2.ellipse_switch = c.ellipse_switch;
    const double pick[2] = {c.kx, c.ky};
    double reference[4] = {0, 0, c.kx, c.ky};
    int32_t status = -1;
    fkos_through_point(&c.e, &c.s, pick, reference, &status);
    EXPECT_EQ(status, c.status) << c.name;
    if (c.status == 0) {
      EXPECT_NEAR(reference[0], c.px, 1e-6) << c.name;
      EXPECT_NEAR(reference[1], c.py, 1e-6) << c.name;
    }
  }
  FKOSC2.ellipse_switch = 0;
}

// The repeating form keeps as its distance the step from one pass's copy
// to the next, whether the next pass starts from the copy or the source:
// copies at 5 and then through 12 keep 7.
TEST_F(OffsetFamilyTest, RepeatingFormKeepsTheStep) {
  for (int16_t toggle : {0, 1}) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.01;
    FKOSCM.base_toggle = toggle;
    const ElemPtr b = line(0, 0, 100, 0);
    const std::string through = "pick @" + std::to_string(store(1, {50, 12}).elem) + "\n";
    run("menu 2 1\nmenu 3 2\n" + pick(b, 50, 0) + "point 50 5\nkey 5 1\n" + through + "end\n");
    EXPECT_EQ(heights(), (std::vector<double>{0, 5, 12})) << toggle;
    EXPECT_NEAR(FKOSCM.distance, 7.0, 1e-9) << toggle;
  }
}

// After a pass the copies' hidden state starts from the check made after
// stores: copies it reports off the display count as taken back, and the
// next pass drops them; copies on the display stay.
TEST_F(OffsetFamilyTest, HiddenStateFromTheCheckAfterStores) {
  struct Case {
    int32_t answer;
    std::vector<double> heights;
  } const cases[] = {{0, {0, 5}}, {2, {0}}};
  for (const Case& c : cases) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.01;
    fnlib2_aftsto_answer(c.answer);
    const ElemPtr b = line(0, 0, 100, 0);
    run("menu 2 1\nmenu 3 2\n" + pick(b, 50, 0) + "point 50 5\nkey 5 1\npoint 50 30\nend\n");
    fnlib2_aftsto_answer(0);
    EXPECT_EQ(heights(), c.heights) << c.answer;
  }
}

// In overlay mode a zero distance on an element that may not be worked on
// copies it in place, and the copy is drawn again once the source's
// highlight is gone.
TEST_F(OffsetFamilyTest, CopyInPlaceDrawnAgain) {
  const ElemPtr b = line(0, 0, 100, 0);
  C_mgrpl_sethidb(1, &b);
  FKOVY2.mode = 1;
  ssrlib_host::reset();
  run("menu 2 1\npick @" + std::to_string(b.elem) + "\npoint 50 5\nkey 0\nend\n");
  FKOVY2.mode = 0;
  const std::vector<ElemPtr> lines = elements(2);
  ASSERT_EQ(lines.size(), 2u);
  const ElemPtr copy = lines[0].elem == b.elem ? lines[1] : lines[0];
  EXPECT_NEAR(data(copy)[2], 0.0, 1e-12);
  const std::vector<std::string>& j = ssrlib_host::journal();
  EXPECT_EQ(std::count(j.begin(), j.end(), "draw " + std::to_string(copy.model) + "/" + std::to_string(copy.elem)), 2);
}

}  // namespace

namespace {

// Following by end point finds the links the walk of the whole view finds,
// in the same order: zig-zag chains among scattered lines and arcs, with
// branches, ends met by two elements, and coordinates past the growth
// bounds of the tolerance.
TEST_F(OffsetFamilyTest, FollowingByEndPointMatchesTheWalk) {
  uint32_t seed = 12345;
  const auto rnd = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 10000) / 100.0;
  };
  for (double origin : {0.0, 20000.0, 3.0e6}) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.01;
    std::vector<ElemPtr> firsts;
    for (int c = 0; c < 6; ++c) {
      double x = origin + c * 1000.0, y = origin;
      for (int k = 0; k < 12; ++k) {
        const double nx = x + 1.0 + rnd() / 10.0, ny = y + (k % 2 ? 1.0 : -1.0) * rnd() / 20.0;
        const ElemPtr e = line(x, y, nx, ny);
        if (k == 0) firsts.push_back(e);
        if (c % 3 == 1 && k == 7) line(nx, ny, nx, ny + 5.0);  // a branch
        if (c % 3 == 2 && k == 4) store(3, {nx, ny - 2.0, 2.0, M_PI / 2, M_PI});  // an arc from the end
        x = nx, y = ny;
      }
    }
    for (int k = 0; k < 200; ++k) line(origin + rnd() * 60, origin + 500 + rnd(), origin + rnd() * 60, origin + 600 + rnd());
    for (const ElemPtr& first : firsts) {
      std::vector<std::vector<ElemPtr>> chains;
      std::vector<int32_t> results;
      for (int32_t by_walk : {1, 0}) {
        FKOSMN.chain_count = 1;
        FKOSMN.chain[0] = first;
        double p[2], q[2], t1[2], t2[2];
        int32_t st = 1;
        C_mgqry_endpts(&first, p, q, t1, t2, &st);
        results.push_back(fkos_chain_follow(q, by_walk));
        chains.emplace_back(FKOSMN.chain, FKOSMN.chain + FKOSMN.chain_count);
      }
      EXPECT_GT(chains[0].size(), 4u) << origin;
      EXPECT_EQ(results[0], results[1]) << origin;
      ASSERT_EQ(chains[0].size(), chains[1].size()) << origin;
      for (size_t i = 0; i < chains[0].size(); ++i) EXPECT_EQ(chains[0][i].elem, chains[1][i].elem) << origin << " " << i;
    }
  }
}

}  // namespace
