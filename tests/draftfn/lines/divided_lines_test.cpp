#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

// Two lines stored per case, divided by item 10 under a script.
class DividedLines : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.001;
    UNITS.unit_length = 1.0;
    UNITS.angle_tol = 0.0001;
    FKLCMN = FklcmnBlock{};
    ssrlib_host::reset();
  }
  void TearDown() override {
    ssrlib_host::reset();
    FrameTest::TearDown();
  }
  void given(const std::vector<double>& a, const std::vector<double>& b) {
    a_ = store(2, a);
    b_ = store(2, b);
    C_mgqry_update(1);
  }
  int32_t run(int32_t choice, const std::string& text) {
    script(text);
    DLM_menu_setblock(2);
    DLM_msg_setblock(2);
    DLM_menu_setid(11);
    FKLCMN.item = 10;
    const int32_t result = C_fklc_divline(choice);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return result;
  }
  // The new lines, in the order stored.
  std::vector<std::vector<double>> made() const {
    std::vector<std::vector<double>> out;
    for (const ElemPtr& e : elements(2))
      if (e != a_ && e != b_) out.push_back(data(e));
    return out;
  }
  ElemPtr a_{}, b_{};
};

// Each construction against the ends worked out by hand, and each line
// checked again: parallel lines at the offsets i/N of the way from the
// second line to the first, crossing lines through the crossing.
TEST_F(DividedLines, ConstructionsAgainstHandValues) {
  struct End {
    double a[2], b[2];  // the ends at t0 and t1
  };
  struct Case {
    const char* name;
    std::vector<double> first, second;
    const char* script;
    int32_t choice;
    std::vector<End> lines;
  } cases[] = {
      {"parallel lines in three",
       {0, 1, 0, 0, 100},
       {0, 1, 30, 0, 100},
       "key 3\npick 50 0\npick 50 30\nend\n",
       1,
       {{{0, 20}, {100, 20}}, {{0, 10}, {100, 10}}}},
      {"parallel lines run opposite ways: the middle one",
       {0, 1, 0, 0, 100},
       {0, -1, -30, -100, 0},
       "key 2\npick 50 0\npick 50 30\nend\n",
       1,
       {{{0, 15}, {100, 15}}}},
      {"parallel extents stepped between the two",
       {0, 1, 0, 0, 100},
       {0, 1, 30, 30, 60},
       "key 3\npick 50 0\npick 45 30\nend\n",
       3,
       {{{20, 20}, {220.0 / 3, 20}}, {{10, 10}, {260.0 / 3, 10}}}},
      {"crossing lines in three: 60 and 30 degrees",
       {0, 1, 0, 0, 100},
       {-1, 0, 0, 0, 100},
       "key 3\npick 50 0\npick 0 50\nend\n",
       1,
       {{{0, 0}, {50, 86.60254038}}, {{0, 0}, {86.60254038, 50}}}},
      {"picks either side of the crossing: the bisector of the picked arms",
       {0, 1, 0, -100, 100},
       {-1, 0, 0, -100, 100},
       "key 2\npick 50 0\npick 0 -50\nend\n",
       3,
       {{{-70.71067812, 70.71067812}, {70.71067812, -70.71067812}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    given(c.first, c.second);
    EXPECT_EQ(run(c.choice, c.script), 1);
    const std::vector<std::vector<double>> lines = made();
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::vector<double>& l = lines[i];
      const double a[2] = {l[3] * l[1] + l[2] * l[0], -l[3] * l[0] + l[2] * l[1]};
      const double b[2] = {l[4] * l[1] + l[2] * l[0], -l[4] * l[0] + l[2] * l[1]};
      EXPECT_NEAR(a[0], c.lines[i].a[0], 1e-6);
      EXPECT_NEAR(a[1], c.lines[i].a[1], 1e-6);
      EXPECT_NEAR(b[0], c.lines[i].b[0], 1e-6);
      EXPECT_NEAR(b[1], c.lines[i].b[1], 1e-6);
      EXPECT_NEAR(std::hypot(l[0], l[1]), 1.0, 1e-12);
    }
  }
}

// The count takes one keyed value from 2 to 9999; anything else shows
// message 91 and leaves it as it was.
TEST_F(DividedLines, KeyedCount) {
  given({0, 1, 0, 0, 100}, {0, 1, 60, 0, 100});
  struct Case {
    const char* keyed;
    bool refused;
  } cases[] = {{"key 4", false}, {"key 1", true}, {"key 10000", true}, {"key 5,6", true}, {"key 9999", false},
               {"key 4", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyed);
    dlgmgr_host::reset();
    DLM_msg_setblock(2);
    run(1, std::string(c.keyed) + "\nend\n");
    EXPECT_EQ(shown("2/91"), c.refused);
  }
  // The last accepted count, 4, divides.
  EXPECT_EQ(run(1, "pick 50 0\npick 50 60\nend\n"), 1);
  const std::vector<std::vector<double>> lines = made();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NEAR(lines[0][2], 45.0, 1e-9);
  EXPECT_NEAR(lines[2][2], 15.0, 1e-9);
}

// The closing step: the reply takes the new lines off and shows them again;
// the next input keeps them when shown and erases them when off.
TEST_F(DividedLines, ClosingStep) {
  given({0, 1, 0, 0, 100}, {0, 1, 30, 0, 100});
  EXPECT_EQ(run(1, "key 3\npick 50 0\npick 50 30\nback\nback\nkey 3\nend\n"), 1);
  EXPECT_EQ(made().size(), 2u);
  EXPECT_FALSE(shown("2/91"));

  SetUp();
  given({0, 1, 0, 0, 100}, {0, 1, 30, 0, 100});
  EXPECT_EQ(run(1, "key 3\npick 50 0\npick 50 30\nback\nkey 3\nend\n"), 1);
  EXPECT_TRUE(made().empty());
  EXPECT_TRUE(shown("2/89"));
}

// A full model erases the lines of the division already stored and ends
// the family after the acknowledgements.
TEST_F(DividedLines, FullModel) {
  given({0, 1, 0, 0, 100}, {0, 1, 40, 0, 100});
  coreutil_host::fail_stores_after(1, 1);
  EXPECT_EQ(run(1, "key 4\npick 50 0\npick 50 40\nack\nend\n"), 1);
  EXPECT_TRUE(made().empty());
}

}  // namespace
