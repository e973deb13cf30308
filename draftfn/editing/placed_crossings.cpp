// The two outermost crossings of a line with boundaries that are not plain
// geometry: the elements of a placed drawing (a 2002 of sub-kind 0 or 1
// through its referenced model, a 2001 whose model may hold further 2001
// placements, nested up to 99 levels, mirrored placements in their
// mirrored position), the outline of a four-sided or triangular frame, and
// the frame circle of a circled compound text.  Crossings are sought
// within the line's extent (flag 1) or along the whole line (flag 0); the
// results are in model coordinates.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "draftfn/editing/editing_routines.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/placed_models.h"

namespace {

// The coordinate bound in unit lengths, for a line taken along its whole
// carrier.
constexpr double kCrsBound = 1.0e6;
// The triangle of a 2002 of sub-kind 4: its height (to the left of the
// base, to the right when mirrored) and its apex along the base, both in
// base lengths.
constexpr double kCrsTriangleHeight = 0.8660254037844386;
constexpr double kCrsTriangleApex = 0.5;
constexpr int32_t kCrsMirrorWord = 10;
constexpr int32_t kCrsReferenceWord = 11;
constexpr int32_t kCrsDeepest = 99;
constexpr int32_t kCrsPlacedSymbol = ELEM_GEOM_2002;
constexpr int32_t kCrsPlacedModel = ELEM_GEOM_2001;
constexpr int32_t kCrsCompoundText = ELEM_COMPOUND_TEXT;

using CrsPair = fked::OuterPair;

int32_t crs_word(const ElemPtr& e, int32_t index) {
  int32_t w = 0;
  return C_mgqry_retrve_l(&e, 1, index, &w) == 0 ? w : 0;
}

void crs_widen(double* row) {
  const double bound = UNITS.unit_length * kCrsBound;
  row[3] = -bound;
  row[4] = bound;
}

bool crs_on(const double* row, double t) {
  const double tol = UNITS.distance_tol;
  return t >= row[3] - tol && t <= row[4] + tol;
}

// The crossing of the line with a line segment (its row), both within
// their ranges.
bool crs_segment(const double* row, const double* segment, double* at) {
  int32_t error = 0;
  if (C_intsc_lnxln(row, segment, at, &error) != 0 || error != 0) return false;
  return crs_on(row, fked::line_param(row, at)) && crs_on(segment, fked::line_param(segment, at));
}

// The crossings of the line with the outline through the points (each to
// the next): the first found and the last found; their number.
int32_t crs_outline(const double* row, const std::vector<double>& points, double* first, double* second) {
  int32_t found = 0;
  for (size_t i = 0; i + 3 < points.size(); i += 2) {
    double edge[5], at[2];
    int32_t status = 0;
    if (C_geom_ptlpt(&points[i], &points[i + 2], edge, &status) != 0 || !crs_segment(row, edge, at)) continue;
    std::copy(at, at + 2, found == 0 ? first : second);
    ++found;
  }
  return found;
}

// One referenced element's crossings (at most two) in the coordinates of
// its model; 2001 elements are the caller's.  Placed symbols and 2002
// circles count only in a 2001's models (`nested`).
int32_t crs_element(int32_t flag, bool nested, const ElemPtr& line, const double* row, const ElemPtr& e,
                    int32_t model, double points[2][2]) {
  int32_t type = 0, sub = 0, shown = 1, length = 0;
  C_mgqry_gethdr(&e, &type, &sub, &shown, &length);
  sub &= 0xFFFF;
  if (e.model != model || shown == 0) return 0;
  double data[5];
  if (type == ELEM_LINE) {
    return C_mgqry_retrve(&e, 5, 0, data) == 0 && crs_segment(row, data, points[0]) ? 1 : 0;
  }
  if (type == ELEM_CIRCLE || (nested && type == kCrsPlacedSymbol && sub == 5)) {
    if (C_mgqry_retrve(&e, 5, 0, data) != 0) return 0;
    return fked::circle_crossings(row, data, true, points[0], points[1]);
  }
  if (nested && type == kCrsPlacedSymbol && sub <= 1) {
    double start[2], end[2];
    int32_t status = 1;
    fked::line_point(row, row[3], start);
    fked::line_point(row, row[4], end);
    fked_crsref(flag, &line, start, end, &e, points[0], points[1], &status);
    return status == 0 ? 2 : 0;
  }
  if ((type == kCrsPlacedSymbol && (sub == 6 || sub == 4)) || (type == kCrsCompoundText && sub == 2)) {
    double copy[5];
    std::copy(row, row + 5, copy);
    int32_t status = 1;
    fked_crsfrm(1, copy, &e, points[0], points[1], &status);
    return status == 0 ? 2 : 0;
  }
  if (type == ELEM_CURVE_21) {
    int32_t count = 0, status = 1;
    fked_lnx21(row, &e, points[0], points[1], &count, &status);
    return status == 0 ? count : 0;
  }
  if (type == ELEM_CURVE_15) {
    // Seeded from both ends of the line: the crossings nearest each, both
    // or none.
    double start[2], end[2];
    int32_t first = 1, second = 1;
    fked::line_point(row, row[3], start);
    fked::line_point(row, row[4], end);
    C_intsc_cvxln(&e, row, start, points[0], &first);
    C_intsc_cvxln(&e, row, end, points[1], &second);
    if (first != 0 || second != 0) return 0;
    // Within the line's extent, as for the other elements.
    const bool on[2] = {crs_on(row, fked::line_param(row, points[0])), crs_on(row, fked::line_param(row, points[1]))};
    if (!on[0]) std::copy(points[1], points[1] + 2, points[0]);
    return on[0] && on[1] ? 2 : on[0] || on[1] ? 1 : 0;
  }
  return 0;
}

void crs_merge(CrsPair& pair, int32_t count, double points[2][2]) {
  if (count == 1) pair.add(points[0]);
  if (count == 2) pair.add_two(points[0], points[1]);
}

}  // namespace

namespace fked {

int32_t circle_crossings(const double* row, const double* circle, bool within, double* x1, double* x2) {
  int32_t status = 0;
  if (C_intsc_lnxcr3(row, circle, x1, x2, &status) != 0) return 0;
  if (within) {
    if (!crs_on(row, line_param(row, x1))) status &= ~1;
    if (!crs_on(row, line_param(row, x2))) status &= ~2;
  }
  if (status == 1) std::copy(x1, x1 + 2, x2);
  if (status == 2) std::copy(x2, x2 + 2, x1);
  return status == 3 ? 2 : status == 0 ? 0 : 1;
}

}  // namespace fked

void fked_crsfrm(int32_t flag, double* row, const ElemPtr* element, double* first, double* second,
                 int32_t* status) {
  const double kept[2] = {row[3], row[4]};
  if (flag == 0) crs_widen(row);
  *status = 0;
  const int32_t type = C_mgqry_getgt(element), sub = C_mgqry_getsgt(element) & 0xFFFF;
  int32_t found = 0;
  if (type == kCrsPlacedSymbol && (sub == 6 || sub == 4)) {
    std::vector<double> points;
    if (sub == 6) {
      points.resize(12);
      if (C_mgqry_retrve(element, 12, 1, points.data()) != 0) points.clear();
      points.resize(std::min<size_t>(points.size(), 10));
    } else {
      double d[5];
      if (C_mgqry_retrve(element, 5, 0, d) == 0) {
        const double length = d[4];
        const double w = length * (crs_word(*element, kCrsMirrorWord) == 1 ? -kCrsTriangleHeight : kCrsTriangleHeight);
        const double p1[2] = {d[0] + length * d[2], d[1] + length * d[3]};
        const double p2[2] = {d[0] + length * d[2] * kCrsTriangleApex - w * d[3],
                              d[1] + length * d[3] * kCrsTriangleApex + w * d[2]};
        points = {d[0], d[1], p1[0], p1[1], p2[0], p2[1], d[0], d[1]};
      }
    }
    found = crs_outline(row, points, first, second);
    if (found == 1) std::copy(first, first + 2, second);
  } else if (type == kCrsCompoundText && sub == 2) {
    // The frame circle, taken whole.
    ElemPtr m{0, 0};
    for (int32_t i = 0; C_meqry_getmem(element, 1, i, &m) == 1; ++i) {
      if (C_mgqry_getgt(&m) != ELEM_CIRCLE) continue;
      double circle[5];
      if (C_mgqry_retrve(&m, 5, 0, circle) != 0) break;
      circle[3] = 0.0;
      circle[4] = fked::kFullTurn;
      found = fked::circle_crossings(row, circle, true, first, second);
      break;
    }
  }
  if (found == 0) *status = 1;
  row[3] = kept[0];
  row[4] = kept[1];
}

void fked_crs2002(int32_t flag, const ElemPtr* line, const ElemPtr* placed, double* first, double* second,
                  int32_t* status) {
  double row[5];
  *status = 1;
  if (C_mgqry_retrve(line, 5, 0, row) != 0) return;
  if (flag == 0) crs_widen(row);
  double start[2], end[2];
  fked::line_point(row, row[3], start);
  fked::line_point(row, row[4], end);
  fked_crsref(flag, line, start, end, placed, first, second, status);
}

void fked_crsref(int32_t flag, const ElemPtr* line, double* start, double* end, const ElemPtr* placed,
                 double* first, double* second, int32_t* status) {
  *status = 0;
  const int32_t id = crs_word(*placed, kCrsReferenceWord);
  int32_t state[3];
  C_meqry_actsta(state);
  int32_t pointer = 0, looked = 1;
  if (FKOVY2.mode == 1) {
    const int32_t kept = MD.current_instance;
    C_mltmi_micrnt(MD.current_model);
    looked = C_meqry_refptr(1, placed->model, id, &pointer);
    C_mltmi_micrnt(kept);
  } else {
    looked = C_meqry_refptr(1, placed->model, id, &pointer);
  }
  double axis[5];
  const ElemPtr model{placed->model, pointer};
  if (looked != 0 || C_mgqry_retrve(placed, 5, 0, axis) != 0 || C_meoper_actmdl(1, &model) != 0) {
    *status = 1;
    C_meoper_actsta(state);
    return;
  }
  const bool mirrored = crs_word(*placed, kCrsMirrorWord) == 1;
  double ends[2][2];
  C_geom_t2dpt(2, axis, start, ends[0]);
  C_geom_t2dpt(2, axis, end, ends[1]);
  if (mirrored) ends[0][1] = -ends[0][1], ends[1][1] = -ends[1][1];
  double row[5];
  int32_t coincide = 0;
  C_geom_ptlpt(ends[0], ends[1], row, &coincide);
  CrsPair pair(row);
  ElemPtr at{0, 0}, next{0, 0};
  while (C_mgqry_nextam(&at, &next) == 0 && next.elem != 0) {
    at = next;
    if (C_mgqry_getgt(&next) == kCrsPlacedModel) continue;
    double points[2][2];
    crs_merge(pair, crs_element(flag, false, *line, row, next, placed->model, points), points);
  }
  if (pair.found) {
    double* out[2] = {pair.high, pair.low};
    double* to[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
      if (mirrored) out[i][1] = -out[i][1];
      C_geom_t2dpt(1, axis, out[i], to[i]);
    }
  } else {
    *status = 1;
  }
  C_meoper_actsta(state);
}

void fked_crs2001(int32_t flag, const ElemPtr* line, const ElemPtr* placed, double* first, double* second,
                  int32_t* status) {
  *status = C_mltmi_micrnt(placed->model);
  if (*status != 0) return;
  int32_t state[3];
  C_meqry_actsta(state);
  const int32_t model = placed->model;
  std::vector<std::array<double, 5>> rows(kCrsDeepest + 1);
  std::vector<int32_t> mirrored(kCrsDeepest + 1, 0);
  double start[2], end[2], top[5];
  fked_endpts(line, start, end);
  int32_t coincide = 0;
  C_geom_ptlpt(start, end, top, &coincide);
  CrsPair pair(top);
  FKEDNS.depth = 0;
  const int32_t reference = crs_word(*placed, kCrsReferenceWord);
  ElemPtr holder{model, reference};
  if (C_mgqry_retrve(placed, 5, 0, rows[0].data()) != 0 || C_meoper_actmdl(1, &holder) != 0) {
    *status = 1;
    C_meoper_actsta(state);
    return;
  }
  mirrored[0] = crs_word(*placed, kCrsMirrorWord) == 1 ? 1 : 0;
  FKEDNS.level[0] = FkednsLevel{placed->elem, reference, FKWORK.work, mirrored[0]};
  int32_t depth = 0;
  // The line in the coordinates of the current level.
  double row[5];
  auto level_row = [&]() {
    double p[2][2] = {{start[0], start[1]}, {end[0], end[1]}};
    for (int32_t d = 0; d <= depth; ++d) {
      for (auto& q : p) {
        double t[2];
        C_geom_t2dpt(2, rows[d].data(), q, t);
        q[0] = t[0], q[1] = t[1];
      }
    }
    if (mirrored[depth] == 1) p[0][1] = -p[0][1], p[1][1] = -p[1][1];
    int32_t same = 0;
    C_geom_ptlpt(p[0], p[1], row, &same);
    if (flag == 0) crs_widen(row);
  };
  level_row();
  ElemPtr at{0, 0}, next{0, 0};
  for (;;) {
    if (C_mgqry_nextam(&at, &next) == 0 && next.elem != 0) {
      at = next;
      if (C_mgqry_getgt(&next) == kCrsPlacedModel) {
        if (next.model != model) continue;
        if (depth == kCrsDeepest) {
          *status = 1;
          break;
        }
        const int32_t nested = crs_word(next, kCrsReferenceWord);
        ++depth;
        FKEDNS.depth = depth;
        if (C_mgqry_retrve(&next, 5, 0, rows[depth].data()) != 0) rows[depth] = {0.0, 0.0, 1.0, 0.0, 1.0};
        mirrored[depth] = mirrored[depth - 1] ^ (crs_word(next, kCrsMirrorWord) == 1 ? 1 : 0);
        if (mirrored[depth - 1] == 1) rows[depth][1] = -rows[depth][1], rows[depth][3] = -rows[depth][3];
        FKEDNS.level[depth] = FkednsLevel{next.elem, nested, FKWORK.work, mirrored[depth]};
        holder = ElemPtr{model, nested};
        C_meoper_actmdl(1, &holder);
        at = ElemPtr{0, 0};
        level_row();
        continue;
      }
      double points[2][2];
      const int32_t count = crs_element(flag, true, *line, row, next, model, points);
      for (int32_t i = 0; i < count; ++i) {
        if (mirrored[depth] == 1) points[i][1] = -points[i][1];
        for (int32_t d = depth; d >= 0; --d) {
          double t[2];
          C_geom_t2dpt(1, rows[d].data(), points[i], t);
          points[i][0] = t[0], points[i][1] = t[1];
        }
      }
      crs_merge(pair, count, points);
      continue;
    }
    if (depth == 0) break;
    // Back to the level above, its walk going on after the nested element.
    C_meoper_actsta(state);
    at = ElemPtr{model, FKEDNS.level[depth].walk_position};
    FKWORK.work = FKEDNS.level[depth].work_word;
    --depth;
    FKEDNS.depth = depth;
    holder = ElemPtr{model, FKEDNS.level[depth].reference};
    C_meoper_actmdl(1, &holder);
    level_row();
  }
  if (*status == 0 && pair.found) {
    std::copy(pair.high, pair.high + 2, first);
    std::copy(pair.low, pair.low + 2, second);
  } else if (*status == 0) {
    *status = 1;
  }
  FKEDNS.depth = 0;
  C_meoper_actsta(state);
}
