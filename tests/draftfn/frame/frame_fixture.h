// A fresh dialog manager and drawing for each test, with a view whose axis
// the test chooses, and the run of a family entry under a script.
#ifndef TARVEX_TESTS_DRAFTFN_FRAME_FRAME_FIXTURE_H
#define TARVEX_TESTS_DRAFTFN_FRAME_FRAME_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { start({0.0, 0.0, 1.0, 0.0, 1.0}); }
  void TearDown() override {
    dlgmgr_host::reset();
    coreutil_host::reset();
  }
  void start(std::vector<double> axis) {
    dlgmgr_host::reset();
    coreutil_host::reset();
    ASSERT_NE(coreutil_host::new_model(), 0);
    ASSERT_NE(coreutil_host::make_view("V1", axis.data()).elem, 0);
  }
  void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(dlgmgr_host::load_script_text(text, "t", &error)) << error;
  }
  // The records of the transcript, one a string.
  static std::vector<std::string> records() {
    std::vector<std::string> out;
    for (const auto& r : dlgmgr_host::transcript()) out.push_back(r.text);
    return out;
  }
  // The prompts shown (block/number), in order.
  static std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const auto& r : dlgmgr_host::transcript())
      if (r.message) out.push_back(std::to_string(r.block) + "/" + std::to_string(r.number));
    return out;
  }
  static int count(const std::string& text) {
    int n = 0;
    for (const auto& r : dlgmgr_host::transcript()) n += r.text == text;
    return n;
  }
  // True when the prompt block/number was shown.
  static bool shown(const std::string& message) {
    for (const std::string& m : messages())
      if (m == message) return true;
    return false;
  }
  // The live elements of a type (and sub-type, -1 any), in header order.
  static std::vector<ElemPtr> elements(int32_t type, int32_t sub = -1) {
    std::vector<ElemPtr> out;
    for (int32_t p = 1; p <= MODEL.header_end; p += 12) {
      ElemPtr e{MD.current_instance, p};
      int32_t t = 0, s = 0, third = 0, length = 0;
      if (C_mgqry_gethdr(&e, &t, &s, &third, &length) == 0 && t == type && (sub < 0 || s == sub)) out.push_back(e);
    }
    return out;
  }
  // The whole data of an element.
  static std::vector<double> data(const ElemPtr& e) {
    std::vector<double> d(static_cast<size_t>(C_mgqry_getdleng(&e) / 2));
    C_mgqry_retrve(&e, static_cast<int32_t>(d.size()), 0, d.data());
    return d;
  }
  ElemPtr store(int32_t type, std::vector<double> d) {
    int32_t tmpl[kElemAttrWords] = {type, 0, 1}, st = 1;
    ElemPtr e{};
    C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // A line stored from p0 to p1.
  ElemPtr line(double x0, double y0, double x1, double y1) {
    const double p0[2] = {x0, y0}, p1[2] = {x1, y1};
    std::vector<double> l(5);
    int32_t st = 1;
    C_geom_ptlpt(p0, p1, l.data(), &st);
    return store(2, l);
  }
  // The types the element walk sees under the traversal now in force.
  static std::vector<int32_t> walked_types() {
    std::vector<int32_t> out;
    ElemPtr at{0, 0}, next{};
    while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
      int32_t t = C_mgqry_getgt(&next);
      if (t < 1000) out.push_back(t);  // the drawing's own elements aside
      at = next;
    }
    return out;
  }
};

#endif
