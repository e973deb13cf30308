// The display record: what is drawn on each view.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/display_hooks.h"
#include "platform/coreutil/elem_shape.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"

namespace {

using Key = std::pair<int32_t, int32_t>;

struct Display {
  std::map<Key, std::set<Key>> views;  // view -> elements drawn on it
  std::vector<std::string> journal;
  double mm_pixel = 0.25;
  int32_t parts_colour = 0;
  int32_t failing_updates = 0;  // updates still to report that nothing was drawn
};

Display& display() {
  static Display d;
  return d;
}

Key key(const ElemPtr& e) { return {e.model, e.elem}; }
std::string text(const ElemPtr& e) { return std::to_string(e.model) + "/" + std::to_string(e.elem); }

constexpr int kMaxOwnerDepth = 512;  // two steps a part level, parts nest up to 100 deep
constexpr int32_t kContourType = 3130;  // the contour data element of a part

void draw(const ElemPtr& e) {
  ElemPtr v = ssrlib_host::view_of(e);
  if (v.elem != 0 && v != e) display().views[key(v)].insert(key(e));
}

void take_off(const ElemPtr& e) {
  for (auto& [view, elems] : display().views) elems.erase(key(e));
}

// Draws every element of an instance that has a drawn form.
void expose(int32_t instance) {
  C_mgoper_rsttrv(1);
  C_mltmi_mistrv(1);
  ElemPtr scope{instance, 0};
  if (C_mltmi_mitrve(1, &scope) == 0) {
    ElemPtr cur{0, 0}, next{};
    while (C_mgqry_nexte(&cur, &next) == 0 && next.elem != 0) {
      cur = next;
      coreutil_shape::Shape s;
      if (coreutil_shape::shape_of(cur, &s)) draw(cur);
    }
  }
  C_mltmi_mistrv(2);
  C_mgoper_rsttrv(2);
}

// The drawing window of the current instance cleared: its views show
// nothing until drawn again (coreutil's C_disp_clrwdw).
int32_t clear_current_window() {
  // A pop-up area drawn into is cleared alone: its picture is made from
  // the drawing bound to it, so nothing of the model window's record goes.
  int32_t window = 0, area = 0;
  if (coreutil_host::draw_target(&window, &area)) {
    display().journal.push_back("clear area " + std::to_string(window) + "/" + std::to_string(area));
    return 0;
  }
  const int32_t k = MD.current_instance;
  for (auto& [view, elems] : display().views)
    if (view.first == k) elems.clear();
  display().journal.push_back("clear window " + std::to_string(k));
  return 0;
}

const bool window_clear_handed_over = (coreutil_host::set_window_clear(&clear_current_window), true);

// An element brightened (coreutil's C_disp_bright) is drawn again when it
// has a drawn form.
void draw_again(const ElemPtr& e) {
  coreutil_shape::Shape s;
  if (coreutil_shape::shape_of(e, &s)) draw(e);
}

const bool element_drawn_handed_over = (coreutil_host::set_element_drawn(&draw_again), true);

// A part element (2003) stands for what its part holds: drawing it, or
// taking it off, does the same to the members of its part header and of
// the parts nested in it.
constexpr int32_t kPartElementType = 2003;
void part_content(const ElemPtr& part, bool drawn, int depth) {
  ElemPtr header{0, 0};
  if (depth > kMaxOwnerDepth || C_meqry_getpahdr(&part, &header) != 0 || header.elem == 0) return;
  const int32_t current = MD.current_instance;
  C_mltmi_micrnt(header.model);
  C_mgoper_rsttrv(1);
  std::vector<ElemPtr> members;
  C_meqry_stnexte(&header);
  for (ElemPtr at{0, 0}, next{}; C_mgqry_nexte(&at, &next) == 0 && next.elem != 0; at = next) members.push_back(next);
  C_mgoper_rsttrv(2);
  for (const ElemPtr& m : members) {
    if (drawn) draw_again(m);
    else take_off(m);
    if (C_mgqry_getgt(&m) == kPartElementType) part_content(m, drawn, depth + 1);
  }
  C_mltmi_micrnt(current);
}

}  // namespace

namespace ssrlib_host {

void reset() { display() = Display{}; }

void fail_updates(int32_t count) { display().failing_updates = count; }

const std::vector<std::string>& journal() { return display().journal; }

bool drawn_through(ElemPtr* cur) {
  ElemPtr up{};
  // A part's members are drawn where the part is used: a part header is
  // stored under whichever view was current when it was made, its part
  // element under the view (or part) that holds the part.
  if (C_mgqry_getgt(cur) == ELEM_PART_HEADER && C_meqry_getpaptr(cur, &up) == 0 && up.elem != 0) {
    *cur = up;
    return true;
  }
  if (C_mgqry_getvwptr(cur, &up) != 0) return false;
  *cur = up;
  return true;
}

ElemPtr view_of(const ElemPtr& e) {
  ElemPtr cur = e;
  for (int i = 0; i < kMaxOwnerDepth && cur.elem != 0; ++i) {
    const int32_t type = C_mgqry_getgt(&cur);
    if (type == ELEM_VIEW) return cur;
    if (!drawn_through(&cur)) break;
  }
  if (C_mgqry_getgt(&e) == 0) return ElemPtr{0, 0};
  if (e.model == MD.current_instance) {
    int32_t flag = 0;
    ElemPtr v{};
    if (C_meqry_getvdt(&flag, &v) == 0 && flag == 0 && v.elem != 0) return v;
  }
  ElemPtr start{e.model, 0}, first{};
  return C_meqry_nextv(&start, &first) == 0 ? first : ElemPtr{0, 0};
}

std::vector<ElemPtr> shown(const ElemPtr& view) {
  std::vector<ElemPtr> out;
  auto it = display().views.find(key(view));
  if (it != display().views.end())
    for (const Key& k : it->second) out.push_back(ElemPtr{k.first, k.second});
  return out;
}

bool is_shown(const ElemPtr& e) {
  for (const auto& [view, elems] : display().views)
    if (elems.count(key(e))) return true;
  return false;
}

void set_mm_pixel(double value) { display().mm_pixel = value; }

}  // namespace ssrlib_host

extern "C" {

int32_t SSR_ssr_ssr(int32_t mode, int32_t flag, const void* what, int32_t* status) {
  Display& d = display();
  if (status) *status = 1;
  if (mode == 5) {
    const ElemPtr* e = static_cast<const ElemPtr*>(what);
    if (!e || C_mgqry_getgt(e) == 0) {
      if (status) *status = 0;
      return 1;
    }
    if (flag == 0) draw(*e);
    else take_off(*e);
    if (C_mgqry_getgt(e) == kPartElementType) part_content(*e, flag == 0, 0);
    std::string line = (flag == 0 ? "draw " : "off ") + text(*e);
    // While the parts' contour number (parts global value 10) is set, a
    // contour data element draws that contour alone.
    if (C_mgqry_getgt(e) == kContourType && PARTSC2.contour_number != 0)
      line += " contour " + std::to_string(PARTSC2.contour_number);
    d.journal.push_back(line);
    if (status) *status = 0;
    return 0;
  }
  if (mode == 3 && d.failing_updates > 0) {
    --d.failing_updates;
    if (status) *status = 0;
  }
  const char* name = mode == 1 ? "redraw" : mode == 3 ? "update" : mode == 7 ? "walk" : "call";
  d.journal.push_back(std::string(name) + " " + std::to_string(mode) + " " + std::to_string(flag));
  return 0;
}

int32_t SSR_ssr_TraverseSSR(int32_t a, int32_t b, const ElemPtr* element) {
  if (!element || C_mgqry_getgt(element) == 0) return 1;
  display().journal.push_back("traverse " + std::to_string(a) + " " + std::to_string(b) + " " + text(*element));
  return 0;
}

int32_t SSR_mlsr_ModelExpose(int32_t instance, int32_t code) {
  expose(instance);
  display().journal.push_back("expose " + std::to_string(instance) + " " + std::to_string(code));
  return 0;
}

int32_t SSR_mlsr_AllExpose(int32_t code) {
  // The drawing instances are the ones a walk of every instance visits.
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(3, 0, 0);
  std::set<int32_t> seen;
  C_mgoper_rsttrv(1);
  ElemPtr cur{0, 0}, next{};
  while (C_mgqry_nexte(&cur, &next) == 0 && next.elem != 0) {
    cur = next;
    seen.insert(cur.model);
  }
  C_mgoper_rsttrv(2);
  C_mltmi_mistrv(2);
  for (int32_t k : seen) expose(k);
  display().journal.push_back("expose all " + std::to_string(code));
  return 0;
}

int32_t SSR_ssr_ClearWindow() {
  display().views.clear();
  display().journal.push_back("clear");
  return 0;
}

double SSR_qval_MMPixel() { return display().mm_pixel; }
int32_t SSR_ssr_inst(int32_t a, int32_t b, int32_t instance) {
  display().journal.push_back("instance " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(instance));
  return 0;
}
int32_t SSR_qcnt_PartsColor() { return display().parts_colour; }
int32_t SSR_scnt_PartsColor(int32_t value) {
  display().parts_colour = value;
  return 0;
}

}  // extern "C"
