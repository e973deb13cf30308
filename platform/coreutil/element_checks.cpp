// The check that an element may still be worked on, and the update that
// brings an element's data into its normal form after a command rewrote
// it in place.
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

extern "C" {

int32_t C_mgqry_elmchk(const ElemPtr* element) { return C_group_valide(element) == 0 ? 1 : 0; }

int32_t C_mgqry_geochk(const ElemPtr* element) {
  const int32_t type = C_mgqry_getgt(element);
  double d[5];
  if ((type != 2 && type != 3) || C_mgqry_retrve(element, 5, 0, d) != 0) return 1;
  const double length = type == 2 ? d[4] - d[3] : d[2] * (d[4] - d[3]);
  return length > UNITS.distance_tol && (type == 2 || d[2] > UNITS.distance_tol) ? 0 : 1;
}

int32_t C_mgrpl_elmupd(const ElemPtr* element, int32_t* status) {
  int32_t exists = 1;
  const int32_t rc = element && C_mgqry_ptrchk(element, &exists) == 0 && exists == 0 ? 0 : 1;
  if (rc == 0 && C_mgqry_getgt(element) == 3) C_mgrpl_fixelm(element);
  if (status) *status = rc;
  return rc;
}

}  // extern "C"
