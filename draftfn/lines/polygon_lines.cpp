// Item 8 of the line family: a regular polygon of 3 to 1000 sides as line
// elements, given by its circle (inscribed or circumscribed, or by a centre
// and a side length) or by one side, with the corners rounded by arcs when
// the sub-menu asks for it.
#include <cmath>

#include "draftfn/lines/line_routines.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr double kPolTurn = 6.283185307179586;
constexpr double kPolHalfTurn = 3.141592653589793;
constexpr int32_t kPolMin = 3, kPolMax = 1000;
// The smallest polygon, side or circle against the coordinate unit.
constexpr double kPolSmall = 1e-6;
constexpr int32_t kPolMsgN = 53, kPolMsgNone = 40, kPolMsgTooMany = 70, kPolMsgRound = 63, kPolMsgRadius = 56;
constexpr int32_t kPolMsgSideLen = 54, kPolMsgSideLen2 = 60, kPolMsgShowRadius = 10, kPolMsgInOut = 57;
constexpr int32_t kPolMsgOutside = 72, kPolMsgInside = 71, kPolMsgDirShow = 58, kPolMsgDir = 59;
constexpr int32_t kPolMsgLength = 11, kPolMsgCentre = 55, kPolMsgSecondPt = 61, kPolMsgSide = 77;
constexpr int32_t kPolMsgFirstVtx = 62, kPolMsgFirstVtx2 = 64, kPolMsgSideDir = 65;
constexpr int32_t kPolMsgX = 8, kPolMsgY = 9, kPolMsgMore = 15;
constexpr int32_t kPolMsgClosing[2][2] = {{68, 69}, {66, 67}};  // [by circle][taken back]
// The bits are 1 for a pick, 2 for a position, 4 for a key-in and 8 for a reply, so 12 takes a
// key-in or a reply, and 7 the first three. The menu and the end can arrive whatever the mask, so
// the code after a wait has to deal with them.
constexpr int32_t kPolMaskN = 12, kPolMaskAll = 15, kPolMaskPos = 2, kPolMaskPoint = 7, kPolMaskKey = 4;
constexpr int32_t kPolStoreFull = 100;
// The first two are also the results of the whole item. The last is a defined polygon whose side 0
// is a line already in the model, which pol_build must then leave out.
constexpr int32_t kPolLeaveMenu = 0, kPolLeaveEnd = 1, kPolDefined = 2, kPolSideExists = 3;

const ElemPtr kPolStep{0, 0};

// Multiplying by the scale takes a length from view units to model units, dividing takes it back.
// With a scale of 2 a keyed radius of 5 becomes r = 10. FKCIC2.view has to be filled first, which
// run does before its loop.
double pol_scale() { return FKCIC2.view[4]; }
// The turn of the view. FKLCMN.first_angle is kept relative to the view, so phi is added to get a
// model angle and subtracted before an angle is stored or echoed.
double pol_phi() { return C_func1_atanx(FKCIC2.view[3], FKCIC2.view[2]); }

// The leaving result of an attention that is no input here.
int32_t pol_leave(int32_t code) { return code == DLM_ATTN_MENU ? kPolLeaveMenu : kPolLeaveEnd; }

void pol_onc(const double* g, double r, double angle, double* p) {
  p[0] = g[0] + r * std::cos(angle), p[1] = g[1] + r * std::sin(angle);
}

// The point of a pick (its key point) or position of the latest attention;
// false for a failing pick.
bool pol_point(int32_t code, double* p) {
  if (code == DLM_ATTN_POSITION) return DLM_attn_ind(p) == 0;
  ElemPtr e{}, m{};
  int32_t type[2] = {0, 0}, mt[2];
  double pos[2];
  DLM_attn_select(&e, type, &m, mt, pos);
  return fklc_keypoint(&e, type[0], pos, p) == 0;
}

}  // namespace

// Mode 2 of C_geom_t2dpt takes a model point into the view, mode 1 in fklc_keyxy goes the other
// way, so the operator reads and keys the same coordinates.
void fklc_echoxy(const double* p) {
  double v[2];
  C_geom_t2dpt(2, FKCIC2.view, p, v);
  DLM_msg_pcmsgd(kPolMsgX, 1, &v[0]);
  DLM_msg_pcmsgd(kPolMsgY, 1, &v[1]);
}

// Reads a point in view coordinates and gives it in p as a model point. Two numbers may come at
// once; after one number a second wait asks for y, and that wait overwrites *code, which the
// caller may then use to decide how to leave. On the result 1 p is untouched.
int32_t fklc_keyxy(double* p, int32_t* code) {
  double v[2] = {0.0, 0.0};
  int32_t keyed = 0;
  DLM_attn_keydbl(2, &keyed, v);
  if (keyed < 1) return 1;
  DLM_msg_pcmsgd(kPolMsgX, 1, &v[0]);
  if (keyed == 1) {
    DLM_msg_pcmsg(kPolMsgMore);
    DLM_attn_attn(kPolMaskKey, code);
    if (*code != DLM_ATTN_KEYIN) return 1;
    int32_t more = 0;
    DLM_attn_keydbl(1, &more, &v[1]);
  }
  DLM_msg_pcmsgd(kPolMsgY, 1, &v[1]);
  C_geom_t2dpt(1, FKCIC2.view, v, p);
  return 0;
}

// The result is 0 with the radius in FKCICM.radius in view units, 1 for a refused key-in and 2 for
// an attention that leaves, with *code telling which. Callers start their own prompt again on 1
// and leave on 2. The sign of a keyed radius is dropped, so -5 gives 5.
int32_t fklc_radkey(double*, int32_t* code) {
  for (;;) {
    DLM_msg_pcmsgd(kPolMsgRadius, 1, &FKCICM.radius);
    DLM_attn_attn(kPolMaskN, code);
    if (*code == DLM_ATTN_KEYIN) {
      double v = 0.0;
      int32_t keyed = 0;
      DLM_attn_keydbl(1, &keyed, &v);
      if (keyed == 1 && v != 0.0) {
        FKCICM.radius = std::fabs(v);
        return 0;
      }
      DLM_msg_pcmsg(kPolMsgNone);
      return 1;
    }
    if (*code == DLM_ATTN_REPLY) {
      // A reply takes the radius shown in the prompt; while that is still zero there is nothing to
      // take and the prompt comes again.
      if (FKCICM.radius != 0.0) return 0;
      continue;
    }
    return 2;
  }
}

// Asks for the centre of a polygon given by its side length and derives the radius through the
// vertices, side / (2 sin(pi / n)), in model units. A square of side 10 at scale 1 gives 10 / (2 *
// 0.7071) = 7.071. The menu and the end also give 1 here, which sends fklc_circdef back to its
// first prompt instead of out of the item.
int32_t fklc_vtxkey(double side, double* p, int32_t* code, double* r) {
  DLM_msg_pcmsgd(kPolMsgLength, 1, &side);
  DLM_msg_pcmsg(kPolMsgCentre);
  DLM_attn_attn(kPolMaskPoint, code);
  if (*code == DLM_ATTN_KEYIN) {
    if (fklc_keyxy(p, code) != 0) return 1;
  } else if (*code == DLM_ATTN_PICK || *code == DLM_ATTN_POSITION) {
    if (!pol_point(*code, p)) return 1;
  } else {
    return 1;
  }
  fklc_echoxy(p);
  *r = pol_scale() * side / (std::sin(kPolHalfTurn / FKLCMN.sides) * 2.0);
  return 0;
}

// The record is centre x, centre y, radius, start angle and end angle. It serves both the full
// guide circle (0 to a full turn) and the corner arcs.
int32_t fklc_putcirc(const double* record, ElemPtr* elem) {
  int32_t header[kElemAttrWords] = {3, 0, 1};
  return fklc_putelem(0, header, 5, record, elem);
}

// The direction of the first vertex or side: a pick or position (true with
// the point) or a keyed angle into FKLCMN byte 80 or attention 4 keeping it
// (true without).  *leave set: a menu pick or the end.
static bool pol_direction(int32_t message, double* d, bool* have, int32_t* leave) {
  *have = false;
  *leave = -1;
  for (;;) {
    fklc_echoang(FKLCMN.first_angle);
    DLM_msg_pcmsg(message);
    int32_t code = 0;
    DLM_attn_attn(kPolMaskAll, &code);
    if (code == DLM_ATTN_PICK || code == DLM_ATTN_POSITION) {
      // A pick without a usable key point asks again, as does a failing angle key-in below.
      if (!pol_point(code, d)) continue;
      *have = true;
      return true;
    }
    if (code == DLM_ATTN_KEYIN) {
      double radians = 0.0;
      if (DLM_attn_keyang(&radians, nullptr, nullptr) != 0) continue;
      // The keyed angle is relative to the view; the caller adds phi. It is stored after the
      // key-in has succeeded, so a failure leaves the old angle in the prompt.
      FKLCMN.first_angle = radians;
      return true;
    }
    if (code == DLM_ATTN_REPLY) return true;
    *leave = pol_leave(code);
    return false;
  }
}

// Defines the polygon from its centre. First come a centre with a radius or a side length, then,
// for a radius, the choice between inside and outside the circle, and last the direction of the
// first vertex. On kPolDefined g is the centre, *r the radius through the vertices, *theta0 the
// model angle of vertex 0 and a0 that vertex; otherwise the result is a leaving one.
int32_t fklc_circdef(double* a0, double* g, double* r, double* theta0, ElemPtr* circle, int32_t* code) {
  const int32_t n = FKLCMN.sides;
  const double delta = kPolTurn / n, phi = pol_phi(), scale = pol_scale();
  for (;;) {
    *circle = ElemPtr{0, 0};
    DLM_msg_pcmsgd(kPolMsgSideLen, 1, &FKLCMN.side);
    // A zero *r on entry means that *code already holds an attention, taken at the closing prompt
    // of the last polygon, and it is used without a new wait. *r is set to 1 right after, so that
    // a retry of this loop does wait.
    if (*r != 0.0) DLM_attn_attn(kPolMaskAll, code);
    *r = 1.0;
    DLM_msg_clrlin(3);
    bool radius_known = false, picked_circle = false;
    if (*code == DLM_ATTN_PICK) {
      ElemPtr e{}, m{};
      int32_t type[2] = {0, 0}, mt[2];
      double pos[2];
      DLM_attn_select(&e, type, &m, mt, pos);
      if (type[0] == 1) {
        C_mgqry_retrve(&e, 2, 0, g);
        fklc_echoxy(g);
        const int32_t k = fklc_radkey(nullptr, code);
        if (k == 2) return pol_leave(*code);
        if (k != 0) continue;
        radius_known = true;
      } else if (type[0] == ELEM_LINE) {
        double l[5];
        C_mgqry_retrve(&e, 5, 0, l);
        // The last two words of a line record are the parameters of its ends, so their difference
        // is the length in model units; dividing by the scale gives the view units in which the
        // side is kept.
        FKLCMN.side = (l[4] - l[3]) / scale;
        if (FKLCMN.side == 0.0 || fklc_vtxkey(FKLCMN.side, g, code, r) != 0) continue;
      } else if (type[0] == ELEM_CIRCLE) {
        double c[5];
        C_mgqry_retrve(&e, 5, 0, c);
        g[0] = c[0], g[1] = c[1];
        FKCICM.radius = c[2] / scale;
        radius_known = picked_circle = true;
        *circle = e;
      } else {
        DLM_msg_pcmsg(kPolMsgNone);
        continue;
      }
    } else if (*code == DLM_ATTN_POSITION) {
      DLM_attn_ind(g);
      fklc_echoxy(g);
      const int32_t k = fklc_radkey(nullptr, code);
      if (k == 2) return pol_leave(*code);
      if (k != 0) continue;
      radius_known = true;
    } else if (*code == DLM_ATTN_KEYIN) {
      double v[3] = {0.0, 0.0, 0.0};
      int32_t keyed = 0;
      DLM_attn_keydbl(3, &keyed, v);
      // The count of keyed numbers decides their meaning: three are x, y and the radius, two are x
      // and y with the radius asked for next, and one is a side length.
      if (keyed >= 2) {
        C_geom_t2dpt(1, FKCIC2.view, v, g);
        if (keyed == 3) {
          if (v[2] == 0.0) continue;
          FKCICM.radius = std::fabs(v[2]);
        } else {
          fklc_echoxy(g);
          const int32_t k = fklc_radkey(nullptr, code);
          if (k == 2) return pol_leave(*code);
          if (k != 0) continue;
        }
        radius_known = true;
      } else if (keyed == 1) {
        if (v[0] == 0.0) {
          DLM_msg_pcmsg(kPolMsgNone);
          continue;
        }
        FKLCMN.side = std::fabs(v[0]);
        if (fklc_vtxkey(FKLCMN.side, g, code, r) != 0) continue;
      } else {
        continue;
      }
    } else if (*code == DLM_ATTN_REPLY) {
      if (FKLCMN.side == 0.0 || fklc_vtxkey(FKLCMN.side, g, code, r) != 0) continue;
    } else {
      return pol_leave(*code);
    }

    // The side length branches skip this block, since fklc_vtxkey has already set *r to the radius
    // through the vertices.
    if (radius_known) {
      DLM_msg_pcmsgd(kPolMsgShowRadius, 1, &FKCICM.radius);
      *r = scale * FKCICM.radius;
      // A picked circle is shown bright as it stands. For a keyed radius a circle is stored first,
      // so that the operator has something to show the position against.
      if (picked_circle) {
        C_disp_bright(2, circle);
      } else {
        if (*r < UNITS.unit_length * kPolSmall) {
          DLM_msg_pcmsg(kPolMsgNone);
          C_mgqry_update(0);
          continue;
        }
        const double rec[5] = {g[0], g[1], *r, 0.0, kPolTurn};
        if (fklc_putcirc(rec, circle) == kPolStoreFull) {
          C_mgqry_update(0);
          continue;
        }
        C_disp_bright(2, circle);
      }
      // Inscribed in the circle, or around it when the position lies
      // outside.
      DLM_msg_pcmsg(kPolMsgInOut);
      DLM_attn_attn(kPolMaskPos, code);
      if (*code != DLM_ATTN_POSITION) return pol_leave(*code);
      double p[2];
      DLM_attn_ind(p);
      // Outside, the given circle has to touch the sides, so the radius through the vertices grows
      // to r / cos(pi / n). A hexagon around a circle of radius 10 gets 10 / 0.8660 = 11.547.
      // Inside, or exactly on the circle, r stays as it is.
      if (std::hypot(p[0] - g[0], p[1] - g[1]) > *r) {
        DLM_msg_pcmsg(kPolMsgOutside);
        *r /= std::cos(delta * 0.5);
      } else {
        DLM_msg_pcmsg(kPolMsgInside);
      }
    }
    double d[2];
    bool have = false;
    int32_t leave = -1;
    DLM_msg_pcmsg(kPolMsgDirShow);
    if (!pol_direction(kPolMsgDir, d, &have, &leave)) return leave;
    if (have) {
      *theta0 = C_func1_atanx(d[1] - g[1], d[0] - g[0]);
      // Stored relative to the view, so that the next prompt offers the same direction as seen on
      // the screen. With the view turned by 30 degrees, a vertex at 75 degrees in the model is
      // kept as 45.
      FKLCMN.first_angle = *theta0 - phi;
    } else {
      *theta0 = FKLCMN.first_angle + phi;
    }
    fklc_echoang(*theta0 - phi);
    pol_onc(g, *r, *theta0, a0);
    return kPolDefined;
  }
}

// Defines the polygon from one side. Its two ends, or a first vertex with a direction and a
// length, are turned into the same centre, radius and start angle that fklc_circdef gives, so that
// run and pol_build need not know which way was used. The start by *r and *code is also the same.
int32_t fklc_circdef2(double* a0, double* g, double* r, double* theta0, int32_t* code) {
  const int32_t n = FKLCMN.sides;
  const double delta = kPolTurn / n, phi = pol_phi(), scale = pol_scale();
  for (;;) {
    DLM_msg_pcmsgd(kPolMsgSideLen2, 1, &FKLCMN.side);
    if (*r != 0.0) DLM_attn_attn(kPolMaskAll, code);
    *r = 1.0;
    DLM_msg_clrlin(3);
    // The side: a picked line (kind 1), two points (kind 2) or a length.
    int32_t kind = 0;
    double a[2] = {0.0, 0.0}, b[2] = {0.0, 0.0};
    if (*code == DLM_ATTN_PICK) {
      ElemPtr e{}, m{};
      int32_t type[2] = {0, 0}, mt[2];
      double pos[2];
      DLM_attn_select(&e, type, &m, mt, pos);
      if (type[0] == ELEM_LINE) {
        double l[5];
        C_mgqry_retrve(&e, 5, 0, l);
        fklc_pointat(l, l[3], a);
        fklc_pointat(l, l[4], b);
        FKLCMN.side = (l[4] - l[3]) / scale;
        kind = 1;
      } else if (type[0] == 1) {
        C_mgqry_retrve(&e, 2, 0, a);
        fklc_echoxy(a);
      } else {
        DLM_msg_pcmsg(kPolMsgNone);
        continue;
      }
    } else if (*code == DLM_ATTN_POSITION) {
      DLM_attn_ind(a);
    } else if (*code == DLM_ATTN_KEYIN) {
      double v[2] = {0.0, 0.0};
      int32_t keyed = 0;
      DLM_attn_keydbl(2, &keyed, v);
      if (keyed == 2) {
        C_geom_t2dpt(1, FKCIC2.view, v, a);
      } else if (keyed == 1 && std::fabs(v[0]) > kPolSmall) {
        FKLCMN.side = std::fabs(v[0]);
        kind = 3;
      } else {
        DLM_msg_pcmsg(kPolMsgNone);
        continue;
      }
    } else if (*code == DLM_ATTN_REPLY && FKLCMN.side != 0.0) {
      kind = 3;
    } else if (*code == DLM_ATTN_REPLY) {
      continue;
    } else {
      return pol_leave(*code);
    }
    // Still zero means that a holds one point, from a picked point element, a position or two
    // keyed coordinates, and the other end of the side is missing.
    if (kind == 0) {
      for (;;) {
        DLM_msg_pcmsg(kPolMsgSecondPt);
        DLM_attn_attn(kPolMaskPoint, code);
        if (*code == DLM_ATTN_KEYIN) {
          if (fklc_keyxy(b, code) != 0) return pol_leave(*code);
        } else if (*code == DLM_ATTN_PICK || *code == DLM_ATTN_POSITION) {
          if (!pol_point(*code, b)) continue;
        } else {
          return pol_leave(*code);
        }
        // Coinciding points give no direction for the side, so the second one is asked for again
        // while the first is kept.
        if (std::hypot(b[0] - a[0], b[1] - a[1]) > kPolSmall) break;
        DLM_msg_pcmsg(kPolMsgNone);
      }
      FKLCMN.side = std::hypot(b[0] - a[0], b[1] - a[1]) / scale;
      kind = 2;
    }
    // The side is held in view units whichever way it came in; the construction below needs it in
    // model units.
    const double s = scale * FKLCMN.side;
    DLM_msg_pcmsgd(kPolMsgLength, 1, &FKLCMN.side);
    double second[2];
    bool have = true;
    if (kind != 3) {
      // The polygon lies on the side of the line A-B where the position
      // shown is.
      DLM_msg_pcmsg(kPolMsgSide);
      DLM_attn_attn(kPolMaskPos, code);
      if (*code != DLM_ATTN_POSITION) return pol_leave(*code);
      double p[2], l[5];
      int32_t status = 0;
      DLM_attn_ind(p);
      C_geom_ptlpt(a, b, l, &status);
      // The centre is later placed to the left of the direction from a0 to second. When the
      // position shown lies on the other side of A-B, the two ends change places, which turns that
      // direction round and brings the polygon to the side shown.
      const bool left = l[0] * p[0] + l[1] * p[1] >= l[2];
      C_geom_v2sto(left ? a : b, a0);
      C_geom_v2sto(left ? b : a, second);
    } else {
      DLM_msg_pcmsg(kPolMsgFirstVtx);
      DLM_msg_pcmsg(kPolMsgFirstVtx2);
      for (;;) {
        DLM_attn_attn(kPolMaskPoint, code);
        if (*code == DLM_ATTN_KEYIN) {
          if (fklc_keyxy(a0, code) != 0) return pol_leave(*code);
        } else if (*code == DLM_ATTN_PICK || *code == DLM_ATTN_POSITION) {
          if (!pol_point(*code, a0)) continue;
        } else {
          return pol_leave(*code);
        }
        break;
      }
      int32_t leave = -1;
      DLM_msg_pcmsg(kPolMsgDirShow);
      // The direction may come as a point in second or, with have false, as the angle in
      // FKLCMN.first_angle.
      if (!pol_direction(kPolMsgSideDir, second, &have, &leave)) return leave;
    }
    double theta = 0.0;
    if (have) {
      theta = C_func1_atanx(second[1] - a0[1], second[0] - a0[0]);
      FKLCMN.first_angle = theta - phi;
    } else {
      theta = FKLCMN.first_angle + phi;
    }
    fklc_echoang(theta - phi);
    *r = s / (std::sin(delta * 0.5) * 2.0);
    // Seen from vertex 0 the centre lies half an interior angle off the side, (n - 2) pi / (2n).
    // For a square with a0 = (0, 0), theta = 0 and s = 10, r is 7.071 and psi 45 degrees, so the
    // centre is (5, 5). theta0 = 225 degrees then points from the centre back to a0, and vertex 1
    // falls on (10, 0).
    const double psi = theta + (n - 2) * kPolHalfTurn / (2.0 * n);
    g[0] = a0[0] + *r * std::cos(psi), g[1] = a0[1] + *r * std::sin(psi);
    *theta0 = psi + kPolHalfTurn;
    // Vertex 0 is computed again from the centre, the way pol_build computes its vertices, so that
    // both agree.
    pol_onc(g, *r, *theta0, a0);
    return kind == 1 ? kPolSideExists : kPolDefined;
  }
}

// A copy of a side moved toward G by rho.
void fklc_rndcorner(const double* side, const double* g, double rho, double* out) {
  for (int32_t k = 0; k < 5; ++k) out[k] = side[k];
  // The third word is the line's offset along its normal, so changing it moves the line parallel
  // to itself; the sign is taken from the side on which G lies. For the side {0, 1, 0} with G =
  // (5, 5) and rho = 2 the offset becomes 2.
  out[2] += side[0] * g[0] + side[1] * g[1] >= side[2] ? rho : -rho;
}

namespace {

// The sides (and corner arcs) of one polygon; false when a store reported
// a full model.
bool pol_build(int32_t n, const double* g, double r, double theta0, double rho, bool first_exists) {
  const double delta = kPolTurn / n;
  double v[2][2];
  ElemPtr e{};
  if (rho == 0.0) {
    for (int32_t i = 0; i < n; ++i) {
      if (i == 0 && first_exists) continue;
      double l[5];
      int32_t status = 0;
      pol_onc(g, r, theta0 + i * delta, v[0]);
      // The last side closes on the first vertex itself.
      pol_onc(g, r, i == n - 1 ? theta0 : theta0 + (i + 1) * delta, v[1]);
      if (C_geom_ptlpt(v[0], v[1], l, &status) != 0) continue;
      if (fklc_putline(0, 1, l, &e) == kPolStoreFull) return false;
    }
    return true;
  }
  // Rounded corners: the corner of vertex k touches sides k - 1 and k at
  // the feet of its centre on them.
  double sides[2][5], moved[2][5], c[2], tin[2], tout[2];
  double prev_out[2] = {0.0, 0.0};
  // The loop runs once past the last corner. With n = 3, pass 0 stores arc 0, passes 1 and 2 store
  // the side before their corner and then its arc, and pass 3 works out corner 0 again just to
  // store the side from corner 2 to it.
  for (int32_t k = 0; k <= n; ++k) {
    const int32_t kk = k % n;
    double p[3][2];
    for (int32_t j = 0; j < 3; ++j) pol_onc(g, r, theta0 + (kk - 1 + j) * delta, p[j]);
    int32_t status = 0;
    C_geom_ptlpt(p[0], p[1], sides[0], &status);
    C_geom_ptlpt(p[1], p[2], sides[1], &status);
    fklc_rndcorner(sides[0], g, rho, moved[0]);
    fklc_rndcorner(sides[1], g, rho, moved[1]);
    int32_t error = 0;
    // The sides moved inward by rho meet at a point that is rho away from both, which is the
    // centre of the corner arc. Its feet on the unmoved sides are where the arc begins and ends.
    C_intsc_lnxln2(moved[0], moved[1], c, &error);
    C_intsc_ptxln(c, sides[0], tin);
    C_intsc_ptxln(c, sides[1], tout);
    if (k > 0 && !(k == 1 && first_exists)) {
      // The side from the last corner to this one (the first side, between
      // corners 0 and 1, may be an existing line).
      double l[5];
      if (C_geom_ptlpt(prev_out, tin, l, &status) == 0 && fklc_putline(0, 1, l, &e) == kPolStoreFull) return false;
    }
    if (k == n) break;
    // The arc has to run with increasing angle from the incoming to the outgoing side, so a1 is
    // raised by full turns until it is above a0. With a0 at 270 degrees and a1 at 0, a1 becomes
    // 360 and the arc covers 90 degrees, the corner of a square.
    double a0 = C_func1_atanx(tin[1] - c[1], tin[0] - c[0]), a1 = C_func1_atanx(tout[1] - c[1], tout[0] - c[0]);
    while (a1 <= a0) a1 += kPolTurn;
    const double arc[5] = {c[0], c[1], rho, a0, a1};
    if (fklc_putcirc(arc, &e) == kPolStoreFull) return false;
    // The next pass starts its side where this arc ends.
    prev_out[0] = tout[0], prev_out[1] = tout[1];
  }
  return true;
}

// One call of item 8.
class PolygonLines {
 public:
  // One round of the loop makes one polygon: number of sides, definition, checks, corner radius,
  // build, closing prompt. r also steers the start of a round: a value other than zero asks for
  // the number of sides, while zero skips that and hands the attention in code to the definition
  // step. The result is 0 for the menu and 1 for the end.
  int32_t run() {
    double axis[5];
    fklc_view(axis);
    // The helpers read the scale, the turn and the axes from FKCIC2, so the view must be in place
    // before the first prompt.
    for (int32_t k = 0; k < 5; ++k) FKCIC2.view[k] = axis[k];
    C_mgqry_update(1);
    double r = 1.0;
    int32_t code = 0;
    ElemPtr circle{};
    if (FKLCMN.sides < kPolMin || FKLCMN.sides > kPolMax) FKLCMN.sides = kPolMin;
    for (;;) {
      C_mgrpl_sho(3, &kPolStep);
      unbright(circle);
      if (r != 0.0) {
        DLM_msg_pcmsgi(kPolMsgN, 1, &FKLCMN.sides);
        DLM_attn_attn(kPolMaskN, &code);
        DLM_msg_clrlin(3);
        if (code == DLM_ATTN_KEYIN) {
          int32_t v = 0, keyed = 0;
          DLM_attn_keyint(1, &keyed, &v);
          if (keyed != 1 || v <= 2) {
            DLM_msg_pcmsg(kPolMsgNone);
            continue;
          }
          if (v > kPolMax) {
            DLM_msg_pcmsg(kPolMsgTooMany);
            // The limit is put into the prompt, so a reply in the next round accepts 1000 sides.
            FKLCMN.sides = kPolMax;
            continue;
          }
          FKLCMN.sides = v;
        } else if (code == DLM_ATTN_REPLY) {
          if (FKLCMN.sides <= 2) continue;
        } else {
          C_mgrpl_sho(3, &kPolStep);
          return pol_leave(code);
        }
      }
      const int32_t n = FKLCMN.sides;
      const double delta = kPolTurn / n;
      double rho = 0.0, a0[2], g[2], theta0 = 0.0;
      const int32_t d = FKLCMN.circle_given == 1 ? fklc_circdef(a0, g, &r, &theta0, &circle, &code)
                                                 : fklc_circdef2(a0, g, &r, &theta0, &code);
      if (d == kPolLeaveMenu || d == kPolLeaveEnd) {
        C_mgrpl_sho(3, &kPolStep);
        unbright(circle);
        return d;
      }
      const bool first_exists = d == kPolSideExists;
      int32_t status = 0;
      // Asked before building, so that lack of room shows before part of a polygon is stored.
      // pol_build stores at most 2 * n elements, a side and an arc for each corner.
      C_mgqry_mfulck(1, 6 * n, &status);
      if (status == kPolStoreFull) continue;
      if (r < UNITS.unit_length * kPolSmall) {
        DLM_msg_pcmsg(kPolMsgNone);
        continue;
      }
      DLM_msg_clrlin(2);
      double a1[2], a2[2], s0[5];
      pol_onc(g, r, theta0 + delta, a1);
      pol_onc(g, r, theta0 + 2 * delta, a2);
      // The radius may pass the check above while the sides are still too short: with 1000 sides
      // and r at 1e-4 units a side is about 6.3e-7 units, below the 1e-6 limit. s0 is used again
      // for the apothem.
      if (C_geom_ptlpt(a0, a1, s0, &status) != 0 ||
          std::hypot(a1[0] - a2[0], a1[1] - a2[1]) < UNITS.unit_length * kPolSmall) {
        DLM_msg_pcmsg(kPolMsgNone);
        continue;
      }
      if (FKLCMN.rounding == 1) {
        DLM_msg_pcmsg(kPolMsgRound);
        DLM_msg_pcmsgd(kPolMsgRadius, 1, &FKLCMN.corner_radius);
        DLM_attn_attn(kPolMaskN, &code);
        DLM_msg_clrlin(2);
        if (code == DLM_ATTN_KEYIN) {
          double v = 0.0;
          int32_t keyed = 0;
          DLM_attn_keydbl(1, &keyed, &v);
          if (keyed == 1) FKLCMN.corner_radius = std::fabs(v);
        } else if (code != DLM_ATTN_REPLY) {
          C_mgrpl_sho(3, &kPolStep);
          unbright(circle);
          return pol_leave(code);
        }
        rho = pol_scale() * FKLCMN.corner_radius;
        // The distance of the centre from side 0. A square of side 10 has 5, so a corner radius of
        // 5 is refused. A radius of zero passes the test and gives sharp corners.
        const double apothem = std::fabs(s0[0] * g[0] + s0[1] * g[1] - s0[2]);
        // A radius that reaches the apothem (within the distance tolerance)
        // would leave no straight piece of the sides.
        if (rho != 0.0 && (rho >= apothem - UNITS.distance_tol || rho < UNITS.unit_length * kPolSmall)) {
          DLM_msg_pcmsg(kPolMsgNone);
          r = 1.0;
          continue;
        }
      }
      C_mgrpl_sho(3, &kPolStep);
      if (!pol_build(n, g, r, theta0, rho, first_exists)) {
        r = 1.0;
        continue;
      }
      unbright(circle);
      int32_t drawn = 0;
      SSR_ssr_ssr(3, 0, &kPolStep, &drawn);
      if (drawn == 0) {
        C_ovut2_redraw();
        r = 1.0;
        continue;
      }
      // The closing prompt: attention 4 takes the polygon back and shows it
      // again; any other input keeps or drops it and starts the next one.
      bool back = false;
      for (;;) {
        DLM_msg_pcmsg(kPolMsgClosing[FKLCMN.circle_given == 1 ? 1 : 0][back ? 1 : 0]);
        DLM_attn_attn(kPolMaskAll, &code);
        if (code != DLM_ATTN_REPLY) break;
        C_mgrpl_sho(back ? 1 : 2, &kPolStep);
        back = !back;
      }
      // The flag follows what is on show when the prompt is left: 0 for a polygon taken back, 1
      // for one that stays.
      C_mgqry_update(back ? 0 : 1);
      if (code == DLM_ATTN_MENU || code == DLM_ATTN_END) {
        C_mgrpl_sho(3, &kPolStep);
        return pol_leave(code);
      }
      // The pick, position or key-in that closed this polygon is the first input of the next one,
      // which keeps the number of sides. No other wait may come in between, since the definition
      // step reads the data of the latest attention.
      r = 0.0;
    }
  }

 private:
  static void unbright(const ElemPtr& circle) {
    int32_t status = 1;
    // A zero elem means that no circle was set. The pointer is checked first because the circle
    // may have left the model since it was made bright, and status starts at 1 so that it must be
    // cleared before the circle is touched.
    if (circle.elem != 0 && C_mgqry_ptrchk(&circle, &status) == 0 && status == 0) C_disp_bright(1, &circle);
  }
};

}  // namespace

extern "C" int32_t C_fklc_polygon(void) { return PolygonLines().run(); }
