// A fresh model database with one drawing and one view for each test.
#ifndef TARVEX_TESTS_PLATFORM_COREUTIL_MODEL_FIXTURE_H
#define TARVEX_TESTS_PLATFORM_COREUTIL_MODEL_FIXTURE_H

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

// Each test gets a reset host with a new model and one view, and stores elements through helpers
// that fill the attribute template, make the store call and check its status. TearDown resets the
// host again, so models, groups and other host state do not pass from test to test.
constexpr double kPi = std::numbers::pi;

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    coreutil_host::reset();
    model = coreutil_host::new_model();
    // A fatal failure here makes googletest skip the test body, so no test runs against model 0.
    ASSERT_NE(model, 0);
    const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    view = coreutil_host::make_view("V1", axis);
    ASSERT_NE(view.elem, 0);
  }
  void TearDown() override { coreutil_host::reset(); }

  ElemPtr store(int32_t type, int32_t sub, std::vector<double> d) {
    int32_t tmpl[kElemAttrWords] = {type, sub, 1};
    ElemPtr e{};
    // Starts at -1 so that a store which never writes its status fails the check below.
    int32_t st = -1;
    C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  ElemPtr store_words(int32_t type, int32_t sub, std::vector<int32_t> w) {
    int32_t tmpl[kElemAttrWords] = {type, sub, 1};
    ElemPtr e{};
    int32_t st = -1;
    C_mgcrt_stoelm_l(tmpl, static_cast<int32_t>(w.size()), w.data(), &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  ElemPtr point(double x, double y) { return store(1, 0, {x, y}); }
  ElemPtr line(double x1, double y1, double x2, double y2) {
    double p[2] = {x1, y1}, q[2] = {x2, y2}, l[5];
    int32_t st;
    // The element holds the five values derived from the end points, not the four coordinates.
    C_geom_ptlpt(p, q, l, &st);
    return store(2, 0, {l, l + 5});
  }
  ElemPtr circle(double x, double y, double r, double a0, double a1) { return store(3, 0, {x, y, r, a0, a1}); }

  int32_t model = 0;
  ElemPtr view{};
};

#endif
