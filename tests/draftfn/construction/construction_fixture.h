// The construction family's test drawing: lines and arcs stored by their
// points, the family run under a script, and the drawing read back whole
// so that an undo can be compared word for word.
#ifndef TARVEX_TESTS_DRAFTFN_CONSTRUCTION_CONSTRUCTION_FIXTURE_H
#define TARVEX_TESTS_DRAFTFN_CONSTRUCTION_CONSTRUCTION_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "draftfn/construction/construction_routines.h"
#include "tests/draftfn/frame/frame_fixture.h"

class ConstructionTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.001;
    FKCNCM = {};
    FKCNC2 = {};
  }
  // The family under a script, on the drawing as drawn (its changes
  // committed, as the main program does); it must take every line.
  void run(const std::string& text) {
    C_mgqry_update(1);
    script(text);
    EXPECT_EQ(C_fkcn_maincn(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  }
  // The end points of an element, start first.
  static std::vector<double> ends(const ElemPtr& e) {
    double s[2], t[2], u[2], v[2];
    int32_t st = 1;
    C_mgqry_endpts(&e, s, t, u, v, &st);
    return {s[0], s[1], t[0], t[1]};
  }
  // The ends of a line in either order, as a set of two points.
  static void expect_segment(const ElemPtr& e, std::vector<double> want, const std::string& what) {
    std::vector<double> got = ends(e);
    if (std::hypot(got[0] - want[0], got[1] - want[1]) > 1e-6) std::swap(want[0], want[2]), std::swap(want[1], want[3]);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << what;
  }
  // The lines other than the given ones.
  static std::vector<ElemPtr> other_lines(std::initializer_list<ElemPtr> known) {
    std::vector<ElemPtr> out;
    for (const ElemPtr& e : elements(2)) {
      bool seen = false;
      for (const ElemPtr& k : known) seen = seen || k.elem == e.elem;
      if (!seen) out.push_back(e);
    }
    return out;
  }
  // Every live element's type and data words, for comparisons word for word.
  static std::vector<std::vector<int32_t>> snapshot() {
    std::vector<std::vector<int32_t>> out;
    for (int32_t p = 1; p <= MODEL.header_end; p += 12) {
      ElemPtr e{MD.current_instance, p};
      int32_t t = 0, s = 0, third = 0, length = 0;
      if (C_mgqry_gethdr(&e, &t, &s, &third, &length) != 0 || t == 0 || t >= 1000) continue;
      std::vector<int32_t> w(static_cast<size_t>(length) + 1);
      w[0] = t;
      C_mgqry_retrve_l(&e, length, 0, w.data() + 1);
      out.push_back(w);
    }
    return out;
  }
};

#endif
