#include <gtest/gtest.h>

#include <string>

#include "tests/platform/dlgmgr/dlgmgr_fixture.h"

namespace {

// The bits that the drafting families add to their masks beyond the codes
// are taken and recorded as given, and admit nothing more: a menu pick and
// the end always come, a pick, a position, a key-in, the step back key and
// the acknowledgement only by their own bits.
TEST_F(DlgTest, DraftingMaskBitsAdmitNothingMore) {
  store(3, {0, 0, 5, 0, 6.283185307179586});
  const int32_t extra[] = {0x10000, 0x1000000, 0x4000000, 0x8000000, 0x40};
  struct Action {
    const char* line;
    int32_t code, own_bit;
  };
  const Action actions[] = {
      {"menu -1 1", 5, 0}, {"end", 6, 0},   {"pick 0 5", 1, 0x1}, {"point 1 2", 2, 0x2},
      {"key 3", 3, 0x4},   {"back", 4, 0x8}, {"ack", 4, 0x200000},
  };
  for (int32_t bit : extra) {
    for (const Action& a : actions) {
      for (bool with_own : {false, true}) {
        int32_t mask = bit | (with_own ? a.own_bit : 0);
        SCOPED_TRACE(std::string(a.line) + " mask " + std::to_string(mask));
        dlgmgr_host::reset();
        script(std::string(a.line) + "\n");
        int32_t code = attn(mask);
        bool admitted = a.own_bit == 0 || with_own;
        EXPECT_EQ(dlgmgr_host::failed(), !admitted) << dlgmgr_host::failure();
        EXPECT_EQ(code, admitted ? a.code : DLM_ATTN_END);
        if (admitted) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(mask));
          EXPECT_EQ(last().rfind("attn " + std::string(hex) + ": ", 0), 0u) << last();
        }
      }
    }
  }
}

// The acknowledgement mask alone: the end comes, the step back key does
// not.
TEST_F(DlgTest, AcknowledgementMaskTakesNoStepBack) {
  script("back\n");
  EXPECT_EQ(attn(0x200000), DLM_ATTN_END);
  EXPECT_TRUE(dlgmgr_host::failed());
}

}  // namespace
