// The traversal class of an element type code.
#include "draftfn/frame/drafting_calls.h"

namespace {

struct TrvclsRow {
  int32_t cls;
  int32_t codes[12];  // 0 ends a row early; no row lists the code 0
};

constexpr TrvclsRow kTrvclsRows[] = {
    {1, {1, 991}},
    {2, {2, 992}},
    {3, {3, 993}},
    {4, {12, 15, 21, 999}},
    {5, {1000, 1999}},
    {6, {2000, 2001, 2002, 2003, 2999}},
    {7, {3006, 3008, 3009, 3011, 3012, 3014, 3015, 3016, 3018, 3019, 3020, 3999}},
    {0, {2004, 3001, 3002, 3003, 3004, 3005, 3007, 3017, 3099, 3100, 3400, 3410}},
};

constexpr int32_t kTrvclsUnknown = 9999;

}  // namespace

extern "C" int32_t C_utelm_trvcls(int32_t type) {
  if (type == 0) return kTrvclsUnknown;
  for (const TrvclsRow& row : kTrvclsRows)
    for (int32_t code : row.codes)
      if (code == type) return row.cls;
  return kTrvclsUnknown;
}
