// The boundary group: the contours a part already has, shown brightened
// while the operator builds the next one; and the conversion of a
// one-piece boundary into pieces the contour store can keep.
#include <cstdint>

#include "platform/coreutil/boundary_builder.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kContourDataType = 3130;
// The contour data element that forms the group (0/0: none).
ElemPtr g_group{0, 0};

}  // namespace

extern "C" {

int32_t C_bnd_makcont(const ElemPtr* contour) {
  if (!contour || C_mgqry_getgt(contour) != kContourDataType) return 1;
  g_group = *contour;
  return 0;
}

int32_t C_bnd_bndbrtgp(int32_t mode, int32_t n) {
  if (g_group.elem == 0 || C_mgqry_getgt(&g_group) != kContourDataType) {
    g_group = ElemPtr{0, 0};
    return mode == 1 && n == 0 ? 0 : 1;
  }
  // The contours are drawn through their data element as a whole: one
  // contour or all of them brighten it alike.
  const bool normal = mode == 1 && n == 0;
  C_disp_bright(normal ? 1 : 2, &g_group);
  if (normal) g_group = ElemPtr{0, 0};
  return 0;
}

int32_t C_bnd_cvtbnd(int32_t, int32_t* count, ElemPtr* pieces, int32_t* directions) {
  // The builder closes only lines, arcs and curves, so a one-piece
  // boundary is already a piece the store keeps; anything else is refused.
  if (!count || *count != 1) return 1;
  const int32_t type = C_mgqry_getgt(&pieces[0]);
  if (type != 2 && type != 3 && type != 15 && type != 21) return 1;
  if (directions[0] == kSideFree) directions[0] = kSideForward;
  return 0;
}

}  // extern "C"
