// The plane data of an elliptic arc read from its curve spans: the centre,
// the shown ends, and the directions from the centre to the ends and to the
// start of span 1.  The element is only read.
#include "draftfn/draftfn.h"
#include "platform/coreutil/coreutil.h"

extern "C" void C_fkan1_ellarc(const ElemPtr* element, EllArcData* record, int32_t* status) {
  double centre[2] = {0.0, 0.0};
  int32_t st = 1;
  if (C_mgqry_ellcen(element, centre, &st) != 0 || st != 0) {
    *status = st != 0 ? st : 1;
    return;
  }
  int32_t spans = 0;
  double u0 = 0.0, u1 = 0.0, start[2], end[2], q[2];
  // A curve whose centre is known but whose spans cannot be walked gives
  // no record either.
  if (C_splin_range(element, &spans, &u0, &u1) != 0 || C_splin_evlpar(element, u0, start, nullptr, nullptr) != 0 ||
      C_splin_evlpar(element, u1, end, nullptr, nullptr) != 0 ||
      C_splin_evlpar(element, 1.0, q, nullptr, nullptr) != 0) {
    *status = 1;
    return;
  }
  EllArcData out{};
  out.centre[0] = centre[0], out.centre[1] = centre[1];
  out.start[0] = start[0], out.start[1] = start[1];
  out.end[0] = end[0], out.end[1] = end[1];
  out.axis_angle = C_func1_atanx(q[1] - centre[1], q[0] - centre[0]);
  out.start_angle = C_func1_atanx(start[1] - centre[1], start[0] - centre[0]);
  out.end_angle = C_func1_atanx(end[1] - centre[1], end[0] - centre[0]);
  *record = out;
  *status = 0;
}
