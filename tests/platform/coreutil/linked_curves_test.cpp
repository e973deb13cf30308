#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/coreutil/coreutil_host.h"
#include "tests/platform/coreutil/model_fixture.h"

namespace {

class LinkedCurves : public ModelTest {
 protected:
  ElemPtr base() {
    const double pts[4] = {0, 0, 10, 0}, tangents[4] = {1, 0, 1, 0}, chords[2] = {10, 10};
    const int32_t header[kElemAttrWords] = {15, 0, 1};
    ElemPtr c{};
    int32_t status = 1;
    C_mgcrt_stocrv(header, 2, pts, tangents, chords, &c, &status);
    EXPECT_EQ(status, 0);
    return c;
  }
  // A curve of sub-type 2: its range, its distance and word 10.
  ElemPtr linked(int32_t word) {
    const double d[5] = {1, 0.25, 1, 0.75, 0};
    std::vector<int32_t> w(11, 0);
    std::memcpy(w.data(), d, sizeof d);
    w[10] = word;
    return store_words(15, 2, w);
  }
  static ElemPtr root_of(const ElemPtr& piece) {
    int32_t root = 0;
    return C_meqry_splroot(&piece, &root) == 0 ? ElemPtr{piece.model, root} : ElemPtr{0, 0};
  }
  static bool live(const ElemPtr& e) {
    int32_t status = 1;
    C_mgqry_ptrchk(&e, &status);
    return status == 0;
  }
};

// A copy registered with its base is found among the base's pieces and
// deleted with its registration; the derived-curve finish is the same
// registration for a cut's copy.  A copy naming no base, or a refused
// change, is refused with 100 and taken back whole by the undo call.
TEST_F(LinkedCurves, RegisterUndoDelete) {
  const ElemPtr b = base();
  const ElemPtr other = linked(b.elem);
  for (bool derived : {false, true}) {
    SCOPED_TRACE(derived);
    const ElemPtr piece = linked(b.elem);
    int32_t status = -1;
    EXPECT_EQ(derived ? C_mecrt_drvfin(&piece, &status) : C_mecrt_lnkreg(&piece, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(root_of(piece).elem, b.elem);
    ElemPtr found{};
    EXPECT_EQ(C_meqry_splchk(&b, 1, &found), 0);
    EXPECT_EQ(found.elem, piece.elem);
    EXPECT_EQ(derived ? C_meers_drvrmv(&piece) : C_meers_lnkdel(&piece, &status), 0);
    EXPECT_FALSE(live(piece));
    EXPECT_EQ(C_meqry_splchk(&b, 1, &found), 1);
  }
  struct Refused {
    int32_t word;
    bool refuse_store;
  } cases[] = {{0, false}, {other.elem, false}, {9999, false}, {b.elem, true}};
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.word);
    const ElemPtr piece = linked(c.word);
    if (c.refuse_store) coreutil_host::fail_stores(1);
    int32_t status = -1;
    EXPECT_EQ(C_mecrt_lnkreg(&piece, &status), 100);
    EXPECT_EQ(status, 100);
    EXPECT_EQ(root_of(piece).elem, 0);
    EXPECT_EQ(C_mecrt_lnkund(&piece), 0);
    EXPECT_FALSE(live(piece));
  }
  const ElemPtr ln = line(0, 0, 1, 0);
  int32_t status = 0;
  EXPECT_EQ(C_meers_lnkdel(&ln, &status), 1);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(live(ln));
}

// The base element query: a linked curve gives its base, any other curve
// itself; no curve, or a linked curve whose base is gone, gives 1.
TEST_F(LinkedCurves, BaseQuery) {
  const ElemPtr b = base(), piece = linked(b.elem), orphan = linked(0), ln = line(0, 0, 1, 0);
  struct Case {
    ElemPtr curve;
    int32_t result, base;
  } cases[] = {{piece, 0, b.elem}, {b, 0, b.elem}, {orphan, 1, 0}, {ln, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curve.elem);
    ElemPtr got{7, 7};
    EXPECT_EQ(C_meqry_crvbas(&c.curve, &got), c.result);
    EXPECT_EQ(got.elem, c.base);
  }
}

}  // namespace
