// The hidden-line run: the contours of the shown parts whose contour switch
// is on are collected with their depths (a part's z value summed up to the
// run's root), then every free point, line, arc and curve (depth 0) and
// every member of a part (its part's depth) is cut against each contour
// lying strictly in front of it, and the hidden stretches are recorded on
// the element.  Geometry never changes.  Also the making of a part the
// current part of its view.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "partsfn/display/messages.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_tree.h"
#include "partsfn/tables/hidden_info.h"
#include "partsfn/tables/hidden_run.h"
#include "partsfn/tables/hiding_geometry.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// --- The store of hiding contours ------------------------------------------
// Records are numbered from 1: 1 to 500 lie in a fixed table, record n
// above that in block n / 500 (from 1) at n mod 500; a block is taken
// when its first record comes, and there are at most 100 of them.
constexpr int32_t kStoreTable = 500;
constexpr int32_t kStoreBlock = 500;
constexpr int32_t kStoreMaxBlocks = 100;

struct HidingContourStore {
  HidingContour table[kStoreTable + 1];
  std::unique_ptr<HidingContour[]> blocks[kStoreMaxBlocks + 1];
  int32_t count = 0;
};

HidingContourStore g_store;
// The operator asked the run to stop.
int32_t g_interrupted = 0;

HidingContour* store_slot(int32_t n) {
  if (n <= kStoreTable) return &g_store.table[n];
  const int32_t b = n / kStoreBlock;
  if (b > kStoreMaxBlocks) return nullptr;
  if (!g_store.blocks[b]) {
    g_store.blocks[b].reset(new (std::nothrow) HidingContour[kStoreBlock]);
    if (!g_store.blocks[b]) return nullptr;
  }
  return &g_store.blocks[b][n % kStoreBlock];
}

void store_free() {
  for (auto& b : g_store.blocks) b.reset();
  for (HidingContour& r : g_store.table) r.words.clear(), r.words.shrink_to_fit();
  g_store.count = 0;
}

// The contour's words as the run reads them; false for no contour.
bool contour_words(const ElemPtr& contour, std::vector<int32_t>* out) {
  const int32_t n = C_mgqry_getdleng(&contour);
  if (C_mgqry_getgt(&contour) == 0 || n <= 0) return false;
  out->assign(static_cast<size_t>(n), 0);
  return C_mgqry_retrve_l(&contour, n, 0, out->data()) == 0;
}

// --- The index of contour boxes ----------------------------------------------
// A grid over the stored boxes: for an element's box it gives every stored
// contour whose box may meet it, in store order.  The hiding routines test
// the boxes themselves, so the contours it leaves out are exactly ones they
// would pass over: every result is that of trying each contour in turn.
int32_t g_indexed = 1;

class ContourGrid {
 public:
  void reset() {
    cells_ = {};
    wide_ = {};
    ready_ = false;
  }
  void build() {
    reset();
    double bx0 = 1e300, bx1 = -1e300, by0 = 1e300, by1 = -1e300, sum = 0.0;
    int32_t valid = 0;
    for (int32_t n = 1; n <= g_store.count; ++n) {
      const double* b = store_slot(n)->box;
      if (!(b[0] <= b[1] && b[2] <= b[3])) continue;
      bx0 = std::min(bx0, b[0]), bx1 = std::max(bx1, b[1]), by0 = std::min(by0, b[2]), by1 = std::max(by1, b[3]);
      sum += (b[1] - b[0]) + (b[3] - b[2]);
      ++valid;
    }
    if (valid < kMinContours) return;
    x0_ = bx0, y0_ = by0;
    const double extent = std::max(bx1 - bx0, by1 - by0);
    cell_ = std::max({sum / (2.0 * valid), extent / kMaxCells, 1e-9});
    nx_ = std::min<int64_t>(kMaxCells, static_cast<int64_t>((bx1 - bx0) / cell_) + 1);
    ny_ = std::min<int64_t>(kMaxCells, static_cast<int64_t>((by1 - by0) / cell_) + 1);
    cells_.assign(static_cast<size_t>(nx_ * ny_), {});
    for (int32_t n = 1; n <= g_store.count; ++n) {
      const double* b = store_slot(n)->box;
      if (!(b[0] <= b[1] && b[2] <= b[3])) continue;  // meets nothing
      int64_t i0, i1, j0, j1;
      span(b, &i0, &i1, &j0, &j1);
      if ((i1 - i0 + 1) * (j1 - j0 + 1) > kWideCells) {
        wide_.push_back(n);
        continue;
      }
      for (int64_t j = j0; j <= j1; ++j)
        for (int64_t i = i0; i <= i1; ++i) cells_[static_cast<size_t>(j * nx_ + i)].push_back(n);
    }
    ready_ = true;
  }
  // The contours whose box may meet `box`; false when the index cannot
  // tell (all are to be tried).
  bool candidates(const HideBox& box, std::vector<int32_t>* out) const {
    if (!ready_ || !(box.x0 <= box.x1 && box.y0 <= box.y1)) return false;
    const double b[4] = {box.x0, box.x1, box.y0, box.y1};
    int64_t i0, i1, j0, j1;
    span(b, &i0, &i1, &j0, &j1);
    if ((i1 - i0 + 1) * (j1 - j0 + 1) > kQueryCells) return false;
    out->assign(wide_.begin(), wide_.end());
    for (int64_t j = j0; j <= j1; ++j)
      for (int64_t i = i0; i <= i1; ++i) {
        const std::vector<int32_t>& c = cells_[static_cast<size_t>(j * nx_ + i)];
        out->insert(out->end(), c.begin(), c.end());
      }
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
    return true;
  }

 private:
  static constexpr int32_t kMinContours = 16;
  static constexpr int64_t kMaxCells = 1024, kWideCells = 256, kQueryCells = 4096;
  // The cells a box covers, clamped to the grid; a box beyond the grid
  // covers its edge cells, which hold every contour it could meet.
  void span(const double* b, int64_t* i0, int64_t* i1, int64_t* j0, int64_t* j1) const {
    const auto index = [&](double v, double origin, int64_t n) {
      const double k = std::floor((v - origin) / cell_);
      return static_cast<int64_t>(std::clamp(k, 0.0, static_cast<double>(n - 1)));
    };
    *i0 = index(b[0], x0_, nx_), *i1 = index(b[1], x0_, nx_);
    *j0 = index(b[2], y0_, ny_), *j1 = index(b[3], y0_, ny_);
  }

  bool ready_ = false;
  double x0_ = 0, y0_ = 0, cell_ = 1;
  int64_t nx_ = 1, ny_ = 1;
  std::vector<std::vector<int32_t>> cells_;
  std::vector<int32_t> wide_;
};

ContourGrid g_grid;

// The box of an element as the hiding routines take it, widened a little;
// false for an element the index does not serve (a type-15 curve).
bool element_box(const ElemPtr& e, int32_t type, HideBox* box) {
  double d[5];
  if (type == 1) {
    if (C_mgqry_retrve(&e, 2, 0, d) != 0) return false;
    box->add(d[0], d[1]);
  } else if (type == 2) {
    if (C_mgqry_retrve(&e, 5, 0, d) != 0) return false;
    box->add(d[2] * d[0] + d[3] * d[1], d[2] * d[1] - d[3] * d[0]);
    box->add(d[2] * d[0] + d[4] * d[1], d[2] * d[1] - d[4] * d[0]);
  } else if (type == 3) {
    if (C_mgqry_retrve(&e, 5, 0, d) != 0) return false;
    parts_arc_box(d, *box);
  } else if (type == 21) {
    const int32_t len = C_mgqry_getdleng(&e);
    std::vector<double> p(static_cast<size_t>(std::max(len, 0) / 2));
    if (p.empty() || C_mgqry_retrve(&e, static_cast<int32_t>(p.size()), 0, p.data()) != 0) return false;
    for (size_t k = 1; k + 1 < p.size() && static_cast<double>((k - 1) / 2) < p[0]; k += 2) box->add(p[k], p[k + 1]);
  } else {
    return false;
  }
  if (!std::isfinite(box->x0) || !std::isfinite(box->x1) || !std::isfinite(box->y0) || !std::isfinite(box->y1))
    return false;
  const double pad = 1e-9 * (1.0 + std::max({std::fabs(box->x0), std::fabs(box->x1), std::fabs(box->y0),
                                             std::fabs(box->y1)}));
  box->x0 -= pad, box->x1 += pad, box->y0 -= pad, box->y1 += pad;
  return true;
}

// --- Walking the part tree ---------------------------------------------------

bool same(const ElemPtr& a, const ElemPtr& b) { return a.model == b.model && a.elem == b.elem; }

bool is_reference(const ElemPtr& part) { return C_parts_ckpaclas(&part) == PART_CLASS_REFERENCE; }

bool parent_part(const ElemPtr& header, ElemPtr* part, ElemPtr* parent_header) {
  return C_parts_gtnxpart(PARTS_STEP_ENCLOSING, 1, &header, part, parent_header) == PARTS_OK && part->elem != 0;
}

// The parts directly inside each container (a part header or the root), in
// member order, each listed once for the run: the part tree's step to the
// next part lists a container's members anew at every step, which on a
// drawing of many parts makes the walk quadratic.  The order and the parts
// are those of the first-part and next-part steps.
class PartLists {
 public:
  struct Entry {
    ElemPtr part, header;
  };
  const std::vector<Entry>& inside(const ElemPtr& container) {
    auto found = lists_.find(container.elem);
    if (found != lists_.end()) return found->second;
    std::vector<Entry>& list = lists_[container.elem];
    C_mgoper_rsttrv(1);
    C_mgoper_sttrvs(6, 0, 0, 0, 0, 0, 0, 0, 1);
    C_meqry_stnexte(&container);
    ElemPtr prev{0, 0}, next{0, 0};
    while (C_mgqry_nexte(&prev, &next) == 0 && next.elem != 0) {
      prev = next;
      ElemPtr header{};
      int32_t kind = 0, header_kind = 0;
      if (C_mgqry_getgt(&next) == PARTS_TYPE_ELEMENT && C_parts_ckpaptr(&next, &header) == PARTS_OK &&
          C_parts_ckpakind(&next, &kind) == PARTS_OK && C_parts_ckphkind(&header, &header_kind) == PARTS_OK)
        list.push_back(Entry{next, header});
    }
    C_mgoper_rsttrv(2);
    return list;
  }

 private:
  std::unordered_map<int32_t, std::vector<Entry>> lists_;
};

// Visits a taken part and every part nested in it, depth first; nested
// reference parts are passed over with what lies below them.  `visit`
// answers false to stop the walk; so does this.
template <typename Visit>
bool walk_nested(PartLists& lists, const ElemPtr& part, const ElemPtr& header, Visit& visit, int32_t depth = 0) {
  if (!visit(part, header)) return false;
  if (depth > 200) return true;  // nesting is bounded far below this
  for (const PartLists::Entry& child : lists.inside(header))
    if (!is_reference(child.part) && !walk_nested(lists, child.part, child.header, visit, depth + 1)) return false;
  return true;
}

// Every part below the root taken (a reference part skipped; in scope 2
// only parts with the work bit), each with its nested parts.
template <typename Visit>
bool walk_root(PartLists& lists, const ElemPtr& root, int32_t scope, int32_t bit, Visit visit) {
  const std::vector<PartLists::Entry> top = lists.inside(root);
  for (const PartLists::Entry& e : top) {
    if (is_reference(e.part)) continue;
    if (scope == 2 && !(bit == kHidingMemberBit ? parts_is_hiding_member(&e.part) : parts_is_hidden_member(&e.part)))
      continue;
    if (!walk_nested(lists, e.part, e.header, visit)) return false;
  }
  return true;
}

// A part whose contour takes part in the run: shown, not marked, switch on,
// with a contour element.
bool hiding_contour_of(const ElemPtr& part, const ElemPtr& header, ElemPtr* contour) {
  int32_t sw = 0;
  const int32_t rc = C_parts_gtcontsw(&part, &sw);
  if ((rc != 0 && rc != 44) || sw != 1) return false;
  return C_meqry_gtcntptr(&header, contour) == 0 && contour->elem != 0 && C_mgqry_getgt(contour) != 0;
}

// --- The passes --------------------------------------------------------------

struct Traversal {
  explicit Traversal(int32_t c1, int32_t c2 = 0, int32_t c3 = 0, int32_t c4 = 0) {
    C_mgoper_rsttrv(1);
    C_mgoper_sttrvs(c1, c2, c3, c4, 0, 0, 0, 0, 1);
  }
  ~Traversal() { C_mgoper_rsttrv(2); }
};

bool hideable(int32_t type) { return type == 1 || type == 2 || type == 3 || type == 15 || type == 21; }

// The element drawn again with its hidden mark, after new intervals.
void redraw(const ElemPtr& e) {
  if (IUEQV.no_abort_poll == 1) return;
  const int32_t mark = C_mgqry_gthiden(&e);
  int32_t status = 0;
  C_merpl_sthiden(0, &e);
  SSR_ssr_ssr(5, 1, &e, &status);
  C_merpl_sthiden(mark, &e);
  SSR_ssr_ssr(5, 0, &e, &status);
}

// After an element: true when the run goes on.
bool poll_goes_on(int32_t rc) {
  if (rc == kHideRefused) return false;
  if (C_parts_dspabort(31, 0) == 3002) g_interrupted = 1;
  return g_interrupted == 0;
}

// Hides the elements the traversal yields that lie directly in `owner`.
int32_t hide_level(const ElemPtr& owner, int32_t scope, double depth, int32_t style) {
  ElemPtr prev{0, 0}, e{};
  for (;;) {
    if (C_mgqry_nexte3(&prev, &e) != 0 || e.elem == 0) return 0;
    prev = e;
    ElemPtr up{};
    if (C_mgqry_getvwptr(&e, &up) != 0 || !same(up, owner)) continue;
    if (!hideable(C_mgqry_getgt(&e)) || C_parts_chkshopa(&e) != 1) continue;
    if (scope == 2 && !parts_is_hidden_member(&e)) continue;
    int32_t changed = 0;
    const int32_t rc = parts_hide_element(&e, depth, style, &changed);
    if (changed) redraw(e);
    if (!poll_goes_on(rc)) return rc == kHideRefused ? rc : 0;
  }
}

}  // namespace

int32_t parts_contour_store(int32_t op, int32_t n, HidingContour* record) {
  switch (op) {
    case 0:
      g_grid.reset();
      store_free();
      return 0;
    case 1: {
      HidingContour* slot = store_slot(g_store.count + 1);
      if (!slot) return 1;
      *slot = std::move(*record);
      if (parts_contour_box(slot->words.data(), static_cast<int32_t>(slot->words.size()), slot->box) != 0) {
        // Unreadable words: a box that meets nothing.
        slot->box[0] = slot->box[2] = 1e15;
        slot->box[1] = slot->box[3] = -1e15;
      }
      ++g_store.count;
      return 0;
    }
    case 2: {
      if (n < 1 || n > g_store.count) return 1;
      *record = *store_slot(n);
      return 0;
    }
    case 3: return g_store.count;
    default: return 1;
  }
}

void parts_hide_root(HiddenRunRoot* at) {
  *at = HiddenRunRoot{};
  at->part_model = C_parts_ckpartmd(1, MD.current_instance) != 0;
  if (at->part_model) {
    C_parts_gtactpa(&at->saved_part);
    if (C_parts_ckpaptr(&at->saved_part, &at->root) != PARTS_OK) at->root = ElemPtr{0, 0};
    return;
  }
  C_meqry_getvdt(&at->detail, &at->root);
  at->info_read = (at->detail != 0 ? C_cel_gtdtinf(1, at->root.elem, &at->saved_info, nullptr)
                                   : C_cel_gtavinf(1, at->root.elem, &at->saved_info, nullptr)) == 0;
  if (at->info_read && at->saved_info.part != 0) at->saved_part = ElemPtr{MD.current_instance, at->saved_info.part};
}

void parts_hide_root_restore(const HiddenRunRoot& at) {
  if (at.part_model) {
    if (at.saved_part.elem != 0) C_parts_cgactive(&at.saved_part);
    return;
  }
  if (at.saved_part.elem != 0 && C_parts_ckpaclas(&at.saved_part) != PART_CLASS_NONE) {
    C_parts_cgactive(&at.saved_part);
  } else {
    // The parts made current meanwhile leave no trace: new elements go to
    // the view again and its record names the part it named before.
    const ElemPtr view{0, 0};
    C_mecrt_ststoelm(&view);
    CelInfo info = at.saved_info;
    if (at.info_read && at.detail != 0) C_cel_addtinf(1, at.root.elem, &info);
    else if (at.info_read) C_cel_adavinf(1, at.root.elem, &info);
  }
  C_parts_rmpartmd(2);
}

bool parts_any_contour_switch(const ElemPtr& root) {
  bool found = false;
  ElemPtr root_part{}, contour{};
  if (C_parts_ckphptr(&root, &root_part) == PARTS_OK) {
    int32_t sw = 0;
    found = C_parts_gtcontsw(&root_part, &sw) == 0 && sw == 1;
  }
  PartLists lists;
  if (!found)
    walk_root(lists, root, 1, 0, [&](const ElemPtr& part, const ElemPtr&) {
      int32_t sw = 0;
      const int32_t rc = C_parts_gtcontsw(&part, &sw);
      found = (rc == 0 || rc == 44) && sw == 1;
      return !found;
    });
  (void)contour;
  return found;
}

void parts_hide_indexed(int32_t on) { g_indexed = on ? 1 : 0; }

const HidingContour* parts_contour_record(int32_t n) {
  return n >= 1 && n <= g_store.count ? store_slot(n) : nullptr;
}

double parts_part_z(const ElemPtr* header, const ElemPtr* root) {
  double depth = 0.0;
  ElemPtr h = *header;
  for (int32_t guard = 0; guard < 1000; ++guard) {
    ElemPtr part{};
    if (C_parts_ckphptr(&h, &part) != PARTS_OK) break;
    double z = 0.0;
    if (!is_reference(part) && C_parts_gtzvalue(&part, &z) == 0) depth += z;
    ElemPtr parent{}, parent_header{};
    if (!parent_part(h, &parent, &parent_header) || same(parent_header, *root)) break;
    h = parent_header;
  }
  return depth;
}

int32_t parts_hide_element(const ElemPtr* e, double depth, int32_t style, int32_t* changed) {
  int32_t type = 0, sub = 0, third = 0, length = 0;
  C_mgqry_gethdr(e, &type, &sub, &third, &length);
  HideBox box;
  std::vector<int32_t> some;
  const bool indexed = g_indexed != 0 && element_box(*e, type, &box) && g_grid.candidates(box, &some);
  const auto total = static_cast<int32_t>(indexed ? some.size() : g_store.count);
  for (int32_t k = 0; k < total; ++k) {
    const int32_t n = indexed ? some[static_cast<size_t>(k)] : k + 1;
    const HidingContour& c = *store_slot(n);
    if (!(c.z > depth)) continue;
    const int32_t* w = c.words.data();
    const auto count = static_cast<int32_t>(c.words.size());
    int32_t rc = 0;
    if (type == 1 && sub == 0) rc = parts_hide_point(e, w, count, c.box, changed);
    else if (type == 2 && sub == 0) rc = parts_hide_line(e, w, count, c.box, style, changed);
    else if (type == 3 && sub == 0) rc = parts_hide_arc(e, w, count, c.box, style, changed);
    else if (type == 15) rc = parts_hide_curve(e, w, count, c.box, style, changed);
    else if (type == 21) rc = parts_hide_polyline(e, w, count, c.box, style, changed);
    else return 0;
    if (rc == kHideFailed) HIDDEN.incomplete = 1;
    if (rc == kHideWhole) return 0;
    if (rc == kHideRefused) return rc;
  }
  return 0;
}

extern "C" {

int32_t C_parts_cgactive(const ElemPtr* part) {
  ElemPtr header{};
  if (C_parts_ckpaptr(part, &header) != PARTS_OK) return 0;
  C_mgoper_setmcurp(&header, MD.current_instance);
  C_mecrt_ststoelm(&header);
  int32_t detail = 0;
  ElemPtr cell{};
  if (C_meqry_getvdt(&detail, &cell) != 0 || cell.elem == 0) return 0;
  CelInfo info{};
  if (detail != 0) {
    if (C_cel_gtdtinf(1, cell.elem, &info, nullptr) == 0) {
      info.part = part->elem;
      C_cel_addtinf(1, cell.elem, &info);
    }
  } else if (C_cel_gtavinf(1, cell.elem, &info, nullptr) == 0) {
    info.part = part->elem;
    C_cel_adavinf(1, cell.elem, &info);
  }
  return 0;
}

int32_t C_parts_exechide(int32_t scope, int32_t style) {
  HIDDEN.incomplete = 0;
  g_interrupted = 0;
  const int32_t saved_mode = C_parts_gtpartsm();
  parts_contour_store(0, 0, nullptr);

  HiddenRunRoot at;
  parts_hide_root(&at);
  const ElemPtr root = at.root;
  PartLists lists;
  // Pass 1: the hiding contours.
  {
    Traversal parts_only(6);
    ElemPtr root_part{}, contour{};
    if (scope == 1 && C_parts_ckphptr(&root, &root_part) == PARTS_OK && hiding_contour_of(root_part, root, &contour)) {
      HidingContour r;
      r.z = 0.0;
      r.contour = contour.elem;
      if (contour_words(contour, &r.words)) parts_contour_store(1, 0, &r);
    }
    walk_root(lists, root, scope, kHidingMemberBit, [&](const ElemPtr& part, const ElemPtr& header) {
      ElemPtr c{};
      if (C_parts_chkshopa(&part) != 1 || C_mgqry_gethlw(&part) != 0 || !hiding_contour_of(part, header, &c))
        return true;
      HidingContour r;
      r.z = parts_part_z(&header, &root);
      r.contour = c.elem;
      if (contour_words(c, &r.words)) parts_contour_store(1, 0, &r);
      return true;
    });
  }

  if (g_indexed != 0) g_grid.build();
  C_parts_dspabort(21, parts_message_id(kPartsMessageBlock, 215));
  int32_t rc = 0;
  // Pass 2: the elements lying directly in the root.
  {
    Traversal free_elements(1, 2, 3, 4);
    rc = hide_level(root, scope, 0.0, style);
  }
  // Pass 3: the members of parts, each at its part's depth.
  bool any_hidden_part = scope != 2;
  if (scope == 2) {
    // The headers come in a ring: the walk ends where it starts again.
    ElemPtr h{0, 0}, next{};
    int32_t status = 0;
    while (!any_hidden_part && C_meqry_nextp(&h, &next, &status) == 0 && next.elem != 0 && status != 0 &&
           !(status == 1 && h.elem != 0)) {
      ElemPtr p{};
      any_hidden_part = !same(next, root) && C_parts_ckphptr(&next, &p) == PARTS_OK && parts_is_hiding_member(&p);
      h = next;
    }
  }
  if (rc != kHideRefused && g_interrupted == 0 && any_hidden_part) {
    walk_root(lists, root, scope, kHiddenMemberBit, [&](const ElemPtr& part, const ElemPtr& header) {
      if (C_parts_chkshopa(&part) != 1 || C_mgqry_gethlw(&part) != 0) return true;
      C_parts_cgactive(&part);
      const double depth = parts_part_z(&header, &root);
      Traversal members(1, 2, 3, 4);
      C_meqry_stnexte(&header);
      rc = hide_level(header, 1, depth, style);
      C_meqry_stnexte(nullptr);
      return rc != kHideRefused && g_interrupted == 0;
    });
  }
  C_parts_dspabort(11, 0);

  parts_hide_root_restore(at);
  C_parts_stpartsm(saved_mode);
  parts_contour_store(0, 0, nullptr);
  if (rc == kHideRefused) return -9;
  return g_interrupted ? -8 : 0;
}

int32_t C_parts_RecoverNonParts() {
  // The current level: the members of the current part, else what lies
  // directly in the current view or detail.
  ElemPtr owner{0, 0};
  const int32_t current = C_mgqry_getmcurp(MD.current_instance);
  int32_t detail = 0;
  if (current != 0) owner = ElemPtr{MD.current_instance, current};
  else C_meqry_getvdt(&detail, &owner);
  Traversal elements(1, 2, 3, 4);
  if (current != 0) C_meqry_stnexte(&owner);
  ElemPtr prev{0, 0}, e{};
  while (C_mgqry_nexte3(&prev, &e) == 0 && e.elem != 0) {
    prev = e;
    ElemPtr up{};
    if (C_mgqry_getvwptr(&e, &up) != 0 || !same(up, owner)) continue;
    if (hideable(C_mgqry_getgt(&e)) && C_parts_chkshopa(&e) == 1) C_parts_rmvhdinf(&e);
  }
  if (current != 0) C_meqry_stnexte(nullptr);
  return 0;
}

int32_t C_parts_RecoverParts(const ElemPtr* root) {
  if (!root) return 0;
  PartLists lists;
  walk_root(lists, *root, 1, 0, [&](const ElemPtr& part, const ElemPtr&) {
    if (C_parts_chkshopa(&part) != 1) return true;
    C_parts_cgactive(&part);
    C_parts_RecoverNonParts();
    return true;
  });
  return 0;
}

}  // extern "C"
