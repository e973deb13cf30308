// The region test of the drafting module: C_fkut_cmpin on the region
// primed in FKCMCM, checked against the test's own winding count over
// points sampled along each element, and the fence item's selection on it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "draftfn/erase/erase_commands.h"
#include "hosts/qvw/drafting.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "tests/platform/coreutil/model_fixture.h"

namespace {

using Pt = std::array<double, 2>;

// Winding number, with points within 1e-7 of a side counted in.
bool own_inside(const std::vector<Pt>& poly, const Pt& p) {
  int winding = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Pt& a = poly[i];
    const Pt& b = poly[(i + 1) % poly.size()];
    double dx = b[0] - a[0], dy = b[1] - a[1];
    double t = std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    if (std::hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy) < 1e-7) return true;
    double c = dx * (p[1] - a[1]) - dy * (p[0] - a[0]);
    if (a[1] <= p[1] && b[1] > p[1] && c > 0) ++winding;
    if (a[1] > p[1] && b[1] <= p[1] && c < 0) --winding;
  }
  return winding != 0;
}

class RegionTest : public ModelTest {
 protected:
  // Primes FKCMCM as the fence item does: side count, 1.0, the corners and
  // the first corner again.
  void prime_fence(double x1, double y1, double x2, double y2) {
    prime({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}});
  }
  // Primes FKCMCM as the text family does: 1.0, 0.0, the side count
  // (vertices - 1), 1.0 and the vertices.
  void prime(const std::vector<Pt>& vertices) {
    FKCMCM = {};
    C_fkut_cmprst();
    FKCMCM.data[0] = 1.0;
    FKCMCM.data[2] = static_cast<double>(vertices.size() - 1);
    FKCMCM.data[3] = 1.0;
    for (size_t i = 0; i < vertices.size(); ++i) {
      FKCMCM.data[4 + 2 * i] = vertices[i][0];
      FKCMCM.data[5 + 2 * i] = vertices[i][1];
    }
    FKCMCM.test = 20;
  }

  struct Sampled {
    std::string name;
    ElemPtr element;
    std::vector<Pt> samples;
  };
  Sampled a_point(double x, double y) { return {"point", point(x, y), {{x, y}}}; }
  Sampled a_text(double x, double y) { return {"text", qvw::draft_text(x, y, "AB", 0, 0), {{x, y}}}; }
  Sampled a_line(double x1, double y1, double x2, double y2) {
    Sampled s{"line", line(x1, y1, x2, y2), {}};
    for (int i = 0; i <= 2000; ++i) s.samples.push_back({x1 + (x2 - x1) * i / 2000.0, y1 + (y2 - y1) * i / 2000.0});
    return s;
  }
  // A dimension-like compound of the parts: in or out by all of them.
  static Sampled a_dimension(const std::vector<Sampled>& parts) {
    Sampled s{"dimension", {}, {}};
    std::vector<ElemPtr> members;
    for (const Sampled& p : parts) {
      members.push_back(p.element);
      s.samples.insert(s.samples.end(), p.samples.begin(), p.samples.end());
    }
    int32_t st = 0;
    C_mecrt_makset(3015, 0, static_cast<int32_t>(members.size()), members.data(), &s.element, &st);
    return s;
  }
  Sampled an_arc(double x, double y, double r, double a0, double a1) {
    Sampled s{"arc", circle(x, y, r, a0, a1), {}};
    for (int i = 0; i <= 4000; ++i) {
      double a = a0 + (a1 - a0) * i / 4000.0;
      s.samples.push_back({x + r * std::cos(a), y + r * std::sin(a)});
    }
    return s;
  }

  void check(const std::vector<Pt>& polygon, const std::vector<Sampled>& cases, int* ins, int* outs) {
    for (const Sampled& c : cases) {
      bool in = true;
      for (const Pt& p : c.samples) in = in && own_inside(polygon, p);
      (in ? *ins : *outs) += 1;
      EXPECT_EQ(C_fkut_cmpin(&c.element), in ? 1 : 0)
          << c.name << " from " << c.samples.front()[0] << ", " << c.samples.front()[1];
    }
  }
};

TEST_F(RegionTest, ElementsWhollyInsideTheFenceAreIn) {
  std::vector<Sampled> cases = {
      a_point(25, 25), a_point(50, 20), a_point(0, 0), a_point(50.5, 20), a_point(-1, -1),
      a_text(10, 40), a_text(60, 40),
      a_line(1, 1, 49, 49), a_line(0, 0, 50, 0), a_line(10, 10, 60, 10), a_line(-10, 25, 60, 25),
      a_line(60, 0, 60, 50),
      an_arc(25, 25, 20, 0, 2 * kPi), an_arc(25, 25, 30, 0, 2 * kPi),
      an_arc(25, 25, 30, kPi / 4 - 0.2, kPi / 4 + 0.2),  // its bulge stays in the corner
      an_arc(40, 25, 15, -kPi / 4, kPi / 4),             // passes x = 55 at its middle
      an_arc(40, 25, 10, -kPi / 2, kPi / 2),             // touches x = 50
      an_arc(25, 25, 10, 3 * kPi / 2, 5 * kPi / 2),
  };
  prime_fence(0, 0, 50, 50);
  int ins = 0, outs = 0;
  check({{0, 0}, {0, 50}, {50, 50}, {50, 0}}, cases, &ins, &outs);
  EXPECT_GT(ins, 5);
  EXPECT_GT(outs, 5);
  // The corners given the other way round make the same region.
  prime_fence(50, 50, 0, 0);
  EXPECT_EQ(C_fkut_cmpin(&cases[0].element), 1);
  EXPECT_EQ(C_fkut_cmpin(&cases[3].element), 0);
}

TEST_F(RegionTest, AFrameWithANotchKeepsOutWhatCrossesTheNotch) {
  // An L: the square (0, 0)-(40, 40) without its upper right quarter.
  const std::vector<Pt> frame = {{0, 0}, {40, 0}, {40, 20}, {20, 20}, {20, 40}, {0, 40}};
  std::vector<Sampled> cases = {
      a_point(10, 30), a_point(30, 30), a_point(20, 30), a_text(30, 10), a_text(30, 30),
      a_line(5, 38, 38, 5),    // both ends in, its middle in the notch
      a_line(5, 35, 35, 5),    // through the inner corner, in
      a_line(5, 15, 35, 15), a_line(5, 5, 15, 35), a_line(20, 20, 40, 20),
      an_arc(10, 10, 8, 0, 2 * kPi), an_arc(20, 20, 12, 0, kPi / 2), an_arc(20, 20, 12, kPi, 3 * kPi / 2),
  };
  prime(frame);
  int ins = 0, outs = 0;
  check(frame, cases, &ins, &outs);
  EXPECT_GT(ins, 3);
  EXPECT_GT(outs, 3);
}

TEST_F(RegionTest, TheResetKeepsTheRegionAndNoRegionHoldsNothing) {
  ElemPtr p = point(5, 5);
  prime_fence(0, 0, 10, 10);
  FKCMCM.defining = 1;
  C_fkut_cmprst();
  EXPECT_EQ(FKCMCM.test, 0);
  EXPECT_EQ(FKCMCM.defining, 0);
  EXPECT_EQ(C_fkut_cmpin(&p), 1);
  FKCMCM = {};
  EXPECT_EQ(C_fkut_cmpin(&p), 0);
  ElemPtr none{view.model, 0};
  prime_fence(0, 0, 10, 10);
  EXPECT_EQ(C_fkut_cmpin(&none), 0);
  EXPECT_EQ(C_fkut_cmpin(nullptr), 0);
}

}  // namespace

// The fence item's selection: inside or outside (296), whole elements only
// or every element with a part on that side, against the test's own count
// of samples inside; without a fence, the whole drawing.
TEST_F(RegionTest, TheFenceSelectionTakesTheElementsOnItsSide) {
  std::vector<Sampled> cases = {
      a_point(25, 25), a_point(50.5, 20), a_point(-1, -1), a_text(10, 40), a_text(60, 40),
      a_line(1, 1, 49, 49), a_line(10, 10, 60, 10), a_line(60, 0, 60, 50), a_line(-10, 60, 60, 60),
      an_arc(25, 25, 20, 0, 2 * kPi), an_arc(25, 25, 30, 0, 2 * kPi),
      an_arc(40, 25, 15, -kPi / 4, kPi / 4), an_arc(80, 25, 10, 0, 2 * kPi),
  };
  // Dimensions are taken whole, by their members (which are not taken).
  cases.push_back(a_dimension({a_line(5, 5, 20, 5), a_text(10, 8)}));
  cases.push_back(a_dimension({a_line(30, 30, 45, 30), a_line(45, 30, 70, 30)}));
  cases.push_back(a_dimension({a_line(70, 5, 90, 5)}));
  const std::vector<Pt> square = {{0, 0}, {0, 50}, {50, 50}, {50, 0}};
  DLM_menu_setblock(19);
  DLM_menu_setid(2);
  struct Way {
    int32_t side, whole;
    bool fence;
  };
  for (Way w : {Way{1, 1, true}, Way{0, 1, true}, Way{1, 0, true}, Way{0, 0, true}, Way{1, 1, false},
                Way{0, 1, false}}) {
    SCOPED_TRACE("side " + std::to_string(w.side) + " whole " + std::to_string(w.whole) +
                 (w.fence ? "" : " without a fence"));
    DLM_menu_change(2, 3, w.whole);
    if (w.fence) prime_fence(0, 0, 50, 50);
    else FKCMCM = {};
    FKCMCM.side = w.side;
    C_mgcur_releas();
    if (w.fence) fkut_fencesel();
    else fkut_drawsel();
    for (const Sampled& c : cases) {
      size_t in = 0;
      for (const Pt& p : c.samples) in += w.fence && own_inside(square, p) ? 1 : 0;
      const bool all_in = in == c.samples.size(), none_in = in == 0;
      const bool want = w.whole ? (w.side == 1 ? all_in : none_in) : (w.side == 1 ? !none_in : !all_in);
      EXPECT_EQ(C_mgcur_memflg(&c.element) == 1, want) << c.name << " from " << c.samples.front()[0] << ", "
                                                        << c.samples.front()[1];
    }
  }
  C_mgcur_releas();
}
