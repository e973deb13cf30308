// The arc touching three elements: two lines and a third line or a point
// the arc passes through, or two concentric circles and a line or point.
// The step shows the arc with the two elements cut to it, then waits for
// the operator to keep it or take it back.
#include <cmath>
#include <cstring>

#include "draftfn/construction/construction_routines.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr double kA3MinRadiusFactor = 1.0;  // times the distance tolerance: the smallest arc
constexpr double kA3ParallelTol = 1.0e-9;   // normals closer than this do not meet
constexpr double kA3AxisSwitch = 1.0e-6;    // below it the bisector is solved for y
constexpr double kA3Turn = 2.0 * M_PI;

double a3_unit_angle(double a) {
  a = std::fmod(a, kA3Turn);
  return a < 0.0 ? a + kA3Turn : a;
}

// Reverses a line record: its other orientation, the same points.
void a3_reverse(double* l) {
  for (int i = 0; i < 5; ++i) l[i] = -l[i];
  std::swap(l[3], l[4]);
}

double a3_dist(const double* p, const double* q) { return std::hypot(p[0] - q[0], p[1] - q[1]); }

// The centre and radius of the arc of two lines and a third line (L3) or
// a point (L2).  False when there is none.
bool a3_lines(double l[3][5], bool with_point, const double* q, bool reversed[3], double* centre, double* r) {
  const double* ref = with_point ? l[2] : q;
  bool on_line = false;
  if (with_point) {
    for (int i = 0; i < 2; ++i)
      if (l[i][0] * ref[0] + l[i][1] * ref[1] == l[i][2]) on_line = true;
  }
  if (on_line) {
    a3_reverse(l[1]);
    reversed[1] = true;
  } else {
    for (int i = 0; i < (with_point ? 2 : 3); ++i) {
      if (fkcn_onside(l[i][0], l[i][1], l[i][2], ref[0], ref[1]) == 0) {
        a3_reverse(l[i]);
        reversed[i] = true;
      }
    }
  }
  const double a1 = l[0][0], b1 = l[0][1], c1 = l[0][2], a2 = l[1][0], b2 = l[1][1], c2 = l[1][2];
  if (!with_point) {
    const double a3 = l[2][0], b3 = l[2][1], c3 = l[2][2];
    const double d = (b2 - b1) * a3 + (b1 - b3) * a2 + (b3 - b2) * a1;
    if (std::fabs(d) < kA3ParallelTol) return false;
    centre[0] = ((b2 - b1) * c3 + (b1 - b3) * c2 + (b3 - b2) * c1) / d;
    centre[1] = ((a2 - a3) * c1 + (a3 - a1) * c2 + (a1 - a2) * c3) / d;
    *r = std::fabs(a1 * centre[0] + b1 * centre[1] - c1);
    return true;
  }
  const double differ = std::fabs(b1) >= std::fabs(a1) ? std::fabs(b1 - b2) : std::fabs(a1 - a2);
  if (differ <= kA3ParallelTol) return false;
  // The centre lies on the bisector u = m w + k (u, w being x, y or, when
  // the normals' x parts nearly agree, y, x) and as far from the first
  // line as from the point.
  const bool swapped = std::fabs(a1 - a2) < kA3AxisSwitch;
  const double m = swapped ? (a2 - a1) / (b1 - b2) : (b2 - b1) / (a1 - a2);
  const double k = swapped ? (c1 - c2) / (b1 - b2) : (c1 - c2) / (a1 - a2);
  const double px = ref[0], py = ref[1];
  double A = a1 * a1 - 1.0, B = b1 * b1 - 1.0, C = 2.0 * a1 * b1;
  double D = 2.0 * (px - a1 * c1), E = 2.0 * (py - b1 * c1), F = c1 * c1 - px * px - py * py;
  if (swapped) std::swap(A, B), std::swap(D, E);
  const double q2 = A * m * m + C * m + B, q1 = (2.0 * A * k + D) * m + C * k + E, q0 = (A * k + D) * k + F;
  if (q2 == 0.0) return false;
  double disc = q1 * q1 - 4.0 * q0 * q2;
  if (disc < 0.0) disc = 0.0;
  double best = -1.0;
  for (int s = -1; s <= 1; s += 2) {
    const double w = (s * std::sqrt(disc) - q1) / (2.0 * q2), u = m * w + k;
    const double cand[2] = {swapped ? w : u, swapped ? u : w};
    const double dq = a3_dist(cand, q);
    if (best < 0.0 || dq < best) {
      best = dq;
      centre[0] = cand[0], centre[1] = cand[1];
      *r = a3_dist(cand, ref);
    }
  }
  return true;
}

}  // namespace

void fkcn_arc3el(double* first_new, double* second_new, int32_t* status) {
  double d[3][5] = {};
  for (int i = 0; i < 2; ++i) C_mgqry_retrve(&FKCNCM.elements[i], 5, 0, d[i]);
  const bool with_point = FKCNCM.types[2] == 1;
  std::memcpy(d[2], FKCNCM.third, sizeof d[2]);
  const double rmin = UNITS.distance_tol * kA3MinRadiusFactor;
  const double* q = FKCNC2.p1;
  const double scale = fkcn_viewscale();
  bool reversed[3] = {false, false, false};
  double centre[2] = {0, 0}, r = 0.0;
  int32_t failure = 0;  // 19 no arc found, 22 not concentric, -1 store refused
  double start = 0.0, end = 0.0, tangency[2][2] = {};
  int32_t o = 0;
  if (FKCNCM.types[0] == 2 && FKCNCM.types[1] == 2) {
    if (!a3_lines(d, with_point, q, reversed, centre, &r) || r < rmin) failure = 19;
    if (failure == 0) {
      const double echo = r / scale;
      DLM_msg_pcmsgd(5, 1, &echo);
      double feet[3][2], theta[3];
      for (int i = 0; i < 3; ++i) {
        if (i == 2 && with_point) feet[2][0] = d[2][0], feet[2][1] = d[2][1];
        else C_intsc_ptxln(centre, d[i], feet[i]);
        theta[i] = a3_unit_angle(std::atan2(feet[i][1] - centre[1], feet[i][0] - centre[0]));
      }
      const double mu1 = a3_unit_angle(theta[0] + M_PI - theta[2]), mu2 = a3_unit_angle(theta[1] + M_PI - theta[2]);
      const int votes = (mu1 < M_PI) + (mu2 > M_PI) + (mu2 < mu1);
      o = votes >= 2 ? 1 : 0;
      start = theta[0], end = theta[1];
      std::memcpy(tangency, feet, sizeof tangency);
    }
  } else if (FKCNCM.types[0] == 3 && FKCNCM.types[1] == 3) {
    const double* c1 = d[0];
    const double* c2 = d[1];
    if (std::fabs(c1[0] - c2[0]) > rmin || std::fabs(c1[1] - c2[1]) > rmin) failure = 22;
    if (failure == 0) {
      const double middle[5] = {c1[0], c1[1], 0.5 * (c1[2] + c2[2]), 0.0, kA3Turn};
      r = 0.5 * std::fabs(c1[2] - c2[2]);
      double x1[2], x2[2];
      int32_t st = -1;
      double along[2];
      if (!with_point) {
        double shifted[5];
        std::memcpy(shifted, d[2], sizeof shifted);
        shifted[2] += fkcn_onside(d[2][0], d[2][1], d[2][2], q[0], q[1]) ? r : -r;
        C_intsc_lnxcr2(shifted, middle, x1, x2, &st);
        C_intsc_ptxln(middle, d[2], along);
      } else {
        const double around[5] = {d[2][0], d[2][1], r, 0.0, kA3Turn};
        C_bnd_crxcr2(middle, around, x1, x2, &st);
        along[0] = d[2][0], along[1] = d[2][1];
      }
      if (st < 0 || r < rmin) {
        failure = 19;
      } else {
        const double* pick = a3_dist(x1, q) <= a3_dist(x2, q) ? x1 : x2;
        centre[0] = pick[0], centre[1] = pick[1];
        const double echo = r / scale;
        DLM_msg_pcmsgd(5, 1, &echo);
        const double theta = std::atan2(centre[1] - c1[1], centre[0] - c1[0]);
        start = theta, end = theta <= 0.0 ? theta + M_PI : theta - M_PI;
        // L runs from the larger circle's centre through the foot (or the
        // point); o tells on which side of it the new centre lies.
        const double* big = c1[2] > c2[2] ? c1 : c2;
        double line[5];
        int32_t lst = 1;
        C_geom_ptlpt(big, along, line, &lst);
        o = lst == 0 && fkcn_onside(line[0], line[1], line[2], centre[0], centre[1]) ? 0 : 1;
        for (int i = 0; i < 2; ++i) {
          tangency[i][0] = c1[0] + d[i][2] * std::cos(theta);
          tangency[i][1] = c1[1] + d[i][2] * std::sin(theta);
        }
      }
    }
  } else {
    failure = 19;
  }
  if (failure == 0) {
    if (o == FKCNCM.encircle) std::swap(start, end);
    if (end <= start) end += kA3Turn;
    // The cuts of the first (index 1) and second (index 2) element.
    const int32_t trim = FKCNCM.trim_choice;
    const bool cut[2] = {trim == 1 || trim == 2, trim == 1 || trim == 3};
    for (int i = 0; i < 2; ++i) {
      if (!cut[i]) continue;
      double* e = d[i];
      if (FKCNCM.types[i] == 2) {
        const double t = e[1] * tangency[i][0] - e[0] * tangency[i][1];
        const bool at_u = (i == 0) == (o == 0);
        (at_u ? e[3] : e[4]) = t;
        if (e[3] > e[4]) std::swap(e[3], e[4]);
      } else {
        const double theta = std::atan2(tangency[i][1] - d[0][1], tangency[i][0] - d[0][0]);
        (o == 0 ? e[3] : e[4]) = theta;
        if (o == 1 && e[4] < e[3]) e[4] += kA3Turn;
        if (o == 0 && e[4] > e[3] + kA3Turn) e[4] -= kA3Turn;
      }
    }
    const double arc[5] = {centre[0], centre[1], r, start, end};
    int32_t tmpl[kElemAttrWords] = {3, 0, 1};
    int32_t st = 0;
    C_mgcrt_stoelm(tmpl, 5, arc, nullptr, &FKCNCM.arc, &st);
    if (st != 0) failure = -1;
  }
  if (failure != 0) {
    int32_t sst = 0;
    for (int i = 0; i < 3; ++i) SSR_ssr_ssr(5, 0, &FKCNCM.elements[i], &sst);
    DLM_msg_clrlin(10);
    if (failure > 0) DLM_msg_pcmsg(failure);
    DLM_msg_clrlin(2);
    for (int i = 0; i < 3; ++i) C_disp_bright(1, &FKCNCM.elements[i]);
    C_mgqry_update(0);
    *status = 2;
    return;
  }
  for (int i = 0; i < 2; ++i)
    if (reversed[i]) a3_reverse(d[i]);
  std::memcpy(first_new, d[0], sizeof d[0]);
  std::memcpy(second_new, d[1], sizeof d[1]);
  *status = 0;
}

void fkcn_arc3step(int32_t* result, int32_t* step) {
  ElemPtr* e = FKCNCM.elements;
  if (FKCNCM.types[0] == 3 && FKCNCM.types[1] == 3 && FKCNCM.types[2] == 1) {
    double c1[3], c2[3], p[2];
    C_mgqry_retrve(&e[0], 3, 0, c1);
    C_mgqry_retrve(&e[1], 3, 0, c2);
    C_mgqry_retrve(&e[2], 2, 0, p);
    const double rmin = std::fmin(c1[2], c2[2]), rmax = std::fmax(c1[2], c2[2]);
    const double dist = std::hypot(p[0] - c1[0], p[1] - c1[1]);
    if (dist <= rmin || dist >= rmax) {
      DLM_msg_pcmsg(8);
      *step = 1;
      return;
    }
  }
  DLM_msg_clrlin(3);
  std::memset(FKCNCM.third, 0, sizeof FKCNCM.third);
  C_mgqry_retrve(&e[2], FKCNCM.types[2] == 1 ? 2 : 5, 0, FKCNCM.third);
  for (int i = 0; i < 3; ++i) C_disp_bright(2, &e[i]);
  auto unhighlight = [&] {
    for (int i = 0; i < 3; ++i) C_disp_bright(1, &e[i]);
  };
  int32_t remembered = 1;
  for (;;) {
    DLM_msg_pcmsg(FKCNCM.redo ? 29 : 10);
    // The opposite-side item has no meaning for this arc: it is taken
    // back to the item before it.
    bool keep_waiting = true;
    while (keep_waiting) {
      if (FKCNCM.opposite == 1) {
        FKCNCM.encircle = 0;
        remembered = 1;
      }
      FKCNCM.opposite = 0;
      DLM_menu_setid(2);
      if (DLM_menu_query(2) == 3) DLM_menu_change(2, 2, remembered);
      remembered = DLM_menu_query(2) > 0 ? DLM_menu_query(2) : 1;
      C_mgoper_sttrvs(2, 3, 4, 0, 0, 0, 0, 0, 0);
      DLM_attn_attn(3, result);
      if (*result == DLM_ATTN_END) {
        unhighlight();
        C_mgqry_update(1);
        *step = 3;
        return;
      }
      if (*result == DLM_ATTN_PICK) {
        if (!FKCNCM.redo) continue;
        FKCNCM.redo = 0;
        C_mgqry_update(1);
        *step = 3;
        return;
      }
      if (*result == DLM_ATTN_MENU) {
        int32_t g = -1, it = -1;
        DLM_attn_mnuslt(&g, &it);
        if (g == -1) {
          unhighlight();
          C_mgqry_update(1);
          *step = 3;
          return;
        }
        if (g == 1) FKCNCM.trim_choice = it;
        else if (it != 3) FKCNCM.encircle = it - 1;
        continue;
      }
      keep_waiting = false;
    }
    DLM_attn_ind(FKCNC2.p1);
    FKCNC2.p2[0] = FKCNC2.p1[0], FKCNC2.p2[1] = FKCNC2.p1[1];
    FKCNCM.redo = 0;
    double n1[5], n2[5];
    int32_t status = 0;
    fkcn_arc3el(n1, n2, &status);
    if (status == 2) {
      *step = 7;
      return;
    }
    // The arc shown, the first two elements cut to it.
    int32_t sst = 0;
    C_mgrpl_sho(1, &FKCNCM.arc);
    SSR_ssr_ssr(5, 1, &e[0], &sst);
    C_mgrpl_replce(&e[0], 5, 0, n1);
    SSR_ssr_ssr(5, 1, &e[1], &sst);
    for (int i = 0; i < 3; ++i) fkcn_rmvhdinf(&e[i]);
    C_mgrpl_replce(&e[1], 5, 0, n2);
    for (int i = 0; i < 2; ++i) {
      int32_t ust = 0;
      C_mgrpl_elmupd(&e[i], &ust);
      C_disp_bright(3, &e[i]);
      C_mgrpl_sho(1, &e[i]);
    }
    // A third element that other data refer to stays.
    int32_t is_set = 0, members = 0, parents = 0;
    C_meqry_qryset(&e[2], &is_set, &members, &parents);
    const int32_t n = FKCNCM.types[2] == 1 && parents < 1 ? 1 : parents;
    if (n > 0 && FKCNCM.types[2] == 2) DLM_msg_pcmsg(11);
    const bool goes = n <= 0 && FKCNCM.trim_choice != 4 && C_mgqry_elmchk(&e[2]) != 0;
    C_disp_bright(1, &e[2]);
    if (goes) C_mgrpl_sho(2, &e[2]);
    SSR_ssr_ssr(5, 0, &FKCNCM.arc, &sst);
    DLM_msg_pcmsg(13);
    C_mgoper_sttrvs(2, 3, 4, 0, 0, 0, 0, 0, 0);
    DLM_attn_attn(15, result);
    DLM_msg_clrlin(3);
    if (*result == DLM_ATTN_REPLY) {
      // Taken back: the model's step mark drops the arc and the cuts, and
      // the elements get their picked data again.
      FKCNCM.redo = 1;
      SSR_ssr_ssr(5, 1, &FKCNCM.arc, &sst);
      C_mgqry_update(0);
      FKCNCM.arc = ElemPtr{0, 0};
      for (int i = 0; i < 2; ++i) {
        SSR_ssr_ssr(5, 1, &e[i], &sst);
        C_mgrpl_replce(&e[i], 5, 0, i == 0 ? FKCNCM.saved1 : FKCNCM.saved2);
        SSR_ssr_ssr(5, 0, &e[i], &sst);
      }
      C_mgqry_update(1);
      if (goes) C_mgrpl_sho(1, &e[2]);
      continue;
    }
    if (goes) {
      int32_t est = 0;
      C_mgers_erasee(&e[2], &est);
    }
    C_mgqry_update(1);
    *step = 3;
    return;
  }
}
