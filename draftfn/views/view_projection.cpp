// Item 5: points of another view projected into the active view.  A picked
// point, circle centre or line end gives the line of all its depths as the
// active view sees it (projection_routines.cpp), stored as a line there.
// Sub-mode 1 stores the whole line; sub-mode 2 stores the part of it
// between two reference values, the y of the active view's own
// coordinates (keyed, remembered in FKCEC2, or a picked point's), or the
// carrier of a picked line.  Sub-mode 3 (a whole view at once) waits for a
// menu pick or the end.
#include <cmath>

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
    if (mode == 3) {
      *attention = draftfn_frame::least_wait();
      return;
    }
    Reference r1, r2;
    if (mode == 2) {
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
    // Sub-mode 2 keeps its references for every pick that follows.
    for (bool again = true; again; again = mode == 2) {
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
          int32_t scratch = 0;
          SSR_ssr_ssr(3, 1, &made, &scratch);
          C_mgqry_update(0);
          while (wait(draftfn_calls::kMaskAcknowledge) != DLM_ATTN_END) {
          }
          C_mgoper_activv(&v.view);
          C_meoper_curelm(3, &saved);
          const int32_t none[] = {0};
          C_mgoper_pckflt(none, 0, 0);
          *attention = DLM_ATTN_END;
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
