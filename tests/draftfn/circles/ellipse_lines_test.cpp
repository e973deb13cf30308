// The ellipses from lines, run under the scripted dialog manager: four
// lines picked in any order that forms two parallel pairs give the ellipse
// touching each side at its midpoint (checked here on the stored ellipse),
// the refused picks show their message and are asked again; a centre and
// two conjugate semi-diameter ends give the ellipse through them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draftfn/circles/circle_steps.h"
#include "platform/coreutil/coreutil.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace ellipse_lines_test {

class EllipseLines : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    drawing();
  }
  void drawing() {
    bottom = line(0, 0, 40, 0);
    left = line(0, 0, 0, 20);
    top = line(0, 20, 40, 20);
    right = line(40, 0, 40, 20);
    slant = line(0, 0, 40, 20);
    below = line(0, -10, 40, -10);
    DLM_msg_setblock(3);
  }
  static std::vector<EllipseRecord> ellipses() {
    std::vector<EllipseRecord> out;
    ElemPtr at{0, 0}, next{};
    while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
      at = next;
      EllipseRecord r{};
      int32_t st = 1;
      if (C_mgqry_getgt(&next) == 15 && C_mgqry_rdell(&next, &r, &st) == 0 && st == 0) out.push_back(r);
    }
    return out;
  }
  static bool shown(const std::string& m) {
    for (const std::string& s : messages())
      if (s == m) return true;
    return false;
  }
  ElemPtr bottom{}, left{}, top{}, right{}, slant{}, below{};
};

// The implicit value of a point against the ellipse (1 on it), and the
// gradient there.
double implicit(const EllipseRecord& e, double x, double y, double* grad) {
  const double a2 = e.major[0] * e.major[0] + e.major[1] * e.major[1];
  const double b2 = e.minor[0] * e.minor[0] + e.minor[1] * e.minor[1];
  const double dx = x - e.centre[0], dy = y - e.centre[1];
  const double s = (dx * e.major[0] + dy * e.major[1]) / a2, t = (dx * e.minor[0] + dy * e.minor[1]) / b2;
  grad[0] = 2 * s * e.major[0] / a2 + 2 * t * e.minor[0] / b2;
  grad[1] = 2 * s * e.major[1] / a2 + 2 * t * e.minor[1] / b2;
  return s * s + t * t;
}

TEST_F(EllipseLines, FourLinesInAnyOrderGiveTheInscribedEllipse) {
  const struct {
    const char* name;
    const char* picks;  // after the first line, the bottom one
    const char* refused;
  } rows[] = {
      {"bottom, left, top, right", "pick 0 10\npick 20 20\npick 40 10\n", ""},
      {"bottom, top, left, right", "pick 20 20\npick 0 10\npick 40 10\n", ""},
      {"bottom, left, right, top", "pick 0 10\npick 40 10\npick 20 20\n", ""},
      {"three parallel lines", "pick 20 20\npick 20 -10\npick 0 10\npick 40 10\n", "3/65"},
      {"no parallel pair", "pick 0 10\npick 30 15\npick 20 20\npick 40 10\n", "3/66"},
      {"a fourth line that does not close", "pick 0 10\npick 20 20\npick 30 15\npick 40 10\n", "3/67"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    drawing();
    script(std::string(row.picks) + "end\n");
    EXPECT_EQ(fkci_ell4lin(bottom), DLM_ATTN_END);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    const std::vector<EllipseRecord> e = ellipses();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NEAR(e[0].centre[0], 20.0, 1e-9);
    EXPECT_NEAR(e[0].centre[1], 10.0, 1e-9);
    const double mids[4][4] = {{20, 0, 1, 0}, {0, 10, 0, 1}, {20, 20, 1, 0}, {40, 10, 0, 1}};  // point, side direction
    for (const auto& m : mids) {
      double g[2];
      EXPECT_NEAR(implicit(e[0], m[0], m[1], g), 1.0, 1e-9);
      EXPECT_NEAR(g[0] * m[2] + g[1] * m[3], 0.0, 1e-9);
    }
    if (*row.refused) { EXPECT_TRUE(shown(row.refused)); }
  }
}

// The end while the lines are picked stores nothing; attention 4 after
// the store takes the ellipse back.
TEST_F(EllipseLines, StoppedOrTakenBackLeavesNothing) {
  script("pick 0 10\nend\n");
  EXPECT_EQ(fkci_ell4lin(bottom), DLM_ATTN_END);
  EXPECT_TRUE(ellipses().empty());
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  drawing();
  script("pick 0 10\npick 20 20\npick 40 10\nback\nend\n");
  EXPECT_EQ(fkci_ell4lin(bottom), DLM_ATTN_END);
  EXPECT_TRUE(ellipses().empty());
}

// A centre and two conjugate ends: the second indicated (mode 0) or where
// the parallel to the first line through the centre meets a picked line
// (mode 1); the ends lie on the ellipse.  An end on the first diameter
// gives message 16 and -1.
TEST_F(EllipseLines, CentreAndConjugateEnds) {
  const double c[2] = {0, 0}, q[2] = {10, 0};
  script("point 5 5\nend\n");
  EXPECT_EQ(fkci_ellconj(0, c, q, nullptr), DLM_ATTN_END);
  std::vector<EllipseRecord> e = ellipses();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_NEAR(std::hypot(e[0].major[0], e[0].major[1]), 11.44122806, 1e-8);
  EXPECT_NEAR(std::hypot(e[0].minor[0], e[0].minor[1]), 4.37016024, 1e-8);
  EXPECT_NEAR(std::atan2(e[0].major[1], e[0].major[0]) * 180 / M_PI, 13.28252559, 1e-7);
  for (int k = 0; k < 12; ++k) {
    const double t = k * M_PI / 6;
    double grad[2];
    EXPECT_NEAR(implicit(e[0], 10 * std::cos(t) + 5 * std::sin(t), 5 * std::sin(t), grad), 1.0, 1e-9);
  }

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  drawing();
  double line_a[5];
  C_mgqry_retrve(&right, 5, 0, line_a);  // x = 40
  script("pick 20 20\nend\n");           // y = 20
  EXPECT_EQ(fkci_ellconj(1, c, q, line_a), DLM_ATTN_END);
  e = ellipses();
  ASSERT_EQ(e.size(), 1u);
  double grad[2];
  EXPECT_NEAR(implicit(e[0], 40, 0, grad), 1.0, 1e-9);
  EXPECT_NEAR(implicit(e[0], 0, 20, grad), 1.0, 1e-9);

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  drawing();
  script("point -3 0\n");
  EXPECT_EQ(fkci_ellconj(0, c, q, nullptr), -1);
  EXPECT_TRUE(shown("3/16"));
  EXPECT_TRUE(ellipses().empty());
}

}  // namespace ellipse_lines_test
