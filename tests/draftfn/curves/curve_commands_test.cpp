#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

class CurveCommands : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.001;
    UNITS.unit_length = 1.0;
  }
  // Runs the family under the script; it must end without a failure.
  void run(const std::string& text) {
    script(text);
    ASSERT_EQ(C_fkcv_maincv(), 1);
    ASSERT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  }
};

// Taking back the only point also takes back its start tangent: the next
// curve has free ends (a straight one here), and no arrow, mark or point
// element is left.
TEST_F(CurveCommands, TheOnlyPointTakenBackTakesItsTangentAlong) {
  run("menu 1 1\npoint 0 0\nkey 90\npoint 5 5\nback\nback\npoint 0 0\npoint 10 0\nmenu 1 1\nend\n");
  std::vector<ElemPtr> curves = elements(15, 0);
  ASSERT_EQ(curves.size(), 1u);
  std::vector<double> d = data(curves[0]);
  ASSERT_EQ(d.size(), 17u);
  EXPECT_NEAR(d[6], 10.0, 1e-12);
  EXPECT_NEAR(d[7], 0.0, 1e-12);
  EXPECT_NEAR(d[12], 10.0, 1e-12);
  EXPECT_TRUE(elements(1).empty());
  EXPECT_TRUE(elements(2).empty());
  EXPECT_TRUE(elements(3).empty());
}

TEST_F(CurveCommands, TheTwoHundredthPointMakesTheCurve) {
  std::string text = "menu 1 1\n";
  for (int k = 0; k < 200; ++k) text += "point " + std::to_string(k * 2) + " " + std::to_string(k % 3) + "\n";
  run(text + "end\n");
  EXPECT_TRUE(shown("4/10"));
  std::vector<ElemPtr> curves = elements(15, 0);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(C_mgqry_getdleng(&curves[0]), 3994);
  double p[2];
  ASSERT_EQ(C_mgqry_retrve(&curves[0], 2, 10 * 200 - 6, p), 0);
  EXPECT_EQ(p[0], 398.0);
}

// A curve whose last point meets its first is offered closed; the reply
// closes it, and it leaves and ends along one tangent.
TEST_F(CurveCommands, ClosedCurveOnTheReply) {
  run("menu 1 1\npoint 0 0\npoint 10 0\npoint 10 10\npoint 0 10\npoint 0 0\nmenu 1 1\nback\nend\n");
  EXPECT_TRUE(shown("4/7"));
  std::vector<ElemPtr> curves = elements(15, 0);
  ASSERT_EQ(curves.size(), 1u);
  std::vector<double> d = data(curves[0]);
  const double r = std::sqrt(0.5) * 10;
  EXPECT_NEAR(d[6], r, 1e-9);
  EXPECT_NEAR(d[7], -r, 1e-9);
  EXPECT_NEAR(d[4 + 30 + 8], r, 1e-9);  // the last span's end derivative
  EXPECT_NEAR(d[4 + 30 + 9], -r, 1e-9);
}

// After the store the reply takes the curve back and brings it back; the
// next input keeps or erases it and starts the next curve.
TEST_F(CurveCommands, StoredCurveTakenBackAndBroughtBack) {
  run("menu 1 1\npoint 0 0\npoint 10 0\npoint 20 5\nmenu 1 1\nback\npoint 50 50\nend\n");
  EXPECT_TRUE(elements(15).empty());
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  run("menu 1 1\npoint 0 0\npoint 10 0\npoint 20 5\nmenu 1 1\nback\nback\npoint 50 50\nend\n");
  EXPECT_EQ(elements(15).size(), 1u);
  EXPECT_TRUE(elements(3).empty());  // the new curve's mark went with the end
}

// A start tangent and an end tangent picked as arrows: the finish prompt
// reverses the end tangent when its arrow is picked.
TEST_F(CurveCommands, TangentsGivenAndReversed) {
  run("menu 1 1\npoint 0 0\nkey 90\npoint 10 0\nmenu 2 1\nkey 0\nmenu 1 1\nend\n");
  std::vector<ElemPtr> curves = elements(15, 0);
  ASSERT_EQ(curves.size(), 1u);
  std::vector<double> d = data(curves[0]);
  EXPECT_NEAR(d[6], 0.0, 1e-12);  // up at the start
  EXPECT_NEAR(d[7], 10.0, 1e-12);
  EXPECT_NEAR(d[12], 10.0, 1e-12);  // along x at the end
  EXPECT_NEAR(d[13], 0.0, 1e-12);
}

// A third condition that gives nothing usable before any shoulder point
// exists builds the first arc from the fullness shown (0.5).
TEST_F(CurveCommands, ConicFromTheShownFullnessWhenNothingUsableCame) {
  run("menu 1 2\npoint 0 0\nkey 45\npoint 20 0\nkey -45\ntext x\nend\n");
  std::vector<ElemPtr> conics = elements(15, 4);
  ASSERT_EQ(conics.size(), 1u);
  EXPECT_EQ(C_mgqry_getdleng(&conics[0]), 34);
  double p[2];
  ASSERT_EQ(C_splin_evlpar(&conics[0], 1.5, p, nullptr, nullptr), 0);
  EXPECT_NEAR(p[0], 10, 1e-9);
  EXPECT_NEAR(p[1], 5, 1e-9);
}

// A new fullness reshapes the same element; a position then starts the
// next arc and keeps this one.  Parallel tangents refuse with message 11.
TEST_F(CurveCommands, ConicReshapedInPlaceAndParallelTangentsRefused) {
  run("menu 1 2\npoint 0 0\nkey 45\npoint 20 0\nkey -45\nback\nkey 0.3\nkey 1.5\npoint 50 0\nend\n");
  EXPECT_TRUE(shown("4/25"));  // 1.5 is out of bounds
  std::vector<ElemPtr> conics = elements(15, 4);
  ASSERT_EQ(conics.size(), 1u);
  double p[2];
  ASSERT_EQ(C_splin_evlpar(&conics[0], 1.5, p, nullptr, nullptr), 0);
  EXPECT_NEAR(p[0], 10, 1e-9);
  EXPECT_NEAR(p[1], 3, 1e-9);
  EXPECT_TRUE(elements(1).empty());  // the next arc's point element went with the end
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  UNITS.distance_tol = 0.001;
  run("menu 1 2\npoint 0 0\nkey 0\npoint 20 0\nkey 0\nback\nend\n");
  EXPECT_TRUE(shown("4/11"));
  EXPECT_TRUE(elements(15).empty());
}

// The chain grows by words and shrinks by them; taken back to one point
// it is erased, and the next point makes a new one.
TEST_F(CurveCommands, ChainGrowsAndShrinksByWords) {
  run("menu 1 3\npoint 0 0\npoint 10 0\npoint 10 10\npoint 0 10\nback\nback\nback\nmenu 1 1\npoint 5 5\n"
      "point 5 9\nback\nmenu 1 1\nend\n");
  EXPECT_TRUE(shown("4/11"));  // one point is no chain: the first finish is refused
  std::vector<ElemPtr> chains = elements(15, 3);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(C_mgqry_getdleng(&chains[0]), 16);
  std::vector<double> d = data(chains[0]);
  const std::vector<double> want = {1, 0, 1, 1, 0, 0, 5, 5};
  EXPECT_EQ(d, want);
  EXPECT_TRUE(elements(3).empty());
}

TEST_F(CurveCommands, TheFiveHundredthPointFinishesTheChain) {
  std::string text = "menu 1 3\n";
  for (int k = 0; k < 500; ++k) text += "point " + std::to_string(k) + " " + std::to_string(k % 2) + "\n";
  run(text + "end\n");
  EXPECT_TRUE(shown("4/83"));
  std::vector<ElemPtr> chains = elements(15, 3);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(C_mgqry_getdleng(&chains[0]), 8 + 4 * 500);
  double segments = 0;
  C_mgqry_retrve(&chains[0], 1, 2, &segments);
  EXPECT_EQ(segments, 499.0);
  EXPECT_TRUE(elements(3).empty());
}

// A guide keyed at 90 degrees from the last point: a distance and a side,
// or the crossing with a picked element.
TEST_F(CurveCommands, PointsAlongTheGuide) {
  ElemPtr across = store(2, {0.0, 1.0, 7.0, -100.0, 100.0});  // y = 7
  C_mgqry_update(1);
  const std::string pick = "pick @" + std::to_string(across.elem) + "\n";
  run("menu 1 3\npoint 0 0\npoint 10 0\nkey 90\nkey 4\npoint 10 -20\nkey 90\n" + pick + "menu 1 1\nend\n");
  std::vector<ElemPtr> chains = elements(15, 3);
  ASSERT_EQ(chains.size(), 1u);
  std::vector<double> d = data(chains[0]);
  const std::vector<double> want = {1, 0, 3, 1, 0, 0, 10, 0, 10, -4, 10, 7};
  EXPECT_EQ(d.size(), want.size());
  for (size_t i = 0; i < std::min(d.size(), want.size()); ++i) EXPECT_NEAR(d[i], want[i], 1e-12) << i;
  EXPECT_TRUE(elements(2).size() == 1u);  // the guide's line element was erased again
}

}  // namespace
