// The area test of the area pick: the four-corner polygon that the caller
// stored in GPCOM (words 88 to 103, the first point again behind them) is
// taken once, then each element is tested against it by the module's one
// region test (erase/region_test.h): an element lies in the area when the
// whole of it lies in the polygon or on its sides.
#include "common/drafting_services.h"
#include "draftfn/erase/region_test.h"
#include "platform/coredata/coredata.h"

namespace {

draftfn_region::Polygon g_area;

}  // namespace

extern "C" {

void C_fkgp2_initrp(void) {
  g_area.count = 4;
  for (int i = 0; i < 4; ++i) {
    g_area.v[i][0] = GPCOM.area_points[i][0];
    g_area.v[i][1] = GPCOM.area_points[i][1];
  }
}

int32_t C_fkgp2_trpchk(const ElemPtr* element) {
  if (!element) return 0;
  return draftfn_region::element_in(g_area, *element);
}

}  // extern "C"
