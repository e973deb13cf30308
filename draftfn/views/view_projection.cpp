// Item 5: points of another view projected into the active view.  A picked
// point, circle centre or line end gives the line of all its depths as the
// active view sees it (projection_routines.cpp), stored as a line there.
// Only the first sub-mode, a projection line a pick, is built; the other
// two wait for a menu pick or the end.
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
constexpr int32_t kStoreFull = 100;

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
    const int32_t mode = DLM_menu_query(1);
    if (mode != 0 && mode != 1) {
      *attention = draftfn_frame::least_wait();
      return;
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
      if (project(circle, v.axis, v.space, s.space, s.axis, data, pick.at, line) != 0) {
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

}  // namespace fkce
