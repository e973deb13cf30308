// Item 1 of element editing, one edit's geometry: which end of a line or
// arc moves to the cut point, the new range written, and the saved extent
// restored or the other end moved instead.
#include <algorithm>
#include <cmath>

#include "draftfn/editing/editing_routines.h"
#include "platform/coredata/coredata.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// The arc's full-turn test and the end rule compare against this share of
// the pick tolerance.
constexpr double kNewEndsArcShare = 0.1;
// A first cut of a full circle at an angle strictly between these keeps
// the arc from the cut to the full turn; elsewhere the arc from 0 to it.
constexpr double kNewEndsLowLimit = 0.0;
constexpr double kNewEndsHighLimit = 3.141592653589793;
// Angles above this are carried a turn back.
constexpr double kNewEndsUpperAngle = 6.283185307179586;
constexpr double kNewEndsWrapMargin = 6.283185307179586;

void new_ends_erase(const ElemPtr* e) {
  int32_t status = 0;
  SSR_ssr_ssr(5, 1, e, &status);
}
void new_ends_draw(const ElemPtr* e) {
  int32_t status = 0;
  SSR_ssr_ssr(5, 0, e, &status);
}

// The end of a compound's member line that stays, taken at its first
// change.
double new_ends_far[2] = {0.0, 0.0};

// A compound's member line rebuilt through the end that stays and the cut
// (the cut last for the line the text sits on, first for the others).
bool new_ends_member(const ElemPtr* line, const double* cut) {
  double row[5], q[2] = {cut[0], cut[1]};
  if (FKEDCM.compound_mode == 2) fked_txtkeep(&q[0]);
  int32_t coincide = 0;
  if (FKEDCM.compound_mode == 2) C_geom_ptlpt(new_ends_far, q, row, &coincide);
  else C_geom_ptlpt(q, new_ends_far, row, &coincide);
  if (coincide != 0 || std::fabs(row[4] - row[3]) < UNITS.distance_tol) return false;
  new_ends_erase(line);
  C_mgrpl_replce(line, 5, 0, row);
  int32_t fixed = 0;
  C_mgrpl_elmupd(line, &fixed);
  new_ends_draw(line);
  return true;
}

// Where along the arc from its start an angle lies, in [0, turn).
double new_ends_along(double a1, double angle) {
  double u = std::fmod(angle - a1, fked::kFullTurn);
  if (u < 0) u += fked::kFullTurn;
  return u;
}

}  // namespace

double fked::pick_tolerance() { return UNITS.unit_length * 1.0; }

void fked_sidlc(const ElemPtr* edited, const double* pick, const double* cut, int32_t* side, int32_t* status) {
  *status = 1;
  double row[5];
  const int32_t type = C_mgqry_getgt(edited);
  if ((type != ELEM_LINE && type != ELEM_CIRCLE) || C_mgqry_retrve(edited, 5, 0, row) != 0) return;
  bool inside = false, start_side = false;
  if (type == ELEM_LINE) {
    const double tc = fked::line_param(row, cut), tp = fked::line_param(row, pick);
    inside = tc > row[3] && tc < row[4];
    start_side = tp < tc;
  } else {
    const double span = row[4] - row[3];
    const double uc = new_ends_along(row[3], std::atan2(cut[1] - row[1], cut[0] - row[0]));
    const double up = new_ends_along(row[3], std::atan2(pick[1] - row[1], pick[0] - row[0]));
    inside = uc > 0.0 && uc < span;
    start_side = up < uc;
  }
  if (inside) {
    // The boundary divides the element: the picked part goes.
    *side = start_side ? 1 : 2;
  } else {
    double s[2], e[2];
    fked_endpts(edited, s, e);
    *side = fked_ptdist(pick[0], pick[1], e[0], e[1]) < fked_ptdist(pick[0], pick[1], s[0], s[1]) ? 2 : 1;
  }
  *status = 0;
}

void fked_trimlc(const ElemPtr* edited, bool first, bool group, bool keep, int32_t side, const double* cut,
                 int32_t* status) {
  *status = 1;
  double row[5];
  const int32_t type = C_mgqry_getgt(edited);
  if (C_mgqry_retrve(edited, 5, 0, row) != 0) return;
  if (type == ELEM_LINE) {
    if (first || group) {
      FKEDCM.original_start = row[3];
      FKEDCM.original_end = row[4];
      if (FKEDCM.compound_mode != 0) {
        std::copy(row, row + 5, FKEDCM.member_data);
        double s[2], e[2];
        fked_endpts(edited, s, e);
        const double* far = FKEDCM.compound_mode == 2 ? s : e;
        new_ends_far[0] = far[0];
        new_ends_far[1] = far[1];
      }
    }
    if (FKEDCM.compound_mode != 0) {
      if (new_ends_member(edited, cut)) *status = 0;
      return;
    }
    const double o1 = FKEDCM.original_start, o2 = FKEDCM.original_end;
    const double t = fked::line_param(row, cut), tol = UNITS.distance_tol;
    double range[2];
    if (t >= o1 && t <= o2) {
      range[0] = side == 2 ? o1 : t;
      range[1] = side == 2 ? t : o2;
    } else if (t > o2) {
      range[0] = (group || keep) ? row[3] : (side == 1 ? o2 : o1);
      range[1] = t;
    } else {
      range[0] = t;
      range[1] = (group || keep) ? row[4] : (side == 1 ? o2 : o1);
    }
    if (std::fabs(range[1] - range[0]) < tol) return;
    new_ends_erase(edited);
    C_mgrpl_replce(edited, 2, 3, range);
    int32_t fixed = 0;
    C_mgrpl_elmupd(edited, &fixed);
    new_ends_draw(edited);
    *status = 0;
    return;
  }
  if (type != ELEM_CIRCLE) return;
  if (first) {
    FKEDCM.original_start = row[3];
    FKEDCM.original_end = row[4];
  }
  new_ends_erase(edited);
  const double theta = std::atan2(cut[1] - row[1], cut[0] - row[0]);
  const double share = fked::pick_tolerance() * kNewEndsArcShare;
  const double unit = UNITS.unit_length;
  double a1 = row[3], a2 = row[4];
  bool normalise = true;
  auto end_rule = [&]() {
    if (std::fabs(a1 - theta) * row[2] / unit <= share) {
      a2 = a1 + fked::kFullTurn;
      normalise = false;
    } else {
      a2 = theta;
    }
  };
  const bool full = std::fabs(a2 - a1 - fked::kFullTurn) * row[2] / unit < share;
  if (!keep && first && full) {
    a1 = 0.0;
    a2 = fked::kFullTurn;
    if (theta > kNewEndsLowLimit && theta < kNewEndsHighLimit) {
      a1 = theta;
    } else {
      end_rule();
    }
  } else if (side == 1) {
    a1 = theta;
  } else {
    end_rule();
  }
  if (normalise) {
    if (a1 > kNewEndsUpperAngle) a1 -= fked::kFullTurn;
    if (a1 >= kNewEndsUpperAngle) {
      a1 -= fked::kFullTurn;
      a2 -= fked::kFullTurn;
    }
    if (a1 + kNewEndsWrapMargin < a2) a2 -= fked::kFullTurn;
    if (a2 < a1) a2 += fked::kFullTurn;
  }
  row[3] = a1;
  row[4] = a2;
  C_mgrpl_replce(edited, 5, 0, row);
  int32_t fixed = 0;
  C_mgrpl_elmupd(edited, &fixed);
  new_ends_draw(edited);
  *status = 0;
}

void fked_restore(int32_t kind, const ElemPtr* element, int32_t* side, int32_t* status) {
  *status = 0;
  const int32_t type = C_mgqry_getgt(element);
  if (type == ELEM_CURVE_15) {
    fked_restore_curve(kind, element, side, status);
    return;
  }
  double row[5];
  if ((type != ELEM_LINE && type != ELEM_CIRCLE) || C_mgqry_retrve(element, 5, 0, row) != 0) {
    *status = 2;
    return;
  }
  int32_t fixed = 0;
  if (kind == 1 || kind == 3) {
    new_ends_erase(element);
    const double saved[2] = {FKEDCM.original_start, FKEDCM.original_end};
    C_mgrpl_replce(element, 2, 3, saved);
    C_mgrpl_elmupd(element, &fixed);
    if (kind == 1 && FKEDCM.compound_mode != 0 && type == ELEM_LINE) {
      // A compound's member line as it was, and its text with it.
      C_mgrpl_replce(element, 5, 0, FKEDCM.member_data);
      fked_txtmove(2, element);
    }
    new_ends_draw(element);
    return;
  }
  // The other end moved to the cut instead: the saved value on the moving
  // side comes back, the cut position stays.
  double range[2] = {row[3], row[4]};
  if (type == ELEM_LINE) {
    const double cut = *side == 1 ? row[3] : row[4];
    const double back = *side == 1 ? FKEDCM.original_start : FKEDCM.original_end;
    range[0] = std::fmin(cut, back);
    range[1] = std::fmax(cut, back);
  } else if (row[3] != row[4]) {
    range[0] = row[4];
    range[1] = row[3] + fked::kFullTurn;
    if (range[0] >= fked::kFullTurn) {
      range[0] -= fked::kFullTurn;
      range[1] -= fked::kFullTurn;
    }
  }
  new_ends_erase(element);
  C_mgrpl_replce(element, 2, 3, range);
  C_mgrpl_elmupd(element, &fixed);
  new_ends_draw(element);
  *side = *side == 1 ? 2 : 1;
}
