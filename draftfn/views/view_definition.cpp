// The view definition sub-menu (menu 2), a view from a reference line, the
// orientation flag of a model and the two entries of the view worker.
#include <cmath>

#include "draftfn/views/view_routines.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

using fkce::wait;

// The view worker: makes the view of the name, definition and axis in the
// parent's model.  Mode 0 makes it the active view, mode 1 keeps the
// active one.  0, or the model database's refusal.
int32_t view_worker(int32_t mode, const ElemPtr* parent, const char* name, const double* definition,
                    const double* axis, void* scratch) {
  ElemPtr made{};
  const int32_t rc = C_mecrt_view(mode, parent, name, definition, axis, &made);
  if (rc == 0 && scratch) *static_cast<ElemPtr*>(scratch) = made;
  return rc;
}

constexpr int32_t kMsgLine = 1;
constexpr int32_t kMsgSquare = 2;
constexpr int32_t kMsgBase = 3;
constexpr int32_t kMsgPlace = 4;

bool refused_reference(int32_t type) { return type == 3015 || type == 3016 || (type >= 3018 && type <= 3021); }

// A line record is a direction (u.x, u.y) and the line-point product w of
// the direction with any point of the line: u.x p.y - u.y p.x.
double line_point(const double* u, const double* p) { return u[0] * p[1] - u[1] * p[0]; }

// The foot of a point on the line n . p = w (n the first two doubles).
void foot(const double* line, const double* p, double* out) {
  const double nn = line[0] * line[0] + line[1] * line[1];
  const double d = (line[0] * p[0] + line[1] * p[1] - line[2]) / nn;
  out[0] = p[0] - d * line[0];
  out[1] = p[1] - d * line[1];
}

// Takes the record's three vectors and origin of a view drawn on the
// active view (x and y in the drawing) into model space.
void into_space(const fkce::ViewRecords& active, const double* u, const double* base, double* definition) {
  const double vectors[3][3] = {{u[0], u[1], 0.0}, {0.0, 0.0, 1.0}, {u[1], -u[0], 0.0}};
  for (int k = 0; k < 3; ++k) {
    double v[3] = {vectors[k][0], vectors[k][1], vectors[k][2]};
    C_geom_t2dvc(2, active.axis, vectors[k], v);
    C_geom_vwsvc(3, active.space, v, definition + 3 * k);
  }
  double o[3] = {0.0, 0.0, 0.0};
  C_geom_t2dpt(2, active.axis, base, o);
  C_geom_vwspt(3, active.space, o, definition + 9);
}

void clear_pick_filter() {
  const int32_t none[8] = {};
  C_mgoper_pckflt(none, 0, 0);
}

// One definition from a reference line; the attention that ended it, 0
// when a view was made.
int32_t define_from_line() {
  int32_t orientation = 2;
  fkce::orient(&orientation);
  const int32_t classes[8] = {1, 2, 4};
  C_mgoper_pckflt(classes, 0, 0);
  const fkce::WindowRecord window = fkce::window_record();
  fkce::ViewRecords active;
  fkce::active_view(&active);
  double line[3] = {0.0, 0.0, 0.0};
  bool square = false;  // the reference runs square to the picked line
  // The reference line, or the line it stands square on.
  for (;;) {
    fkce::Pick pick;
    const int32_t a = fkce::ask_pick(kMsgLine, fkce::kMaskPick | fkce::kMaskBack, &pick);
    if (a == DLM_ATTN_REPLY) {
      square = true;
      break;
    }
    if (a != DLM_ATTN_PICK) return a;
    if (!refused_reference(pick.type[0]) && C_meqry_lnrec(&pick.under, line) == 0) break;
  }
  while (square) {
    fkce::Pick pick;
    const int32_t a = fkce::ask_pick(kMsgSquare, fkce::kMaskPick, &pick);
    if (a != DLM_ATTN_PICK) return a;
    if (pick.type[0] != 3018 && C_meqry_lnrec(&pick.under, line) == 0) break;
  }
  double base[2] = {0.0, 0.0};
  for (;;) {
    fkce::Pick pick;
    const int32_t a = fkce::ask_pick(kMsgBase, fkce::kMaskPick, &pick);
    if (a != DLM_ATTN_PICK) return a;
    if (C_mgqry_getgt(&pick.under) == ELEM_POINT && C_mgqry_retrve(&pick.under, 2, 0, base) == 0) break;
  }
  DLM_msg_pcmsg(kMsgPlace);
  int32_t a = wait(fkce::kMaskPosition);
  DLM_msg_clrlin(2);
  if (a != DLM_ATTN_POSITION) return a;
  double place[2] = {0.0, 0.0};
  DLM_attn_ind(place);
  double scale = active.axis[4];
  if ((a = fkce::ask_scale(active.axis[4], true, &scale)) != 0) return a;
  char name[3] = {' ', ' ', '\0'};
  ElemPtr used{MD.current_instance, 0};
  if ((a = fkce::ask_name(name, &used)) != 0) return a;
  // The axis direction u: along the picked line, or square to it through
  // the base point.  The reference line is {p : n . p = w}, n = (-u.y, u.x).
  double u[2] = {line[0], line[1]};
  double w = line[2];
  if (square) {
    if (std::fabs(line[0]) < fkce::kLineTol) u[0] = 1.0, u[1] = 0.0;
    else if (std::fabs(line[1]) < fkce::kLineTol) u[0] = 0.0, u[1] = 1.0;
    else u[0] = -line[1], u[1] = line[0];
    w = line_point(u, base);
  }
  const double carrier[3] = {-u[1], u[0], w};
  if ((place[0] - base[0]) * u[0] + (place[1] - base[1]) * u[1] < fkce::kZero) u[0] = -u[0], u[1] = -u[1];
  double base_foot[2], place_foot[2];
  foot(carrier, base, base_foot);
  foot(carrier, place, place_foot);
  if (orientation == 1) u[0] = -u[0], u[1] = -u[1];
  const double axis[5] = {place_foot[0], place_foot[1], u[0], u[1], scale};
  double definition[12];
  into_space(active, u, base_foot, definition);
  fkce::window_bracket(window, 1);
  int32_t error = 0;
  ElemPtr scratch[4] = {};
  C_fkce_cmpwk0(&active.view, name, definition, axis, scratch, &error);
  if (error != 0) {
    a = wait(draftfn_calls::kMaskAcknowledge);
    if (a == DLM_ATTN_END) {
      C_mgqry_update(0);
      return DLM_ATTN_END;
    }
  }
  fkce::report_change();
  int32_t status = 0;
  const ElemPtr none{0, 0};
  SSR_ssr_ssr(3, 0, &none, &status);
  fkce::window_bracket(window, 0);
  for (;;) {
    DLM_msg_pcmsg(fkce::kMsgCreated);
    a = wait(fkce::kMaskBack);
    if (a == DLM_ATTN_REPLY) {
      C_mgrpl_sho(2, &none);
      return 0;
    }
    C_mgqry_update(1);
    if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) return a;
  }
}

}  // namespace

namespace fkce {

void orient(int32_t* flag) {
  if (FKOVY2.mode == 1) C_mltmi_micrnt(FKOVY2.instance[0]);
  int32_t word = 0;
  const ElemPtr first{MD.current_instance, 1};
  C_mgqry_retrve_l(&first, 1, 0, &word);
  *flag = word % 512 > 256 ? 1 : 2;
  if (FKOVY2.mode != 1) return;
  for (int32_t i = 1; i <= 200; ++i) {
    if (OVLY.entry[i - 1].status != 1) continue;
    C_mltmi_micrnt(FKOVY2.instance[i]);
    return;
  }
}

void defline(int32_t* attention) {
  *attention = define_from_line();
  clear_pick_filter();
}

void defmenu(int32_t* attention) {
  DLM_menu_setid(2);
  FKCECM.menu_pick = 0;
  for (;;) {
    const int32_t sub = DLM_menu_query(1);
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    C_mltmi_micrnt(MD.current_instance);
    if (C_mecrt_crtest(129, 1) == 1) {
      DLM_msg_pcmsg(C_meqry_mkind() == 3 ? kMsgCreationKind : kMsgRefused);
      if (wait(draftfn_calls::kMaskAcknowledge) == DLM_ATTN_END) {
        *attention = DLM_ATTN_END;
        break;
      }
    }
    int32_t a = DLM_ATTN_MENU;
    switch (sub) {
      case 1:
        defline(&a);
        break;
      case 2:
        defedge(&a);
        break;
      case 3:
        defiso(&a);
        break;
      case 0:
        DLM_msg_pcmsg(kMsgItem);
        a = wait(draftfn_calls::kMaskMenuOrEnd);
        break;
      default:
        // Sub-items 4 and 5 are definitions of another kind: they wait
        // for a menu pick or the end.
        a = wait(draftfn_calls::kMaskMenuOrEnd);
        break;
    }
    *attention = a;
    if (a == 0 && (sub == 3 || sub == 4)) {
      DLM_menu_setid(2);
      DLM_menu_showgrp(2, 1, 1);
    }
    if (a == DLM_ATTN_MENU) {
      int32_t menu = 0, item = 0;
      DLM_attn_mnuslt(&menu, &item);
      if (item == 2) {
        FKCECM.menu_pick = 1;
        continue;
      }
      if (menu == -1) {
        if (sub != 3 && sub != 4) break;
        DLM_menu_setid(2);
        DLM_menu_showgrp(2, 1, 1);
      }
      continue;
    }
    if (a == 0 || a == DLM_ATTN_END) break;
  }
  C_mgqry_update(1);
}

}  // namespace fkce

extern "C" {

int32_t C_fkce_cmpwk0(const ElemPtr* parent, const char* name, const double* definition, const double* axis,
                      void* scratch, int32_t* error) {
  *error = view_worker(0, parent, name, definition, axis, scratch);
  return *error;
}

int32_t C_fkce_cmpwk1(const ElemPtr* parent, const char* name, const double* definition, const double* axis,
                      void* scratch, int32_t* error) {
  *error = view_worker(1, parent, name, definition, axis, scratch);
  return *error;
}

}  // extern "C"
