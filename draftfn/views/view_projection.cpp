// Items 5 and 6 of the view family: what other views hold, projected into
// the active view.
//
// Item 5: points of another view.  A picked point, circle centre or line
// end gives the line of all its depths as the active view sees it
// (projection_routines.cpp), stored as a line there.  Sub-mode 1 stores the
// whole line; sub-mode 2 stores the part of it between two reference
// values, the y of the active view's own coordinates (keyed, remembered in
// FKCEC2, or a picked point's), or the carrier of a picked line.
// Sub-mode 3 does so for every point of a view chosen by a pick or by
// name: points, line ends, and the two points of each circle whose lines
// bound its image.
//
// Item 6 (the second half of this file): elements of other views drawn
// as they are seen from the active view.  Every point of a source element
// is lifted off its view's sheet onto a plane, which gives it its depth,
// and carried through model space onto the active view's sheet; a new
// element of a suitable type is stored there.  The plane is set once at
// the start: by a reference line of another view (the plane through the
// line along that view's direction of view, bounded by the line's ends) or
// by a keyed depth in the source view's own coordinates.
#include <cmath>
#include <cstring>
#include <vector>

#include "draftfn/draftfn.h"
#include "draftfn/frame/family_loops.h"
#include "draftfn/views/view_routines.h"
#include "platform/ssrlib/ssrlib.h"

namespace fkce {

namespace {

constexpr int32_t kProjectMenu = 3;
constexpr int32_t kMsgProjectPick = 102;
constexpr int32_t kMsgProjectKeep = 103;
constexpr int32_t kMsgNoProjection = 109;
constexpr int32_t kMsgCannotProject = 144;
constexpr int32_t kMsgFirstValue = 110;
constexpr int32_t kMsgSecondValue = 111;
constexpr int32_t kStoreFull = 100;
constexpr int32_t kMsgActiveView = 104;
constexpr int32_t kMsgPickView = 112;
constexpr int32_t kMsgNoView = 114;
constexpr int32_t kMsgKeepView = 115;
constexpr double kParallel = 1.0e-12;

// A reference: a y of the active view's coordinates, or a line whose
// carrier bounds the projection line.
struct Reference {
  double y = 0.0;
  bool element = false;
  double line[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
};

// The boundary line of a reference in sheet coordinates (normal a, b and
// offset c).
void boundary(const Reference& r, const double* axis, double* out) {
  if (r.element) {
    out[0] = r.line[0], out[1] = r.line[1], out[2] = r.line[2];
    return;
  }
  const double at[2] = {0.0, r.y};
  double p[2], u[2];
  const double x[2] = {1.0, 0.0};
  C_geom_t2dpt(1, axis, at, p);
  C_geom_t2dvc(1, axis, x, u);
  out[0] = -u[1], out[1] = u[0];
  out[2] = out[0] * p[0] + out[1] * p[1];
}

// The reference store operation's cut: the projection line between the two
// references.  0, or 1 when a reference runs along it or they coincide.
int32_t cut(const Reference& r1, const Reference& r2, const double* axis, double* line) {
  double c1[3], c2[3], t[2];
  boundary(r1, axis, c1);
  boundary(r2, axis, c2);
  const double* cs[2] = {c1, c2};
  for (int i = 0; i < 2; ++i) {
    const double k = cs[i][0] * line[1] - cs[i][1] * line[0];
    if (std::fabs(k) < kParallel) return 1;
    t[i] = (cs[i][2] - line[2] * (cs[i][0] * line[0] + cs[i][1] * line[1])) / k;
  }
  const double tm = 0.5 * (t[0] + t[1]);
  const double w[2] = {line[2] * line[0] + tm * line[1], line[2] * line[1] - tm * line[0]};
  line[3] = std::fmin(t[0], t[1]) - 1.0;
  line[4] = std::fmax(t[0], t[1]) + 1.0;
  return clip(w, c1, c2, line);
}

// A reference prompt: 0 and the reference, or the attention that starts
// the pass again (-1) or ends the command.
int32_t ask_reference(int32_t message, double* remembered, const double* axis, Reference* r) {
  show(message, *remembered);
  const int32_t a = wait(kMaskPick | kMaskKeyin | kMaskBack);
  DLM_msg_clrlin(10);
  if (a == DLM_ATTN_PICK) {
    const Pick pick = read_pick();
    if (!(pick.element == pick.under)) return -1;  // a member of a compound
    if (pick.type[0] == ELEM_POINT) {
      double at[2], v[2];
      if (C_mgqry_retrve(&pick.element, 2, 0, at) != 0) return -1;
      C_geom_t2dpt(2, axis, at, v);
      r->y = v[1];
      return 0;
    }
    if (pick.type[0] != ELEM_LINE || C_mgqry_retrve(&pick.element, 5, 0, r->line) != 0) return -1;
    r->element = true;
    return 0;
  }
  if (a == DLM_ATTN_KEYIN) {
    int32_t keyed = 0;
    double value = 0.0;
    if (DLM_attn_keydbl(1, &keyed, &value) == 0 && keyed == 1) *remembered = value;
    r->y = *remembered;
    return 0;
  }
  if (a == DLM_ATTN_REPLY) {
    r->y = *remembered;
    return 0;
  }
  if (a == DLM_ATTN_MENU) {
    int32_t menu = 0, item = 0;
    DLM_attn_mnuslt(&menu, &item);
    return menu == -1 ? DLM_ATTN_MENU : -1;
  }
  return a;
}

// The source data of a picked element: a point's or a marker's position,
// a circle's centre and radius (circle flag 1), a line's end nearer the
// pick.  False for an element that cannot be projected.
bool source_data(const Pick& pick, double* data, int32_t* circle) {
  const ElemPtr& e = pick.element;
  const int32_t type = pick.type[0], sub = pick.type[1];
  *circle = 0;
  if (type == ELEM_POINT || type == 2001 || (type == 2002 && (sub == 0 || sub == 1)))
    return C_mgqry_retrve(&e, 2, 0, data) == 0;
  if (type == ELEM_CIRCLE) {
    *circle = 1;
    return C_mgqry_retrve(&e, 3, 0, data) == 0;
  }
  if (type == ELEM_LINE) {
    double a[2], b[2];
    if (C_meqry_edgend(&e, a, b) != 0) return false;
    const bool first = std::hypot(a[0] - pick.at[0], a[1] - pick.at[1]) <= std::hypot(b[0] - pick.at[0], b[1] - pick.at[1]);
    data[0] = first ? a[0] : b[0];
    data[1] = first ? a[1] : b[1];
    return true;
  }
  return false;
}

// The model is full: the store shown as failed, the step taken back, and
// the command waits for its end with the starting view active again.
int32_t model_full(const ViewRecords& v, ElemPtr saved, ElemPtr made) {
  int32_t scratch = 0;
  SSR_ssr_ssr(3, 1, &made, &scratch);
  C_mgqry_update(0);
  while (wait(draftfn_calls::kMaskAcknowledge) != DLM_ATTN_END) {
  }
  C_mgoper_activv(&v.view);
  C_meoper_curelm(3, &saved);
  const int32_t none[] = {0};
  C_mgoper_pckflt(none, 0, 0);
  return DLM_ATTN_END;
}

bool same_view_name(const ElemPtr& a, const ElemPtr& b) {
  char na[3] = {' ', ' ', '\0'}, nb[3] = {' ', ' ', '\0'};
  ElemPtr va = a, vb = b;
  int32_t error = 1;
  C_meqry_vwname(2, na, &va, &error);
  C_meqry_vwname(2, nb, &vb, &error);
  return na[0] == nb[0] && na[1] == nb[1];
}

// Sub-mode 3's choice of the source view, by a pick in it or by its name:
// 0 and the view; -1 to start the pass again; else the attention that
// ends the command.
int32_t choose_view(const ViewRecords& v, ElemPtr* source) {
  for (;;) {
    const int32_t classes[] = {1, 2, 3, 4, 5, 6, 0};
    C_mgoper_pckflt(classes, 1, 0);
    DLM_msg_pcmsg(kMsgPickView);
    const int32_t a = wait(kMaskPick | kMaskKeyin);
    DLM_msg_clrlin(3);
    if (a == DLM_ATTN_PICK) {
      *source = view_of(read_pick().element);
    } else if (a == DLM_ATTN_KEYIN) {
      char name[3];
      if (view_by_name(name, source) != 0) continue;
      C_mltmi_micrnt(v.view.model);
    } else if (a == DLM_ATTN_MENU) {
      int32_t menu = 0, item = 0;
      DLM_attn_mnuslt(&menu, &item);
      return menu == -1 ? DLM_ATTN_MENU : -1;
    } else {
      return a;
    }
    if (source->elem == 0) continue;
    if (same_view_name(*source, v.view)) {
      DLM_msg_pcmsg(kMsgActiveView);
      continue;
    }
    return 0;
  }
}

// The value check: a projection line whose values are numbers.
bool usable(const double* line) {
  for (int i = 0; i < 5; ++i)
    if (!std::isfinite(line[i])) return false;
  return true;
}

// The circle split: the extreme point lies on the arc.
bool on_arc(const double* c, const double* point) {
  const double a = C_func1_atanx(point[1] - c[1], point[0] - c[0]);
  double a1 = c[3], a2 = c[4];
  if (a2 - a1 >= 2.0 * M_PI - 1.0e-12) return true;
  a1 = std::fmod(a1, 2.0 * M_PI);
  if (a1 < 0.0) a1 += 2.0 * M_PI;
  double span = a2 - c[3], at = a - a1;
  if (at < 0.0) at += 2.0 * M_PI;
  return at <= span + 1.0e-12;
}

// Sub-mode 3: the lines of every point of the source view stored between
// the references: points, both ends of lines, and of circles the two
// points whose lines bound the circle's image.  0, or the store's 100 with
// the element that failed.
int32_t project_view(const ViewRecords& v, const ElemPtr& source, const Reference& r1, const Reference& r2,
                     ElemPtr* failed) {
  C_mgoper_rsttrv(1);
  const int32_t none[] = {0};
  C_mgoper_pckflt(none, 0, 0);
  if (FKOVY2.mode == 1) C_mltmi_mistrv(1);
  ElemPtr at{0, 0};
  int32_t result = 0;
  for (;;) {
    C_mltmi_micrnt(source.model);
    C_mgoper_activv(&source);
    ElemPtr e{};
    const bool more = C_mgqry_nexte(&at, &e) == 0 && e.elem != 0;
    C_mltmi_micrnt(v.view.model);
    C_mgoper_activv(&v.view);
    if (!more) break;
    at = e;
    if (C_mgqry_elmchk(&e) == 0 || C_meqry_cmpchk(&e) != 0) continue;
    ViewRecords s;
    view_records(e, &s);
    std::vector<double> points;  // the source points, two doubles each
    double d[5];
    switch (C_mgqry_getgt(&e)) {
      case ELEM_POINT:
        if (C_mgqry_retrve(&e, 2, 0, d) == 0) points.insert(points.end(), {d[0], d[1]});
        break;
      case ELEM_LINE: {
        double a[2], b[2];
        if (C_meqry_edgend(&e, a, b) == 0) points.insert(points.end(), {a[0], a[1], b[0], b[1]});
        break;
      }
      case ELEM_CIRCLE: {
        // Square to the active view's direction of view as the source view
        // sees it lie the points whose lines bound the image.
        double across[5];
        const double origin[2] = {0.0, 0.0};
        if (C_mgqry_retrve(&e, 5, 0, d) != 0 ||
            project(0, s.axis, s.space, v.space, v.axis, origin, origin, across) != 0)
          break;
        for (double k : {1.0, -1.0}) {
          const double p[2] = {d[0] + k * d[2] * across[0], d[1] + k * d[2] * across[1]};
          if (on_arc(d, p)) points.insert(points.end(), {p[0], p[1]});
        }
        break;
      }
      default:
        break;
    }
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
      double line[5];
      if (project(0, v.axis, v.space, s.space, s.axis, &points[i], &points[i], line) != 0 || !usable(line) ||
          cut(r1, r2, v.axis, line) != 0)
        continue;
      int32_t header[kElemAttrWords] = {ELEM_LINE, 0, 1};
      int32_t status = 0;
      C_mgcrt_stoelm(header, 5, line, nullptr, failed, &status);
      if (status == kStoreFull) {
        result = kStoreFull;
        break;
      }
    }
    if (result != 0) break;
  }
  if (FKOVY2.mode == 1) C_mltmi_mistrv(2);
  C_mgoper_rsttrv(2);
  C_mgoper_activv(&v.view);
  return result;
}

}  // namespace

void project_points(int32_t* attention) {
  DLM_menu_setid(kProjectMenu);
  C_mgqry_update(1);
  for (;;) {
    ViewRecords v;
    active_view(&v);
    ElemPtr saved{};
    C_meoper_curelm(1, &saved);
    const int32_t chosen = DLM_menu_query(1);
    const int32_t mode = chosen == 2 || chosen == 3 ? chosen : 1;
    Reference r1, r2;
    if (mode != 1) {
      const int32_t refs[] = {1, 3, 2, 0};
      C_mgoper_pckflt(refs, 0, 0);
      int32_t a1 = ask_reference(kMsgFirstValue, &FKCEC2.reference[0], v.axis, &r1);
      if (a1 == 0) {
        DLM_msg_clrlin(2);
        DLM_msg_clrlin(3);
        a1 = ask_reference(kMsgSecondValue, &FKCEC2.reference[1], v.axis, &r2);
      }
      if (a1 == -1) continue;
      if (a1 != 0) {
        *attention = a1;
        return;
      }
    }
    // Sub-modes 2 and 3 keep their references for every pick that follows.
    for (bool again = true; again; again = mode != 1) {
      if (mode == 3) {
        ElemPtr source{}, made{};
        int32_t a = choose_view(v, &source);
        if (a == -1) break;
        if (a != 0) {
          *attention = a;
          const int32_t none[] = {0};
          C_mgoper_pckflt(none, 0, 0);
          return;
        }
        if (project_view(v, source, r1, r2, &made) == kStoreFull) {
          *attention = model_full(v, saved, made);
          return;
        }
        // The confirmation: 4 blanks the new lines and shows them again.
        int32_t shown = 1;
        DLM_msg_clrlin(2);
        for (;;) {
          DLM_msg_pcmsg(kMsgKeepView);
          a = wait(kMaskBack);
          if (a != DLM_ATTN_REPLY) break;
          shown = 3 - shown;
          const ElemPtr all{0, 0};
          C_mgrpl_sho(shown, &all);
        }
        C_mgqry_update(shown == 1 ? 1 : 0);
        DLM_msg_clrlin(3);
        if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) {
          *attention = a;
          return;
        }
        continue;
      }
      const int32_t classes[] = {1, 3, 2, 6, 0};
      C_mgoper_pckflt(classes, 1, 0);
      Pick pick;
      int32_t a = ask_pick(kMsgProjectPick, kMaskPick, &pick);
      if (a != DLM_ATTN_PICK) {
        *attention = a;
        const int32_t none[] = {0};
        C_mgoper_pckflt(none, 0, 0);
        return;
      }
      // A pick, and the picks made at the confirmation, each give a line.
      for (bool next = true; next;) {
        next = false;
        double data[3] = {0.0, 0.0, 0.0}, line[5];
        int32_t circle = 0;
        if (!source_data(pick, data, &circle)) {
          DLM_msg_pcmsg(kMsgCannotProject);
          break;
        }
        ViewRecords s;
        view_records(pick.element, &s);
        if (project(circle, v.axis, v.space, s.space, s.axis, data, pick.at, line) != 0 ||
            (mode == 2 && cut(r1, r2, v.axis, line) != 0)) {
          DLM_msg_pcmsg(kMsgNoProjection);
          break;
        }
        C_mgoper_activv(&v.view);
        C_meoper_curelm(3, &saved);
        int32_t header[kElemAttrWords] = {ELEM_LINE, 0, 1};
        ElemPtr made{};
        int32_t status = 0;
        C_mgcrt_stoelm(header, 5, line, nullptr, &made, &status);
        if (status == kStoreFull) {
          *attention = model_full(v, saved, made);
          return;
        }
        int32_t scratch = 0;
        SSR_ssr_ssr(5, 0, &made, &scratch);
        // The confirmation: 4 blanks the line and shows it again; a pick of
        // a projectable element projects it too.
        int32_t shown = 1;
        for (;;) {
          DLM_msg_pcmsg(kMsgProjectKeep);
          a = wait(kMaskPick | kMaskBack);
          DLM_msg_clrlin(2);
          if (a == DLM_ATTN_REPLY) {
            shown = 3 - shown;
            C_mgrpl_sho(shown, &made);
            continue;
          }
          break;
        }
        C_mgqry_update(shown == 1 ? 1 : 0);
        if (a == DLM_ATTN_PICK) {
          pick = read_pick();
          next = true;
        } else if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) {
          *attention = a;
          return;
        }
      }
    }
  }
}

}  // namespace fkce

namespace fkce {

namespace {

constexpr int32_t kElementMenu = 4;
constexpr int32_t kMsgKeyedDepth = 105;
constexpr int32_t kMsgPickElement = 106;
constexpr int32_t kMsgPickOrGroup = 107;
constexpr int32_t kMsgKeepElements = 108;
constexpr int32_t kMsgPickReference = 116;

// The active view's frame element (its data word 25) holds a perspective
// record when it is of this type and kind.
constexpr int32_t kFrameWord = 25;
constexpr int32_t kPerspectiveType = 3006;
constexpr int32_t kPerspectiveKind = 2;

// The middle of two points is their sum over kMiddle; an ellipse's axes
// are compared as diameters (kMiddle times the semi-axes), and the first
// of them times kRadius is the radius of a circle again.
constexpr double kMiddle = 2.0;
constexpr double kRadius = 0.5;
// A line this near square to the reference view's x direction widens the
// reference range by the distance tolerance, so that a line ending on the
// reference's end still lies within it.
constexpr double kCrossThreshold = 1.0e-6;
// Half the length of the boundary lines in a perspective view, in units.
constexpr double kExtent = 1000.0;
// A circle's angles are the parameters of its ellipse record.
constexpr double kAngleOffset = 0.0;
// A circle again whose two end angles are this close is a full one.
constexpr double kFullTurn = 1.0e-9;
// A curve segment runs from parameter 0 to this.
constexpr double kSegmentEnd = 1.0;

// The plane that gives source points their depth: a reference line's
// (its view R, the plane's model-space normal D and a point of it) or the
// keyed depth.
struct PlaneRef {
  bool line = false;
  ElemPtr element{};
  ViewRecords view;
  Vec3 normal{0.0, 0.0, 1.0};
  Vec3 point{};
  bool keyed = false;
  double value = 0.0;
};

Vec3 space_axis(const double* space, int k) { return {space[3 * k], space[3 * k + 1], space[3 * k + 2]}; }

// A point of a view's sheet at depth 0, in model space.
Vec3 sheet_to_model(const ViewRecords& v, const double* sheet) {
  double local[3] = {0.0, 0.0, 0.0}, m[3];
  C_geom_t2dpt(2, v.axis, sheet, local);
  C_geom_vwspt(3, v.space, local, m);
  return {m[0], m[1], m[2]};
}

// The line record through two points (unit normal, offset, range); false
// when they coincide.
bool record_through(const double* p, const double* q, double* line) {
  const double dx = q[0] - p[0], dy = q[1] - p[1], l = std::hypot(dx, dy);
  if (!(l > UNITS.distance_tol)) return false;
  const double u[2] = {dx / l, dy / l};
  line[0] = -u[1];
  line[1] = u[0];
  line[2] = line[0] * p[0] + line[1] * p[1];
  line[3] = u[0] * p[0] + u[1] * p[1];
  line[4] = u[0] * q[0] + u[1] * q[1];
  return true;
}

void line_point(const double* line, double t, double* out) {
  out[0] = line[2] * line[0] + t * line[1];
  out[1] = line[2] * line[1] - t * line[0];
}

// The reference check: 0 when the line can carry the plane (a line of
// some length), with its view's records, the plane's normal (square to the
// line and to that view's direction of view) and a point of it.
int32_t refcheck(const ElemPtr& line, PlaneRef* r) {
  double p[2], q[2];
  if (C_mgqry_getgt(&line) != ELEM_LINE || C_meqry_edgend(&line, p, q) != 0) return 1;
  ViewRecords rv;
  view_records(line, &rv);
  if (rv.view.elem == 0) return 1;
  const Vec3 a = sheet_to_model(rv, p), b = sheet_to_model(rv, q);
  const Vec3 n = cross(b - a, space_axis(rv.space, 2));
  const double l = length(n);
  if (!(l > UNITS.distance_tol)) return 1;
  r->line = true;
  r->element = line;
  r->view = rv;
  r->normal = (1.0 / l) * n;
  r->point = a;
  return 0;
}

// The plane operation: the source view's records of E and the plane in
// its own coordinates (a, b, c, d), with the plane's model-space normal.
// 0; 1 when the plane is seen edge-on from E's view; 2 when E lies in the
// reference line's own view (every point of it on the plane's edge).
int32_t plane(const PlaneRef& r, const ElemPtr& e, Projection* p, Vec3* normal) {
  ViewRecords s;
  view_records(e, &s);
  std::memcpy(p->source_axis, s.axis, sizeof s.axis);
  std::memcpy(p->source_space, s.space, sizeof s.space);
  if (!r.line || r.keyed) {
    const double keyed[4] = {0.0, 0.0, 1.0, r.value};
    std::memcpy(p->source_plane, keyed, sizeof keyed);
    *normal = space_axis(s.space, 2);
    return 0;
  }
  if (s.view == r.view.view) return 2;
  const Vec3 o{s.space[9], s.space[10], s.space[11]};
  const double c = dot(r.normal, space_axis(s.space, 2));
  if (std::fabs(c) < kLineTol) return 1;
  p->source_plane[0] = dot(r.normal, space_axis(s.space, 0));
  p->source_plane[1] = dot(r.normal, space_axis(s.space, 1));
  p->source_plane[2] = c;
  p->source_plane[3] = dot(r.normal, r.point - o);
  *normal = r.normal;
  return 0;
}

// What the processing of one element came to.
// kSegments: a run's polyline segments, which keep their own styles.
enum Outcome { kStored, kPassed, kRefused, kStoreFailed, kSegments, kNotCarried };

struct Item {
  int32_t mode = 1;
  ViewRecords v;
  ElemPtr saved{};
  Projection base;  // the active view's records and perspective record
  PlaneRef ref;
  bool group = false;
  bool group_run = false;
  bool view_run = false;
  bool bracket = false;
  ElemPtr made{};   // the run's last new element
  Pick pick;
};

const int32_t kAllClasses[] = {1, 2, 3, 4, 5, 6, 0};

void set_filter() { C_mgoper_pckflt(kAllClasses, 1, 0); }
void clear_filter() {
  const int32_t none[] = {0};
  C_mgoper_pckflt(none, 0, 0);
}

// The walk bracket keeps the traversal settings of the command around a
// run; it is opened and closed at most once each.
void open_bracket(Item& it) {
  if (it.bracket) return;
  C_mgoper_rsttrv(1);
  it.bracket = true;
}
void close_bracket(Item& it) {
  if (!it.bracket) return;
  C_mgoper_rsttrv(2);
  it.bracket = false;
}

void activate(const Item& it) { C_mgoper_activv(&it.v.view); }

void perspective_record(const ElemPtr& view, Projection* p) {
  p->perspective = false;
  int32_t word = 0;
  if (C_mgqry_getdleng(&view) <= kFrameWord || C_mgqry_retrve_l(&view, 1, kFrameWord, &word) != 0 || word == 0)
    return;
  const ElemPtr frame{view.model, word};
  int32_t type = 0, sub = 0, third = 0, length = 0;
  if (C_mgqry_gethdr(&frame, &type, &sub, &third, &length) != 0 || type != kPerspectiveType ||
      (sub & 0xFFFF) != kPerspectiveKind || length < 32)
    return;
  if (C_mgqry_retrve(&frame, 16, 0, p->record) == 0) p->perspective = true;
}

int32_t store(const Item& it, int32_t type, int32_t sub, int32_t count, const double* data, ElemPtr* made) {
  activate(it);
  const int32_t header[kElemAttrWords] = {type, sub, 1};
  int32_t status = 0;
  if (C_mgcrt_stoelm(header, count, data, nullptr, made, &status) != 0 || status != 0) return kStoreFull;
  return 0;
}

// The reference line's ends on its view's sheet, widened along it by the
// distance tolerance when the source line runs near square to that view's
// x direction.
void reference_ends(const Item& it, const ElemPtr& e, double* r1, double* r2) {
  C_meqry_edgend(&it.ref.element, r1, r2);
  double n[2] = {0.0, 0.0};
  C_mgqry_retrve(&e, 2, 0, n);
  const double* x = it.ref.view.axis + 2;
  if (std::fabs(x[0] * n[1] - x[1] * n[0]) >= kCrossThreshold) return;
  const double d[2] = {r2[0] - r1[0], r2[1] - r1[1]}, l = std::hypot(d[0], d[1]);
  if (!(l > 0.0)) return;
  const double k = UNITS.distance_tol / l;
  r1[0] -= k * d[0], r1[1] -= k * d[1];
  r2[0] += k * d[0], r2[1] += k * d[1];
}

// The bounds of a line against the reference's strip: false when the line
// lies within the strip (stored whole); else the two boundary lines and
// the middle point, carried into the active view.  1 when a carry failed.
int32_t boundaries(const Item& it, const Projection& p, const ElemPtr& e, const double* p0, const double* q0,
                   bool* within, double* c1, double* c2, double* w) {
  double r1[2], r2[2];
  reference_ends(it, e, r1, r2);
  const double m[2] = {(r1[0] + r2[0]) / kMiddle, (r1[1] + r2[1]) / kMiddle};
  double b[3][5];
  const double* at[3] = {r1, r2, m};
  for (int i = 0; i < 3; ++i)
    if (project(0, p.source_axis, p.source_space, it.ref.view.space, it.ref.view.axis, at[i], at[i], b[i]) != 0)
      return 1;
  const double sp = b[0][0] * p0[0] + b[0][1] * p0[1], sq = b[0][0] * q0[0] + b[0][1] * q0[1];
  const double lo = std::fmin(b[0][2], b[1][2]), hi = std::fmax(b[0][2], b[1][2]);
  *within = sp >= lo && sp <= hi && sq >= lo && sq <= hi;
  if (*within) return 0;
  if (p.perspective) {
    const double x = UNITS.unit_length * kExtent;
    b[0][3] = b[1][3] = -x;
    b[0][4] = b[1][4] = x;
  }
  double k[4][2], wm[2], e1[2], e2[2];
  line_point(b[0], b[0][3], k[0]);
  line_point(b[0], b[0][4], k[1]);
  line_point(b[1], b[1][3], k[2]);
  line_point(b[1], b[1][4], k[3]);
  line_point(b[2], b[2][3], e1);
  line_point(b[2], b[2][4], e2);
  wm[0] = (e1[0] + e2[0]) / kMiddle, wm[1] = (e1[1] + e2[1]) / kMiddle;
  for (int i = 0; i < 4; ++i)
    if (transfer(p, k[i], k[i]) != 0) return 1;
  if (transfer(p, wm, w) != 0) return 1;
  if (!record_through(k[0], k[1], c1) || !record_through(k[2], k[3], c2)) return 1;
  return 0;
}

// One straight piece p-q of E (a line, or a polyline's segment) stored as a
// line of the active view.
int32_t project_piece(const Item& it, const Projection& p, const ElemPtr& e, bool is_line, const double* p0,
                      const double* q0, ElemPtr* made) {
  double cp[2], cq[2], line[5];
  if (transfer(p, p0, cp) != 0 || transfer(p, q0, cq) != 0) return kPassed;
  bool within = true;
  double c1[5], c2[5], w[2];
  const bool bounded = is_line && it.ref.line && !it.ref.keyed && it.mode != 1;
  if (bounded && boundaries(it, p, e, p0, q0, &within, c1, c2, w) != 0) return kPassed;
  if (!record_through(cp, cq, line)) return kPassed;
  if (bounded && !within && clip(w, c1, c2, line) != 0) return kPassed;
  if (store(it, ELEM_LINE, 0, 5, line, made) != 0) return kStoreFailed;
  if (C_mgqry_geochk(made) == 0) return kStored;
  // A line that came out of no length is not kept.
  int32_t status = 0;
  C_mgers_erasee(made, &status);
  return kPassed;
}

// A polyline segment takes the polyline's style codes while the style
// inheritance is on.
void inherit_style(const ElemPtr& e, const ElemPtr& made) {
  if (C_mgqry_stysw() == 0) return;
  int32_t from[kElemAttrWords], to[kElemAttrWords];
  if (C_mgqry_retrvh(&e, from) != 0 || C_mgqry_retrvh(&made, to) != 0) return;
  if (from[3] >= 0 && from[3] <= 8) to[3] = from[3];
  to[4] = from[4];
  to[7] = from[7];
  C_mgrpl_replch(&made, to);
}

int32_t project_lines(Item& it, const Projection& p, const ElemPtr& e, int32_t type, ElemPtr* made) {
  const bool run = it.group_run || it.view_run;
  if (type == ELEM_LINE) {
    double a[2], b[2];
    if (C_meqry_edgend(&e, a, b) != 0) return kPassed;
    return project_piece(it, p, e, true, a, b, made);
  }
  int32_t k = 0, status = 0;
  double line[5];
  if (!run) {
    if (C_mgqry_plseg(1, &e, it.pick.at, &k, line, &status) != 0 || status == 2 || k < 1) return kPassed;
    double a[2], b[2];
    if (C_mgqry_plsegp(&e, k, a, b) != 0) return kPassed;
    return project_piece(it, p, e, false, a, b, made);
  }
  int32_t count = 0;
  if (C_mgqry_plseg(2, &e, nullptr, &count, line, &status) != 0 || count < 1) return kPassed;
  int32_t outcome = kPassed;
  for (k = 1; k <= count; ++k) {
    double a[2], b[2];
    ElemPtr piece{};
    if (C_mgqry_plsegp(&e, k, a, b) != 0) continue;
    const int32_t r = project_piece(it, p, e, false, a, b, &piece);
    if (r == kStoreFailed) return r;
    if (r != kStored) continue;
    inherit_style(e, piece);
    *made = piece;
    outcome = kStored;
  }
  // The segments of a run keep the polyline's styles without a copy.
  return outcome == kStored ? kSegments : kPassed;
}

int32_t project_text(const Item& it, const Projection& p, const ElemPtr& e, ElemPtr* made) {
  const int32_t n = C_mgqry_getdleng(&e);
  if (n < kTextCharWord) return kPassed;
  std::vector<int32_t> w(static_cast<size_t>(n));
  if (C_mgqry_retrve_l(&e, n, 0, w.data()) != 0) return kPassed;
  // The words hold the height (0-1), the angle (2), the origin (3-6) and
  // the width (7-8); a text of this model has no slant and no second
  // sizes, so those fields of the carry are kept aside.
  double across = 0.0, along = 0.0, origin[2], across2 = 0.0, along2 = 0.0;
  int32_t slant = 0;
  std::memcpy(&across, &w[0], sizeof across);
  std::memcpy(origin, &w[3], sizeof origin);
  std::memcpy(&along, &w[7], sizeof along);
  TextFields f{&across, &across2, &along, &along2, origin, &w[2], &slant};
  if (prjtext(p, &f) != 0) return kPassed;
  // The further placement points of the text go the same way.
  const int32_t count = w[18];
  for (int32_t i = 1; i < count && i < 3; ++i) {
    double at[2];
    std::memcpy(at, &w[static_cast<size_t>(10 + 4 * (i - 1))], sizeof at);
    if (transfer(p, at, at) != 0) return kPassed;
    std::memcpy(&w[static_cast<size_t>(10 + 4 * (i - 1))], at, sizeof at);
  }
  std::memcpy(&w[0], &across, sizeof across);
  std::memcpy(&w[3], origin, sizeof origin);
  std::memcpy(&w[7], &along, sizeof along);
  activate(it);
  const int32_t header[kElemAttrWords] = {ELEM_TEXT, C_mgqry_getsgt(&e), 1};
  int32_t status = 0;
  if (C_mgcrt_stoelm_l(header, n, w.data(), made, &status) != 0 || status != 0) return kStoreFailed;
  return kStored;
}

// A stored ellipse whose image has equal axes becomes a circle again.
void circle_again(const ElemPtr& ellipse, ElemPtr* made) {
  EllipseRecord r{};
  int32_t status = 1;
  double s[2], f[2], t1[2], t2[2];
  if (C_mgqry_endpts(&ellipse, s, f, t1, t2, &status) != 0 || status != 0) return;
  if (C_mgqry_rdell(&ellipse, &r, &status) != 0 || status != 0) return;
  const double l1 = std::hypot(r.major[0], r.major[1]) * kMiddle;
  const double l2 = std::hypot(r.minor[0], r.minor[1]) * kMiddle;
  if (!(std::fabs(l1 - l2) < UNITS.angle_tol)) return;
  double arc[5] = {r.centre[0], r.centre[1], l1 * kRadius, 0.0, 0.0};
  arc[3] = C_func1_atanx(s[1] - r.centre[1], s[0] - r.centre[0]);
  arc[4] = C_func1_atanx(f[1] - r.centre[1], f[0] - r.centre[0]);
  int32_t n = 0, i0 = 0, i1 = 0;
  double u0 = 0.0, u1 = 0.0, closure[2];
  // A closed image is the whole circle.
  if (C_splin_spinfo(&ellipse, &n, &i0, &u0, &i1, &u1, closure) == 0 && i1 == 4 &&
      std::fabs(arc[4] - arc[3]) < kFullTurn)
    arc[4] = arc[3] + 2.0 * M_PI;
  else if (arc[4] <= arc[3])
    arc[4] += 2.0 * M_PI;
  const int32_t header[kElemAttrWords] = {ELEM_CIRCLE, 0, 1};
  ElemPtr circle{};
  if (C_mgcrt_stoelm(header, 5, arc, nullptr, &circle, &status) != 0 || status != 0) return;
  C_mgrpl_fixelm(&circle);
  C_mgers_erasee(&ellipse, &status);
  *made = circle;
}

int32_t project_circle(const Item& it, const Projection& p, const Vec3& normal, const ElemPtr& e, ElemPtr* made) {
  double c[5];
  if (C_mgqry_retrve(&e, 5, 0, c) != 0) return kPassed;
  const double r = c[2];
  const double sigma = std::copysign(1.0, dot(normal, space_axis(p.space, 2)) * dot(normal, space_axis(p.source_space, 2)));
  const bool run = it.group_run || it.view_run;
  const int32_t header[kElemAttrWords] = {ELEM_CURVE_15, 1, 1};
  int32_t status = 0;
  if (p.perspective) {
    double rec[8] = {c[0], c[1], r, 0.0, 0.0, r, c[3] + kAngleOffset, c[4] + kAngleOffset};
    repair_ellipse(rec);
    EllipseRecord er{};
    std::memcpy(&er, rec, sizeof er);
    activate(it);
    ElemPtr scratch{};
    if (C_mgcrt_stoell(header, &er, &scratch, &status) != 0 || status != 0)
      return status == kStoreFull || !run ? kStoreFailed : kPassed;
    const int32_t rc = prjcurve(p, true, scratch, it.v.view, made);
    if (rc == 0) return kStored;
    int32_t es = 0;
    C_mgers_erasee(&scratch, &es);
    return rc == kStoreFull ? kStoreFailed : kPassed;
  }
  const double centre[2] = {c[0], c[1]}, px[2] = {c[0] + r, c[1]}, py[2] = {c[0], c[1] + sigma * r};
  double cc[2], cx[2], cy[2];
  if (transfer(p, centre, cc) != 0 || transfer(p, px, cx) != 0 || transfer(p, py, cy) != 0) return kPassed;
  double rec[8] = {cc[0], cc[1], cx[0] - cc[0], cx[1] - cc[1], cy[0] - cc[0], cy[1] - cc[1],
                    sigma < 0.0 ? -c[4] : c[3], sigma < 0.0 ? -c[3] : c[4]};
  activate(it);
  repair_ellipse(rec);
  EllipseRecord er{};
  std::memcpy(&er, rec, sizeof er);
  if (C_mgcrt_stoell(header, &er, made, &status) != 0 || status != 0)
    return status == kStoreFull || !run ? kStoreFailed : kPassed;
  ellnorm(*made);
  circle_again(*made, made);
  return kStored;
}

// A curve through points: its points carried, the curve stored when all
// of them were.
int32_t project_polycurve(const Item& it, const Projection& p, const ElemPtr& e, ElemPtr* made) {
  int32_t n = 0, i0 = 0, i1 = 0;
  double u0 = 0.0, u1 = 0.0, closure[2];
  if (C_splin_spinfo(&e, &n, &i0, &u0, &i1, &u1, closure) != 0 || n < 1) return kPassed;
  std::vector<double> d(static_cast<size_t>(2 * n + 6));
  d[0] = i0, d[1] = u0, d[2] = i1, d[3] = u1;
  if (C_mgqry_retrve(&e, 2 * (n + 1), 4, &d[4]) != 0) return kPassed;
  for (int32_t k = 0; k <= n; ++k)
    if (transfer(p, &d[static_cast<size_t>(2 * k + 4)], &d[static_cast<size_t>(2 * k + 4)]) != 0) return kPassed;
  return store(it, ELEM_CURVE_15, 3, 2 * n + 6, d.data(), made) == 0 ? kStored : kStoreFailed;
}

// An ellipse or conic curve copied and its segment records carried: the
// start point, the tips of the start and end vectors, and (last) the end
// point.  An ellipse curve whose carried range turned round gets its ends
// exchanged.
int32_t project_conic(const Item& it, const Projection& p, const ElemPtr& e, int32_t sub, ElemPtr* made) {
  int32_t n = 0, i0 = 0, i1 = 0;
  double u0 = 0.0, u1 = 0.0, closure[2];
  if (C_splin_spinfo(&e, &n, &i0, &u0, &i1, &u1, closure) != 0 || n < 1) return kPassed;
  const int32_t words = C_mgqry_getdleng(&e);
  if (words < 2 * (4 + 10 * n + 2)) return kPassed;
  std::vector<int32_t> w(static_cast<size_t>(words));
  if (C_mgqry_retrve_l(&e, words, 0, w.data()) != 0) return kPassed;
  // The check point: a tolerance on from the range start.
  double check[2] = {0.0, 0.0};
  if (sub == 1) {
    int32_t segment = i0;
    double u = u0 + UNITS.distance_tol;
    if (u > kSegmentEnd) u = UNITS.distance_tol, segment = segment == 4 ? 1 : segment + 1;
    if (C_splin_evlpar(&e, segment + u, check, nullptr, nullptr) != 0 || transfer(p, check, check) != 0)
      return kPassed;
  }
  std::vector<double> d(static_cast<size_t>(4 + 10 * n + 2));
  std::memcpy(d.data(), w.data(), sizeof(double) * d.size());
  // A segment's end vectors are the derivatives of its weighted point
  // (doubles 5 and 7 the weights' derivatives): carried by the transfer's
  // linear part, plus its shift times the weight's derivative.
  const double zero[2] = {0.0, 0.0};
  double shift[2];
  if (transfer(p, zero, shift) != 0) return kPassed;
  for (int32_t k = 0; k < n; ++k) {
    double* s = &d[static_cast<size_t>(4 + 10 * k)];
    double* f = s + 10;  // the next segment's start, or the end point
    const double sv[2] = {s[0] + s[2], s[1] + s[3]}, fv[2] = {f[0] + s[8], f[1] + s[9]};
    double cs[2], csv[2], cf[2], cfv[2];
    if (transfer(p, s, cs) != 0 || transfer(p, sv, csv) != 0 || transfer(p, f, cf) != 0 || transfer(p, fv, cfv) != 0)
      return kPassed;
    s[2] = csv[0] - cs[0] + shift[0] * s[5], s[3] = csv[1] - cs[1] + shift[1] * s[5];
    s[8] = cfv[0] - cf[0] + shift[0] * s[7], s[9] = cfv[1] - cf[1] + shift[1] * s[7];
    s[0] = cs[0], s[1] = cs[1];
    if (k == n - 1) f[0] = cf[0], f[1] = cf[1];
  }
  std::memcpy(w.data(), d.data(), sizeof(double) * d.size());
  w.back() = 0;
  activate(it);
  const int32_t header[kElemAttrWords] = {ELEM_CURVE_15, sub, 1};
  int32_t status = 0;
  if (C_mgcrt_stoelm_l(header, words, w.data(), made, &status) != 0 || status != 0) return kStoreFailed;
  if (sub == 1) {
    ellnorm(*made);
    double u = 0.0, foot[2];
    if (C_splin_nearpt(made, check, &u, foot) == 0 &&
        std::hypot(foot[0] - check[0], foot[1] - check[1]) > UNITS.distance_tol &&
        C_splin_spinfo(made, &n, &i0, &u0, &i1, &u1, closure) == 0)
      C_splin_setrng(made, i1, u1, i0, u0, nullptr);
  }
  return kStored;
}

int32_t project_curve(const Item& it, const Projection& p, const ElemPtr& e, int32_t sub, ElemPtr* made) {
  activate(it);
  if (sub == 3) return project_polycurve(it, p, e, made);
  if (p.perspective || (sub != 1 && sub != 4)) {
    const int32_t rc = prjcurve(p, false, e, it.v.view, made);
    return rc == 0 ? kStored : rc == kStoreFull ? kStoreFailed : kPassed;
  }
  return project_conic(it, p, e, sub, made);
}

// Processing one element E: kStored (N made), kPassed, kRefused (104:
// back to the element step), kStoreFailed, kNotCarried.
int32_t process(Item& it, const ElemPtr& e, ElemPtr* made) {
  const ElemPtr ev = view_of(e);
  if (ev.elem == 0 || ev == it.v.view) {
    activate(it);
    DLM_msg_pcmsg(kMsgActiveView);
    return kRefused;
  }
  Projection p = it.base;
  Vec3 normal;
  const int32_t pr = plane(it.ref, e, &p, &normal);
  if (pr == 2) {
    activate(it);
    DLM_msg_pcmsg(kMsgActiveView);
    return it.group_run ? kPassed : kRefused;
  }
  if (pr == 1) return kPassed;
  int32_t type = 0, sub = 0, third = 0, length = 0;
  C_mgqry_gethdr(&e, &type, &sub, &third, &length);
  sub &= 0xFFFF;
  int32_t r = -1;
  switch (type) {
    case ELEM_POINT: {
      double at[2];
      if (C_mgqry_retrve(&e, 2, 0, at) != 0 || transfer(p, at, at) != 0) return kPassed;
      r = store(it, ELEM_POINT, 0, 2, at, made) == 0 ? kStored : kStoreFailed;
      break;
    }
    case ELEM_LINE:
    case ELEM_CURVE_21:
      r = project_lines(it, p, e, type, made);
      if (r == kSegments) return kStored;
      break;
    case ELEM_TEXT:
      r = project_text(it, p, e, made);
      break;
    case ELEM_CIRCLE:
      r = project_circle(it, p, normal, e, made);
      break;
    case ELEM_CURVE_15:
      r = project_curve(it, p, e, sub, made);
      break;
    default:
      return kNotCarried;
  }
  if (r != kStored) return r;
  int32_t error = 0;
  C_fkos1_cpyatr(&e, made, &error);
  return error != 0 ? kStoreFailed : kStored;
}

int32_t store_failed(Item& it) {
  close_bracket(it);
  C_mgqry_update(0);
  while (wait(draftfn_calls::kMaskAcknowledge) != DLM_ATTN_END) {
  }
  return DLM_ATTN_END;
}

// The confirmation after a single element or a run: 4 blanks the new
// elements and shows them again; the elements are kept when the answer
// leaves them shown, dropped when blanked.  The attention that left it.
int32_t confirm(Item& it, bool single, bool view_run) {
  activate(it);
  ElemPtr none{0, 0};
  int32_t scratch = 0;
  SSR_ssr_ssr(3, 0, &none, &scratch);
  int32_t shown = 1, a = 0;
  int32_t st = 1;
  const bool any = !single && it.made.elem != 0 && C_mgqry_ptrchk(&it.made, &st) == 0 && st == 0;
  for (;;) {
    if (single || any) {
      if (view_run) {
        DLM_msg_pcmsg(kMsgPickView);
        DLM_msg_pcmsg(kMsgKeepView);
      } else {
        DLM_msg_clrlin(3);
        DLM_msg_pcmsg(kMsgKeepElements);
      }
      a = wait(view_run ? kMaskPick | kMaskKeyin | kMaskBack : kMaskPick | kMaskBack);
    } else {
      DLM_msg_pcmsg(kMsgNoProjection);
      DLM_msg_pcmsg(view_run ? kMsgPickView : kMsgPickElement);
      a = wait(view_run ? kMaskPick | kMaskKeyin : kMaskPick);
    }
    DLM_msg_clrlin(2);
    if (a != DLM_ATTN_REPLY) DLM_msg_clrlin(3);
    if (a != DLM_ATTN_REPLY) break;
    shown = 3 - shown;
    C_mgrpl_sho(shown, &none);
  }
  close_bracket(it);
  C_mgqry_update(shown == 1 ? 1 : 0);
  return a;
}

enum RunEnd { kRunConfirm, kRunBack, kRunStoreFailed };

// A group run or a view run over L.
int32_t run(Item& it, const ElemPtr& view) {
  it.made = ElemPtr{0, 0};
  open_bracket(it);
  ElemPtr at{0, 0};
  for (;;) {
    ElemPtr next{};
    if (it.view_run) {
      clear_filter();
      C_mgoper_activv(&view);
      if (C_mgqry_nexte(&at, &next) != 0) next = ElemPtr{0, 0};
      activate(it);
    } else {
      if (C_group_nxttmp(&at, &next) != 0) next = ElemPtr{0, 0};
    }
    int32_t status = 1;
    if (next.elem == 0 || C_mgqry_ptrchk(&next, &status) != 0 || status != 0) {
      if (it.view_run) set_filter();
      return kRunConfirm;
    }
    at = next;
    int32_t type = 0, sub = 0, third = 0, length = 0;
    C_mgqry_gethdr(&next, &type, &sub, &third, &length);
    if (C_meqry_cmpchk(&next) != 0 || (it.view_run && third == 0)) continue;
    if (it.view_run && FKOVY2.mode == 1 && !(view_of(next) == view)) continue;
    ElemPtr made{};
    const int32_t r = process(it, next, &made);
    if (r == kStoreFailed) return kRunStoreFailed;
    if (r == kRefused) {
      if (it.view_run) set_filter();
      close_bracket(it);
      return kRunBack;
    }
    if (r == kStored) it.made = made;
  }
}

// The reference step: 0 and the reference, or the attention that ends the
// item.
int32_t reference_step(Item& it) {
  for (;;) {
    activate(it);
    int32_t a = 0;
    if (it.mode == 2) {
      DLM_msg_pcmsg(kMsgPickReference);
      a = wait(kMaskPick);
    } else {
      show(kMsgKeyedDepth, it.ref.value);
      a = wait(kMaskPick | kMaskKeyin | kMaskBack);
    }
    DLM_msg_clrlin(10);
    it.ref.keyed = false;
    if (a == DLM_ATTN_PICK) {
      const Pick pick = read_pick();
      const int32_t type = pick.type[0], sub = pick.type[1];
      if (type == ELEM_CIRCLE || (type == ELEM_CURVE_15 && sub != 2 && sub != 3)) {
        // A curved reference carries no plane of its own here: the
        // operator is asked for a reference again.
        DLM_msg_pcmsg(kMsgNoProjection);
        continue;
      }
      if (type != ELEM_LINE) continue;
      PlaneRef r;
      if (refcheck(pick.under, &r) != 0) {
        DLM_msg_pcmsg(kMsgNoProjection);
        continue;
      }
      it.ref = r;
      C_disp_bright(2, &r.element);
      return 0;
    }
    if (a == DLM_ATTN_KEYIN) {
      int32_t keyed = 0;
      double value = 0.0;
      if (DLM_attn_keydbl(1, &keyed, &value) != 0 || keyed != 1) continue;
      it.ref.value = value;
      it.ref.keyed = true;
      return 0;
    }
    if (a == DLM_ATTN_REPLY) {
      it.ref.keyed = true;
      return 0;
    }
    if (a == DLM_ATTN_MENU) {
      int32_t menu = 0, item = 0;
      DLM_attn_mnuslt(&menu, &item);
      if (menu == -1) return DLM_ATTN_MENU;
      if (menu == 1) it.mode = item;
      continue;
    }
    return a;
  }
}

bool same_name(const char* a, const char* b) { return a[0] == b[0] && a[1] == b[1]; }

void name_of(const ElemPtr& view, char* name) {
  ElemPtr v = view;
  int32_t error = 1;
  name[0] = name[1] = ' ';
  name[2] = '\0';
  if (view.elem != 0) C_meqry_vwname(2, name, &v, &error);
}

// The element step: single elements, group runs and view runs until the
// item ends.  The attention that ended it.
int32_t element_step(Item& it) {
  int32_t pending = 0;  // an answer of a confirmation, taken as this step's
  for (;;) {
    int32_t a = pending;
    pending = 0;
    if (a == 0) {
      activate(it);
      const int32_t message = it.mode == 3 ? kMsgPickView : it.group ? kMsgPickOrGroup : kMsgPickElement;
      DLM_msg_pcmsg(message);
      a = wait(it.mode == 3 ? kMaskPick | kMaskKeyin : kMaskPick | kMaskBack);
      DLM_msg_clrlin(10);
    }
    it.group_run = it.view_run = false;
    if (a == DLM_ATTN_PICK || a == DLM_ATTN_REPLY) {
      ElemPtr under{};
      if (a == DLM_ATTN_PICK) {
        it.pick = read_pick();
        under = it.pick.under;
      } else {
        if (!it.group) continue;
        ElemPtr none{0, 0};
        if (C_group_nxttmp(&none, &under) != 0 || under.elem == 0) continue;
      }
      const ElemPtr source = view_of(under);
      if (it.mode != 1) {
        char vn[3], rn[3], ln[3];
        name_of(it.v.view, vn);
        name_of(it.ref.line ? it.ref.view.view : ElemPtr{0, 0}, rn);
        name_of(source, ln);
        activate(it);
        if ((it.ref.line && same_name(vn, rn)) || same_name(vn, ln)) {
          DLM_msg_pcmsg(kMsgActiveView);
          continue;
        }
      }
      int32_t end = kRunConfirm;
      bool single = false;
      if (a == DLM_ATTN_REPLY) {
        it.group_run = true;
        end = run(it, source);
      } else if (it.mode == 3) {
        it.view_run = true;
        end = run(it, source);
      } else {
        single = true;
        it.made = ElemPtr{0, 0};
        open_bracket(it);
        ElemPtr made{};
        const int32_t r = process(it, it.pick.element, &made);
        if (r == kStoreFailed) end = kRunStoreFailed;
        else if (r == kRefused) end = kRunBack, close_bracket(it);
        else if (r == kNotCarried) {
          close_bracket(it);
          DLM_msg_pcmsg(kMsgCannotProject);
          continue;
        } else if (r != kStored) {
          activate(it);
          DLM_msg_pcmsg(kMsgNoProjection);
          close_bracket(it);
          continue;
        }
      }
      if (end == kRunStoreFailed) return store_failed(it);
      if (end == kRunBack) continue;
      pending = confirm(it, single, it.view_run);
      continue;
    }
    if (a == DLM_ATTN_KEYIN && it.mode == 3) {
      char name[3];
      ElemPtr source{};
      const int32_t found = view_by_name(&name[0], &source);
      if (found != 0) continue;
      char vn[3], rn[3];
      name_of(it.v.view, vn);
      name_of(it.ref.line ? it.ref.view.view : ElemPtr{0, 0}, rn);
      activate(it);
      if ((it.ref.line && same_name(vn, rn)) || same_name(vn, name)) {
        DLM_msg_pcmsg(kMsgActiveView);
        continue;
      }
      it.view_run = true;
      const int32_t end = run(it, source);
      if (end == kRunStoreFailed) return store_failed(it);
      if (end == kRunBack) continue;
      pending = confirm(it, false, true);
      continue;
    }
    if (a == DLM_ATTN_MENU) {
      int32_t menu = 0, item = 0;
      DLM_attn_mnuslt(&menu, &item);
      if (menu == 1) it.mode = item;
      if (menu != -1) continue;
    }
    if (it.ref.line) C_disp_bright(1, &it.ref.element);
    return a;
  }
}

}  // namespace

int32_t view_by_name(char* name, ElemPtr* view) {
  char text[513] = {};
  int32_t length = -1;
  DLM_attn_keytext(512, &length, text);
  if (!name_of_text(text, length, name)) {
    DLM_msg_pcmsg(kMsgNoView);
    return 1;
  }
  int32_t error = 1;
  if (FKOVY2.mode == 1) {
    // Only a searchable overlay that holds the current instance.
    int32_t slot = -1;
    for (int32_t i = 0; i < 200 && i < FKOVY2.slots; ++i)
      if (FKOVY2.instance[i] != 0 && FKOVY2.status[i] == 1 && FKOVY2.instance[i] == MD.current_instance) slot = i;
    if (slot < 0) {
      DLM_msg_pcmsg(kMsgNoView);
      return 1;
    }
    C_mltmi_micrnt(FKOVY2.instance[slot]);
  }
  *view = ElemPtr{MD.current_instance, 0};
  C_meqry_vwname(1, name, view, &error);
  if (error != 0) {
    DLM_msg_pcmsg(kMsgNoView);
    return 1;
  }
  return 0;
}

void project_elements(int32_t* attention) {
  Item it;
  set_filter();
  C_mgqry_update(1);
  it.group = C_group_chktmp() != 0;
  C_mltmi_micrnt(MD.current_instance);
  if (!active_view(&it.v)) {
    *attention = draftfn_frame::least_wait();
    return;
  }
  C_meoper_curelm(1, &it.saved);
  std::memcpy(it.base.axis, it.v.axis, sizeof it.v.axis);
  std::memcpy(it.base.space, it.v.space, sizeof it.v.space);
  perspective_record(it.v.view, &it.base);
  DLM_menu_setid(kElementMenu);
  const int32_t chosen = DLM_menu_query(1);
  it.mode = chosen == 2 || chosen == 3 ? chosen : 1;
  int32_t a = reference_step(it);
  if (a == 0) a = element_step(it);
  close_bracket(it);
  if (it.group_run) C_group_inttmp();
  activate(it);
  C_meoper_curelm(3, &it.saved);
  clear_filter();
  *attention = a;
}

}  // namespace fkce
