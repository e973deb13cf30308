// A fresh drawing for the element editing tests, with the tolerances set,
// a parametric test that answers for the elements a test names, and
// readers of rows, ranges and highlights.
#ifndef TARVEX_TESTS_DRAFTFN_EDITING_EDITING_FIXTURE_H
#define TARVEX_TESTS_DRAFTFN_EDITING_EDITING_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "draftfn/editing/editing_routines.h"
#include "platform/coredata/editing_blocks.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

// Elements the parametric test reports as parametric (by element word).
inline std::set<int32_t>& editing_parametric() {
  static std::set<int32_t> words;
  return words;
}

constexpr double kTurn = 6.283185307179586;

class EditingTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.unit_length = 1.0;
    UNITS.distance_tol = 0.001;
    UNITS.angle_tol = 0.0001;
    FKEDCM = FkedcmBlock{};
    editing_parametric().clear();
    ssrlib_host::reset();
  }
  void TearDown() override {
    editing_parametric().clear();
    ssrlib_host::reset();
    FrameTest::TearDown();
  }
  ElemPtr arc(double cx, double cy, double r, double a1, double a2) { return store(3, {cx, cy, r, a1, a2}); }
  ElemPtr polyline(const std::vector<double>& xy) {
    std::vector<double> d{static_cast<double>(xy.size() / 2)};
    d.insert(d.end(), xy.begin(), xy.end());
    return store(21, d);
  }
  // A curve of straight segments through points on the x axis, 10 apart.
  ElemPtr straight_curve(int32_t segments) {
    const int32_t n = segments + 1;
    std::vector<double> pts, tangents, chords;
    for (int32_t i = 0; i < n; ++i) {
      pts.insert(pts.end(), {10.0 * i, 0.0});
      tangents.insert(tangents.end(), {1.0, 0.0});
      chords.push_back(10.0);
    }
    const int32_t header[kElemAttrWords] = {15, 0, 1};
    ElemPtr c{};
    int32_t status = 1;
    C_mgcrt_stocrv(header, n, pts.data(), tangents.data(), chords.data(), &c, &status);
    EXPECT_EQ(status, 0);
    return c;
  }
  // A curve of sub-kind 2 on a base: its shown range on the base's
  // positions, its distance from the base (0: a piece of it).
  ElemPtr linked_curve(const ElemPtr& base, const std::array<double, 4>& shown, double distance) {
    const double d[5] = {shown[0], shown[1], shown[2], shown[3], distance};
    std::vector<int32_t> words(11, 0);
    std::memcpy(words.data(), d, sizeof d);
    words[10] = base.elem;
    const int32_t tmpl[kElemAttrWords] = {ELEM_CURVE_15, 2, 1};
    ElemPtr e{};
    int32_t status = 1;
    C_mgcrt_stoelm_l(tmpl, 11, words.data(), &e, &status);
    EXPECT_EQ(status, 0);
    return e;
  }
  // A circle as an ellipse of four quarters, counter-clockwise.
  ElemPtr circle_curve(double radius) {
    EllipseRecord r{{0, 0}, {radius, 0}, {0, radius}, 0.0, kTurn};
    ElemPtr e{};
    int32_t status = 1;
    C_mgcrt_stoell(nullptr, &r, &e, &status);
    EXPECT_EQ(status, 0);
    return e;
  }
  // A curve's shown ends.
  static std::array<double, 4> curve_ends(const ElemPtr& e) {
    double a[2] = {}, b[2] = {}, t1[2], t2[2];
    int32_t status = 1;
    EXPECT_EQ(C_mgqry_endpts(&e, a, b, t1, t2, &status), 0);
    return {a[0], a[1], b[0], b[1]};
  }
  static std::vector<double> row(const ElemPtr& e, int32_t n = 5) {
    std::vector<double> d(static_cast<size_t>(n));
    EXPECT_EQ(C_mgqry_retrve(&e, n, 0, d.data()), 0);
    return d;
  }
  static std::pair<double, double> range(const ElemPtr& e) {
    const std::vector<double> d = row(e);
    return {d[3], d[4]};
  }
  static bool highlighted(const ElemPtr& e) {
    int32_t record[kElemAttrWords] = {};
    C_mgqry_retrvh(&e, record);
    return (record[9] & 0x800) != 0;
  }
  static bool exists(const ElemPtr& e) {
    int32_t status = 1;
    C_mgqry_ptrchk(&e, &status);
    return status == 0;
  }
};

#endif
