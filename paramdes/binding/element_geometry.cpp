/*
 * Fetches and replaces reference points, line records and frames as plain double arrays, so that
 * callers can compute on copies and write the result back in one call.
 */
#include "paramdes/binding/element_geometry.h"

#include <cstring>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace pdu {

ElemPtr elem_of_pointer(int32_t pointer) { return ElemPtr{MD.current_instance, pointer}; }

void view_axis(double axis[5]) { C_meqry_getax(nullptr, axis); }

bool ref_point(const ElemPtr& e, double p[2]) {
  if (C_mgqry_getgt(&e) == ELEM_TEXT) {
    // The origin starts at an odd word, off the double grid that the plain retrieve below counts
    // in, so it travels as four words and is copied bytewise.
    int32_t w[4];
    if (C_mgqry_retrve_l(&e, 4, kTextOriginWord, w) != 0) return false;
    std::memcpy(p, w, sizeof w);
    return true;
  }
  return C_mgqry_retrve(&e, 2, 0, p) == 0;
}

bool set_ref_point(const ElemPtr& e, const double p[2]) {
  if (C_mgqry_getgt(&e) == ELEM_TEXT) {
    int32_t w[4];
    std::memcpy(w, p, sizeof w);
    return C_mgrpl_replce_l(&e, 4, kTextOriginWord, w) == 0;
  }
  return C_mgrpl_replce(&e, 2, 0, p) == 0;
}

bool line_record(const ElemPtr& e, double rec[5]) { return C_mgqry_retrve(&e, 5, 0, rec) == 0; }

void line_point_at(const double rec[5], double t, double p[2]) {
  // For the record (0, 1, 5, 0, 10), t = 10 gives the point (10, 5).
  p[0] = rec[2] * rec[0] + t * rec[1];
  p[1] = rec[2] * rec[1] - t * rec[0];
}

void line_midpoint(const double rec[5], double p[2]) { line_point_at(rec, (rec[3] + rec[4]) / 2.0, p); }

void line_direction(const double rec[5], double d[2]) {
  // Equal parameters count as forward, so a line of no length still yields a direction.
  double s = rec[4] >= rec[3] ? 1.0 : -1.0;
  d[0] = s * rec[1];
  d[1] = -s * rec[0];
}

void make_frame(const double origin[2], double c, double s, double scale, double frame[5]) {
  frame[0] = origin[0];
  frame[1] = origin[1];
  frame[2] = c;
  frame[3] = s;
  frame[4] = scale;
}

}  // namespace pdu
