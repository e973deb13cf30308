// Views in space: the vector kernels, the three-dimensional point input
// with its depth, the depth and ends of an edge, and the view defined by
// three points or by two edges.
#include <cmath>

#include "draftfn/views/view_routines.h"
#include "platform/ssrlib/ssrlib.h"

namespace fkce {

namespace {

constexpr int32_t kMsgEdgeDepth = 16;
constexpr int32_t kMsgFirst = 11;
constexpr int32_t kMsgNotSquare = 25;
constexpr int32_t kMsgSecondEdge = 38;
constexpr int32_t kMsgApart = 52;
constexpr int32_t kMsgSecond = 68;
constexpr int32_t kMsgThird = 69;
constexpr int32_t kMsgPointPosition = 70;
constexpr int32_t kMsgDepth = 79;
constexpr int32_t kMsgNoDepth = 81;
constexpr int32_t kMsgDepthFound = 82;

// The fallback of 1.0e-6 keeps the tests usable when UNITS holds no positive tolerance. The same
// number serves as a length limit and as a limit on dot products of unit vectors.
double tol() { return UNITS.distance_tol > 0.0 ? UNITS.distance_tol : 1.0e-6; }

Vec3 vec(const double* p) { return {p[0], p[1], p[2]}; }
void put(Vec3 v, double* out) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }
// The third vector of the definition record, the view's z axis.
Vec3 normal_of(const ViewRecords& r) { return vec(r.space + 6); }

// Lines of a drawing plane as the line query gives them: a unit direction
// and the product u.x p.y - u.y p.x of it with the line's points.
bool line_through(const double* a, const double* b, double* line) {
  // Points closer than the tolerance give no direction, and the record is then left unset. For a =
  // (0, 2) and b = (3, 2) the result is direction (1, 0) and product 1*2 - 0*0 = 2.
  const double dx = b[0] - a[0], dy = b[1] - a[1], n = std::hypot(dx, dy);
  if (n < tol()) return false;
  line[0] = dx / n, line[1] = dy / n;
  line[2] = line[0] * a[1] - line[1] * a[0];
  return true;
}
// Solves the two line equations by Cramer's rule. With l = {1, 0, 2} (the line y = 2) and m = {0,
// 1, -3} (the line x = 3), det is 1 and p becomes (3, 2).
bool crossing(const double* l, const double* m, double* p) {
  // -u.y x + u.x y = w for each line.
  const double det = -l[1] * m[0] + m[1] * l[0];
  // For unit directions det is the sine of the angle between the lines, so parallel lines end here
  // and p stays unchanged.
  if (std::fabs(det) < tol() * tol()) return false;
  p[0] = (l[2] * m[0] - m[2] * l[0]) / det;
  p[1] = (-l[1] * m[2] + m[1] * l[2]) / det;
  return true;
}
// The cosine of the angle between two line records, 0 when they are square to each other; the
// offsets play no part.
double line_product(const double* l, const double* m) { return l[0] * m[0] + l[1] * m[1]; }

// The type is tested first, so p is not touched for an element that is no point. Callers take
// false as the sign to try the element as a line or an edge.
bool point_of(const ElemPtr& e, double* p) { return C_mgqry_getgt(&e) == ELEM_POINT && C_mgqry_retrve(&e, 2, 0, p) == 0; }

void make_current(const ElemPtr& view) { C_mgoper_activv(&view); }

// The depth in view `to` of a point g drawn in view `from`.
double depth_in(const ViewRecords& from, const ViewRecords& to, const double* g) {
  // g goes from the sheet to its view, to the model and into the other view, whose third
  // coordinate is the depth. The depth of g in its own view is unknown and set to 0. That is
  // harmless only when the two views' normals are square to each other, since a move along one
  // normal then leaves the other depth alone; callers test this first.
  double gv[3] = {0.0, 0.0, 0.0}, gm[3], gt[3];
  C_geom_t2dpt(2, from.axis, g, gv);
  gv[2] = 0.0;
  C_geom_vwspt(3, from.space, gv, gm);
  C_geom_vwspt(2, to.space, gm, gt);
  return gt[2];
}

}  // namespace

double length(Vec3 a) { return std::sqrt(dot(a, a)); }

// Puts a + t u into the plane's equation. With a = (0, 0, 1), u = n = (0, 0, 1) and b = (0, 0, 5),
// t is (5 - 1) / 1 = 4 and the point (0, 0, 5).
int32_t lnxpl(Vec3 a, Vec3 u, Vec3 b, Vec3 n, Vec3* point) {
  const double d = dot(u, n);
  // A line parallel to the plane has no answer, even when it lies in it. The limit applies to the
  // raw product, so callers should pass directions of unit length.
  if (std::fabs(d) <= tol()) return 1;
  *point = a + ((dot(b, n) - dot(a, n)) / d) * u;
  return 0;
}

// Reduces the problem to a line and a plane. Parallel lines fail at the first length test, skew
// ones at the comparison of their offsets along the common normal.
int32_t lnxln(Vec3 a, Vec3 u, Vec3 b, Vec3 v, Vec3* point) {
  Vec3 n = cross(u, v);
  double len = length(n);
  if (len < tol()) return 1;
  n = (1.0 / len) * n;
  if (std::fabs(dot(n, a) - dot(n, b)) > tol()) return 1;  // the lines do not lie in one plane
  // n becomes the normal of the plane that holds the second line and the common normal; the first
  // line meets that plane where it meets the second line.
  n = cross(n, v);
  len = length(n);
  if (len < tol()) return 1;
  return lnxpl(a, u, b, (1.0 / len) * n, point);
}

// Builds a right-handed set of unit axes at p. q gives the x axis, while r only decides the plane
// and the side of the y axis. With q = (2, 0, 0) and r = (1, 3, 0) the axes are (1, 0, 0), (0, 1,
// 0) and (0, 0, 1). The definition is written only after both tests have passed.
int32_t frame(Vec3 p, Vec3 q, Vec3 r, double* definition) {
  double len = length(q);
  if (len < tol()) return 1;
  const Vec3 e1 = (1.0 / len) * q;
  Vec3 e3 = cross(e1, r);
  // This length is the distance of r's tip from the line along q, so a third point in line with
  // the first two is refused.
  len = length(e3);
  if (len < tol()) return 1;
  e3 = (1.0 / len) * e3;
  const Vec3 e2 = cross(e3, e1);
  put(e1, definition);
  put(e2, definition + 3);
  put(e3, definition + 6);
  put(p, definition + 9);
  return 0;
}

// Returns 0 with the point, 1 for a pick that is no point, 3 for a refused single value, or the
// attention that stopped the input. `active` is read as well as written: its x and y are the
// starting values. `depth` is changed only on success, so a caller can offer it again.
int32_t pt3d(const PointInput& control, int32_t attention, double* depth, ElemPtr* point_element, double* model,
             double* active) {
  ViewRecords v, w;
  active_view(&v);
  // w is the view the point is given in. It starts as the active view, and only a pick replaces
  // it.
  w = v;
  double p[3] = {active[0], active[1], *depth};
  *point_element = ElemPtr{0, 0};
  bool ask_depth = true;
  switch (attention) {
    case DLM_ATTN_PICK: {
      const ElemPtr under = read_pick().under;
      view_records(under, &w);
      double xy[2];
      if (!point_of(under, xy)) return 1;
      // The element is reported only when it lies in the active view; a point picked elsewhere
      // gives its coordinates but leaves the reference empty.
      if (w.view == v.view) *point_element = under;
      C_geom_t2dpt(2, w.axis, xy, p);
      show(kMsgX, p[0]);
      show(kMsgY, p[1]);
      break;
    }
    case DLM_ATTN_POSITION: {
      double xy[2] = {0.0, 0.0};
      DLM_attn_ind(xy);
      DLM_msg_pcmsg(kMsgPointPosition);
      C_geom_t2dpt(2, w.axis, xy, p);
      show(kMsgX, p[0]);
      show(kMsgY, p[1]);
      break;
    }
    case DLM_ATTN_KEYIN: {
      int32_t n = 0;
      DLM_attn_keydbl(3, &n, p);
      if (n == 1 && control.refuse_single == 1) return 3;
      show(kMsgX, p[0]);
      // A lone value is x. y is then asked for with 0 on offer, which a reply accepts; any other
      // attention except a key-in ends the input.
      if (n == 1) {
        p[1] = 0.0;
        show(kMsgAskY, p[1]);
        const int32_t a = wait(kMaskKeyin | kMaskBack);
        if (a == DLM_ATTN_KEYIN) {
          int32_t k = 0;
          DLM_attn_keydbl(1, &k, &p[1]);
        } else if (a != DLM_ATTN_REPLY) {
          return a;
        }
      }
      show(kMsgY, p[1]);
      // Keyed in the source view's coordinates, taken into the active
      // view's.
      double drawn[2];
      C_geom_t2dpt(1, w.axis, p, drawn);
      C_geom_t2dpt(2, v.axis, drawn, p);
      // A third keyed value is the depth, so the prompt for it is dropped.
      if (n >= 3) {
        show(kMsgZ, p[2]);
        ask_depth = false;
      }
      break;
    }
    default:
      return attention;
  }
  if (ask_depth && control.depth_given != 0) {
    show(kMsgZ, p[2]);
    ask_depth = false;
  }
  while (ask_depth) {
    show(kMsgDepth, p[2]);
    const int32_t a = wait(kMaskPick | kMaskKeyin | kMaskBack);
    DLM_msg_clrlin(2);
    if (a == DLM_ATTN_KEYIN || a == DLM_ATTN_REPLY) {
      if (a == DLM_ATTN_KEYIN) {
        int32_t k = 0;
        DLM_attn_keydbl(1, &k, &p[2]);
      }
      show(kMsgZ, p[2]);
      break;
    }
    if (a != DLM_ATTN_PICK) return a;
    const ElemPtr under = read_pick().under;
    ViewRecords d;
    view_records(under, &d);
    // Depth can be read only in a view that sees this one from the side. A pick in the same view
    // gives a product of 1 and is refused; a front and a top view give 0.
    if (std::fabs(dot(normal_of(w), normal_of(d))) > tol()) {
      DLM_msg_pcmsg(kMsgNoDepth);
      continue;
    }
    double g[3] = {0.0, 0.0, 0.0};
    if (!point_of(under, g)) {
      double l[3];
      if (C_meqry_lnrec(&under, l) != 0) continue;
      // The point seen in the second view, and the first view's normal
      // drawn there: the depth lies where that line meets the picked one.
      double m3[3], d3[3], c[2], wn[3], wd[3], w2[2], m[3];
      // The provisional depth in p[2] does not affect the crossing: another value would only shift
      // c along the line m.
      C_geom_vwspt(3, w.space, p, m3);
      C_geom_vwspt(2, d.space, m3, d3);
      C_geom_t2dpt(1, d.axis, d3, c);
      C_geom_vwsvc(2, d.space, w.space + 6, wn);
      C_geom_t2dvc(1, d.axis, wn, wd);
      w2[0] = c[0] + wd[0], w2[1] = c[1] + wd[1];
      if (!line_through(c, w2, m) || !crossing(l, m, g)) {
        DLM_msg_pcmsg(kMsgNoDepth);
        continue;
      }
    }
    p[2] = depth_in(d, w, g);
    show(kMsgDepthFound, p[2]);
    break;
  }
  *depth = p[2];
  // The depth belongs to w, so the model point is formed there first and then seen from the active
  // view. After a pick in another view, active[2] can therefore differ from *depth.
  C_geom_vwspt(3, w.space, p, model);
  C_geom_vwspt(2, v.space, model, active);
  return 0;
}

// Asks for the depth of an edge in its own view: a reply takes `given`, a key-in a new value, and
// a pick reads it from a view square to the edge's. Returns 0 or the attention that stopped it,
// *out then being unchanged. `given` is a copy, so callers may pass the same variable for both.
int32_t depth(const ElemPtr& edge, double given, double* out) {
  ViewRecords e;
  view_records(edge, &e);
  for (;;) {
    show(kMsgEdgeDepth, given);
    const int32_t a = wait(kMaskPick | kMaskKeyin | kMaskBack);
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    if (a == DLM_ATTN_KEYIN) {
      int32_t k = 0;
      *out = given;
      DLM_attn_keydbl(1, &k, out);
      break;
    }
    if (a == DLM_ATTN_REPLY) {
      *out = given;
      break;
    }
    if (a != DLM_ATTN_PICK) return a;
    const ElemPtr under = read_pick().under;
    ViewRecords p;
    view_records(under, &p);
    if (std::fabs(dot(normal_of(e), normal_of(p))) >= tol()) {
      DLM_msg_pcmsg(kMsgNotSquare);
      continue;
    }
    double g[3] = {0.0, 0.0, 0.0};
    if (!point_of(under, g)) {
      double l[3];
      if (C_meqry_lnrec(&under, l) != 0) continue;
      double n3[3], dir[2];
      // The edge view's normal as the picked view draws it, the direction along which depth is
      // measured there.
      C_geom_vwsvc(2, p.space, e.space + 6, n3);
      C_geom_t2dvc(1, p.axis, n3, dir);
      const double len = std::hypot(dir[0], dir[1]);
      if (len < tol()) {
        DLM_msg_pcmsg(kMsgNotSquare);
        continue;
      }
      const double o[2] = {p.axis[0], p.axis[1]}, o2[2] = {o[0] + dir[0] / len, o[1] + dir[1] / len};
      double m[3];
      // The picked line must run square to the depth direction, so that all its points share one
      // depth. Its crossing with a line through the view's origin then serves as the point. A line
      // at 45 degrees gives a product of about 0.71 and is refused.
      if (!line_through(o, o2, m) || std::fabs(line_product(l, m)) >= tol() || !crossing(l, m, g)) {
        DLM_msg_pcmsg(kMsgDegenerate);
        continue;
      }
    }
    *out = depth_in(p, e, g);
    break;
  }
  show(kMsgZ, *out);
  return 0;
}

// Lifts both ends of the edge to the one depth and carries them into model space, so the edge runs
// parallel to its view's plane. Returns 1, with nothing written, when the ends cannot be had.
int32_t edgeends(const ElemPtr& edge, double at_depth, double* first, double* second, double* first_dir,
                 double* second_dir) {
  double ends[2][2];
  if (C_meqry_edgend(&edge, ends[0], ends[1]) != 0) return 1;
  ViewRecords e;
  view_records(edge, &e);
  double* out[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    double v[3] = {0.0, 0.0, at_depth};
    C_geom_t2dpt(2, e.axis, ends[i], v);
    C_geom_vwspt(3, e.space, v, out[i]);
  }
  const double dx = ends[1][0] - ends[0][0], dy = ends[1][1] - ends[0][1], n = std::hypot(dx, dy);
  // Ends that coincide would divide by zero; the sheet's x direction stands in.
  double dir[3] = {n > 0.0 ? dx / n : 1.0, n > 0.0 ? dy / n : 0.0, 0.0}, dv[3] = {0.0, 0.0, 0.0};
  C_geom_t2dvc(2, e.axis, dir, dv);
  C_geom_vwsvc(3, e.space, dv, first_dir);
  C_geom_vwsvc(3, e.space, dv, second_dir);
  return 0;
}

namespace {

bool is_edge(int32_t type) { return type == ELEM_LINE || type == 21; }

// The first edge, or a first point and the two after it; the attention
// that ended the definition otherwise.  On 0 the frame's origin and
// directions are set, and `edges` says how they came.
struct Frame {
  Vec3 origin, first, second;
  bool edges = false;
  // Model-space ends of the first edge (a1, b1) and the second (a2, b2), filled only when the view
  // is defined by edges.
  Vec3 a1, b1, a2, b2;
  ElemPtr first_edge{};
};

int32_t three_points(const ElemPtr& q, Vec3 a, double* depth, Frame* f) {
  Vec3 b;
  for (;;) {
    double m[3], act[3] = {0.0, 0.0, 0.0};
    ElemPtr pe{};
    DLM_msg_pcmsg(kMsgSecond);
    make_current(q);
    int32_t at = wait(kMaskPick | kMaskPosition | kMaskKeyin);
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    // pt3d gives its results in the active view, so q is made active again after the wait.
    make_current(q);
    int32_t st = pt3d(PointInput{}, at, depth, &pe, m, act);
    make_current(q);
    if (st >= DLM_ATTN_MENU) return st;
    // A status below DLM_ATTN_MENU is no reason to stop: the loop asks again. After a bad third
    // point that means asking for the second one too.
    if (st != 0) continue;
    b = vec(m);
    DLM_msg_pcmsg(kMsgThird);
    make_current(q);
    at = wait(kMaskPick | kMaskPosition | kMaskKeyin);
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    make_current(q);
    st = pt3d(PointInput{}, at, depth, &pe, m, act);
    make_current(q);
    if (st >= DLM_ATTN_MENU) return st;
    if (st != 0) continue;
    // frame takes directions, not points, so both are measured from the first point.
    f->first = b - a;
    f->second = vec(m) - a;
    f->origin = a;
    return 0;
  }
}

// The second edge and the corner; 0, -1 to start again, or the attention
// that ended the definition.
int32_t two_edges(const ElemPtr& q, double* depth, Frame* f) {
  for (;;) {
    DLM_msg_pcmsg(kMsgSecondEdge);
    const int32_t a = wait(kMaskPick | kMaskBack);
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    if (a == DLM_ATTN_REPLY) {
      // The first edge's view's second axis through the model origin.
      ViewRecords e;
      view_records(f->first_edge, &e);
      f->a2 = Vec3{};
      f->b2 = vec(e.space + 3);
      break;
    }
    if (a != DLM_ATTN_PICK) return a;
    make_current(q);
    const Pick p = read_pick();
    const ElemPtr under = p.under;
    if (p.type[0] == 3018 || !is_edge(C_mgqry_getgt(&under))) continue;
    if (const int32_t st = fkce::depth(under, *depth, depth); st != 0) return st;
    make_current(q);
    double a2[3], b2[3], d1[3], d2[3];
    edgeends(under, *depth, a2, b2, d1, d2);
    f->a2 = vec(a2), f->b2 = vec(b2);
    break;
  }
  Vec3 u = f->b1 - f->a1, v = f->b2 - f->a2;
  u = (1.0 / length(u)) * u;
  v = (1.0 / length(v)) * v;
  Vec3 x;
  // The edges are treated as endless lines, so the corner may lie beyond their ends.
  if (lnxln(f->a1, u, f->a2, v, &x) != 0) {
    if (length(cross(u, v)) < tol()) {
      // Parallel edges: the second direction runs from the first edge's
      // first end to the second edge's second end.
      v = f->b2 - f->a1;
      f->a2 = f->a1;
    }
    // Parallel and skew edges have no common corner, so the operator supplies it by any point
    // input. A reply gives up both edges and starts again from the first.
    for (;;) {
      DLM_msg_pcmsg(kMsgApart);
      const int32_t a = wait(kMaskPick | kMaskPosition | kMaskKeyin | kMaskBack);
      if (a == DLM_ATTN_REPLY) return -1;
      DLM_msg_clrlin(2);
      DLM_msg_clrlin(3);
      make_current(q);
      double m[3], act[3] = {0.0, 0.0, 0.0};
      ElemPtr pe{};
      const int32_t st = pt3d(PointInput{}, a, depth, &pe, m, act);
      if (st >= DLM_ATTN_MENU) return st;
      if (st != 0) continue;
      x = vec(m);
      break;
    }
  }
  // Each direction points from the corner along its edge.
  const Vec3 a1 = f->a1 - x, b1 = f->b1 - x, a2 = f->a2 - x, b2 = f->b2 - x;
  // u runs from a1 to b1 and is turned when b1 is the end nearer the corner. With the corner at 0,
  // a1 at 5 and b1 at 2 on one axis, u is -1 and 4 < 25 turns it to 1, away from the corner.
  if (dot(b1, b1) < dot(a1, a1)) u = -1.0 * u;
  if (dot(a2, a2) > dot(b2, b2)) v = -1.0 * v;
  f->first = u;
  f->second = v;
  f->origin = x;
  return 0;
}

// Runs the dialogue in fixed order: frame, placement, scale, name, and only then creation, so an
// attention that stops an earlier prompt leaves no view behind. *q is the view active at the start
// until the creation step is over, then the view made.
int32_t define_in_space(ElemPtr* q, ElemPtr* saved_pointer) {
  const WindowRecord window = window_record();
  ViewRecords qr;
  active_view(&qr);
  *q = qr.view;
  const ElemPtr base = base_view();
  double definition[12];
  for (;;) {
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 0, 0, 0, 1);
    DLM_msg_pcmsg(kMsgFirst);
    const int32_t at = wait(kMaskPick | kMaskPosition | kMaskKeyin);
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    // Declared inside the loop, so a definition started again offers depth 0 and not the last one
    // used.
    double depth_now = 0.0;
    double m[3], act[3] = {0.0, 0.0, 0.0};
    ElemPtr pe{};
    make_current(*q);
    const int32_t st = pt3d(PointInput{}, at, &depth_now, &pe, m, act);
    make_current(*q);
    Frame f;
    // Status 0 is a point and leads to the three-point definition. Status 1 is a pick that was no
    // point, which is read again below and tried as an edge.
    if (st == 0) {
      if (const int32_t r = three_points(*q, vec(m), &depth_now, &f); r != 0) return r;
    } else if (st == 1) {
      const Pick p = read_pick();
      const ElemPtr under = p.under;
      if (p.type[0] == 3018 || !is_edge(C_mgqry_getgt(&under))) continue;
      if (const int32_t r = fkce::depth(under, depth_now, &depth_now); r != 0) return r;
      make_current(*q);
      double a1[3], b1[3], d1[3], d2[3];
      edgeends(under, depth_now, a1, b1, d1, d2);
      f.a1 = vec(a1), f.b1 = vec(b1), f.first_edge = under, f.edges = true;
      const int32_t r = two_edges(*q, &depth_now, &f);
      if (r == -1) continue;
      if (r != 0) return r;
    } else {
      return st;
    }
    // Points in line or directions that coincide span no plane; the whole definition starts again.
    if (frame(f.origin, f.first, f.second, definition) != 0) {
      DLM_msg_pcmsg(kMsgDegenerate);
      continue;
    }
    break;
  }
  const int32_t none[8] = {};
  C_mgoper_pckflt(none, 0, 0);
  double place[2] = {0.0, 0.0};
  for (;;) {
    DLM_msg_pcmsg(kMsgPlacement);
    const int32_t a = wait(kMaskPick | kMaskPosition | kMaskKeyin);
    DLM_msg_clrlin(2);
    double values[2] = {0.0, 0.0};
    int32_t st = 0;
    C_fkut_attnpos(0, a, place, values, &st);
    if (st == 0) break;
    if (st >= DLM_ATTN_MENU) return st;
  }
  double scale = qr.axis[4];
  if (const int32_t a = ask_scale(qr.axis[4], true, &scale); a != 0) return a;
  char name[3] = {' ', ' ', '\0'};
  ElemPtr lookup = *q;
  if (const int32_t a = ask_name(name, &lookup); a != 0) return a;
  // The view's x axis is drawn on the sheet along the model x and y parts of its direction: (0.6,
  // 0, 0.8) gives (1, 0). An axis along model z has no such part and is drawn along the sheet's x.
  double dir[2] = {definition[0], definition[1]};
  const double len = std::hypot(dir[0], dir[1]);
  if (len < tol()) dir[0] = 1.0, dir[1] = 0.0;
  else dir[0] /= len, dir[1] /= len;
  const double axis[5] = {place[0], place[1], dir[0], dir[1], scale};
  window_bracket(window, 1);
  ElemPtr made = *q;
  int32_t error = 0;
  C_fkce_cmpwk0(&base, name, definition, axis, &made, &error);
  if (error != 0) {
    C_mgqry_update(0);
    if (wait(draftfn_calls::kMaskAcknowledge) == DLM_ATTN_END) return DLM_ATTN_END;
  }
  // Replaces the pointer defedge took before the dialogue, so its closing call works with the one
  // current after the creation.
  C_meoper_curelm(1, saved_pointer);
  report_change();
  window_bracket(window, 0);
  const ElemPtr none_elem{0, 0};
  int32_t scratch = 0;
  SSR_ssr_ssr(3, 0, &none_elem, &scratch);
  *q = made;
  DLM_msg_pcmsg(kMsgCreated);
  // The view exists by now. A reply ends the command with 0, while any other attention is handed
  // back to the caller.
  const int32_t a = wait(kMaskBack);
  if (a == DLM_ATTN_REPLY) {
    C_mgrpl_sho(2, &none_elem);
    return 0;
  }
  C_mgqry_update(1);
  return a;
}

}  // namespace

// Brackets the dialogue with the two curelm calls on `saved` and activates q on every outcome: the
// new view after a creation, the former one after an early stop.
void defedge(int32_t* attention) {
  ElemPtr saved{}, q{};
  C_meoper_curelm(1, &saved);
  *attention = define_in_space(&q, &saved);
  C_meoper_curelm(3, &saved);
  // q stays empty when the model had no active view, and there is then nothing to activate.
  if (q.elem != 0) make_current(q);
  const int32_t none[8] = {};
  C_mgoper_pckflt(none, 0, 0);
}

}  // namespace fkce
