// The input of a sequence of points (a polygon's vertices, picked point
// elements or indicated positions) and the query of the menu shown.  The
// operator closes a sequence by giving its first point again; the points
// picked are highlighted while the input runs.
#include <cmath>
#include <string>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_state.h"

namespace {

struct PointInput {
  int32_t mode = 0;
  std::vector<ElemPtr> marked;  // the point elements highlighted by the input
};

PointInput& input() {
  static PointInput in;
  return in;
}

bool same_point(const double* a, const double* b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]) <= UNITS.distance_tol;
}

}  // namespace

extern "C" {

int32_t DLM_menu_getid(void) {
  dlgmgr_state::State& s = dlgmgr_state::state();
  int32_t block = dlgmgr_state::current_block(s.menu_blocks);
  auto it = s.menus.find(block);
  return block == 0 || it == s.menus.end() ? 0 : it->second.current_menu;
}

int32_t DLM_pnt_mode(int32_t on) {
  input().mode = on ? 1 : 0;
  dlgmgr_state::record("point mode " + std::to_string(input().mode));
  return 0;
}

int32_t DLM_pnt_reset(void) {
  input().marked.clear();
  return 0;
}

int32_t DLM_pnt_clear(void) {
  for (const ElemPtr& e : input().marked) C_disp_bright(1, &e);
  input().marked.clear();
  dlgmgr_state::record("point clear");
  return 0;
}

int32_t DLM_pnt_unmark(void) {
  for (const ElemPtr& e : input().marked) C_disp_bright(1, &e);
  input().marked.clear();
  return 0;
}

int32_t DLM_pnt_input(int32_t maximum, int32_t* count, double* points, int32_t* ids) {
  *count = 0;
  for (;;) {
    int32_t code = 0;
    DLM_attn_attn(1 | 2 | 8, &code);
    double at[2] = {0.0, 0.0};
    int32_t id = 0;
    if (code == DLM_ATTN_PICK) {
      ElemPtr e{};
      int32_t type[2] = {0, 0};
      if (DLM_attn_select(&e, type, nullptr, nullptr, nullptr) != 2 || type[0] != ELEM_POINT ||
          C_mgqry_retrve(&e, 2, 0, at) != 0)
        continue;
      id = e.elem;
      C_disp_bright(2, &e);
      input().marked.push_back(e);
    } else if (code == DLM_ATTN_POSITION) {
      if (DLM_attn_ind(at) != 0) continue;
    } else {
      return code;
    }
    // The first point given again closes the sequence.
    if (*count >= 3 && same_point(at, points)) return 0;
    points[2 * *count] = at[0];
    points[2 * *count + 1] = at[1];
    ids[*count] = id;
    if (++*count >= maximum) return 0;
  }
}

int32_t DLM_pnt_convert(int32_t count, const double* points, const int32_t* ids, double* vertices) {
  // A picked point element gives its position as it stands now.
  for (int32_t i = 0; i < count; ++i) {
    vertices[2 * i] = points[2 * i];
    vertices[2 * i + 1] = points[2 * i + 1];
    const ElemPtr e{MD.current_instance, ids ? ids[i] : 0};
    if (e.elem != 0 && C_mgqry_getgt(&e) == ELEM_POINT) C_mgqry_retrve(&e, 2, 0, vertices + 2 * i);
  }
  return 0;
}

}  // extern "C"
