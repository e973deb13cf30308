#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/coreutil/placed_models.h"
#include "tests/draftfn/editing/editing_fixture.h"

namespace {

using Pt = std::array<double, 2>;

class PlacedCrossings : public EditingTest {
 protected:
  // A referenced model: a set whose members are its elements.
  static ElemPtr model_of(const std::vector<ElemPtr>& members) {
    ElemPtr out{};
    int32_t status = 1;
    C_mecrt_makset(3050, 0, static_cast<int32_t>(members.size()), members.data(), &out, &status);
    EXPECT_EQ(status, 0);
    return out;
  }
  // The symbol table: symbol n names the model at pointers[n - 1].
  static void symbols(const std::vector<int32_t>& pointers) {
    std::vector<int32_t> words;
    for (int32_t p : pointers) words.insert(words.end(), {p, 0, 0, 0});
    const int32_t tmpl[kElemAttrWords] = {3004, 0, 1};
    ElemPtr out{};
    int32_t status = 1;
    C_mgcrt_stodata(tmpl, static_cast<int32_t>(words.size()), words.data(), &out, &status);
    EXPECT_EQ(status, 0);
  }
  // A placed element: its placement (origin, direction, scale), the mirror
  // word and the reference.
  static ElemPtr placed(int32_t type, int32_t sub, std::array<double, 5> axis, int32_t mirror, int32_t reference) {
    int32_t words[12];
    std::memcpy(words, axis.data(), sizeof(double) * 5);
    words[10] = mirror;
    words[11] = reference;
    const int32_t tmpl[kElemAttrWords] = {type, sub, 1};
    ElemPtr out{};
    int32_t status = 1;
    C_mgcrt_stoelm_l(tmpl, 12, words, &out, &status);
    EXPECT_EQ(status, 0);
    return out;
  }
  // The model of the placed drawings: x = 0 above its axis, x = 10 below
  // it, and a circle of radius 2 about (5, 0); crossed along y = 0 at x =
  // 0, 3, 7 and 10.
  ElemPtr drawing_model() {
    return model_of({line(0, 0, 0, 5), line(10, -5, 10, 0), arc(5, 0, 2, 0, kTurn)});
  }
  static void expect_pair(const double* first, const double* second, Pt want_first, Pt want_second) {
    EXPECT_NEAR(first[0], want_first[0], 1e-9);
    EXPECT_NEAR(first[1], want_first[1], 1e-9);
    EXPECT_NEAR(second[0], want_second[0], 1e-9);
    EXPECT_NEAR(second[1], want_second[1], 1e-9);
  }
};

// A placed symbol (2002) at (100, 50), plain or mirrored: four crossings
// give the outermost two in model coordinates; within the line's extent
// only what the line reaches; a line above the axis meets x = 0 only, or,
// mirrored, x = 10 only; a line missing everything, status 1.
TEST_F(PlacedCrossings, PlacedSymbol) {
  struct Case {
    const char* what;
    std::array<double, 4> line;
    int32_t flag, mirror, status;
    Pt first, second;
  } cases[] = {
      {"four crossings", {90, 50, 120, 50}, 1, 0, 0, {110, 50}, {100, 50}},
      {"four crossings, mirrored", {90, 50, 120, 50}, 1, 1, 0, {110, 50}, {100, 50}},
      {"within the extent", {90, 50, 105, 50}, 1, 0, 0, {103, 50}, {100, 50}},
      {"along the carrier", {90, 50, 105, 50}, 0, 0, 0, {110, 50}, {100, 50}},
      {"above the axis", {90, 53, 120, 53}, 1, 0, 0, {100, 53}, {100, 53}},
      {"above the axis, mirrored", {90, 53, 120, 53}, 1, 1, 0, {110, 53}, {110, 53}},
      {"nothing met", {90, 60, 120, 60}, 0, 0, 1, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr model = drawing_model();
    symbols({model.elem});
    const ElemPtr symbol = placed(ELEM_GEOM_2002, 0, {100, 50, 1, 0, 1}, c.mirror, 1);
    const ElemPtr l = line(c.line[0], c.line[1], c.line[2], c.line[3]);
    double first[2] = {}, second[2] = {};
    int32_t status = -1;
    fked_crs2002(c.flag, &l, &symbol, first, second, &status);
    EXPECT_EQ(status, c.status);
    if (c.status == 0) expect_pair(first, second, c.first, c.second);
    int32_t state[3];
    C_meqry_actsta(state);
    EXPECT_EQ(state[2], 0) << "the drawing is walked again afterwards";
  }
}

// A 2001 placement whose model holds a nested 2001 placement between two
// of its own lines: the crossings of both levels count, and the walk of
// the upper level goes on after the nested one.  A mirrored placement, a
// model nesting itself (refused past 99 levels) and a model that cannot be
// made current.
TEST_F(PlacedCrossings, PlacedModels) {
  const ElemPtr inner = model_of({line(5, -5, 5, 5)});
  const ElemPtr nested = placed(ELEM_GEOM_2001, 0, {20, 0, 1, 0, 1}, 0, inner.elem);
  const ElemPtr outer = model_of({line(0, -5, 0, 5), nested, line(-10, -5, -10, 5)});
  const ElemPtr top = placed(ELEM_GEOM_2001, 0, {0, 100, 1, 0, 1}, 0, outer.elem);
  const ElemPtr l = line(-50, 100, 50, 100);
  double first[2] = {}, second[2] = {};
  int32_t status = -1;
  fked_crs2001(1, &l, &top, first, second, &status);
  EXPECT_EQ(status, 0);
  expect_pair(first, second, {25, 100}, {-10, 100});
  EXPECT_EQ(FKEDNS.depth, 0);

  const ElemPtr model = drawing_model();
  const ElemPtr mirrored = placed(ELEM_GEOM_2001, 0, {100, 50, 1, 0, 1}, 1, model.elem);
  const ElemPtr above = line(90, 53, 120, 53);
  fked_crs2001(1, &above, &mirrored, first, second, &status);
  EXPECT_EQ(status, 0);
  expect_pair(first, second, {110, 53}, {110, 53});

  // A model holding a placement of itself.
  ElemPtr self = model_of({line(0, -5, 0, 5)});
  const ElemPtr again = placed(ELEM_GEOM_2001, 0, {1, 0, 1, 0, 1}, 0, self.elem);
  EXPECT_EQ(C_merpl_addmem(&self, 1, &again), 0);
  const ElemPtr loop = placed(ELEM_GEOM_2001, 0, {0, 100, 1, 0, 1}, 0, self.elem);
  fked_crs2001(0, &l, &loop, first, second, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(FKEDNS.depth, 0);

  const ElemPtr elsewhere{99, top.elem};
  fked_crs2001(1, &l, &elsewhere, first, second, &status);
  EXPECT_EQ(status, C_mltmi_micrnt(99));
  EXPECT_NE(status, 0);
}

// Frames: a four-sided outline crossed through two edges or, within the
// line's extent, one (both results the same point); a triangle, mirrored
// to the other side of its base; a circled text's frame circle taken
// whole; another kind refused.  The line's range is given back.
TEST_F(PlacedCrossings, Frames) {
  const double h = 5 * std::sqrt(3.0);  // the triangle's height over a base of 10
  struct Case {
    const char* what;
    char frame;  // f four-sided, t triangle, m mirrored triangle, c circled text, o other
    std::array<double, 4> line;
    int32_t flag, status;
    Pt first, second;
  } cases[] = {
      {"two edges", 'f', {-5, 5, 15, 5}, 1, 0, {10, 5}, {0, 5}},
      {"one edge within the extent", 'f', {5, 5, 15, 5}, 1, 0, {10, 5}, {10, 5}},
      {"one edge, the carrier", 'f', {5, 5, 15, 5}, 0, 0, {10, 5}, {0, 5}},
      {"triangle", 't', {-5, h / 2, 15, h / 2}, 1, 0, {7.5, h / 2}, {2.5, h / 2}},
      {"mirrored triangle above", 'm', {-5, h / 2, 15, h / 2}, 1, 1, {0, 0}, {0, 0}},
      {"mirrored triangle below", 'm', {-5, -h / 2, 15, -h / 2}, 1, 0, {7.5, -h / 2}, {2.5, -h / 2}},
      {"circled text", 'c', {40, 50, 60, 50}, 1, 0, {55, 50}, {45, 50}},
      {"another kind", 'o', {-5, 5, 15, 5}, 0, 1, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    ElemPtr frame{};
    if (c.frame == 'f') frame = store(ELEM_GEOM_2002, {0, 0, 0, 10, 0, 10, 10, 0, 10, 0, 0, 0, 0});
    if (c.frame == 't' || c.frame == 'm') frame = placed(ELEM_GEOM_2002, 4, {0, 0, 1, 0, 10}, c.frame == 'm', 0);
    if (c.frame == 'o') frame = store(ELEM_GEOM_2002, {0, 0, 0, 10, 0, 10, 10, 0, 10, 0, 0, 0, 0});
    if (c.frame == 'f') C_mgrpl_chgsgt(&frame, 6);
    if (c.frame == 'o') C_mgrpl_chgsgt(&frame, 3);
    if (c.frame == 'c') {
      ElemPtr members[1] = {arc(50, 50, 5, 0, 1)};
      int32_t status = 1;
      C_mecrt_makset(ELEM_COMPOUND_TEXT, 2, 1, members, &frame, &status);
    }
    double l[5];
    int32_t same = 0;
    C_geom_ptlpt(c.line.data(), c.line.data() + 2, l, &same);
    const double range[2] = {l[3], l[4]};
    double first[2] = {}, second[2] = {};
    int32_t status = -1;
    fked_crsfrm(c.flag, l, &frame, first, second, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(l[3], range[0]);
    EXPECT_EQ(l[4], range[1]);
    if (c.status != 0) continue;
    if (c.frame == 'c' && first[0] < second[0]) std::swap(first, second);
    expect_pair(first, second, c.first, c.second);
  }
}

// The gap and the fit against a placed symbol picked as the boundary: the
// gap reaches the half-width beyond the outermost crossings (x = 100 and
// 110), the fit runs the clearance inside them.
TEST_F(PlacedCrossings, GapAndFitAgainstAPlacedSymbol) {
  struct Case {
    int item;
    double value;
    std::vector<std::array<double, 4>> want;
  } cases[] = {
      {2, 2, {{80, 50, 98, 50}, {112, 50, 130, 50}}},
      {3, 1, {{101, 50, 109, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr model = drawing_model();
    symbols({model.elem});
    const ElemPtr symbol = placed(ELEM_GEOM_2002, 0, {100, 50, 1, 0, 1}, 0, 1);
    const ElemPtr l = line(80, 50, 130, 50);
    C_mgqry_update(1);
    (c.item == 2 ? FKEDCM.gap_half_width : FKEDCM.clearance) = c.value;
    script("menu 1 2\nmenu 1 " + std::to_string(c.item) + "\npick @" + std::to_string(l.elem) + "\npick @" +
           std::to_string(symbol.elem) + "\nend\n");
    EXPECT_EQ(C_fked_mained(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    std::vector<std::array<double, 4>> got;
    for (const ElemPtr& e : elements(ELEM_LINE)) {
      const std::vector<double> d = row(e);
      double p[2], q[2];
      fked::line_point(d.data(), d[3], p);
      fked::line_point(d.data(), d[4], q);
      if (std::fabs(p[1] - 50) < 1e-9 && std::fabs(q[1] - 50) < 1e-9) got.push_back({p[0], p[1], q[0], q[1]});
    }
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[i][k], c.want[i][k], 1e-9) << i << " " << k;
  }
}

// A curve inside a placed drawing: a peak of two straight segments from
// (2, -5) up to (5, 5) and down to (8, -5), crossed along y = 0 at x = 3.5
// and 6.5 of its model; through a placed symbol at (100, 50) and a 2001
// placement at (0, 100), plain and mirrored (the peak then points down,
// crossed at the same places), the results in model coordinates.
TEST_F(PlacedCrossings, CurvesInPlacedDrawings) {
  struct Case {
    int32_t type, mirror;
    double y;
  } cases[] = {
      {ELEM_GEOM_2002, 0, 50}, {ELEM_GEOM_2002, 1, 50}, {ELEM_GEOM_2001, 0, 100}, {ELEM_GEOM_2001, 1, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.mirror);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const double peak[10] = {1, 0, 2, 1, 2, -5, 5, 5, 8, -5};
    const int32_t tmpl[kElemAttrWords] = {ELEM_CURVE_15, 3, 1};
    ElemPtr curve{};
    int32_t status = 1;
    C_mgcrt_stoelm(tmpl, 10, peak, nullptr, &curve, &status);
    ASSERT_EQ(status, 0);
    const ElemPtr model = model_of({curve});
    const double x = c.type == ELEM_GEOM_2002 ? 100 : 0;
    int32_t reference = model.elem;
    if (c.type == ELEM_GEOM_2002) {
      symbols({model.elem});
      reference = 1;
    }
    const ElemPtr at = placed(c.type, 0, {x, c.y, 1, 0, 1}, c.mirror, reference);
    const ElemPtr l = line(x - 10, c.y, x + 20, c.y);
    double first[2] = {}, second[2] = {};
    status = -1;
    if (c.type == ELEM_GEOM_2002) fked_crs2002(1, &l, &at, first, second, &status);
    else fked_crs2001(1, &l, &at, first, second, &status);
    EXPECT_EQ(status, 0);
    expect_pair(first, second, {x + 6.5, c.y}, {x + 3.5, c.y});
  }
}

// With the overlay word set the reference is looked up with the drawing's
// model current, and the instance current before (an overlay) is current
// again afterwards; the crossings are the same as without it.
TEST_F(PlacedCrossings, OverlayKeepsTheCurrentInstance) {
  const ElemPtr model = drawing_model();
  symbols({model.elem});
  const ElemPtr symbol = placed(ELEM_GEOM_2002, 0, {100, 50, 1, 0, 1}, 0, 1);
  const ElemPtr l = line(90, 50, 120, 50);
  const int32_t drawing = MD.current_instance;
  const int32_t overlay = coreutil_host::new_model();
  ASSERT_NE(overlay, 0);
  for (int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    C_mltmi_micrnt(overlay);
    MD.current_model = drawing;
    FKOVY2.mode = mode;
    double first[2] = {}, second[2] = {};
    int32_t status = -1;
    fked_crs2002(1, &l, &symbol, first, second, &status);
    FKOVY2.mode = 0;
    EXPECT_EQ(status, 0);
    expect_pair(first, second, {110, 50}, {100, 50});
    EXPECT_EQ(MD.current_instance, overlay);
  }
}

// The reference look-up: a symbol number names the model the table holds
// at its place; numbers outside the table name none.
TEST_F(PlacedCrossings, ReferenceLookUp) {
  const ElemPtr a = model_of({line(0, 0, 1, 0)}), b = model_of({line(0, 1, 1, 1)});
  symbols({a.elem, b.elem});
  struct Case {
    int32_t id, answer, pointer;
  } cases[] = {{1, 0, a.elem}, {2, 0, b.elem}, {0, 1, 0}, {3, 1, 0}};
  for (const Case& c : cases) {
    int32_t pointer = -1;
    EXPECT_EQ(C_meqry_refptr(1, MD.current_instance, c.id, &pointer), c.answer) << c.id;
    EXPECT_EQ(pointer, c.pointer) << c.id;
  }
}

}  // namespace
