// A fresh drawing and dialog manager for the erase family's tests, with
// helpers that store styled lines, fill the current set and read lines back.
#ifndef TARVEX_TESTS_DRAFTFN_ERASE_ERASE_FIXTURE_H
#define TARVEX_TESTS_DRAFTFN_ERASE_ERASE_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "draftfn/erase/erase_commands.h"
#include "platform/coredata/drafting_blocks.h"
#include "tests/draftfn/frame/frame_fixture.h"

// Gives each test a known starting state and builds elements straight through the store calls,
// without a script. SetUp runs the frame fixture first and then erase_defaults; a test that calls
// start again for its next case also calls erase_defaults after it. The usual path is to store
// elements, hand them to take, run an item, then check the result with exists and ends.
class EraseTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    erase_defaults();
  }
  static void erase_defaults() {
    // The merge cases lean on this value: a gap of 0.005 counts as end to end.
    UNITS.distance_tol = 0.01;
    FKCMC2 = Fkcmc2Block{};
    FKCMCM = FkcmcmBlock{};
    DLM_msg_setblock(19);
    DLM_menu_setblock(19);
  }
  static ElemPtr styled_line(double x1, double y1, double x2, double y2, int32_t style = 0, int32_t sub = 0) {
    double p[2] = {x1, y1}, q[2] = {x2, y2}, l[5];
    int32_t st = 0;
    C_geom_ptlpt(p, q, l, &st);
    int32_t tmpl[kElemAttrWords] = {2, sub, 1, style};
    ElemPtr e{};
    C_mgcrt_stoelm(tmpl, 5, l, nullptr, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  static ElemPtr point_of(double x, double y, int32_t sub = 0) {
    int32_t tmpl[kElemAttrWords] = {1, sub, 1};
    double d[2] = {x, y};
    ElemPtr e{};
    int32_t st = 0;
    C_mgcrt_stoelm(tmpl, 2, d, nullptr, &e, &st);
    return e;
  }
  static ElemPtr compound_of(int32_t type, int32_t sub, std::vector<ElemPtr> members) {
    ElemPtr s{};
    int32_t st = 0;
    C_mecrt_makset(type, sub, static_cast<int32_t>(members.size()), members.data(), &s, &st);
    return s;
  }
  // Takes in the order of the vector, which decides which of two lines the merge meets first.
  static void take(std::vector<ElemPtr> elements) {
    for (const ElemPtr& e : elements) C_mgcur_take(0, &e, C_mgqry_getgt(&e));
  }
  // A line's ends (start, end) as stored.
  static std::array<double, 4> ends(const ElemPtr& e) {
    // The words are a normal, the distance along it and two positions along the line: 0, 1, 7, 2,
    // 8 give (2, 7) and (8, 7).
    double r[5] = {};
    C_mgqry_retrve(&e, 5, 0, r);
    const double dx = r[1], dy = -r[0];
    return {r[2] * r[0] + r[3] * dx, r[2] * r[1] + r[3] * dy, r[2] * r[0] + r[4] * dx, r[2] * r[1] + r[4] * dy};
  }
  static bool exists(const ElemPtr& e) { return C_mgqry_getgt(&e) != 0; }
};

#endif
