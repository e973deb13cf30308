// Item 6 while the second element is sought: the line or lines for the
// element or position under the cursor, shown as temporary elements, and
// snap points where the line from the first element would run along or
// across the view's axis or along or across the element under the cursor.
#include <cmath>
#include <cstring>

#include "draftfn/lines/line_routines.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// A candidate line spans this many coordinate units either way of its
// reference point.
constexpr double kDragSpanNum = 1000.0, kDragSpanDen = 1.0;
// Lines coincide within this much in normal and offset.
constexpr double kDragSame = 1e-6;
// The side of a circle's touching point.
constexpr double kDragSide = 0.0;
// The candidate codes: along the view's axis, across it, along or across
// the element under the cursor.
constexpr int32_t kDragCodes[3] = {1, 2, 3};
constexpr int32_t kDragStoreFull = 100;

// The point of the first element the candidate lines run through, and the
// radius of a circle (0 otherwise); false for a kind that has none.
bool drag_first_point(double* p, double* r) {
  int32_t kind = 0;
  double rec[5];
  *r = 0.0;
  if (fklc_geoof(0, &kind, rec) != 0 || kind == 3) return false;
  p[0] = rec[0], p[1] = rec[1];
  if (kind == 1) *r = rec[2];
  return true;
}

// c of a line of normal n through p, moved by r toward the first position
// for a circle.
double drag_offset(const double* n, const double* p, double r) {
  const double toward = (fklc_tan.pos1[0] - p[0]) * n[0] + (fklc_tan.pos1[1] - p[1]) * n[1];
  return n[0] * p[0] + n[1] * p[1] + (toward < kDragSide ? -r : r);
}

}  // namespace

void fklc_dragshow(int32_t count, const ElemPtr* lines) {
  double lengths[2] = {0.0, 0.0};
  for (int32_t i = 0; i < count && i < 2; ++i) {
    double l[5];
    if (C_mgqry_retrve(&lines[i], 5, 0, l) == 0) lengths[i] = l[4] - l[3];
  }
  DLM_drag_data(count == 1 ? 2 : 8, lengths);
}

int32_t fklc_samelin(const double* a, const double* b) {
  return std::fabs(a[0] - b[0]) >= kDragSame || std::fabs(a[1] - b[1]) >= kDragSame ||
                 std::fabs(a[2] - b[2]) >= kDragSame
             ? 1
             : 0;
}

int32_t fklc_dirline(double* line) {
  const int32_t type = fklc_tan.type1;
  double p[2], r = 0.0;
  if (type == ELEM_CURVE_15) {
    if (fklc_tan.sub1 == 3) return 1;
    const double d[2] = {-line[1], line[0]};
    double u = 0.0;
    int32_t status = 1;
    if (C_splin_tandir(&fklc_tan.elem1, d, fklc_tan.pos1, p, &u, &status) != 0 || status != 0) return 1;
  } else if (!drag_first_point(p, &r)) {
    return 1;
  }
  if (type == ELEM_CIRCLE) {
    // The touching point on the picked side of the circle.
    const double side = (fklc_tan.pos1[0] - p[0]) * line[0] + (fklc_tan.pos1[1] - p[1]) * line[1];
    const double s = side < kDragSide ? -r : r;
    p[0] += s * line[0], p[1] += s * line[1];
  }
  line[2] = line[0] * p[0] + line[1] * p[1];
  fklc_fullspan(line);
  return 0;
}

int32_t fklc_tanofel(double* line, double* q) {
  const int32_t type2 = fklc_tan.type2;
  const bool second_line = type2 == ELEM_LINE || type2 == 21;
  double l2[5];
  if (second_line && fklc_lineof(&fklc_tan.elem2, type2, fklc_tan.pos2, l2) != 0) return 1;
  double p[2], r = 0.0;
  if (fklc_tan.type1 == ELEM_CURVE_15) {
    // A curve: the line square to the second line that touches it.
    if (fklc_tan.sub1 == 3 || !second_line) return 1;
    line[0] = l2[1], line[1] = -l2[0];
    const double d[2] = {-line[1], line[0]};
    double u = 0.0;
    int32_t status = 1;
    if (C_splin_tandir(&fklc_tan.elem1, d, fklc_tan.pos1, p, &u, &status) != 0 || status != 0) return 1;
    line[2] = line[0] * p[0] + line[1] * p[1];
    return 0;
  }
  if (!drag_first_point(p, &r)) return 1;
  if (second_line) {
    line[0] = l2[1], line[1] = -l2[0];
  } else if (type2 == ELEM_CIRCLE) {
    double c[5], n[2], len = 0.0;
    if (C_mgqry_retrve(&fklc_tan.elem2, 5, 0, c) != 0) return 1;
    const double d[2] = {c[0] - p[0], c[1] - p[1]};
    if (C_geom_v2norm(d, n, &len) != 0) return 1;
    line[0] = -n[1], line[1] = n[0];
    q[0] = c[0], q[1] = c[1];
  } else if (type2 == ELEM_CURVE_15) {
    const double circle[3] = {p[0], p[1], 0.0};
    double t[5];
    int32_t status = 1;
    if (C_splin_tancrv(circle, &fklc_tan.elem2, p, fklc_tan.pos2, t, &status) != 0) return 1;
    fklc_pointat(t, t[4], q);
    line[0] = t[0], line[1] = t[1];
  } else {
    return 1;
  }
  line[2] = drag_offset(line, p, r);
  return type2 == ELEM_CURVE_15 ? 2 : 0;
}

int32_t fklc_evcb1(int32_t event, int32_t, ElemPtr* lines) {
  const double first[2] = {fklc_tan.pos1[0], fklc_tan.pos1[1]};
  int32_t n = 0;
  if (event == 2) {
    DLM_attn_ind(fklc_tan.pos2);
    fklc_tan.quad2 = 0;
    if (fklc_putpoint(1, 0, 1) != 0) return DLM_DRAG_STOP;
    fklc_tan.free2 = 1;
    n = fklc_tanbuild(10, lines);
  } else {
    int32_t type[2] = {0, 0}, member_type[2];
    ElemPtr member{};
    if (DLM_attn_select(&fklc_tan.elem2, type, &member, member_type, fklc_tan.pos2) != 2) return 0;
    fklc_tan.type2 = type[0], fklc_tan.sub2 = type[1];
    if (fklc_pickkind(1) == 0) return 0;
    n = fklc_tanbuild(1, lines);
  }
  fklc_tan.pos1[0] = first[0], fklc_tan.pos1[1] = first[1];
  if (n == kFklcStoreFailed) return DLM_DRAG_STOP;
  if (n != 1 && n != 2) return 0;
  // The lines under the cursor are drawn; the dialog manager erases them at
  // the next move or when the attention comes.
  for (int32_t i = 0; i < n; ++i) {
    int32_t drawn = 0;
    SSR_ssr_ssr(5, 0, &lines[i], &drawn);
  }
  if (fklc_tan_choice != 2) fklc_dragshow(n, lines);
  return n;
}

int32_t fklc_evcb2(int32_t, int32_t room, void* candidates) {
  if (fklc_tan_both) return 0;
  ElemPtr under{}, member{};
  int32_t type[2] = {0, 0}, member_type[2];
  double cursor[2];
  if (DLM_attn_select(&under, type, &member, member_type, cursor) != 2) return 0;
  const int32_t t = type[0];
  if (t != 1 && t != ELEM_LINE && t != ELEM_CIRCLE && t != ELEM_CURVE_15 && t != 21) return 0;
  const FklcTanState kept = fklc_tan;
  double axis[5];
  fklc_view(axis);
  int32_t filled = 0;
  for (int32_t k = 0; k < 3 && filled < room; ++k) {
    fklc_tan = kept;
    fklc_tan.elem2 = under, fklc_tan.type2 = type[0], fklc_tan.sub2 = type[1];
    fklc_tan.pos2[0] = cursor[0], fklc_tan.pos2[1] = cursor[1];
    double cand[5] = {0.0, 0.0, 0.0, 0.0, 0.0}, q[2] = {0.0, 0.0};
    int32_t rc = 1;
    if (k == 0) cand[0] = -axis[3], cand[1] = axis[2], rc = fklc_dirline(cand);
    else if (k == 1) cand[0] = axis[2], cand[1] = axis[3], rc = fklc_dirline(cand);
    else rc = fklc_tanofel(cand, q);
    if (rc != 0 && rc != 2) continue;
    cand[3] = -UNITS.unit_length * kDragSpanNum / kDragSpanDen;
    cand[4] = UNITS.unit_length * kDragSpanNum / kDragSpanDen;
    double x[2];
    if (rc == 2) {
      x[0] = q[0], x[1] = q[1];
    } else {
      ElemPtr temp{};
      if (fklc_putline(1, 0, cand, &temp) == kDragStoreFull) {
        fklc_tan = kept;
        return DLM_DRAG_STOP;
      }
      int32_t status = 1;
      C_intsc_point(&temp, &under, cursor, cursor, x, &status);
      int32_t erased = 0;
      C_mgers_erasee(&temp, &erased);
      if (status != 0) continue;
      C_intsc_ptxln(x, cand, x);
    }
    // The line the command would build through that point must be the
    // candidate itself.
    fklc_tan.pos2[0] = x[0], fklc_tan.pos2[1] = x[1];
    fklc_tan.quad2 = 0;
    if (fklc_putpoint(1, 0, 1) != 0) {
      fklc_tan = kept;
      return DLM_DRAG_STOP;
    }
    fklc_tan.free2 = 1;
    ElemPtr built[2] = {};
    const int32_t n = fklc_tanbuild(10, built);
    if (n == kFklcStoreFailed) {
      fklc_tan = kept;
      return DLM_DRAG_STOP;
    }
    if (n != 1 && n != 2) continue;
    double l[5] = {};
    C_mgqry_retrve(&built[0], 5, 0, l);
    for (int32_t i = 0; i < n; ++i) {
      int32_t erased = 0;
      C_mgers_erasee(&built[i], &erased);
    }
    if (n != 1) continue;
    bool same = fklc_samelin(cand, l) == 0;
    if (!same) {
      C_geom_lnrev(l);
      same = fklc_samelin(cand, l) == 0;
    }
    if (!same) continue;
    unsigned char* entry = static_cast<unsigned char*>(candidates) + filled * DLM_DRAG_ENTRY;
    std::memcpy(entry, &kDragCodes[k], sizeof(int32_t));
    std::memcpy(entry + 8, x, sizeof x);
    ++filled;
  }
  fklc_tan = kept;
  return filled;
}
