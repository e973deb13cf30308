// The rules at the head of every analysis sweep: the relations that already
// hold between fixed geometry (rule 1), dimensions inside one rigid part
// (rule 2) and duplicate dimensions between two rigid parts (rule 3).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/analysis/rule_support.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/symmetric_pair_tests.h"

namespace ksl {

namespace {

using geometry_test = logical (*)(const geometry_record&, const geometry_record&, double, double);
using node_filter = bool (*)(const geometry_node*);

bool free_rotation(const geometry_node* n) { return n->has_free_rotation(); }
bool position_point(const geometry_node* n) { return n->has_position_point(); }

// One pairing pass over a list: the relation first (or second) holds
// between a pivot and a later candidate.
struct pairing {
  geometry_test first;
  int32_t first_type;
  geometry_test second;  // may be null
  int32_t second_type;
  node_filter filter;  // may be null
};

void add_analysis_dimension(geometry_node* a, geometry_node* b, int32_t type,
                            constraint_list* t) {
  auto* d = new analysis_d_node(new ad_candidate(type, 0.0), a, b, t, nullptr);
  d->reset();
  d->capture_sense();
}

bool holds(geometry_test test, geometry_node* a, geometry_node* b) {
  return test(a->geometry, b->geometry, res_linear(), res_angular()) != FALSE;
}

// Which candidates a pass can match only near a pivot's position: for the
// coincidence pass, points, circles and ellipses (of one type or circle
// kind, within the linear resolution of each other); for the shared
// position pass, every candidate.  Lines and parametric curves are met
// anywhere and are compared with every pivot.
enum class reach { anywhere, near_position };

reach pass_reach(const pairing& p, const geometry_node* n) {
  if (p.second) return reach::anywhere;
  if (p.first == g_same_position) return reach::near_position;
  if (p.first != g_coincident) return reach::anywhere;
  switch (n->geometry.type) {
    case KSL_POINT:
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
    case KSL_ELLIPSE:
      return reach::near_position;
    default:
      return reach::anywhere;
  }
}

// Candidates by the grid cell of their position, so that a pivot is tested
// only against the candidates in its own and the eight cells around it.
// A cell is at least as wide as the linear resolution; positions too far
// out for a cell number (or not finite) go with the candidates met
// anywhere.  The candidates are kept cell by cell in one array, and an
// open-addressed table finds a cell's run in it: no allocation per cell,
// and a look-up reads one or two tags however many cells there are, and a
// slot only for a cell that holds candidates.
class position_grid {
 public:
  explicit position_grid(double resolution) : cell_(std::fmax(1.0, 2.0 * resolution)) {}
  // Room for the candidates to come, so that a large pass grows the
  // table once instead of doubling it.
  void reserve(size_t n) { members_.reserve(n); }

  bool cell_of(const vec& p, int64_t* cx, int64_t* cy) const {
    const double x = std::floor(p.x / cell_), y = std::floor(p.y / cell_);
    constexpr double kLimit = 1e15;
    if (!(std::fabs(x) < kLimit && std::fabs(y) < kLimit)) return false;
    *cx = static_cast<int64_t>(x);
    *cy = static_cast<int64_t>(y);
    return true;
  }
  // Answers the candidate's number in the grid, which near asks for.
  int add(int64_t cx, int64_t cy, int index) {
    members_.push_back({cx, cy, index});
    return static_cast<int>(members_.size()) - 1;
  }
  // Indexes the candidates added by cell, each cell's in the order they
  // were added; after it, near answers.
  void build() {
    size_t capacity = 16;
    while (capacity < 2 * members_.size()) capacity *= 2;
    slots_.assign(capacity, slot{});
    tags_.assign(capacity, 0);
    mask_ = capacity - 1;
    std::vector<size_t> slot_of(members_.size());
    for (size_t i = 0; i < members_.size(); ++i) {
      const member& m = members_[i];
      const size_t h = hash(m.x, m.y);
      size_t at = find(m.x, m.y, h);
      if (tags_[at] == 0) {
        tags_[at] = tag(h);
        slots_[at] = {m.x, m.y, 0, 0};
      }
      ++slots_[at].end;  // the count, for now
      slot_of[i] = at;
    }
    int next = 0;
    for (slot& c : slots_) {
      if (c.end == 0) continue;
      c.begin = next;
      next += c.end;
      c.end = c.begin;  // filled below
    }
    indices_.assign(members_.size(), 0);
    for (size_t i = 0; i < members_.size(); ++i)
      indices_[static_cast<size_t>(slots_[slot_of[i]].end++)] = members_[i].index;
    own_.resize(members_.size());
    for (size_t i = 0; i < members_.size(); ++i) own_[i] = {slots_[slot_of[i]].begin, slots_[slot_of[i]].end};
  }
  // Appends the indices in the candidate's cell and the eight around it.
  void near(int member_number, std::vector<int>* out) const {
    const member& m = members_[static_cast<size_t>(member_number)];
    // The candidate's own cell is known from the build: a candidate alone
    // in it reads neither the table nor the indices.
    const run own = own_[static_cast<size_t>(member_number)];
    if (own.end - own.begin == 1)
      out->push_back(m.index);
    else
      out->insert(out->end(), indices_.begin() + own.begin, indices_.begin() + own.end);
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy) {
        if (dx == 0 && dy == 0) continue;
        const int64_t x = m.x + dx, y = m.y + dy;
        const size_t at = find(x, y, hash(x, y));
        if (tags_[at] == 0) continue;
        out->insert(out->end(), indices_.begin() + slots_[at].begin,
                    indices_.begin() + slots_[at].end);
      }
  }

 private:
  struct member {
    int64_t x, y;
    int index;
  };
  struct run {
    int begin, end;
  };
  // A cell's run [begin, end) in indices_.
  struct slot {
    int64_t x = 0, y = 0;
    int begin = 0, end = 0;
  };
  // A slot's tag: 0 while free, else 1 to 128 from the cell's hash.  Most
  // cells a look-up asks for around a pivot hold nothing; the probe reads
  // the tags, a byte a slot, which stay in the cache on a drawing whose
  // slots do not, and reads a slot only where its tag matches.
  static uint8_t tag(size_t h) { return static_cast<uint8_t>(1 + (h >> 57)); }
  // The slot of the cell, or the free slot where the probe ended.
  size_t find(int64_t x, int64_t y, size_t h) const {
    const uint8_t t = tag(h);
    size_t at = h & mask_;
    for (; tags_[at] != 0; at = (at + 1) & mask_)
      if (tags_[at] == t && slots_[at].x == x && slots_[at].y == y) break;
    return at;
  }
  static size_t hash(int64_t x, int64_t y) {
    uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(y);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 29;
    return static_cast<size_t>(h);
  }
  double cell_;
  std::vector<member> members_;
  std::vector<int> indices_;  // the candidates' indices, cell by cell
  std::vector<slot> slots_;
  std::vector<uint8_t> tags_;
  std::vector<run> own_;  // each candidate's own cell's run
  size_t mask_ = 0;
};

// Lines of the coincidence pass, by the cell of their direction and of
// their offset from the origin, so that a line is tested only against the
// lines in the cells around its own.  Two lines coincide when their
// directions' cross product is below the angular resolution and the first
// line's point lies within the linear resolution of the second line: their
// directions then lie in the same or a neighbouring direction cell, and
// their offsets (each line's point across its own direction) differ by at
// most the linear resolution and the direction's difference times the
// farthest line point of the pass, which the offset cells are wider than.
// Directions are taken in a half turn that starts off the axes; a line
// whose direction lies near either end of it, or whose numbers are not
// finite, is met anywhere.
class line_cells {
 public:
  // The direction and offset of each line, before the cells are known.
  bool measure(const geometry_node* n, double* angle, double* offset, double* reach) const {
    vec u = g_direction(n->geometry);
    const vec p = g_line_point(n->geometry);
    double a = std::atan2(u.y, u.x);
    if (!std::isfinite(a) || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // Into [start, start + pi), the direction turned with it.
    if (a < kStart) {
      a += kPi;
      u = {-u.x, -u.y};
    } else if (a >= kStart + kPi) {
      a -= kPi;
      u = {-u.x, -u.y};
    }
    const double width = angle_cell();
    if (a < kStart + 2.0 * width || a > kStart + kPi - 2.0 * width) return false;
    *angle = a;
    *offset = u.x * p.y - u.y * p.x;
    *reach = std::fabs(p.x) + std::fabs(p.y);
    return std::isfinite(*offset) && std::isfinite(*reach);
  }
  // The offset cells' width for lines whose points lie within reach of the
  // origin (in the sum of the coordinates' sizes).
  void set_reach(double reach) {
    offset_cell_ = 4.0 * (res_linear() + 2.0 * angle_cell() * reach) + 1e-12 * reach;
  }
  bool cell_of(double angle, double offset, int64_t* ca, int64_t* co) const {
    const double a = std::floor((angle - kStart) / angle_cell());
    const double o = std::floor(offset / offset_cell_);
    constexpr double kLimit = 1e15;
    if (!(std::fabs(a) < kLimit && std::fabs(o) < kLimit)) return false;
    *ca = static_cast<int64_t>(a);
    *co = static_cast<int64_t>(o);
    return true;
  }

 private:
  static constexpr double kPi = 3.14159265358979323846;
  static constexpr double kStart = -1.1893;  // no axis lies near either end
  static double angle_cell() { return std::fmax(4.0 * res_angular(), 1e-14); }
  double offset_cell_ = 1.0;
};

// Runs one pass over l.  Nodes the first test matched go to the side list
// m when one is given; l is left holding the nodes set aside at the start,
// then each pivot followed by the nodes it took out.  Each remaining
// candidate in turn is the pivot, and is tested against the later
// candidates that are still left, in their order; a candidate the pass can
// match only near the pivot is looked for in the grid, so that the pass
// does not compare every pair of many fixed points.
void pairing_pass(node_list* l, const pairing& p, node_list* m, constraint_list* t) {
  std::vector<geometry_node*> kept, candidates;
  walk_list_next_after<geometry_node>(*l, [&](geometry_node* n) {
    // The fixed flag first: it lies in the node, the link count in the
    // link list, which a pass over fixed geometry need not touch.
    bool idle = !n->is_fixed_geometry() && n->dimension_links->visible == 0;
    if (idle || (p.filter && !p.filter(n)))
      kept.push_back(n);
    else
      candidates.push_back(n);
  });
  if (kept.size() + candidates.size() < 2) return;
  const bool members = l->is_member_list();
  const int count = static_cast<int>(candidates.size());

  // Where each candidate may be met: in the grid (its cell), or anywhere.
  position_grid grid(res_linear());
  grid.reserve(static_cast<size_t>(count));
  // Each candidate's number in the grid, -1 where it is not in it.
  std::vector<int> gridded(static_cast<size_t>(count), -1);
  // A gridded pivot meets only candidates the pass matches near a position:
  // the coincidence of two geometries of different kinds never holds, so
  // of those met anywhere only the ones off the grid are tried with it.
  std::vector<int> anywhere, off_grid;
  // Lines of the coincidence pass go into the line cells where they can;
  // the other candidates met anywhere are every line pivot's too.
  const bool line_pass = !members && p.first == g_coincident && !p.second;
  line_cells lines;
  position_grid line_grid(res_linear());
  std::vector<double> line_angle, line_offset;
  std::vector<char> celled(line_pass ? static_cast<size_t>(count) : 0, 0);
  std::vector<int> not_celled;
  double farthest = 0.0;
  if (line_pass) {
    line_angle.assign(static_cast<size_t>(count), 0.0);
    line_offset.assign(static_cast<size_t>(count), 0.0);
  }
  for (int i = 0; i < count; ++i) {
    geometry_node* n = candidates[static_cast<size_t>(i)];
    const bool near = pass_reach(p, n) == reach::near_position;
    if (line_pass && n->geometry.type == KSL_LINE) {
      double reach_of = 0.0;
      if (lines.measure(n, &line_angle[static_cast<size_t>(i)], &line_offset[static_cast<size_t>(i)],
                        &reach_of)) {
        celled[static_cast<size_t>(i)] = 1;
        farthest = std::fmax(farthest, reach_of);
      }
    }
    int64_t cx = 0, cy = 0;
    if (!members && near && grid.cell_of(g_position(n->geometry), &cx, &cy)) {
      gridded[static_cast<size_t>(i)] = grid.add(cx, cy, i);
    } else {
      anywhere.push_back(i);
      if (near) off_grid.push_back(i);
    }
  }
  grid.build();
  // Each line's number in the line grid.
  std::vector<int> line_member;
  if (line_pass) {
    lines.set_reach(farthest);
    line_member.assign(static_cast<size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
      const size_t k = static_cast<size_t>(i);
      int64_t ca = 0, co = 0;
      if (celled[k] && !lines.cell_of(line_angle[k], line_offset[k], &ca, &co)) celled[k] = 0;
      if (celled[k])
        line_member[k] = line_grid.add(ca, co, i);
      else if (gridded[k] < 0)
        not_celled.push_back(i);
    }
    line_grid.build();
  }

  std::vector<char> taken(static_cast<size_t>(count), 0);
  std::vector<int> later;
  for (int i = 0; i < count; ++i) {
    if (taken[static_cast<size_t>(i)]) continue;
    geometry_node* pivot = candidates[static_cast<size_t>(i)];
    taken[static_cast<size_t>(i)] = 1;
    kept.push_back(pivot);
    later.clear();
    if (gridded[static_cast<size_t>(i)] >= 0) {
      grid.near(gridded[static_cast<size_t>(i)], &later);
      later.insert(later.end(), off_grid.begin(), off_grid.end());
      std::sort(later.begin(), later.end());
    } else if (line_pass && celled[static_cast<size_t>(i)]) {
      line_grid.near(line_member[static_cast<size_t>(i)], &later);
      later.insert(later.end(), not_celled.begin(), not_celled.end());
      std::sort(later.begin(), later.end());
    } else {
      for (int j = i + 1; j < count; ++j) later.push_back(j);
    }
    for (int j : later) {
      if (j <= i || taken[static_cast<size_t>(j)]) continue;
      geometry_node* q = candidates[static_cast<size_t>(j)];
      if (members && pivot->is_fixed_geometry() && q->is_fixed_geometry()) {
        kept.push_back(q);
      } else if (holds(p.first, pivot, q)) {
        add_analysis_dimension(pivot, q, p.first_type, t);
        if (p.first_type == KSL_COINCIDENT && pivot->geometry.type == KSL_LINE)
          add_analysis_dimension(pivot, q, KSL_PARALLEL, t);
        if (m)
          q->move_to_list(m);
        else
          kept.push_back(q);
      } else if (p.second && holds(p.second, pivot, q)) {
        add_analysis_dimension(pivot, q, p.second_type, t);
        kept.push_back(q);
      } else {
        continue;
      }
      taken[static_cast<size_t>(j)] = 1;
    }
  }
  // Moving each kept node to the back in turn leaves l in kept's order.
  // Where l already begins with kept's first nodes in that order, they
  // would come back to where they are: only the rest moves.  Most passes
  // find nothing and move nothing, and the list keeps its copied order for
  // the next walk.  The links are followed only as far as they agree with
  // kept, whose nodes are fetched ahead.
  size_t in_place = 0;
  if (kept.size() == static_cast<size_t>(l->count())) {
    for (list_element* e = l->first(); e && in_place < kept.size() && e == kept[in_place];
         e = l->after(e)) {
      if (in_place + list_order::kAhead < kept.size()) list_order::fetch(kept[in_place + list_order::kAhead]);
      ++in_place;
    }
  }
  kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(in_place));
  each_fetched(kept, [](geometry_node* n) { n->move_to_back(); });
}

// The three passes: coincident geometry (matched nodes set aside in m),
// then perpendicular or parallel directions, then shared positions; the
// last is the only one to make concentrics, and *concentrics is set when it
// does.
void pairing_passes(node_list* l, node_list* m, constraint_list* t, bool* concentrics) {
  pairing_pass(l, {g_coincident, KSL_COINCIDENT, nullptr, 0, nullptr}, m, t);
  pairing_pass(l, {g_perpendicular, KSL_PERPENDICULAR, g_parallel, KSL_PARALLEL, free_rotation},
               nullptr, t);
  const int before = t->count();
  pairing_pass(l, {g_same_position, KSL_CONCENTRIC, nullptr, 0, position_point}, nullptr, t);
  if (concentrics && t->count() != before) *concentrics = true;
  m->move_all(l);
}

bool is_set(const geometry_node* n) { return n->geometry.type == KSL_SET; }

}  // namespace

logical rule_fixed_coincidences(node_list* g, constraint_list* t, bool* concentrics) {
  while (constraint_node* c = t->first_node()) c->erase();
  if (concentrics) *concentrics = false;
  if (g->empty()) return FALSE;

  constraint_system* sys = g->system;
  node_list fixed(sys), sets(sys), side(sys);
  // The rest stays where it is: the fixed geometry and the sets go back
  // after it, in this order.
  int32_t number = 0;
  // The nodes move once the walk is done, in their order: the walk then
  // reads the list's copied order to the end.
  std::vector<std::pair<geometry_node*, node_list*>> moves;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* n) {
    n->ordinal = ++number;
    if (n->is_fixed_geometry())
      moves.push_back({n, &fixed});
    else if (is_set(n))
      moves.push_back({n, &sets});
  });
  each_fetched(moves, [](const std::pair<geometry_node*, node_list*>& m) { m.first->move_to_list(m.second); });

  // Fixed members of free sets are paired with the other fixed geometry,
  // carrying the negated ordinal of their set.
  std::vector<geometry_node*> set_by_ordinal(number + 1, nullptr);
  for (geometry_node* s = sets.first_node(); s; s = sets.next_node(s)) {
    set_by_ordinal[s->ordinal] = s;
    node_list* members = s->members();
    if (!members) continue;
    for (geometry_node* m = members->first_node(); m;) {
      geometry_node* next = members->next_node(m);
      if (m->is_fixed_geometry()) {
        m->ordinal = -s->ordinal;
        m->move_to_list(&fixed);
      }
      m = next;
    }
  }
  pairing_passes(&fixed, &side, t, concentrics);

  node_list work(sys);
  while (geometry_node* n = fixed.first_node()) {
    int32_t k = n->ordinal;
    geometry_node* set = k < 0 && -k <= number ? set_by_ordinal[-k] : nullptr;
    if (set && set->members()) {
      n->ordinal = 0;
      n->move_to_list(set->members());
    } else {
      n->move_to_list(&work);
    }
  }
  work.move_all(&fixed);

  for (geometry_node* s = sets.first_node(); s; s = sets.next_node(s)) {
    node_list* members = s->members();
    if (!members) continue;
    node_list member_side(sys);
    pairing_passes(members, &member_side, t, concentrics);
  }

  fixed.move_all(g);
  sets.move_all(g);
  g->clear_node_ordinals();
  return FALSE;
}

logical rule_same_group_dims(constraint_list* d, constraint_list* i) {
  for (constraint_list* list : {d, i}) {
    walk_list_next_after<constraint_node>(*list, [&](constraint_node* c) {
      d_node* dim = c->as_d_node();
      if (!dim || dim->link1()->hidden) return;
      geometry_node* a = dim->first_end();
      if (a->rigid_part != dim->second_end()->rigid_part) return;
      int32_t type = dim->d_type();
      if (type == KSL_TANGENT) {
        dim->retire(kStateImplied);
      } else if (type == KSL_SYMMETRIC) {
        geometry_node* x = dim->axis();
        if (!x || a->geometry.type == KSL_LINE) return;
        geometry_node* point = a;
        if (g_is_circle(a->geometry.type) || a->geometry.type == KSL_ELLIPSE)
          point = a->point_for(i);
        else if (a->geometry.type != KSL_POINT)
          return;
        dim->retire(kStateImplied);
        if (!is_own_mirror(point, x)) x->add_internal_d_node(point, KSL_COINCIDENT, i, nullptr, true);
      }
    });
  }
  return FALSE;
}

namespace {

// Whether the application made the dimension (the analysis makes its own).
bool asked(d_node* d) {
  const dimension_record* r = d->record();
  return r && r->app;
}

// A dimension retired as the duplicate of one kept says nothing the kept
// one does not (a tangency to a second line lying on the first, a point put
// on two coincident lines): once placed, it is said twice where the
// geometry meets it, and not consistent where it does not.  The repeat is
// the one made last: where the kept one was made after it, the two are
// told the other way round (the placement still uses the kept one).
void said_twice(d_node* retired, d_node* kept) {
  if (!asked(retired)) return;
  retired->implied = 1;
  constraint_system* sys = retired->first_end()->owning_system();
  if (!sys || !asked(kept) || kept->serial() < retired->serial()) return;
  std::pair<constraint_node*, constraint_node*> pair{retired, kept};
  if (std::ranges::find(sys->restated_first, pair) == sys->restated_first.end()) sys->restated_first.push_back(pair);
}

}  // namespace

logical rule_duplicate_dims(node_list* g) {
  mark_bit bit;
  uint32_t mark = bit.take();
  if (!mark) return FALSE;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* p) {
    if (p->mark & mark) return;
    pointer_stack leaving;
    p->collect_links(leaving, nullptr);
    while (d_link* l = pop_link(leaving)) {
      if (l->hidden) continue;
      d_node* c = dimension_of(l);
      int32_t type = c->d_type();
      if (type != KSL_COINCIDENT && type != KSL_TANGENT && type != KSL_SYMMETRIC) continue;
      geometry_node* s = l->far_node();
      if (s->mark & mark) continue;
      bool curve_end = c->first_end()->is_curve() || c->second_end()->is_curve();
      pointer_stack back;
      s->collect_links(back, nullptr);
      std::vector<d_node*> same{c};
      for (int k = 0; k < back.count(); ++k) {
        d_link* b = link_at(back, k);
        if (b == l->partner || b->hidden || b->far_node()->rigid_part != p->rigid_part) continue;
        d_node* other = dimension_of(b);
        if (other == c || other->d_type() != type) continue;
        if (type == KSL_SYMMETRIC &&
            (!other->axis() || !c->axis() || other->axis()->rigid_part != c->axis()->rigid_part))
          continue;
        if (type == KSL_TANGENT && curve_end) continue;
        same.push_back(other);
      }
      if (same.size() < 2) continue;
      // Where all of them are the application's, the one made first is kept
      // and the later ones are the repeats, as the order they were made in
      // tells; the rest of the analysis then weighs the one made first.
      d_node* keep = c;
      if (std::ranges::all_of(same, asked))
        keep = *std::ranges::min_element(same, {}, [](d_node* d) { return d->serial(); });
      for (d_node* d : same) {
        if (d == keep) continue;
        d->retire(kStateImplied);
        said_twice(d, keep);
      }
    }
    p->mark_rigid_group(mark, nullptr);
  });
  g->clear_marks(mark);
  return FALSE;
}

}  // namespace ksl
