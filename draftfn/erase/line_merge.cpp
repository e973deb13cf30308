// The overlapping-line merge of a fenced set: the lines of the set that lie
// on one carrier line are reduced, by the priority of their line style, to
// lines that cover the carrier as before without overlapping.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "draftfn/erase/line_merge.h"
#include "draftfn/erase/erase_commands.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/ssrlib/ssrlib.h"

namespace draftfn_erase {

bool g_merge_by_carrier = true;

}  // namespace draftfn_erase

namespace {

using namespace draftfn_erase;  // NOLINT: the family's own helpers

// Lines count as parallel while the cross product of their normals stays
// within kParallel; normals whose dot product reaches kSameSense run the
// same way; a span that would come out reversed gets kExtFactor times the
// tolerance as its length.
constexpr double kParallel = 1e-9;
constexpr double kExtFactor = 1.0;
constexpr double kSameSense = 0.0;
constexpr int32_t kMaxListed = 1000;
constexpr int32_t kMaxMembers = 100;
constexpr int32_t kRefusedAbove = 500;
constexpr int32_t kRefused = 56, kChangedWhole = 58, kChanged = 59;
// Priority of a line by its priority index (its style, 1 with an owner).
constexpr int32_t kPriority[11] = {2, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0};

struct MergeRun {
  int32_t result = 0;
  int32_t visited = 0, erase = 0;
  double tol = 0.0;
};
MergeRun g_merge;

// The header record the merge reads: type, sub-type, ordinary word, line
// style, and the hidden bit (a hidden line takes no part).  A line that
// this run put into the erase set is no ordinary element any more, so that
// no later pair meets it.
struct MergeHeader {
  int32_t w[5] = {};
};
MergeHeader merge_header(const ElemPtr& e) {
  int32_t attr[kElemAttrWords] = {};
  C_mgqry_retrvh(&e, attr);
  MergeHeader h;
  h.w[0] = attr[0];
  h.w[1] = attr[1];
  h.w[2] = C_elset_member(g_merge.erase, &e) == 1 ? 0 : attr[2];
  h.w[3] = attr[3];
  h.w[4] = C_mgqry_gethidb(&e);
  return h;
}

bool merge_owner_type(int32_t type) { return is_dimension_like(type); }

int32_t merge_member_count(const ElemPtr& e) {
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&e, &is_set, &members, &parents);
  return members;
}
int32_t merge_owner_count(const ElemPtr& e) {
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&e, &is_set, &members, &parents);
  return parents;
}
ElemPtr merge_first_owner(const ElemPtr& e) {
  ElemPtr o{0, 0};
  if (merge_owner_count(e) > 0) C_mgqry_getpar(&e, 1, 0, &o);
  return o;
}

bool merge_in_v(const ElemPtr& e) { return C_elset_member(g_merge.visited, &e) == 1; }
void merge_to_v(const ElemPtr& e) { C_elset_insert(g_merge.visited, 1, &e); }

void merge_changed(int32_t whole) { g_merge.result = whole ? 1 : 2; }

void merge_off_display(const ElemPtr& e) {
  int32_t st = 0;
  SSR_ssr_ssr(5, 1, &e, &st);
}

// Hides a line through its compound owner: off the display and marked, so
// that later runs pass it over.
void merge_hide(const ElemPtr& j) {
  merge_off_display(j);
  C_mgrpl_chghlw(&j, 1);
  int32_t attr[kElemAttrWords] = {};
  C_mgqry_retrvh(&j, attr);
  C_mgrpl_replch(&j, attr);
}

// The lines of a set member F: its listed line members (members not in V,
// first 100), or F itself; false when F takes no part (F then goes to V).
bool merge_lines_of(const ElemPtr& f, std::vector<ElemPtr>* lines, bool* members_listed) {
  lines->clear();
  const int32_t members = merge_member_count(f);
  *members_listed = members > 0;
  if (members <= 0) {
    lines->push_back(f);
    return true;
  }
  if (!merge_owner_type(merge_header(f).w[0])) return false;
  for (int32_t i = 0; i < std::min(members, kMaxMembers); ++i) {
    ElemPtr m{};
    if (C_meqry_getmem(&f, 1, i, &m) != 1 || m.elem == 0 || merge_in_v(m)) continue;
    if (C_mgqry_getgt(&m) == 2) {
      lines->push_back(m);
    } else {
      merge_to_v(m);
    }
  }
  return !lines->empty();
}

struct LineRec {
  double r[5] = {};
};
LineRec merge_record(const ElemPtr& e) {
  LineRec l;
  C_mgqry_retrve(&e, 5, 0, l.r);
  return l;
}

bool merge_same_carrier(const LineRec& i, const LineRec& j) {
  return std::fabs(C_geom_v2cros(i.r, j.r)) <= kParallel &&
         std::fabs(i.r[2] * i.r[0] - j.r[2] * j.r[0]) <= g_merge.tol &&
         std::fabs(i.r[2] * i.r[1] - j.r[2] * j.r[1]) <= g_merge.tol;
}

// Whether a line J met in the walk may be listed with I (J's own tests,
// V updated as the walk does).
bool merge_j_takes_part(const ElemPtr& j, bool listed_member) {
  const MergeHeader h = merge_header(j);
  if (h.w[2] == 0) return false;
  if (listed_member && C_mgqry_gethlw(&j) == 1) return false;
  if (h.w[0] != 2 || h.w[3] >= 8 || h.w[4] != 0) {
    merge_to_v(j);
    return false;
  }
  return true;
}

// The collinear lines of I by a walk of the whole set.
void merge_collect_by_walk(const ElemPtr& e, const ElemPtr& i, const LineRec& ri, int32_t* list, int32_t* n) {
  std::vector<ElemPtr> lines;
  ElemPtr at{0, 0}, f{};
  while (C_mgcur_nextcs(&at, &f) == 0 && f.elem != 0) {
    at = f;
    if (f == e || f == i || merge_in_v(f)) continue;
    bool listed = false;
    if (!merge_lines_of(f, &lines, &listed)) {
      merge_to_v(f);
      continue;
    }
    for (const ElemPtr& j : lines) {
      if (j == i || !merge_j_takes_part(j, listed)) continue;
      if (merge_same_carrier(ri, merge_record(j)) && *n < kMaxListed) list[(*n)++] = j.elem;
    }
  }
}

// The set's lines by carrier: the foot of each carrier on its normal (c n,
// the same for either sense) on a grid of the tolerance.  Each line keeps
// the place the walk of the set meets it at, so that the lines a lookup
// finds come in the walk's order.
struct CarrierIndex {
  struct Line {
    ElemPtr j, f;
    bool listed;
    size_t order;
  };
  double cell = 1.0;
  std::map<std::pair<int64_t, int64_t>, std::vector<Line>> grid;

  std::pair<int64_t, int64_t> cell_of(const LineRec& l) const {
    return {static_cast<int64_t>(std::floor(l.r[2] * l.r[0] / cell)),
            static_cast<int64_t>(std::floor(l.r[2] * l.r[1] / cell))};
  }
};
CarrierIndex g_carriers;

void merge_build_index() {
  g_carriers.grid.clear();
  g_carriers.cell = std::max(g_merge.tol, 1e-12);
  std::vector<ElemPtr> lines;
  size_t order = 0;
  ElemPtr at{0, 0}, f{};
  while (C_mgcur_nextcs(&at, &f) == 0 && f.elem != 0) {
    at = f;
    const int32_t members = merge_member_count(f);
    if (members > 0) {
      if (!merge_owner_type(merge_header(f).w[0])) continue;
      for (int32_t k = 0; k < std::min(members, kMaxMembers); ++k) {
        ElemPtr m{};
        if (C_meqry_getmem(&f, 1, k, &m) != 1 || m.elem == 0 || C_mgqry_getgt(&m) != 2) continue;
        g_carriers.grid[g_carriers.cell_of(merge_record(m))].push_back({m, f, true, order++});
      }
    } else if (C_mgqry_getgt(&f) == 2) {
      g_carriers.grid[g_carriers.cell_of(merge_record(f))].push_back({f, f, false, order++});
    }
  }
}

// The collinear lines of I by the carrier index: the lines of the nine
// cells around I's carrier that the walk would list, in the walk's order.
void merge_collect_by_index(const ElemPtr& e, const ElemPtr& i, const LineRec& ri, int32_t* list, int32_t* n) {
  const auto [cx, cy] = g_carriers.cell_of(ri);
  std::vector<const CarrierIndex::Line*> found;
  for (int64_t dx = -1; dx <= 1; ++dx)
    for (int64_t dy = -1; dy <= 1; ++dy) {
      auto it = g_carriers.grid.find({cx + dx, cy + dy});
      if (it == g_carriers.grid.end()) continue;
      for (const CarrierIndex::Line& l : it->second) found.push_back(&l);
    }
  std::sort(found.begin(), found.end(), [](const auto* a, const auto* b) { return a->order < b->order; });
  for (const CarrierIndex::Line* l : found) {
    if (l->f == e || l->f == i || merge_in_v(l->f) || l->j == i) continue;
    if (l->listed && merge_in_v(l->j)) continue;
    if (!merge_j_takes_part(l->j, l->listed)) continue;
    if (merge_same_carrier(ri, merge_record(l->j)) && *n < kMaxListed) list[(*n)++] = l->j.elem;
  }
}

void merge_write(const ElemPtr& e, LineRec rec, double t0, double t1) {
  rec.r[3] = t0;
  rec.r[4] = t1;
  C_mgrpl_replce(&e, 5, 0, rec.r);
}

int32_t merge_priority(const ElemPtr& e, const MergeHeader& h) {
  const int32_t index = merge_first_owner(e).elem != 0 ? 1 : h.w[3];
  return index >= 0 && index <= 10 ? kPriority[index] : 0;
}

}  // namespace

void fkcm_unhigh() {
  ElemPtr at{0, 0}, e{};
  while (C_mgcur_nextvw(&at, &e) == 0 && e.elem != 0) {
    at = e;
    C_disp_bright(5, &e);
  }
}

void fkcm_ovlpair(int32_t whole, int32_t n, int32_t* list) {
  if (n <= 1) return;
  const double tol = g_merge.tol, ext = tol * kExtFactor;
  const int32_t m = MD.current_instance;
  for (int32_t p = 0; p < n; ++p) {
    if (list[p] == 0) continue;
    const ElemPtr i{m, list[p]};
    const MergeHeader hi = merge_header(i);
    if (hi.w[2] == 0 || C_mgqry_gethlw(&i) == 1) continue;
    LineRec ri = merge_record(i);
    double a0 = ri.r[3], a1 = ri.r[4];
    const int32_t r_i = merge_priority(i, hi);
    for (int32_t s = 0; s < n; ++s) {
      if (list[s] == 0 || list[s] == list[p]) continue;
      const ElemPtr j{m, list[s]};
      const MergeHeader hj = merge_header(j);
      if (hj.w[2] == 0 || C_mgqry_gethlw(&j) == 1) continue;
      LineRec rj = merge_record(j);
      const int32_t r_j = merge_priority(j, hj);
      const double d = C_geom_v2dot(ri.r, rj.r);
      const bool same = d >= kSameSense;
      double b0 = same ? rj.r[3] : -rj.r[4], b1 = same ? rj.r[4] : -rj.r[3];
      if (std::fabs(a0 - b0) < tol) b0 = a0;
      if (std::fabs(a1 - b1) < tol) b1 = a1;
      if (b0 > a1 || a0 > b1) continue;
      if (std::fabs(b0 - a1) < tol && b1 - a1 > tol) continue;
      if (std::fabs(b1 - a0) < tol && a1 - b1 > tol) continue;
      if ((b0 < a0 || std::fabs(b0 - a0) < tol) && b1 - a1 > tol) continue;
      if ((b1 > a1 || std::fabs(b1 - a1) < tol) && a0 - b0 > tol) continue;
      if (b0 < a0 && a1 < b1) continue;

      enum class Act { kShortenI, kContain };
      Act act = Act::kContain;
      // I given the span a0 to a1 (at least its least length) and read back.
      auto write_i = [&] {
        if (a1 < a0) a1 = a0 + ext;
        merge_write(i, ri, a0, a1);
        ri = merge_record(i);
        merge_changed(whole);
      };
      if (r_j > r_i) {
        if ((b0 < a0 && a1 < b1) || (b0 > a0 && a1 > b1) || (b0 == a0 && b1 == a1)) continue;
        if (b0 == a0 || b1 == a1) act = Act::kShortenI;
      }
      if (act == Act::kContain) {
        const int32_t owners = merge_owner_count(j);
        if ((b0 >= a0 && b1 <= a1) || (std::fabs(b0 - a0) <= tol && std::fabs(b1 - a1) <= tol)) {
          // Drop J.
          if (whole && owners <= 0) {
            C_mgrpl_sho(12, &j);
            C_elset_insert(g_merge.erase, 1, &j);
            list[s] = 0;
            continue;
          }
          const ElemPtr o = merge_first_owner(j);
          if (o.elem == 0) {
            C_mgrpl_sho(2, &j);
            C_mgcur_mrkout(&j);
            merge_changed(whole);
          } else if (merge_owner_type(C_mgqry_getgt(&o))) {
            if (hj.w[1] == 2 || hj.w[1] == 3) {
              merge_hide(j);
              merge_changed(whole);
            }
          } else {
            C_mgrpl_sho(2, &j);
            merge_changed(whole);
          }
          continue;
        }
        if (r_j == r_i) {
          // Merge: I takes in J's span.
          if (whole && owners <= 0) {
            merge_off_display(j);
            C_mgrpl_sho(12, &j);
            C_elset_insert(g_merge.erase, 1, &j);
            list[s] = 0;
          } else {
            const ElemPtr o = merge_first_owner(j);
            if (o.elem != 0) {
              if (!merge_owner_type(C_mgqry_getgt(&o)) || (hj.w[1] != 2 && hj.w[1] != 3)) continue;
              merge_hide(j);
            } else {
              C_mgrpl_sho(2, &j);
            }
          }
          if (b0 < a0) {
            a0 = b0;
          } else if (a1 < b1) {
            a1 = b1;
          }
          write_i();
          continue;
        }
        if (r_j < r_i) {
          // Shorten J to the part I does not cover.
          if (b0 < a0) {
            b1 = a0;
          } else if (a1 < b1) {
            b0 = a1;
          }
          if (b0 > b1) b1 = b0 + ext;
          merge_off_display(j);
          merge_write(j, rj, same ? b0 : -b1, same ? b1 : -b0);
          merge_changed(whole);
          continue;
        }
      }
      // Shorten I to the part J does not cover.
      if (b0 > a0) {
        a1 = b0;
      } else if (a0 < b1) {
        a0 = b1;
      }
      write_i();
    }
  }
}

void fkcm_ovlmrg(int32_t whole) {
  if (FKCMC2.kept > kRefusedAbove) {
    fkcm_unhigh();
    DLM_msg_pcmsg(kRefused);
    return;
  }
  g_merge = MergeRun{};
  g_merge.tol = UNITS.distance_tol;
  g_merge.visited = C_elset_create();
  g_merge.erase = C_elset_create();
  if (g_merge_by_carrier) merge_build_index();
  std::vector<int32_t> list(kMaxListed);
  std::vector<ElemPtr> candidates;
  int32_t last_model = MD.current_instance;
  ElemPtr at{0, 0}, e{};
  while (C_mgcur_nextcs(&at, &e) == 0 && e.elem != 0) {
    at = e;
    last_model = e.model;
    if (merge_in_v(e)) continue;
    bool listed = false;
    if (merge_member_count(e) > 0 && !merge_owner_type(merge_header(e).w[0])) continue;
    if (!merge_lines_of(e, &candidates, &listed)) continue;
    for (const ElemPtr& i : candidates) {
      int32_t n = 1;
      list[0] = i.elem;
      const MergeHeader h = merge_header(i);
      if (h.w[2] == 0 || h.w[0] != 2 || h.w[3] < 0 || h.w[3] > 6 || h.w[4] != 0) {
        merge_to_v(i);
        continue;
      }
      if (h.w[3] > 2) continue;
      const LineRec ri = merge_record(i);
      if (g_merge_by_carrier) {
        merge_collect_by_index(e, i, ri, list.data(), &n);
      } else {
        merge_collect_by_walk(e, i, ri, list.data(), &n);
      }
      fkcm_ovlpair(whole, n, list.data());
    }
  }
  for (int32_t w = 1; w < MODEL.header_end; w += 12) {
    const ElemPtr x{last_model, w};
    if (C_elset_member(g_merge.erase, &x) != 1) continue;
    int32_t st = 1;
    C_mgqry_ptrchk(&x, &st);
    if (st != 0) continue;
    C_mgers_erasee(&x, &st);
    if (st == 0) g_merge.result = 1;
  }
  fkcm_unhigh();
  C_mgcur_releas();
  if (g_merge.result == 1) DLM_msg_pcmsg(kChangedWhole);
  if (g_merge.result == 2) DLM_msg_pcmsg(kChanged);
  C_elset_destroy(g_merge.visited);
  C_elset_destroy(g_merge.erase);
}
