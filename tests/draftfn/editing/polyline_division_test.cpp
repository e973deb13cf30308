#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/coreutil/extended_attributes.h"
#include "tests/draftfn/editing/editing_fixture.h"

namespace {

using Vertices = std::vector<double>;

class PolylineDivision : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    ssrlib_host::set_mm_pixel(1.0);
  }
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fked_mained(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(dlgmgr_host::peek_action(), nullptr) << "script not used up";
  }
  static std::string dump() { return coreutil_host::dump(1); }
  // The vertices of every live polyline, in header order.
  static std::vector<Vertices> polylines() {
    std::vector<Vertices> out;
    for (const ElemPtr& e : elements(ELEM_CURVE_21)) {
      const std::vector<double> d = data(e);
      out.emplace_back(d.begin() + 1, d.begin() + 1 + 2 * static_cast<long>(d[0]));
    }
    return out;
  }
};

// The polyline divided into two new polylines one pixel each side of the
// point, the original deleted when the division is accepted; a move is
// measured against the segment found at the pick even when the position
// lies nearer another.
TEST_F(PolylineDivision, AcceptedPieces) {
  struct Case {
    std::string dialogue;
    Vertices first, second;
  } cases[] = {
      {"pick 320 10\nend\n", {300, 0, 320, 0, 320, 9}, {320, 11, 320, 20}},
      {"pick 305 0\nend\n", {300, 0, 304, 0}, {306, 0, 320, 0, 320, 20}},
      {"pick 320 10\npoint 320 15\nend\n", {300, 0, 320, 0, 320, 14}, {320, 16, 320, 20}},
      {"pick 320 10\npoint 312 6\nend\n", {300, 0, 320, 0, 320, 5}, {320, 7, 320, 20}},
      {"pick 320 10\npoint 320 19.5\nend\n", {300, 0, 320, 0, 320, 9}, {320, 11, 320, 20}},
      {"pick 320 10\nback\nback\nend\n", {300, 0, 320, 0, 320, 9}, {320, 11, 320, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialogue);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    polyline({300, 0, 320, 0, 320, 20});
    run("menu 1 2\nmenu 1 1\n" + c.dialogue);
    const std::vector<Vertices> got = polylines();
    ASSERT_EQ(got.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      const Vertices& want = i == 0 ? c.first : c.second;
      ASSERT_EQ(got[i].size(), want.size()) << i;
      for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[i][k], want[k], 1e-9) << i << " " << k;
    }
  }
}

// Ending while the undivided polyline is shown keeps it and deletes the
// pieces; a point within the gap of its segment's end (27), a piece the
// model refuses or whose extended attribute it refuses (30), or an
// extended attribute that cannot be read (30) leaves the drawing as it was
// with the polyline shown.
TEST_F(PolylineDivision, KeptOrRefused) {
  struct Case {
    std::string dialogue;
    int passing;  // stores let through before one is refused (-1 none)
    std::string message;
    bool unreadable = false;  // the polyline's extended attribute
  } cases[] = {
      {"pick 320 10\nback\nend\n", -1, ""},
      {"pick 320 0.5\nend\n", -1, "8/27"},
      {"pick 320 10\nend\n", 0, "8/30"},
      {"pick 320 10\nend\n", 2, "8/30"},
      {"pick 320 10\nend\n", 3, "8/30"},
      {"pick 320 10\nend\n", 5, "8/30"},
      {"pick 320 10\nend\n", -1, "8/30", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialogue + std::to_string(c.passing));
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr kept = polyline({300, 0, 320, 0, 320, 20});
    const std::string before = dump();
    if (c.passing >= 0) coreutil_host::fail_stores_after(c.passing, 1);
    if (c.unreadable) coreutil_host::fail_extended_reads(1);
    run("menu 1 2\nmenu 1 1\n" + c.dialogue);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(C_mgqry_getshob(&kept), 1) << "the polyline shown again";
    if (!c.message.empty()) {
      EXPECT_TRUE(shown(c.message));
    }
  }
}

// Both pieces carry the polyline's extended attribute.
TEST_F(PolylineDivision, PiecesCarryTheExtendedAttribute) {
  const ElemPtr p = polyline({300, 0, 320, 0, 320, 20});
  const int32_t words[kExtendedAttributeWords] = {7, 0, 0, 0, 0, 0, 0, 9};
  int32_t status = 1;
  ASSERT_EQ(C_mgrpl_wrexat(&p, words, &status), 0);
  run("menu 1 2\nmenu 1 1\npick 320 10\nend\n");
  const std::vector<ElemPtr> pieces = elements(ELEM_CURVE_21);
  ASSERT_EQ(pieces.size(), 2u);
  for (const ElemPtr& piece : pieces) {
    int32_t got[kExtendedAttributeWords] = {};
    EXPECT_EQ(C_mgqry_rdexat(&piece, got, &status), 0);
    EXPECT_EQ(std::vector<int32_t>(got, got + kExtendedAttributeWords),
              std::vector<int32_t>(words, words + kExtendedAttributeWords));
  }
}

}  // namespace
