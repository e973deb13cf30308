// The candidate lists of a recognition run (points, free ends, lines,
// circles), their position index, the weight that picks a representative,
// and the detectors that work on the point and end lists directly:
// point-on-point coincidence and meeting ends joined into vertices.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <unordered_map>
#include <utility>
#include <vector>

#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/commands/dimension_constraints.h"
#include "paramdes/commands/recognition.h"
#include "paramdes/commands/vertex_constraints.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

// Two doubles and two 32-bit words give 16 + 8 = 24 bytes; a new or widened field stops the build
// here.
static_assert(sizeof(FkpdPointCand) == 24, "a point or end entry is 24 bytes");
static_assert(sizeof(FkpdCurveCand) == 48, "a line or circle entry is 48 bytes");

namespace {

// The smallest cell of the index: keeps the cell numbers of far positions
// in range when the tolerances are 0.
constexpr double kRcMinCell = 1e-9;
// A query spanning more cells than this walks the list instead.
constexpr int64_t kRcMaxCells = 4096;

struct RcCellKey {
  int64_t a, b;
  bool operator==(const RcCellKey&) const = default;
};
struct RcCellHash {
  size_t operator()(const RcCellKey& k) const {
    // The first constant does not fit a signed 64-bit type, so the product is computed unsigned
    // and wraps without overflow. Multiplying a alone also keeps (a, b) and (b, a) from sharing a
    // hash as a rule.
    return std::hash<int64_t>()(k.a * 0x9E3779B97F4A7C15LL ^ (k.b + 0x632BE59BD9B4E019LL));
  }
};

// One list's index: the entries of each cell with their ordinals, in
// list order.
template <typename Entry>
struct RcIndex {
  // A cell of 0 means the index has not been sized yet. The first append sets the widths and they
  // stay until reset, because keys made with different widths could not be compared.
  double cell = 0.0, angle_cell = 0.0;
  int64_t angle_cells = 1;
  // The ordinal of the next entry. Sorting hits by it restores list order after a query has
  // gathered them cell by cell.
  uint32_t count = 0;
  // Holds pointers into the list blocks. Handle and weight of an entry may change in place, but
  // its position or record may not, since the entry would then sit under the wrong key.
  std::unordered_map<RcCellKey, std::vector<std::pair<uint32_t, Entry*>>, RcCellHash> cells;
  void reset() {
    cell = angle_cell = 0.0;
    angle_cells = 1;
    count = 0;
    cells.clear();
  }
};

RcIndex<FkpdPointCand> g_rc_index_points[2];  // point list, end list
RcIndex<FkpdCurveCand> g_rc_index_curves[2];  // line list, circle list

// Floor, not a plain cast: with a cell of 0.01, -0.005 goes to cell -1 and 0.005 to cell 0, while
// a cast would put both into 0 and make that cell twice as wide.
int64_t rc_cell_of(double v, double cell) { return static_cast<int64_t>(std::floor(v / cell)); }

template <typename Entry>
void rc_sorted(std::vector<std::pair<uint32_t, Entry*>>& found, std::vector<Entry*>* out) {
  // A query may visit one cell twice, for instance when a line is looked up under both signs of
  // its distance. After the sort equal ordinals are neighbours, so unique drops the repeats.
  std::sort(found.begin(), found.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (const auto& f : found) out->push_back(f.second);
}

// The cell of a position list's entry.
RcCellKey rc_point_key(const RcIndex<FkpdPointCand>& ix, double x, double y) {
  return {rc_cell_of(x, ix.cell), rc_cell_of(y, ix.cell)};
}

// A line's direction brought into [0, pi) with its distance to match.
void rc_line_canon(const double* rec, double* angle, double* c) {
  // The pairs (angle, c) and (angle + pi, -c) describe the same line, so one of them is chosen as
  // the key. Example: (0, -1) with distance 5 has the angle -pi/2 and becomes pi/2 with distance
  // -5.
  double a = std::atan2(rec[1], rec[0]);
  *c = rec[2];
  if (a < 0.0) a += std::numbers::pi, *c = -*c;
  // Catches the exact pi that atan2 gives for (-1, 0), which becomes 0 with the sign turned. A
  // tiny negative angle can also round to pi in the step above; then both steps apply and the sign
  // ends as it began.
  if (a >= std::numbers::pi) a -= std::numbers::pi, *c = -*c;
  *angle = a;
}

int64_t rc_angle_bucket(const RcIndex<FkpdCurveCand>& ix, double angle) {
  // An angle just below pi can round up to angle_cells in the division; the clamp keeps it in the
  // last bucket.
  return std::clamp<int64_t>(static_cast<int64_t>(angle / ix.angle_cell), 0, ix.angle_cells - 1);
}

RcCellKey rc_curve_key(const RcIndex<FkpdCurveCand>& ix, bool circles, const double* rec) {
  // Circles are filed by centre alone. The radius plays no part in the key, so concentric circles
  // share a cell and the caller has to tell them apart.
  if (circles) return {rc_cell_of(rec[0], ix.cell), rc_cell_of(rec[1], ix.cell)};
  double angle = 0.0, c = 0.0;
  rc_line_canon(rec, &angle, &c);
  return {rc_angle_bucket(ix, angle), rc_cell_of(c, ix.cell)};
}

void rc_prepare_points(RcIndex<FkpdPointCand>& ix) {
  if (ix.cell > 0.0) return;
  // The point lists are searched with tol_point and with tol_vertex. A cell as wide as the larger
  // one keeps such a query to about three cells per axis.
  ix.cell = std::max({PDTOLER.tol_vertex, PDTOLER.tol_point, kRcMinCell});
}

void rc_prepare_curves(RcIndex<FkpdCurveCand>& ix, bool circles) {
  if (ix.cell > 0.0) return;
  if (circles) {
    ix.cell = std::max(PDTOLER.tol_point, kRcMinCell);
    return;
  }
  ix.cell = std::max(PDTOLER.tol_line_offset, kRcMinCell);
  // Directions closer than the angle tolerance fall in the same or a
  // neighbouring bucket; a tolerance of an eighth turn or more makes one.
  double width = std::max(PDTOLER.tol_line_angle * 1.01, 1e-9);
  // Cutting off the fraction makes the buckets a little wider, not narrower, than the tolerance.
  // Example: a tolerance of 0.01 gives a width of 0.0101 and pi / 0.0101 = 311.05, so 311 buckets
  // of about 0.010102.
  ix.angle_cells = width >= std::numbers::pi / 4.0 ? 1 : static_cast<int64_t>(std::numbers::pi / width);
  ix.angle_cells = std::max<int64_t>(ix.angle_cells, 1);
  ix.angle_cell = std::numbers::pi / static_cast<double>(ix.angle_cells);
}

// Puts the entry into the first free place of the block chain, or into a new block at its end, and
// returns its address there. Blocks are linked and not moved, so the address stays good for the
// index until the chain is freed. Null means no memory, with the list unchanged.
template <typename Entry>
Entry* rc_append(void** head, const Entry& entry) {
  using Block = FkpdCandBlock<Entry>;
  Block* last = nullptr;
  for (Block* b = static_cast<Block*>(*head); b != nullptr; b = b->next) {
    for (Entry& e : b->entry) {
      // Handle 0 marks a free place, so an element with handle 0 cannot be stored. Places fill
      // from the front, which keeps chain order equal to the order of the ordinals.
      if (e.handle == 0) {
        e = entry;
        return &e;
      }
    }
    last = b;
  }
  auto* block = static_cast<Block*>(C_subcore_malloc(sizeof(Block)));
  if (block == nullptr) return nullptr;
  block->entry[0] = entry;
  // The other fields of the free places stay unset; a reader must look at the handle first.
  for (int32_t i = 1; i < kFkpdCandEntries; ++i) block->entry[i].handle = 0;
  block->next = nullptr;
  if (last != nullptr) last->next = block;
  else *head = block;
  return &block->entry[0];
}

double rc_dist(const double* a, double x, double y) { return std::hypot(a[0] - x, a[1] - y); }

bool rc_position(const ElemPtr& e, double* at) { return C_mgqry_retrve(&e, 2, 0, at) == 0; }

// Only -2 and -3 go on from a creation step.
int32_t rc_pass_on(int32_t rc) { return rc == kFkpdRunStoreFailed || rc == kFkpdRunInterrupted ? rc : 0; }

// The line or circle collector: files the element under a matching entry
// or appends it.
int32_t rc_cand_curve(int32_t scope, int32_t kinds, const ElemPtr* element, bool circles) {
  const int32_t type = circles ? ELEM_CIRCLE : ELEM_LINE;
  int32_t weight = fkpd_auto_weight(element, type, 6);
  FkpdCurveCand entry{};
  // An element whose record cannot be read is left out and counts as no error, so the run goes on.
  if (C_mgqry_retrve(element, 5, 0, entry.rec) != 0) return 0;
  entry.handle = element->elem;
  entry.weight = weight;
  // Without bit 0x4 no grouping takes place and the element gets its own entry even if an equal
  // one is listed.
  if (kinds & 0x4) {
    double tol[3];
    circles ? fkpd::circle_tolerances(tol) : fkpd::line_tolerances(tol);
    const int32_t must_touch = circles ? 0x2 : 0x1;
    for (FkpdCurveCand* e : fkpd::curves_near(circles, entry.rec)) {
      // curves_near delivers candidates by cell, not by tolerance, so the exact comparison is made
      // here.
      if (fkpd_tol_relation(type, e->rec, type, entry.rec, tol) != 0) continue;
      // With the option bit for this type set, curves that match but do not touch remain separate
      // entries.
      if (PDTOLER.options & must_touch) {
        ElemPtr other = fkpd::cand_element(e->handle);
        if (fkpd_auto_touching(scope, 0, type, element, &other) != 0) continue;
      }
      // The better connected element becomes the representative; on a tie the earlier one stays.
      // With weights 2 and 3 the newcomer takes over, with 3 and 3 it does not. The record is left
      // as it was, so the index key still fits.
      if (e->weight < weight) e->handle = element->elem, e->weight = weight;
      return 0;
    }
  }
  return fkpd::append_curve(circles, entry) != nullptr ? 0 : kFkpdRunNoBlock;
}

}  // namespace

namespace fkpd {

// The lists store bare handles. They are completed with the current instance, so a list has
// meaning while the instance it was built in is current.
ElemPtr cand_element(int32_t handle) { return ElemPtr{MD.current_instance, handle}; }

// The three slots are a distance, an angle and a tangent tolerance. A slot that does not apply to
// the type is set to 0, so the caller's array needs no preparation.
void point_tolerances(double* tol) { tol[0] = PDTOLER.tol_point, tol[1] = 0.0, tol[2] = 0.0; }
void line_tolerances(double* tol) {
  tol[0] = PDTOLER.tol_line_offset, tol[1] = PDTOLER.tol_line_angle, tol[2] = 0.0;
}
void circle_tolerances(double* tol) { tol[0] = PDTOLER.tol_point, tol[1] = 0.0, tol[2] = PDTOLER.tol_tangent; }

// The index points into the list blocks, so it has to be emptied when they are released.
void cand_index_reset() {
  for (auto& ix : g_rc_index_points) ix.reset();
  for (auto& ix : g_rc_index_curves) ix.reset();
}

FkpdPointCand* append_point(bool ends, const FkpdPointCand& entry) {
  void** head = ends ? &PDAUTO.end_list : &PDAUTO.point_list;
  RcIndex<FkpdPointCand>& ix = g_rc_index_points[ends ? 1 : 0];
  // An empty head means a new list begins. Leftover pointers of the previous one are dropped, and
  // the cell is sized again from the present tolerances.
  if (*head == nullptr) ix.reset();
  rc_prepare_points(ix);
  FkpdPointCand* e = rc_append(head, entry);
  if (e != nullptr) ix.cells[rc_point_key(ix, e->x, e->y)].emplace_back(ix.count++, e);
  return e;
}

FkpdCurveCand* append_curve(bool circles, const FkpdCurveCand& entry) {
  void** head = circles ? &PDAUTO.circle_list : &PDAUTO.line_list;
  RcIndex<FkpdCurveCand>& ix = g_rc_index_curves[circles ? 1 : 0];
  if (*head == nullptr) ix.reset();
  rc_prepare_curves(ix, circles);
  FkpdCurveCand* e = rc_append(head, entry);
  if (e != nullptr) ix.cells[rc_curve_key(ix, circles, e->rec)].emplace_back(ix.count++, e);
  return e;
}

// Returns the entries within tol in list order, not by distance. Callers that take the front
// therefore get the earliest filed entry, not the nearest.
std::vector<FkpdPointCand*> points_near(bool ends, const double* at, double tol) {
  std::vector<FkpdPointCand*> out;
  RcIndex<FkpdPointCand>& ix = g_rc_index_points[ends ? 1 : 0];
  FkpdPointBlock* head = point_head(ends);
  if (head == nullptr) return out;
  RcCellKey lo = rc_point_key(ix, at[0] - tol, at[1] - tol), hi = rc_point_key(ix, at[0] + tol, at[1] + tol);
  // Example: a cell of 0.01 and a tol of 1 around the origin span 201 x 201 = 40401 cells, so the
  // list is walked. The walk applies the same distance test and gives the same entries in the same
  // order.
  if (ix.cell <= 0.0 || (hi.a - lo.a + 1) * (hi.b - lo.b + 1) > kRcMaxCells) {
    cand_walk(head, [&](FkpdPointCand& e) {
      if (rc_dist(at, e.x, e.y) <= tol) out.push_back(&e);
      return true;
    });
    return out;
  }
  std::vector<std::pair<uint32_t, FkpdPointCand*>> found;
  for (int64_t a = lo.a; a <= hi.a; ++a) {
    for (int64_t b = lo.b; b <= hi.b; ++b) {
      auto it = ix.cells.find({a, b});
      if (it == ix.cells.end()) continue;
      for (const auto& f : it->second) {
        // The cells cover a square around the position; this test cuts it down to the circle.
        if (rc_dist(at, f.second->x, f.second->y) <= tol) found.push_back(f);
      }
    }
  }
  rc_sorted(found, &out);
  return out;
}

// Returns a superset of the matches: whole cells are taken without comparing records. The caller
// must still test each entry.
std::vector<FkpdCurveCand*> curves_near(bool circles, const double* rec) {
  std::vector<FkpdCurveCand*> out;
  RcIndex<FkpdCurveCand>& ix = g_rc_index_curves[circles ? 1 : 0];
  if (curve_head(circles) == nullptr || ix.cell <= 0.0) return out;
  std::vector<std::pair<uint32_t, FkpdCurveCand*>> found;
  auto take = [&](int64_t a, int64_t b) {
    auto it = ix.cells.find({a, b});
    if (it != ix.cells.end()) found.insert(found.end(), it->second.begin(), it->second.end());
  };
  if (circles) {
    const double t = PDTOLER.tol_point;
    for (int64_t a = rc_cell_of(rec[0] - t, ix.cell); a <= rc_cell_of(rec[0] + t, ix.cell); ++a) {
      for (int64_t b = rc_cell_of(rec[1] - t, ix.cell); b <= rc_cell_of(rec[1] + t, ix.cell); ++b) take(a, b);
    }
  } else {
    const double t = PDTOLER.tol_line_offset;
    double angle = 0.0, c = 0.0;
    rc_line_canon(rec, &angle, &c);
    const int64_t bucket = rc_angle_bucket(ix, angle);
    auto offsets = [&](int64_t a, double cc) {
      for (int64_t b = rc_cell_of(cc - t, ix.cell); b <= rc_cell_of(cc + t, ix.cell); ++b) take(a, b);
    };
    // With a single bucket the angle no longer tells on which side of the wrap a line lies, so
    // both signs of the distance are tried.
    if (ix.angle_cells == 1) {
      offsets(0, c);
      offsets(0, -c);
    } else {
      // Across the wrap from pi to 0 the normal turns round: the distance
      // changes its sign.
      for (int64_t d = -1; d <= 1; ++d) {
        int64_t a = bucket + d;
        bool wrapped = a < 0 || a >= ix.angle_cells;
        // The count is added first because % keeps a negative sign. With 311 buckets, -1 becomes
        // 310 and 311 becomes 0.
        a = (a + ix.angle_cells) % ix.angle_cells;
        offsets(a, wrapped ? -c : c);
        if (ix.angle_cells <= 2) offsets(a, -c);
      }
    }
  }
  rc_sorted(found, &out);
  return out;
}

// Turns an open end into a real point: creates it at the entry's position, then makes both ties.
// One tie that holds is enough to keep the point, and the entry then stands for it, so later ends
// join the same vertex.
int32_t meet_point(FkpdPointCand* entry, const FkpdPointTie& first, const FkpdPointTie& second) {
  const double at[2] = {entry->x, entry->y};
  ElemPtr point{};
  if (!store_point(at, &point)) return kFkpdRunStoreFailed;
  int32_t r1 = first(point, at);
  int32_t r2 = second(point, at);
  // A point that neither curve accepted would stay behind loose, so it is removed and the entry
  // remains an open end.
  if (r1 != 0 && r2 != 0) {
    fkpd_auto_droppoint(&point);
  } else {
    entry->handle = point.elem, entry->word = kFkpdEndPointCode;
    if (elem_is_null(PDAUTO.first_point)) PDAUTO.first_point = point;
  }
  // A failed store outranks an interruption. Other codes of the ties are swallowed, as a refused
  // tie does not stop the run.
  if (r1 == kFkpdRunStoreFailed || r2 == kFkpdRunStoreFailed) return kFkpdRunStoreFailed;
  if (r1 == kFkpdRunInterrupted || r2 == kFkpdRunInterrupted) return kFkpdRunInterrupted;
  return 0;
}

bool curve_ends(const ElemPtr& curve, double* start, double* end) {
  if (C_mgqry_getgt(&curve) == ELEM_CIRCLE) {
    double r[5];
    if (C_mgqry_retrve(&curve, 5, 0, r) != 0) return false;
    // A circle record holds centre, radius, start and end angle in radians. Example: centre (10,
    // 0), radius 5, angles 0 and pi/2 give the ends (15, 0) and (10, 5).
    start[0] = r[0] + r[2] * std::cos(r[3]), start[1] = r[1] + r[2] * std::sin(r[3]);
    end[0] = r[0] + r[2] * std::cos(r[4]), end[1] = r[1] + r[2] * std::sin(r[4]);
    return true;
  }
  // Starts as a failure, so a query that leaves the status untouched is not taken for success.
  int32_t status = 1;
  return C_mgqry_endpts(&curve, start, end, nullptr, nullptr, &status) == 0 && status == 0;
}

int32_t offer_ends(const ElemPtr& curve) {
  int32_t ends = 0;
  double s[2], t[2];
  if (fkpd_auto_freeends(C_mgqry_getgt(&curve), C_mgqry_getsgt(&curve), &curve, &ends) != 0 ||
      !curve_ends(curve, s, t))
    return 0;
  // The code from fkpd_auto_freeends is 0 for the start, 1 for the end and 2 for both. If offering
  // the start returns a non-zero code, the end is not offered.
  int32_t rc = ends != 1 ? fkpd_cand_end(&curve, 0, s) : 0;
  if (rc == 0 && ends != 0) rc = fkpd_cand_end(&curve, 1, t);
  return rc < 0 ? rc : 0;
}

FkpdCurveCand* curve_entry(bool circles, int32_t handle) {
  FkpdCurveCand* found = nullptr;
  // The index is keyed by geometry and cannot find a handle, so the list is walked. An element
  // grouped under another entry is not found, since its handle was not kept.
  cand_walk(curve_head(circles), [&](FkpdCurveCand& e) {
    if (e.handle == handle) found = &e;
    return found == nullptr;
  });
  return found;
}

}  // namespace fkpd

extern "C" {

// Counts the parent sets of the given kind whose other member has the given type. Example: three
// such sets that lead to two points and a line give a point weight of 2.
int32_t fkpd_auto_weight(const ElemPtr* element, int32_t type, int32_t kind) {
  int32_t count = 0;
  for (const ElemPtr& set : pdu::all_parents(*element)) {
    if (C_mgqry_getsgt(&set) != kind) continue;
    for (int32_t i = 1; i <= 2; ++i) {
      ElemPtr m{};
      if (pdu::set_member(set, i, &m) && !(m == *element)) {
        if (C_mgqry_getgt(&m) == type) ++count;
        // The first member that is not the element itself decides, so a set adds one at most.
        break;
      }
    }
  }
  return count;
}

int32_t fkpd_cand_point(int32_t kinds, const ElemPtr* point) {
  FkpdPointCand entry{};
  double at[2];
  if (!rc_position(*point, at)) return 0;
  entry.x = at[0], entry.y = at[1];
  entry.handle = point->elem;
  // In the point list the word is the weight; in the end list the same field holds the end number
  // or a code.
  entry.word = fkpd_auto_weight(point, ELEM_POINT, 6);
  if (kinds & 0x4) {
    std::vector<FkpdPointCand*> near = fkpd::points_near(false, at, PDTOLER.tol_point);
    if (!near.empty()) {
      FkpdPointCand* e = near.front();
      // The handle changes but the position does not: the group keeps the place of its first
      // point, under which it is indexed.
      if (e->word < entry.word) e->handle = entry.handle, e->word = entry.word;
      return 0;
    }
  }
  return fkpd::append_point(false, entry) != nullptr ? 0 : kFkpdRunNoBlock;
}

int32_t fkpd_auto_pointcoin(int32_t kinds, const ElemPtr* point) {
  if (!(kinds & 0x4)) return 0;
  double at[2];
  if (!rc_position(*point, at)) return 0;
  for (FkpdPointCand* e : fkpd::points_near(false, at, PDTOLER.tol_point)) {
    // The point may already be on the list itself and must not be tied to itself.
    if (e->handle == point->elem) continue;
    ElemPtr other = fkpd::cand_element(e->handle);
    // Leaves after the first partner. One set is enough, as the entry stands for its whole group.
    return rc_pass_on(fkpd_auto_addgcon(6, &other, point));
  }
  return 0;
}

int32_t fkpd_auto_freeends(int32_t type, int32_t sub, const ElemPtr* curve, int32_t* ends) {
  if (type != ELEM_LINE && type != ELEM_CIRCLE && type != 15 && type != 21) return -1;
  if (type == 15 && sub == 2) return -1;
  ElemPtr start{0, 0}, end{0, 0};
  pdu_line_endelms(curve, &start, &end);
  int32_t joined = (start.elem != 0) + (end.elem != 0);
  if (joined >= 2) return -1;
  const double origin[2] = {0.0, 0.0};
  double at[2];
  // Called for the shape it returns; the origin is just a place to measure from and the position
  // found is not used.
  int32_t shape = fkpd_nearest_end(curve, origin, at);
  bool closed = shape == kFkpdEndClosed || shape == kFkpdEndFullCircle;
  // With no end joined, a closed curve reports 0, so its single meeting place is offered once as
  // the start and not twice.
  if (joined == 0) {
    *ends = closed ? 0 : 2;
    return 0;
  }
  if (closed) return -1;
  *ends = start.elem != 0 ? 1 : 0;
  return 0;
}

// Looks for a partner in a fixed order: a listed point first, then an open end or a vertex made
// earlier. Without a partner the end is filed and waits for a later curve.
int32_t fkpd_cand_end(const ElemPtr* curve, int32_t end, const double* position) {
  const double tol = PDTOLER.tol_vertex;
  std::vector<FkpdPointCand*> points = fkpd::points_near(false, position, tol);
  if (!points.empty()) {
    ElemPtr point = fkpd::cand_element(points.front()->handle);
    return rc_pass_on(fkpd_auto_addvtx(&point, position, curve, end));
  }
  for (FkpdPointCand* e : fkpd::points_near(true, position, tol)) {
    // Skips the curve's own other end, which a short curve may have within the tolerance, and the
    // entries that stand for a centre.
    if (e->handle == curve->elem || e->word == kFkpdEndCentreCode) continue;
    if (e->word == kFkpdEndPointCode) {
      ElemPtr point = fkpd::cand_element(e->handle);
      return rc_pass_on(fkpd_auto_addvtx(&point, position, curve, end));
    }
    ElemPtr other = fkpd::cand_element(e->handle);
    const int32_t other_end = e->word;
    // The listed curve is tied at the entry's position, where the point is created, and the new
    // curve at its own end position.
    return fkpd::meet_point(
        e, [&](const ElemPtr& point, const double* at) { return fkpd_auto_addvtx(&point, at, &other, other_end); },
        [&](const ElemPtr& point, const double*) { return fkpd_auto_addvtx(&point, position, curve, end); });
  }
  FkpdPointCand entry{position[0], position[1], curve->elem, end};
  return fkpd::append_point(true, entry) != nullptr ? 0 : kFkpdRunNoBlock;
}

int32_t fkpd_cand_line(int32_t scope, int32_t kinds, const ElemPtr* line) {
  return rc_cand_curve(scope, kinds, line, false);
}

int32_t fkpd_cand_circle(int32_t scope, int32_t kinds, const ElemPtr* circle) {
  return rc_cand_curve(scope, kinds, circle, true);
}

}  // extern "C"
