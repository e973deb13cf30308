#include "paramdes/binding/dependent_elements.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "common/parts_services.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/element_geometry.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/outlines.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

struct CentreLineEntry {
  int32_t line = 0;
  int32_t circle = 0;
  double overshoot = 0.0;
  double saved[5] = {};  // a zero normal: nothing to restore
  int32_t view = 0;      // the view the line was listed in
};

struct DependentSnapshot {
  int32_t model = 0;     // the model of the entries' element words
  bool single = false;   // listed as one view: every entry is the current view's
  std::vector<CentreLineEntry> centre_lines;
};

DependentSnapshot g_dep;

double dep_tol() { return UNITS.distance_tol; }
double dep_atol() { return UNITS.angle_tol; }

ElemPtr dep_ptr(int32_t word) { return ElemPtr{g_dep.model, word}; }

int32_t dep_current_view() {
  int32_t flag = 0;
  ElemPtr v{};
  C_meqry_getvdt(&flag, &v);
  return v.elem;
}

bool dep_visible(const ElemPtr& e) { return C_mgrpl_elmsho(&e) == 1 && C_mgqry_gethidb(&e) == 0; }

std::vector<ElemPtr> dep_walk(int32_t c1, int32_t c2, int32_t all_views) {
  return pdu::traversal_elements({c1, c2}, all_views);
}

// The circles of the walk that may carry a centre line, found by centre
// through a grid of cells of the tolerance: the same circle as a scan of
// all of them in walk order, without the scan.
class CircleIndex {
 public:
  explicit CircleIndex(int32_t all_views) : cell_(dep_tol() > 0.0 ? dep_tol() : 1e-9) {
    for (const ElemPtr& c : dep_walk(3, 0, all_views)) {
      if (C_mgqry_getgt(&c) != ELEM_CIRCLE || C_meqry_cmpchk(&c) != 0 || !dep_visible(c)) continue;
      Circle k{c, {}, 0.0};
      double rec[3];
      if (C_mgqry_retrve(&c, 3, 0, rec) != 0) continue;
      k.centre[0] = rec[0];
      k.centre[1] = rec[1];
      k.radius = rec[2];
      cells_[key(cell_of(rec[0]), cell_of(rec[1]))].push_back(static_cast<int32_t>(circles_.size()));
      circles_.push_back(k);
    }
  }

  // The circle with centre within the tolerance of m and radius below h
  // that leaves the least overshoot h - r; the first in walk order on a tie.
  bool best(const double m[2], double h, ElemPtr* circle, double* overshoot) const {
    int64_t cx = cell_of(m[0]), cy = cell_of(m[1]);
    int32_t found = -1;
    double least = 0.0;
    for (int64_t i = cx - 1; i <= cx + 1; ++i) {
      for (int64_t j = cy - 1; j <= cy + 1; ++j) {
        auto it = cells_.find(key(i, j));
        if (it == cells_.end()) continue;
        for (int32_t n : it->second) {
          const Circle& k = circles_[static_cast<size_t>(n)];
          if (!(k.radius < h) || std::hypot(k.centre[0] - m[0], k.centre[1] - m[1]) > dep_tol()) continue;
          double over = h - k.radius;
          if (found < 0 || over < least || (over == least && n < found)) {
            found = n;
            least = over;
          }
        }
      }
    }
    if (found < 0) return false;
    *circle = circles_[static_cast<size_t>(found)].element;
    *overshoot = least;
    return true;
  }

 private:
  struct Circle {
    ElemPtr element;
    double centre[2];
    double radius;
  };
  int64_t cell_of(double v) const {
    double c = std::floor(v / cell_);
    if (c > 1e15) c = 1e15;
    if (c < -1e15) c = -1e15;
    return static_cast<int64_t>(c);
  }
  static uint64_t key(int64_t i, int64_t j) {
    return static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(j);
  }
  double cell_;
  std::vector<Circle> circles_;
  std::unordered_map<uint64_t, std::vector<int32_t>> cells_;
};

constexpr int32_t kDepOutlineType = 2110;

// Lists the outlines (in mode 10 only those of the temporary group) and
// the centre lines among the elements of the walk.
void dep_list(const std::vector<ElemPtr>& elements, int32_t all_views, int32_t mode) {
  std::vector<ElemPtr> lines;
  for (const ElemPtr& e : elements) {
    if (!dep_visible(e)) continue;
    int32_t type = C_mgqry_getgt(&e);
    if (type == ELEM_LINE) lines.push_back(e);
    else if (type == kDepOutlineType && (mode != 10 || C_group_inqtmp(&e) == 1)) pdu::outline_add(e, all_views);
  }
  if (lines.empty()) return;
  CircleIndex circles(all_views);
  int32_t view = dep_current_view();
  for (const ElemPtr& line : lines) {
    double rec[5];
    if (!pdu::line_record(line, rec)) continue;
    double m[2];
    pdu::line_midpoint(rec, m);
    double h = std::fabs(rec[4] - rec[3]) / 2.0;
    CentreLineEntry entry;
    ElemPtr circle{};
    if (!circles.best(m, h, &circle, &entry.overshoot)) continue;
    entry.line = line.elem;
    entry.circle = circle.elem;
    entry.view = view;
    g_dep.model = line.model;
    g_dep.centre_lines.push_back(entry);
  }
}

// Calls `visit` for every entry of the current view.
template <typename Visit>
void dep_each_current(Visit visit) {
  int32_t view = dep_current_view();
  for (CentreLineEntry& e : g_dep.centre_lines)
    if (g_dep.single || e.view == view) visit(e);
}

bool dep_circle_constrained(const CentreLineEntry& e) {
  ElemPtr circle = dep_ptr(e.circle);
  return C_pdu_qrycsp(0, &circle) != 0;
}

// The point of an end of a line held by a vertex set lies where the centre
// line would put that end: at radius + overshoot from the centre, on its
// own side (a start not ahead of the centre, an end not behind it).
bool dep_end_fits(const ElemPtr& point, bool is_start, const double centre[2], double reach, const double d[2]) {
  double p[2];
  if (!pdu::ref_point(point, p)) return false;
  double dx = p[0] - centre[0], dy = p[1] - centre[1];
  if (std::fabs(std::hypot(dx, dy) - reach) > dep_tol()) return false;
  double along = dx * d[0] + dy * d[1];
  return is_start ? along <= dep_tol() : along >= -dep_tol();
}

// Moves a centre line after its circle moved: 1 when it was written.
int32_t dep_follow(CentreLineEntry& e) {
  ElemPtr line = dep_ptr(e.line), circle = dep_ptr(e.circle);
  double rec[5], c[3];
  if (!pdu::line_record(line, rec) || C_mgqry_retrve(&circle, 3, 0, c) != 0) return 0;
  const double reach = c[2] + e.overshoot;
  double d[2];
  pdu::line_direction(rec, d);
  double dir[2] = {rec[1], -rec[0]};  // along the record's parameter
  if (C_pdu_qrycsp(0, &line) != 0) {
    ElemPtr start{}, end{};
    pdu_line_endelms(&line, &start, &end);
    bool js = !elem_is_null(start), je = !elem_is_null(end);
    double off = rec[0] * c[0] + rec[1] * c[1] - rec[2];
    bool fits = !(js && je) && std::fabs(off) <= dep_tol();
    if (fits && js) fits = dep_end_fits(start, true, c, reach, d);
    if (fits && je) fits = dep_end_fits(end, false, c, reach, d);
    if (!fits) {
      e.saved[0] = e.saved[1] = 0.0;
      return 0;
    }
  } else {
    rec[2] = rec[0] * c[0] + rec[1] * c[1];
  }
  double mid = dir[0] * c[0] + dir[1] * c[1];
  double sign = rec[4] >= rec[3] ? 1.0 : -1.0;
  rec[3] = mid - sign * reach;
  rec[4] = mid + sign * reach;
  return C_mgrpl_replce(&line, 5, 0, rec) == 0 ? 1 : 0;
}

int32_t dep_restore(const CentreLineEntry& e) {
  if (e.saved[0] * e.saved[0] + e.saved[1] * e.saved[1] <= dep_atol()) return 0;
  ElemPtr line = dep_ptr(e.line);
  return C_mgrpl_replce(&line, 5, 0, e.saved) == 0 ? 1 : 0;
}

// The header of the part that the current view's (or detail's) cell
// information records, 0/0 for none.
ElemPtr dep_view_part_header() {
  int32_t detail = 0;
  ElemPtr cell{};
  if (C_meqry_getvdt(&detail, &cell) != 0 || cell.elem == 0) return ElemPtr{0, 0};
  CelInfo info{};
  int32_t rc = detail ? C_cel_gtdtinf(1, cell.elem, &info, nullptr) : C_cel_gtavinf(1, cell.elem, &info, nullptr);
  const ElemPtr part{MD.current_instance, info.part};
  ElemPtr header{};
  if (rc != 0 || info.part == 0 || C_meqry_getpahdr(&part, &header) != 0 || header.elem == 0) return ElemPtr{0, 0};
  return ElemPtr{part.model, header.elem};
}

}  // namespace

extern "C" {

int32_t C_pdu_varyutl_set(int32_t mode) {
  g_dep = DependentSnapshot{};
  pdu::outlines_free();
  if (mode == 1 || mode == 11) return 0;
  pdu::outlines_start();
  C_meoper_ptrax(1, nullptr);
  C_mgoper_rsttrv(1);
  C_mltmi_micrnt(MD.current_instance);
  int32_t flag = 0;
  ElemPtr before{};
  C_meqry_getvdt(&flag, &before);
  bool part = C_parts_ckpartmd(1, MD.current_model) != 0;
  int32_t all_views = part || flag == 1 ? 1 : 0;
  g_dep.single = part || mode == 10 || flag == 1;
  if (g_dep.single) {
    dep_list(mode == 0 ? dep_walk(2, 6, all_views) : dep_walk(6, 0, all_views), all_views, mode);
    // The active part's contour in a part model; in mode 0 elsewhere the
    // contour of the part header the view is working in.
    ElemPtr header{}, contour{};
    if (part) C_parts_gtactph(&header);
    else if (mode == 0) header = dep_view_part_header();
    if (header.elem != 0 && C_meqry_gtcntptr(&header, &contour) == 0 && contour.elem != 0)
      pdu::outline_add(contour, all_views);
  } else {
    ElemPtr first{};
    const ElemPtr start{MD.current_instance, 0};
    if (C_meqry_nextv(&start, &first) == 0 && first.elem != 0) {
      ElemPtr v = first;
      for (;;) {
        C_mgoper_activv(&v);
        dep_list(dep_walk(2, 6, 0), 0, mode);
        ElemPtr next{};
        if (C_meqry_nextv(&v, &next) != 0 || next.elem == 0 || next == first) break;
        v = next;
      }
    }
    C_mgoper_activv(&before);
  }
  C_mgoper_rsttrv(2);
  C_meoper_ptrax(3, nullptr);
  return 0;
}

void pdu_varyutl_save(void) {
  dep_each_current([](CentreLineEntry& e) {
    if (!dep_circle_constrained(e)) return;
    ElemPtr line = dep_ptr(e.line);
    pdu::line_record(line, e.saved);
  });
}

int32_t C_pdu_varyutl_chg(int32_t mode) {
  int32_t changed = 0;
  dep_each_current([&](CentreLineEntry& e) {
    if (!dep_circle_constrained(e)) return;
    changed |= (mode == 0 || mode == 10) ? dep_follow(e) : dep_restore(e);
  });
  changed |= pdu::outlines_rebuild(mode, g_dep.single);
  return changed;
}

int32_t C_pdu_varyutl_dsp(uint32_t mode) {
  if (mode != 0 && mode != 10 && mode != 1 && mode != 11 && mode != 20) return 0;
  int32_t shown = 0;
  auto show = [&](const ElemPtr& e) {
    int32_t st = 0;
    // The modes are those of C_pdu_dspctl: 0 and 10 take the element off
    // before a change (display call 5 with the flag 1), 1 and 11 draw it
    // again afterwards (the flag 0).
    if (mode == 20) C_disp_rub_disp(&e);
    else SSR_ssr_ssr(5, (mode == 0 || mode == 10) ? 1 : 0, &e, &st);
    shown = 1;
  };
  dep_each_current([&](CentreLineEntry& e) {
    if (dep_circle_constrained(e)) show(dep_ptr(e.line));
  });
  for (const ElemPtr& e : pdu::outlines_to_show(static_cast<int32_t>(mode), g_dep.single)) show(e);
  return shown;
}

}  // extern "C"

namespace pdu {

int32_t centre_line_count() { return static_cast<int32_t>(g_dep.centre_lines.size()); }

bool centre_line_of(const ElemPtr& line, ElemPtr* circle, double* overshoot) {
  for (const CentreLineEntry& e : g_dep.centre_lines) {
    if (e.line != line.elem || g_dep.model != line.model) continue;
    *circle = dep_ptr(e.circle);
    *overshoot = e.overshoot;
    return true;
  }
  return false;
}

}  // namespace pdu
