// A part's contour data element drawn while the parts name one contour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"

namespace {

// The contour number sits in the shared PARTSC2 record and is no argument of the draw call, so the
// order of assignments and draws decides what the journal says.
TEST(ContourDraw, TheJournalNamesTheContourDrawnAlone) {
  coreutil_host::reset();
  ssrlib_host::reset();
  ASSERT_NE(coreutil_host::new_model(), 0);
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  coreutil_host::make_view("V1", axis);
  int32_t tmpl[kElemAttrWords] = {3130, 0, 1}, st = 1, words[1] = {0};
  ElemPtr contour{}, line{};
  C_mgcrt_stodata(tmpl, 1, words, &contour, &st);
  int32_t ltmpl[kElemAttrWords] = {2, 0, 1};
  double l[5] = {0, 1, 0, 0, 1};
  C_mgcrt_stoelm(ltmpl, 5, l, nullptr, &line, &st);
  // Number 2 adds "contour 2" to the journal line of the contour element and is ignored for the
  // plain line drawn while it is still set.
  PARTSC2.contour_number = 2;
  SSR_ssr_ssr(5, 0, &contour, &st);
  SSR_ssr_ssr(5, 0, &line, &st);
  // Zero names no contour, so the same element is journalled without a suffix.
  PARTSC2.contour_number = 0;
  SSR_ssr_ssr(5, 0, &contour, &st);
  std::string c = std::to_string(contour.model) + "/" + std::to_string(contour.elem);
  std::string e = std::to_string(line.model) + "/" + std::to_string(line.elem);
  EXPECT_EQ(ssrlib_host::journal(), (std::vector<std::string>{"draw " + c + " contour 2", "draw " + e, "draw " + c}));
  ssrlib_host::reset();
  coreutil_host::reset();
}

}  // namespace
