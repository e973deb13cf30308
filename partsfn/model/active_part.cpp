// The active part and the current view or detail.
#include "partsfn/model/active_part.h"

#include "partsfn/model/part_model.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

extern "C" {

// Resolves the current view or detail to the part recorded in its cell information, and that part
// to its header. The header lookup builds on the part lookup; both zero their output first and
// fill it only after the last check has passed. The third function hands out the view or detail
// itself.
int32_t C_parts_gtactpa(ElemPtr* part) {
  *part = ElemPtr{0, 0};
  int32_t detail = 0;
  ElemPtr cell{0, 0};
  if (C_meqry_getvdt(&detail, &cell) != 0 || cell.elem == 0) return PARTS_NO_PART;
  CelInfo info;
  int32_t rc = detail ? C_cel_gtdtinf(1, cell.elem, &info, nullptr) : C_cel_gtavinf(1, cell.elem, &info, nullptr);
  if (rc != 0 || !(info.flags & kPartsCellPartMode)) return PARTS_NO_PART;
  ElemPtr found{MD.current_instance, info.part};
  // Starts at 1, so a check that leaves the flag unwritten counts as invalid.
  int32_t invalid = 1;
  if (info.part == 0 || C_mgqry_ptrchk(&found, &invalid) != 0 || invalid != 0) return PARTS_NO_PART;
  *part = found;
  return PARTS_OK;
}

int32_t C_parts_gtactph(ElemPtr* header) {
  *header = ElemPtr{0, 0};
  ElemPtr part{0, 0};
  if (C_parts_gtactpa(&part) != PARTS_OK) return PARTS_NO_PART;
  ElemPtr found{0, 0};
  if (C_meqry_getpahdr(&part, &found) != 0 || found.elem == 0) return PARTS_NO_PART;
  *header = ElemPtr{part.model, found.elem};
  return PARTS_OK;
}

int32_t C_parts_getvdp(ElemPtr* view) {
  int32_t saved[4] = {};
  C_meqry_getvdp(saved);
  *view = ElemPtr{saved[1], saved[2]};
  return saved[0] != 0 ? 1 : 0;
}

}  // extern "C"
