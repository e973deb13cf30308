// The relimit services the parts module's hidden-line editing asks where a
// meeting point lies on the element it hides a stretch of; they answer
// from the editing family's parameter routines.
#include <algorithm>

#include "draftfn/editing/editing_routines.h"

extern "C" {

int32_t C_fkrl1_rlbval(int32_t mode, int32_t type, const ElemPtr* element, const double* row,
                       const double* reference, const double* point1, const double* point2, double* result,
                       double* curve_result) {
  (void)element, (void)reference, (void)curve_result;
  if (mode != 1 || type != ELEM_LINE || !row || !point1 || !point2 || !result) return 0;
  double t1 = 0.0, t2 = 0.0;
  if (fked_lnparm(row, point1, &t1) != FKED_ON || fked_lnparm(row, point2, &t2) != FKED_ON) return 0;
  // Both points on the line: the stretch between them, in the line's order.
  const bool rising = row[4] >= row[3];
  result[0] = rising ? std::min(t1, t2) : std::max(t1, t2);
  result[1] = rising ? std::max(t1, t2) : std::min(t1, t2);
  return 1;
}

int32_t C_fkrl1_rlldta(const double* line, const double* point, double* parameter) {
  return fked_lnparm(line, point, parameter);
}

int32_t C_fkrl1_rlcdta(const double* arc, const double* point, double* angle) {
  return fked_arcparm(arc, point, angle);
}

int32_t C_fkrl1_rlsdta(const ElemPtr* curve, const double* point, double* segment, double* fraction) {
  int32_t s = 0;
  const int32_t status = fked_cvparm(curve, point, &s, fraction);
  *segment = s;
  return status;
}

}  // extern "C"
