// A fresh dialog manager and model database for each test, and a script
// loader.
#ifndef TARVEX_TESTS_PLATFORM_DLGMGR_DLGMGR_FIXTURE_H
#define TARVEX_TESTS_PLATFORM_DLGMGR_DLGMGR_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"

class DlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dlgmgr_host::reset();
    coreutil_host::reset();
    // A fatal failure in SetUp keeps the test body from running without a model.
    ASSERT_NE(coreutil_host::new_model(), 0);
    const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    coreutil_host::make_view("V1", axis);
  }
  void TearDown() override {
    dlgmgr_host::reset();
    coreutil_host::reset();
  }
  void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(dlgmgr_host::load_script_text(text, "t", &error)) << error;
  }
  // One attention under a mask: its code (6 also when the run failed).
  int32_t attn(int32_t mask) {
    // Starts at -1, which is no attention code, so a call that sets nothing shows up.
    int32_t code = -1;
    DLM_attn_attn(mask, &code);
    return code;
  }
  ElemPtr store(int32_t type, std::initializer_list<double> d) {
    // The status starts at 1, so a store call that never sets it fails the check below.
    int32_t tmpl[kElemAttrWords] = {type, 0, 1}, st = 1;
    ElemPtr e{};
    std::vector<double> v(d);
    C_mgcrt_stoelm(tmpl, static_cast<int32_t>(v.size()), v.data(), nullptr, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  static std::string last() {
    const auto& t = dlgmgr_host::transcript();
    return t.empty() ? "" : t.back().text;
  }
};

#endif
