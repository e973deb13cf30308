// The model database's answers to the placement commands: the drafting
// state's walk mode and the five points of a frame element (type 2005).
#include "platform/coreutil/model_db.h"

namespace {

int32_t placement_walk_mode = 0;

}  // namespace

extern "C" {

int32_t C_meqry_pntmod(int32_t op, int32_t value) {
  if (op == 2) placement_walk_mode = value;
  return placement_walk_mode;
}

int32_t C_meqry_pts2005(const ElemPtr* element, double* points) {
  double c[4];
  if (!element || !points || C_mgqry_getgt(element) != kFrameType || C_mgqry_retrve(element, 4, 0, c) != 0) return 1;
  const double xy[10] = {c[0], c[1], c[2], c[1], c[2], c[3], c[0], c[3], 0.5 * (c[0] + c[2]), 0.5 * (c[1] + c[3])};
  for (int i = 0; i < 10; ++i) points[i] = xy[i];
  return 0;
}

}  // extern "C"
