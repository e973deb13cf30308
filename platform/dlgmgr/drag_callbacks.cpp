// The drag callbacks: what a command shows under the cursor while the
// operator looks for the next input.  The scripted operator moves the
// cursor with `drag X Y`; the callbacks run then, as the display would run
// them on each move, and every call goes into the transcript.
#include <cstring>
#include <string>

#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_state.h"

using namespace dlgmgr_state;

namespace {

// The cursor is over an element when the element passes within this many
// model units of it (the pick aperture of the drag).
constexpr double kDragAperture = 1.0;

void drag_erase_shown(State& s) {
  for (int32_t i = 0; i < s.drag_count; ++i) {
    int32_t status = 0;
    if (s.drag_shown[i].elem != 0) C_mgers_erasee(&s.drag_shown[i], &status);
  }
  s.drag_count = 0;
  for (ElemPtr& e : s.drag_shown) e = ElemPtr{0, 0};
}

void drag_end_registration(State& s) {
  s.drag_kind = 0;
  s.drag_mode = 0;
  s.drag_show = nullptr;
  s.drag_snap = nullptr;
}

std::string drag_elem_text(const ElemPtr& e) { return std::to_string(e.model) + "/" + std::to_string(e.elem); }

}  // namespace

namespace dlgmgr_state {

void drag_to(double x, double y) {
  State& s = state();
  if (s.failed || (!s.drag_show && !s.drag_snap)) return;
  // The callbacks read the cursor through the calls that answer the latest
  // attention; what the attention before carried is put back afterwards.
  const bool had_current = s.has_current, had_position = s.has_position;
  const dlgmgr_host::Action current = s.current;
  const int32_t code = s.current_code;
  const ElemPtr picked = s.picked, member = s.member;
  const int32_t picked_type[2] = {s.picked_type[0], s.picked_type[1]};
  const int32_t member_type[2] = {s.member_type[0], s.member_type[1]};
  const double position[2] = {s.position[0], s.position[1]};

  // What the last move showed is never under the cursor.
  drag_erase_shown(s);
  double at[2] = {x, y}, d = 0.0;
  ElemPtr e{}, m{};
  const bool over = C_mgqry_nearelm(at, &e, &m, &d) == 0 && e.elem != 0 && d <= kDragAperture;
  dlgmgr_host::Action a;
  a.kind = over ? dlgmgr_host::Action::kPick : dlgmgr_host::Action::kPoint;
  a.x = x, a.y = y;
  s.current = a;
  s.has_current = true;
  s.has_position = true;
  s.position[0] = x, s.position[1] = y;
  if (over) {
    int32_t third = 0, length = 0;
    s.picked = e, s.member = m;
    C_mgqry_gethdr(&e, &s.picked_type[0], &s.picked_type[1], &third, &length);
    C_mgqry_gethdr(&m, &s.member_type[0], &s.member_type[1], &third, &length);
  }
  const int32_t event = over ? 1 : 2;
  record("drag to " + fmt_double(x) + " " + fmt_double(y) + " event " + std::to_string(event) +
         (over ? " over " + drag_elem_text(e) : ""));

  bool stop = false;
  if (s.drag_show) {
    ElemPtr shown[DLM_DRAG_ROOM] = {};
    const int32_t n = s.drag_show(event, s.drag_kind, shown);
    std::string text = "drag show " + std::to_string(n);
    if (n > 0 && n <= DLM_DRAG_ROOM) {
      s.drag_count = n;
      for (int32_t i = 0; i < n; ++i) {
        s.drag_shown[i] = shown[i];
        text += " " + drag_elem_text(shown[i]);
      }
    }
    record(text);
    stop = n == DLM_DRAG_STOP;
  }
  if (s.drag_snap && !stop) {
    unsigned char entries[DLM_DRAG_ROOM * DLM_DRAG_ENTRY];
    std::memset(entries, 0, sizeof entries);
    const int32_t n = s.drag_snap(s.drag_kind, DLM_DRAG_ROOM, entries);
    std::string text = "drag snap " + std::to_string(n);
    for (int32_t i = 0; i < n && i < DLM_DRAG_ROOM; ++i) {
      int32_t c = 0;
      double p[2];
      std::memcpy(&c, entries + i * DLM_DRAG_ENTRY, sizeof c);
      std::memcpy(p, entries + i * DLM_DRAG_ENTRY + 8, sizeof p);
      text += "; " + std::to_string(c) + " " + fmt_double(p[0]) + " " + fmt_double(p[1]);
    }
    record(text);
    stop = n == DLM_DRAG_STOP;
  }
  if (stop) {
    // The command asked to stop: nothing more is shown until it waits again.
    drag_erase_shown(s);
    drag_end_registration(s);
    record("drag stopped");
  }

  s.has_current = had_current, s.has_position = had_position;
  s.current = current;
  s.current_code = code;
  s.picked = picked, s.member = member;
  s.picked_type[0] = picked_type[0], s.picked_type[1] = picked_type[1];
  s.member_type[0] = member_type[0], s.member_type[1] = member_type[1];
  s.position[0] = position[0], s.position[1] = position[1];
}

void drag_end() {
  State& s = state();
  drag_erase_shown(s);
  drag_end_registration(s);
}

}  // namespace dlgmgr_state

extern "C" {

int32_t DLM_drag_register(int32_t kind, DlmDragShow show, DlmDragSnap snap, int16_t mode) {
  if (kind != 2 && kind != 3) return 1;
  State& s = state();
  drag_erase_shown(s);
  s.drag_kind = kind;
  s.drag_mode = mode;
  s.drag_show = show;
  s.drag_snap = snap;
  record("drag register " + std::to_string(kind) + " mode " + std::to_string(mode) + (show ? " show" : "") +
         (snap ? " snap" : ""));
  return 0;
}

int32_t DLM_drag_data(int32_t kind, const double* values) {
  const int32_t n = kind == 2 ? 1 : kind == 8 ? 2 : 0;
  if (n == 0 || !values) return 1;
  std::string text = "drag data " + std::to_string(kind);
  for (int32_t i = 0; i < n; ++i) text += " " + fmt_double(values[i]);
  record(text);
  return 0;
}

int32_t DLM_attn_seldata(int32_t what, void* data) {
  State& s = state();
  if (what == 1 && data) return picked_contour(static_cast<int32_t*>(data));
  if (what != 4 || !data || !s.has_current || s.current.kind != dlgmgr_host::Action::kPick) return 1;
  double centre[2], major[2], minor[2];
  int32_t status = 1;
  const ElemPtr e = s.member.elem != 0 ? s.member : s.picked;
  if (C_mgqry_ellaxs(&e, centre, major, minor, &status) != 0 || status != 0) return 1;
  // The pick in the ellipse's own axes: x along the first axis, y square to
  // it, turned counter-clockwise.
  const double dx = s.position[0] - centre[0], dy = s.position[1] - centre[1];
  const double x = dx * major[0] + dy * major[1], y = -dx * major[1] + dy * major[0];
  const int32_t quarter = x >= 0.0 ? (y >= 0.0 ? 1 : 4) : (y >= 0.0 ? 2 : 3);
  std::memcpy(data, &quarter, sizeof quarter);
  return 0;
}

}  // extern "C"
