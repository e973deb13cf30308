// The line family's shared routines (see line_routines.h).
#include "draftfn/lines/line_routines.h"

#include <cmath>
#include <initializer_list>

#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// A quarter of a segment at each end counts as that end; the rest picks
// the middle.
constexpr double kLineEndShare = 4.0;
constexpr double kLineMiddle = 0.5;
// A full-length line spans this many coordinate units either way.
constexpr double kLineFullLow = -1000.0;
constexpr double kLineFullHigh = 1000.0;
constexpr double kLineRefFactor = 1.0;
// A centred span reaches half its length either side.
constexpr double kLineHalf = 0.5;
// A normal snaps to an axis within the angle tolerance per coordinate unit.
constexpr double kLineSnapNum = 1.0;
constexpr double kLineSnapDen = 1.0;
constexpr double kLineUnit = 1.0;

constexpr int32_t kLineMsgShowSide = 13;
constexpr int32_t kLineMsgSideTaken = 14;
constexpr int32_t kLineMsgSecond = 15;
constexpr int32_t kLineMsgEchoFirst = 8;
constexpr int32_t kLineMsgEchoSecond = 9;
// The one store status told apart from the others: fklc_stoline turns it into FKLC_FULL.
constexpr int32_t kLineStoreFull = 100;

// Only these items have the extent choice, so the keyed overhang and the styled store are limited
// to them.
bool line_items_1_to_5() { return FKLCMN.item >= 1 && FKLCMN.item <= 5; }

int32_t line_store_point(const double* p) {
  int32_t header[kElemAttrWords] = {1, 0, 1};
  ElemPtr e{};
  return fklc_putelem(0, header, 2, p, &e);
}

}  // namespace

// The dot product of the point with u = (ny, -nx). The offset c plays no part, so the point need
// not lie on the line: with n = (0, 1), the point (7, 3) gives 7.
double fklc_param(const double* line, const double* point) { return line[1] * point[0] - line[0] * point[1]; }

// Inverse of fklc_param for points on the line. For another point, feeding its parameter back in
// gives the foot of its perpendicular, which fklc_lenspan uses.
void fklc_pointat(const double* line, double t, double* point) {
  point[0] = t * line[1] + line[2] * line[0];
  point[1] = -t * line[0] + line[2] * line[1];
}

// Returns the store's raw status, so callers can tell a full model from other failures. The status
// starts at 1, so it reads as failed unless the store sets it.
int32_t fklc_putelem(int32_t temporary, const int32_t* header, int32_t count, const double* data, ElemPtr* elem) {
  int32_t status = 1;
  if (temporary == 0)
    C_mgcrt_stoelm(header, count, data, nullptr, elem, &status);
  else
    C_mgcrt_stoelt(header, count, data, nullptr, elem, &status);
  return status;
}

int32_t fklc_putline(int32_t temporary, int32_t word2, const double* line, ElemPtr* elem) {
  int32_t header[kElemAttrWords] = {2, 0, word2};
  return fklc_putelem(temporary, header, 5, line, elem);
}

// Gives the record of a line (type 2) or of the picked segment of a type 21 element. Any other
// type returns 1, as does a segment query that leaves the status at 2.
int32_t fklc_lineof(const ElemPtr* elem, int32_t type, const double* pick, double* line) {
  if (type == 2) return C_mgqry_retrve(elem, 5, 0, line) == 0 ? 0 : 1;
  if (type != 21) return 1;
  int32_t k = 0, status = 2;
  if (C_mgqry_plseg(1, elem, pick, &k, line, &status) != 0) return 1;
  return status == 2 ? 1 : 0;
}

int32_t fklc_keypoint(const ElemPtr* elem, int32_t type, const double* pick, double* point) {
  if (type == 1) return C_mgqry_retrve(elem, 2, 0, point) == 0 ? 0 : 1;
  double line[5];
  if (fklc_lineof(elem, type, pick, line) != 0) return 1;
  double e0[2], e1[2];
  fklc_pointat(line, line[3], e0);
  fklc_pointat(line, line[4], e1);
  if (FKLCMN.item == 6 && FKLCMN.item6_choice == 3) {
    C_geom_v2sto(C_geom_nearpt(e0, e1, pick) == 1 ? e0 : e1, point);
    return 0;
  }
  const double a = fklc_param(line, pick);
  const double d = (line[4] - line[3]) / kLineEndShare;
  // With ends at 0 and 100, d is 25: a pick below 25 gives the start, above 75 the end, and from
  // 25 to 75 the middle. Picks beyond an end count as that end.
  if (a < line[3] + d) {
    C_geom_v2sto(e0, point);
  } else if (a > line[4] - d) {
    C_geom_v2sto(e1, point);
  } else {
    point[0] = (e0[0] + e1[0]) * kLineMiddle;
    point[1] = (e0[1] + e1[1]) * kLineMiddle;
  }
  return 0;
}

// Needs the normal and offset already set. On a return of 1 the end parameters have been
// overwritten with a span that is too short, so the line must not be used.
int32_t fklc_spanpts(double* line, const double* p, const double* q) {
  line[3] = fklc_param(line, p);
  line[4] = fklc_param(line, q);
  if (std::fabs(line[3] - line[4]) < UNITS.distance_tol) return 1;
  if (line[3] > line[4]) {
    // The line turned round, its ends measured again along the new
    // direction: P stays the start.
    C_geom_lnrev(line);
    line[3] = fklc_param(line, p);
    line[4] = fklc_param(line, q);
  }
  return 0;
}

void fklc_fullspan(double* line) {
  line[3] = UNITS.unit_length * kLineFullLow;
  line[4] = UNITS.unit_length * kLineFullHigh;
  // The parameter of the reference point FKDIRV.direction. The span is widened to take it in: with
  // limits -1000 and 1000, a value of 1500 moves the upper end to 1500.
  const double s = (line[1] * FKDIRV.direction[0] - line[0] * FKDIRV.direction[1]) * kLineRefFactor;
  if (s < line[3]) line[3] = s;
  if (s > line[4]) line[4] = s;
}

// A length h centred on the foot of P: h = 10 at parameter 4 gives -1 to 9. Both flags are cleared
// because P is then no end of the line.
void fklc_ctrspan(int32_t* store_p, int32_t* store_q, double h, const double* p, double* line) {
  const double a = fklc_param(line, p);
  line[3] = a - h * kLineHalf;
  line[4] = a + h * kLineHalf;
  *store_p = 0;
  *store_q = 0;
}

int32_t fklc_lenspan(int32_t mode, double* line, double* p, double* q, double len) {
  DLM_msg_pcmsg(kLineMsgShowSide);
  int32_t code = 0;
  do {
    DLM_attn_attn(2, &code);
    if (code == DLM_ATTN_MENU) return 1;
    if (code == DLM_ATTN_END) return 2;
  } while (code != DLM_ATTN_POSITION);
  double s[2] = {0.0, 0.0};
  DLM_attn_ind(s);
  DLM_msg_clrlin(2);
  DLM_msg_pcmsg(kLineMsgSideTaken);
  // P moves to its foot on the line, so that it is a true end of the new span.
  if (mode == 2) fklc_pointat(line, fklc_param(line, p), p);
  const double a = fklc_param(line, p);
  // The same as fklc_param(line, s) >= fklc_param(line, p), rearranged. The line runs from P
  // towards the indicated side, and whichever branch is taken t0 stays below t1 for a positive
  // length and q gets the far end.
  if (line[0] * (p[1] - s[1]) >= line[1] * (p[0] - s[0])) {
    line[3] = a;
    line[4] = a + len;
    fklc_pointat(line, line[4], q);
  } else {
    line[3] = a - len;
    line[4] = a;
    fklc_pointat(line, line[3], q);
  }
  return 0;
}

// Returns 0 with P in model coordinates, 1 for a menu pick, 2 for the end, or 3 when a single
// value was taken as the overhang. In that last case P is zeroed and free_end is left alone.
int32_t fklc_keypos(double* p, int32_t* free_end) {
  int32_t view_word = 0;
  double axis[5] = {};
  C_meqry_getax(&view_word, axis);
  int32_t keyed = 0;
  DLM_attn_keydbl(2, &keyed, p);
  DLM_msg_pcmsgd(kLineMsgEchoFirst, 1, p);
  if (keyed < 2) {
    if (line_items_1_to_5() && FKLCMN.extent == 4) {
      FKLCMN.overhang = p[0];
      p[0] = p[1] = 0.0;
      return 3;
    }
    DLM_msg_pcmsg(kLineMsgSecond);
    int32_t code = 0;
    do {
      DLM_attn_attn(4, &code);
      if (code == DLM_ATTN_MENU) return 1;
      if (code == DLM_ATTN_END) return 2;
    } while (code != DLM_ATTN_KEYIN);
    DLM_attn_keydbl(1, &keyed, p + 1);
  }
  DLM_msg_pcmsgd(kLineMsgEchoSecond, 1, p + 1);
  // Copied first because P is both the source and the target of the transformation.
  double view[2] = {p[0], p[1]};
  C_geom_t2dpt(1, axis, view, p);
  *free_end = 1;
  return 0;
}

int32_t fklc_stoline(const double* line, double scale, int32_t choice, int32_t store_p, const double* p,
                     int32_t store_q, const double* q) {
  const double length = std::fabs(line[4] - line[3]);
  if (length < UNITS.distance_tol) return FKLC_TOO_SHORT;
  // The length is remembered in view units: 50 in the model at scale 2 is kept as 25. A
  // full-length line (choice 2) does not replace it, and a zero scale is kept out of the division.
  if (choice != 2 && scale != 0.0) FKLCMN.length = length / scale;
  int32_t header[kElemAttrWords] = {2, 0, 1};
  const bool styled = line_items_1_to_5() && (choice == 3 || choice == 4);
  if (styled) {
    header[3] = FKLCMN.style;
    C_mgrpl_stysw(1, 2);
  }
  ElemPtr e{};
  const int32_t status = fklc_putelem(0, header, 5, line, &e);
  // Switched back before the status is looked at, so that a full model does not leave the style
  // switch on.
  if (styled) C_mgrpl_stysw(2, 2);
  if (status == kLineStoreFull) return FKLC_FULL;
  if (store_p && line_store_point(p) == kLineStoreFull) return FKLC_FULL;
  if (store_q && line_store_point(q) == kLineStoreFull) return FKLC_FULL;
  const ElemPtr none{0, 0};
  int32_t drawn = 0;
  SSR_ssr_ssr(3, 0, &none, &drawn);
  return drawn == 1 ? FKLC_STORED : FKLC_REDRAW;
}

// The normal of a line running at the given angle: angle 0 gives (0, 1), hence u = (1, 0). Near an
// axis the components become exactly 0 and 1 or -1, since sine and cosine leave a tiny remainder
// at a right angle.
void fklc_normal(double angle, double* normal) {
  normal[0] = -std::sin(angle);
  normal[1] = std::cos(angle);
  const double e = UNITS.angle_tol / (UNITS.unit_length * kLineSnapNum / kLineSnapDen);
  for (int axis = 0; axis < 2; ++axis) {
    double& across = normal[1 - axis];
    double& along = normal[axis];
    // Both tests must hold, the small component near 0 and the other near 1 or -1; otherwise the
    // normal stays as computed.
    if (std::fabs(across) >= e) continue;
    for (double sign : {1.0, -1.0})
      if (std::fabs(along - sign * kLineUnit) < e) {
        along = sign * kLineUnit;
        across = 0.0;
        return;
      }
  }
}
