// The last analysis rule: relations (constraints without a value) that tie
// a rigid part to fixed geometry and that already hold are set aside, so
// that resolution does not meet them as redundant equations.  A part that
// holds fixed geometry is tested where it stands; a free part with more
// relation equations than freedoms is tested at a trial position placed in
// closed form by some of them.  One relation that does not hold leaves
// every relation of the part active: the over-definition is then
// resolution's to find and report.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/analysis/rule_support.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/geometry/transform_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/pair_dispatch.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {

bool is_relation(const d_node* d) {
  return d && !d->is_valued() && d->d_type() != KSL_SYMMETRIC && !d->is_analysis_only();
}

// Simple relations, and perpendicular ones, can reach fixed geometry
// through a chain of relations of their own kind.
bool is_simple_or_perpendicular(const d_node* d) {
  return d->is_simple_relation() || d->d_type() == KSL_PERPENDICULAR;
}

bool is_free_end(const geometry_node* n) { return n->geometry.type == kNoGeometry || !n->is_fixed(); }

// The search behind a relation for fixed geometry (find_fixed_through from
// the relation's far end, its own end marked), remembered where that is
// exact.  The search marks the nodes of its path and unmarks them as it
// backs out, so what it finds from a node in general depends on the way it
// came.  Where the free nodes joined by the dimensions of the kind form a
// tree (fixed nodes end the search and are not gone through), the way back
// to the node it came from is the only one: from a node reached from a
// neighbour it finds the same whatever went before, and a chain of circles
// each concentric with the one before is walked once, not once per circle.
// The tree is found by counting: a group of free nodes is one when it has
// one join fewer than nodes.  Retirements hide links: what was found is
// forgotten with them (forget).
class fixed_search {
 public:
  geometry_node* find(d_link* l, int kind, uint32_t bit) {
    geometry_node* own = l->holder();
    geometry_node* other = l->far_node();
    if (!kit().walk_shortcuts || kind < 0 || kind >= 4 || own->is_fixed() || other == own ||
        other->is_fixed() || !joins(l, kind) || !in_tree(own, kind))
      return other->find_fixed_through(kind, bit);
    return reach(l, kind);
  }
  void forget() {
    for (auto& t : tree_) t.clear();
    for (auto& m : found_) m.clear();
  }

 private:
  // Whether the dimension of the link is of the kind and open at one end
  // at least (the search goes where its own end's link is visible).
  static bool joins(const d_link* l, int kind) {
    d_node* d = l->constraint->as_d_node();
    return d && d->is_kind(kind) && (!l->hidden || !l->partner->hidden);
  }

  // Whether the free nodes the node's group joins through the dimensions
  // of the kind form a tree; counted once for the whole group.
  bool in_tree(geometry_node* start, int kind) {
    auto& tree = tree_[kind];
    if (auto it = tree.find(start); it != tree.end()) return it->second;
    std::vector<geometry_node*> group{start};
    tree.emplace(start, false);
    int64_t ends = 0;  // each join counted at both ends
    for (size_t i = 0; i < group.size(); ++i) {
      geometry_node* n = group[i];
      for (node_link* x = n->dimension_links->first_link(); x; x = n->dimension_links->next_link(x)) {
        auto* dl = static_cast<d_link*>(x);
        if (!x->constraint->as_d_node() || !dl->partner || !joins(dl, kind)) continue;
        geometry_node* far = dl->far_node();
        if (!far || far->is_fixed()) continue;
        ++ends;
        if (tree.emplace(far, false).second) group.push_back(far);
      }
    }
    const bool is_tree = ends == 2 * (static_cast<int64_t>(group.size()) - 1);
    for (geometry_node* n : group) tree[n] = is_tree;
    return is_tree;
  }

  // What the search finds going on from the far end of the link, the link's
  // own end left behind: the first fixed node among the far end's links of
  // the kind in their order, else what each of them leads to.
  geometry_node* reach(d_link* into, int kind) {
    auto& found = found_[kind];
    if (auto it = found.find(into); it != found.end()) return it->second;
    struct step {
      d_link* into;
      geometry_node* node;
      geometry_node* from;
      live_visible_cursor links;
    };
    std::vector<step> work{{into, into->far_node(), into->holder(), {}}};
    geometry_node* result = nullptr;
    while (!work.empty()) {
      step& s = work.back();
      d_link* l = s.links.take(s.node);
      if (!l) {
        found.emplace(s.into, nullptr);
        work.pop_back();
        continue;
      }
      d_node* d = l->constraint->as_d_node();
      if (!d || !d->is_kind(kind)) continue;
      geometry_node* far = l->far_node();
      if (far == s.from) continue;
      geometry_node* r = nullptr;
      if (far->is_fixed()) {
        r = far;
      } else if (auto it = found.find(l); it != found.end()) {
        r = it->second;
      } else {
        geometry_node* at = s.node;
        work.push_back({l, far, at, {}});
        continue;
      }
      if (!r) continue;
      // Found: every node of the way finds it too.
      for (const step& w : work) found[w.into] = r;
      result = r;
      break;
    }
    return result;
  }

  std::unordered_map<const geometry_node*, bool> tree_[4];
  std::unordered_map<const d_link*, geometry_node*> found_[4];
};

// The relations of the part that reach fixed geometry, pushed onto the test
// stack; answers the sum of their equations.
int32_t choose_relations(const pointer_stack& links, geometry_node* fixed, pointer_stack& tests,
                         fixed_search& search) {
  mark_bit mb;
  uint32_t bit = mb.take();
  if (!bit) return 0;
  bool angular = false;
  int32_t sum = 0;
  for (int i = 0; i < links.count(); ++i) {
    d_link* l = link_at(links, i);
    d_node* c = dimension_of(l);
    if (!is_relation(c)) continue;
    geometry_node* own = l->holder();
    geometry_node* other = l->far_node();
    own->mark |= bit;
    bool simple = is_simple_or_perpendicular(c);
    bool considered = !(fixed && simple) && !(c->is_angular() && angular);
    if (considered && (other->is_fixed() || (simple && search.find(l, c->kind_code(), bit)))) {
      tests.push(l);
      sum += c->equation_count;
      if (c->is_angular()) angular = true;
    }
    own->mark &= ~bit;
  }
  return sum;
}

// The most equations choose_relations can answer for the links: every
// relation it may consider, the angular ones counted once.
int32_t relation_bound(const pointer_stack& links, geometry_node* fixed) {
  int32_t sum = 0, angular = 0;
  for (int i = 0; i < links.count(); ++i) {
    d_node* c = dimension_of(link_at(links, i));
    if (!is_relation(c) || (fixed && is_simple_or_perpendicular(c))) continue;
    if (!c->is_angular())
      sum += c->equation_count;
    else if (c->equation_count > angular)
      angular = c->equation_count;
  }
  return sum + angular;
}

// One take: pops relations that pass the test onto the placement stack
// until their equations reach the limit; the others go back in their
// order.  Answers the equations taken.
template <typename Test>
int32_t take(pointer_stack& tests, pointer_stack& placing, int32_t limit, Test test) {
  if (limit <= 0) return 0;
  int32_t count = 0;
  pointer_stack skipped;
  void* p;
  while (count < limit && tests.pop(&p)) {
    auto* l = static_cast<d_link*>(p);
    if (test(dimension_of(l))) {
      placing.push(l);
      count += dimension_of(l)->equation_count;
    } else {
      skipped.push(l);
    }
  }
  while (skipped.pop(&p)) tests.push(p);
  return count;
}

// When the application made the relation: a substitute stands in the
// place of the dimension it replaced.
uint64_t made_serial(d_node* d) {
  d = d->represented_dimension();
  if (d->substitute_hook()) return static_cast<substitute_d_node*>(d)->replaced->serial();
  return d->serial();
}

// Places the trial record by the relations of the placement stack; false
// when a closed-form routine finds no solution.
bool place_trial(geometry_record& trial, const pointer_stack& placing, int kind) {
  int n = placing.count();
  if (n == 0 || n > 3) return true;
  d_link* l[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; i < n; ++i) l[i] = link_at(placing, i);

  // Every end node stands on the trial position while the routines measure
  // it, and goes back to its own configuration afterwards.
  transform_record saved[3][2];
  for (int i = 0; i < n; ++i) {
    geometry_record& g = l[i]->holder()->geometry;
    saved[i][0] = g.config[0];
    saved[i][1] = g.config[1];
    g_move_onto(g, trial, 1);
  }
  geometry_node* node = l[0]->holder();
  transform_record t;
  int fixed = -1;
  int sense = 0;
  switch (n) {
    case 1:
      sense = record_by_one(kind, l[0], node);
      if (sense != -1) fixed = place_by_one(kind, l[0], sense, 0, 0, node, t);
      break;
    case 2:
      sense = record_by_two(kind, l[0], l[1], 0, node);
      if (sense != -1) fixed = place_by_two(kind, l[0], l[1], sense, 0, 0, node, t);
      break;
    default:
      sense = record_by_three(kind, l[0], l[1], l[2], node);
      if (sense != -1) fixed = place_by_three(kind, l[0], l[1], l[2], sense, 0, node, t);
      break;
  }
  for (int i = n - 1; i >= 0; --i) {
    geometry_record& g = l[i]->holder()->geometry;
    g.config[0] = saved[i][0];
    g.config[1] = saved[i][1];
  }
  if (fixed == -1) return false;
  g_apply_transform(t, trial);
  return true;
}

// Whether the relation fails at the trial position.
bool violated(d_link* l, const geometry_record& trial, fixed_search& search) {
  d_node* c = dimension_of(l);
  int32_t type = c->d_type();
  geometry_node* own = l->holder();
  geometry_node* other = l->far_node();
  if (is_free_end(other)) {
    mark_bit mb;
    uint32_t bit = mb.take();
    if (!bit) return true;
    own->mark |= bit;
    other = search.find(l, c->kind_code(), bit);
    own->mark &= ~bit;
    if (!other) return true;
    if (own->same_direction(other))
      type = KSL_PARALLEL;
    else if (own->perpendicular_direction(other))
      type = KSL_PERPENDICULAR;
  }
  const geometry_record& g = other->geometry;
  double lin = res_linear();
  double ang = res_angular();
  switch (type) {
    case KSL_CONCENTRIC:
      return !g_same_position(trial, g, lin, ang);
    case KSL_PARALLEL:
      return !g_parallel(trial, g, lin, ang);
    case KSL_PERPENDICULAR:
      return !g_perpendicular(trial, g, lin, ang);
    case KSL_COINCIDENT:
      return c->rigid ? !g_coincident(trial, g, lin, ang)
                      : !g_incident(trial, g, nullptr, lin, ang);
    case KSL_TANGENT:
      return !g_touching(trial, g, lin);
    default:
      return true;
  }
}

// Retires the relations of k's rigid group that its placement already
// meets.  With the walk shortcuts on, the walk that collects the group's
// links also gives the group the bit (the retirements touch no rigid
// dimension, so the group stays as it was walked).
void part_step(geometry_node* k, uint32_t bit, fixed_search& search) {
  pointer_stack links;
  geometry_node* fixed = nullptr;
  if (kit().walk_shortcuts) {
    fixed = k->collect_group_links(links, bit);
  } else {
    k->collect_links(links, nullptr);
    fixed = k->fixed_in_rigid_group(nullptr);
  }
  int32_t b = g_freedoms(k->geometry.type);
  // The searches for fixed geometry behind each relation are spared where
  // all the relations together could not be too many.
  if (kit().walk_shortcuts) {
    int32_t most = relation_bound(links, fixed);
    if (fixed ? most <= 0 : most <= b) return;
  }

  pointer_stack tests;
  int32_t sum = choose_relations(links, fixed, tests, search);
  if (fixed ? sum <= 0 : sum <= b) return;

  geometry_record trial;
  if (fixed) {
    trial = fixed->geometry;
    for (int i = 0; i < tests.count(); ++i)
      if (violated(link_at(tests, i), trial, search)) return;
    void* p;
    while (tests.pop(&p)) dimension_of(static_cast<d_link*>(p))->retire(kStateRetired);
    search.forget();
    return;
  }
  const int32_t type = k->geometry.type;
  if (type != KSL_POINT && type != KSL_LINE && !g_is_circle(type)) return;
  // Places the trial by relations of the stack, the one on top first of
  // each kind; true where it meets those left in the stack.
  auto placed_and_met = [&](pointer_stack& left) {
    pointer_stack placing;
    int32_t r = take(left, placing, b, [](d_node* c) { return c->rigid != 0; });
    int32_t second = 0;
    if (type == KSL_LINE)
      second = take(left, placing, 1, [](d_node* c) { return c->is_angular(); });
    else
      second = take(left, placing, b - r, [](d_node* c) { return c->equation_count > 1; });
    // An equal radius places nothing by the closed forms, which read it as
    // a rim relation to the other circle: a trial placed by it is off the
    // drawing's solution but for a chance of position (a circle concentric
    // with a fixed point, touching a fixed circle and made equal to a
    // fixed one 20 away from the point), where meeting the rest it had the
    // tangency retired and the equal radius, made last, read solved in
    // place of the repeat.  It stays a test, which no trial meets.
    take(left, placing, b - r - second, [](d_node* c) {
      return c->equation_count == 1 && c->d_type() != kSymmetricHalf &&
             c->d_type() != KSL_SYMMETRIC && c->d_type() != KSL_EQUAL_RADIUS;
    });
    trial = k->geometry;
    if (!place_trial(trial, placing, g_is_circle(type) ? 2 : 1)) return false;
    for (int i = 0; i < left.count(); ++i)
      if (violated(link_at(left, i), trial, search)) return false;
    return true;
  };
  // The relations left to test the trial, set aside where it meets them,
  // are the repeat the report tells: the ones made last whose equations
  // the rest say wholly (a pin made last on a point two lines place), not
  // a relation of more equations than the excess, only some of which the
  // rest say (a concentric made after two tangencies: the latest tangency
  // is the repeat).  So the latest made that fit the excess are held back
  // and the trial placed by the others, made first on top.  Where those
  // cannot place it, the trial is placed by the relations made first.
  std::vector<d_link*> all;
  void* p;
  while (tests.pop(&p)) all.push_back(static_cast<d_link*>(p));
  std::stable_sort(all.begin(), all.end(), [](d_link* x, d_link* y) {
    return made_serial(dimension_of(x)) > made_serial(dimension_of(y));
  });
  std::vector<d_link*> held;
  pointer_stack left;
  int32_t excess = sum - b;
  for (d_link* l : all) {
    d_node* c = dimension_of(l);
    if (!c->rigid && c->equation_count <= excess) {
      held.push_back(l);
      excess -= c->equation_count;
    } else {
      left.push(l);
    }
  }
  bool met = !held.empty() && placed_and_met(left);
  for (size_t i = 0; met && i < held.size(); ++i) met = !violated(held[i], trial, search);
  if (met) {
    for (d_link* l : held) left.push(l);
  } else {
    left.drain();
    for (d_link* l : all) left.push(l);
    if (!placed_and_met(left)) return;
  }
  // Each is said again by the relations that placed the trial: where
  // nothing else on the part reports the over-definition (a value made
  // after them), the report tells it on them (implied 2).
  while (left.pop(&p)) {
    d_node* d = dimension_of(static_cast<d_link*>(p));
    d->retire(kStateRetired);
    d->implied = 2;
  }
  search.forget();
}

}  // namespace

// A node's entry: the equations of the relations it holds, split as
// relation_bound splits them (the angular ones counted by the largest), for
// a free group and for a fixed one; and the entry that stands for the nodes
// rigid coincidences join it to.  After the reading, the standing entry
// holds the whole group's counts.
struct preplace_filter::entry {
  int32_t plain = 0, fixed_plain = 0;
  int32_t parent = 0;
  int8_t angular = 0, fixed_angular = 0;
  bool joined = false;
};

namespace {
// The larger of a count held small and another.
int8_t larger(int8_t a, int32_t b) {
  return static_cast<int8_t>(std::max<int32_t>(a, std::min(b, 127)));
}
}  // namespace

preplace_filter::preplace_filter(const std::vector<d_node*>& dims, int32_t least_freedoms,
                                 int nodes, bool fixed_pairs_retired)
    : least_freedoms_(least_freedoms), fixed_pairs_retired_(fixed_pairs_retired) {
  // Made to the size the nodes need, so that the entries are not moved
  // again and again as they grow.
  const size_t expected = static_cast<size_t>(std::max(nodes, 0));
  index_.clear(expected);
  entries_.reserve(expected);
  for (d_node* d : dims) {
    // Rigid coincidences join nodes into groups; a relation counts at both
    // ends.  The other dimensions reach no count.
    const bool relation = !d->rigid && is_relation(d);
    if (!d->rigid && !relation) continue;
    // Kept between fixed ends by the retiring of what fixed ends determine.
    const int32_t type = d->d_type();
    if (type == kSymmetricHalf || type == KSL_EQUAL_RADIUS) fixed_pairs_retired_ = false;
    const int32_t a = index_of(d->link1()->list());
    const int32_t b = index_of(d->link2()->list());
    if (d->rigid) {
      entries_[static_cast<size_t>(root(a))].parent = root(b);
      continue;
    }
    const int32_t count = d->equation_count;
    const bool angular = d->is_angular();
    const bool counted_when_fixed = !is_simple_or_perpendicular(d);
    for (int32_t i : {a, b}) {
      entry& e = entries_[static_cast<size_t>(i)];
      if (angular) {
        e.angular = larger(e.angular, count);
        if (counted_when_fixed) e.fixed_angular = larger(e.fixed_angular, count);
      } else {
        e.plain += count;
        if (counted_when_fixed) e.fixed_plain += count;
      }
    }
  }
  // Each group's counts go to its standing entry.
  for (size_t i = 0; i < entries_.size(); ++i) {
    const int32_t r = root(static_cast<int32_t>(i));
    entries_[i].parent = r;
    if (r == static_cast<int32_t>(i)) continue;
    entry& e = entries_[i];
    entry& top = entries_[static_cast<size_t>(r)];
    top.joined = true;
    top.plain += e.plain;
    top.fixed_plain += e.fixed_plain;
    top.angular = larger(top.angular, e.angular);
    top.fixed_angular = larger(top.fixed_angular, e.fixed_angular);
  }
}

preplace_filter::~preplace_filter() = default;

int32_t preplace_filter::root(int32_t i) {
  while (entries_[static_cast<size_t>(i)].parent != i) {
    entry& e = entries_[static_cast<size_t>(i)];
    e.parent = entries_[static_cast<size_t>(e.parent)].parent;
    i = e.parent;
  }
  return i;
}

int32_t preplace_filter::index_of(const link_list* node) {
  int32_t index = index_.find(node);
  if (index >= 0) return index;
  index = index_.add(node);
  entries_.push_back(entry{});
  entries_.back().parent = index;
  return index;
}

bool preplace_filter::passes_over(const geometry_node* k) const {
  const int32_t index = index_.find(k->dimension_links);
  if (index < 0) return true;  // no relation to count, nothing to join
  const entry& e = entries_[static_cast<size_t>(entries_[static_cast<size_t>(index)].parent)];
  if (e.joined)  // a group that may hold fixed nodes or not, and start at any
    return e.fixed_plain + e.fixed_angular <= 0 && e.plain + e.angular <= least_freedoms_;
  // Alone in its group: the relations collected from k are among its own.
  // A fixed k tests only the relations that are not simple and reach fixed
  // geometry directly; with fixed pairs retired, none is left to it.
  if (k->is_fixed()) return fixed_pairs_retired_ || e.fixed_plain + e.fixed_angular <= 0;
  return e.plain + e.angular <= g_freedoms(k->geometry.type);
}

logical rule_preplace(node_list* g, const preplace_filter* filter) {
  mark_bit mb;
  uint32_t bit = mb.take();
  if (!bit) return FALSE;
  fixed_search search;
  walk_list_next_after<geometry_node>(*g, [&](geometry_node* k) {
    if (k->mark & bit) return;
    if (filter && filter->passes_over(k)) return;
    part_step(k, bit, search);
    if (!kit().walk_shortcuts) k->mark_rigid_group(bit, nullptr);
  });
  g->clear_marks(bit);
  return FALSE;
}

}  // namespace ksl
