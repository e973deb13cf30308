// Base behaviour of the classification, reduction and placement operations
// of geometry nodes.
//
// Classification asks, from the counters kept in the node and its links,
// how a node can be solved locally: a node_class (geometry_node.h), and a
// readiness by which the reduction step sorts it.  Reduction acts on the
// class; a node placed by its links records the sense of its dimensions now
// and is placed in the placing phase, after everything it hangs on.
//
// A cluster and a symmetric pair build a cluster node or a symmetric pair
// node that stands for the node from then on.  A direction or a centre
// split splits the node: a direction node takes over a line's angular
// links, a centre node a circle's centre links, and the node itself is then
// placed by what it keeps.  The local numeric classes hand the cluster
// around the node to a local numeric system, which the classification
// balances and the readiness solves on trial.
#include "paramdes/solver/nodes/node_reduction.h"

#include <climits>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "paramdes/solver/geometry/circle_three_dimensions.h"
#include "paramdes/solver/geometry/circle_two_dimensions.h"
#include "paramdes/solver/geometry/curve_placements.h"
#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/geometry/point_line_pairs.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/kit/walk_stack.h"
#include "paramdes/solver/nodes/centre_tie_index.h"
#include "paramdes/solver/nodes/cluster_node.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/copy_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/numeric_hooks.h"
#include "paramdes/solver/nodes/pair_dispatch.h"
#include "paramdes/solver/nodes/split_nodes.h"
#include "paramdes/solver/nodes/symmetric_pair_tests.h"
#include "paramdes/solver/nodes/variable_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {

geometry_node* node_at(const pointer_stack& s, int i) {
  void* p = nullptr;
  s.get(i, &p);
  return static_cast<geometry_node*>(p);
}

geometry_node* far_of(const d_link* l) { return l->far_node(); }
// The far-end geometry node: the owning set for a set member.
geometry_node* far_geometry_node(const d_link* l) { return l->partner->geometry(); }

bool circle_kind(const geometry_node* n) { return g_is_circle(n->geometry.type); }
bool is_type(const d_node* d, int32_t t) { return d->d_type() == t; }
bool has_value_variable(const constraint_node* c) { return c->value_link != nullptr; }
int max0(int v) { return v > 0 ? v : 0; }

void clear_marks(pointer_stack& group, uint32_t bit) {
  for (int i = 0; i < group.count(); ++i) node_at(group, i)->mark &= ~bit;
}

// ---------------------------------------------------------------------------
// Link census.

struct census {
  int p = 0;  // position equations
  int a = 0;  // angular links
  int q = 0;  // equations acting on the centre only
  int e = 0;  // an equal-radius link
  int v = 0;  // constraints carrying a value variable
};

census count_link_equations(geometry_node* node, pointer_stack& links) {
  census c;
  // Without value terms in the system no constraint carries a value
  // variable; and a curve's count stops once it is over, so the walks stop
  // there too: a line that every point of a long strip lies on is asked
  // once per point.
  const bool short_walks = kit().walk_shortcuts;
  if (!short_walks || value_terms_possible(node)) {
    each_visible_dimension(node, [&](d_link*, d_node* d) {
      if (has_value_variable(d)) ++c.v;
    });
    each_visible_link(node->radius_links, [&](node_link* l) {
      if (has_value_variable(l->constraint)) ++c.v;
    });
  }
  int32_t type = node->geometry.type;
  int f = max0(node->freedoms);
  bool stopped = false;
  // A circle's census decides whether its links place it (no more
  // equations than its freedoms) or split its centre off (no rim equation
  // beyond its radius freedom); once both are past, what the rest of the
  // walk would add is read by no one (the partner search that follows
  // collects its own links).  A circle that every point of a bolt circle
  // lies on is asked once per point.
  const bool circle = type != KSL_POINT && type != KSL_LINE && short_walks && circle_kind(node);
  int placing_room = 0, rim_room = 0;
  if (circle) {
    int radius_equations = node->radius_equation_count();
    placing_room = f - radius_equations;
    rim_room = node->radius_freedoms() - radius_equations;
  }
  find_visible_dimension(node, [&](d_link* l, d_node* d) {
    if (stopped) return short_walks;
    if (type == KSL_LINE || type == KSL_ELLIPSE || type == KSL_PARAMETRIC) {
      if (d->is_angular())
        ++c.a;
      else
        c.p += d->equation_count;
      links.push(l);
      if (type == KSL_LINE)
        stopped = c.p > 2 || (c.p == 2 && c.a > 0);
      else
        stopped = c.p > f || (c.p > f - 1 && c.a > 0);
      return false;
    }
    if (is_type(d, KSL_EQUAL_RADIUS)) {
      c.e = 1;
    } else {
      c.p += d->equation_count;
      if (l->acts_on_centre_only()) c.q += d->equation_count;
    }
    links.push(l);
    if (circle) stopped = c.p > placing_room && c.p - c.q > rim_room;
    return false;
  });
  return c;
}

bool radius_links_acceptable(geometry_node* node, int radius_equations, int e) {
  if (circle_kind(node)) return radius_equations + e <= 1;
  if (node->geometry.type != KSL_ELLIPSE) return true;
  if (radius_equations <= 1) return true;
  if (radius_equations > 2) return false;
  bool major = false, minor = false;
  each_visible_link(node->radius_links, [&](node_link* l) {
    int32_t t = l->constraint->d_type();
    major = major || t == KSL_MAJOR_RADIUS;
    minor = minor || t == KSL_MINOR_RADIUS;
  });
  return major && minor;
}

// Two distance-like links to geometries of one class fix nothing new.
bool same_class_pair(geometry_node* node, pointer_stack& links, int mode, int kind);

bool same_class_pair(geometry_node* node, pointer_stack& links, int mode, int kind) {
  if (links.count() != 2) return false;
  bool applies;
  if (mode == 3) {
    int32_t t = node->geometry.type;
    applies = t == KSL_POINT || t == KSL_LINE || (circle_kind(node) && !node->has_free_radius());
  } else {
    applies = kind == 2 || kind == 3 || ((kind == 0 || kind == 1) && !is_radius_carrier(node, kind));
  }
  if (!applies) return false;
  d_link* a = link_at(links, 0);
  d_link* b = link_at(links, 1);
  return dimension_of(a)->record_class() == KSL_DISTANCE &&
         dimension_of(b)->record_class() == KSL_DISTANCE && far_of(a)->same_class(far_of(b));
}

// ---------------------------------------------------------------------------
// Partner search.

bool partner_pretest(geometry_node* node, int kind) {
  int limit = max0(node->freedoms) - (node->radius_equation_count() > 0 ? 1 : 0);
  int failing = 0;
  bool ok = true;
  bool line = node->geometry.type == KSL_LINE;
  find_visible_dimension(node, [&](d_link* l, d_node* d) {
    if (!ok) return kit().walk_shortcuts;
    bool fails = line ? !d->fixes_kind(kind) && !is_type(d, KSL_PARALLEL)
                      : !d->fixes_kind(kind) && !far_of(l)->same_position(node);
    if (fails && ++failing > limit) ok = false;
    return false;
  });
  return ok;
}

}  // namespace

bool is_radius_carrier(geometry_node* m, int kind) {
  if (!m->has_free_radius()) return false;
  pointer_stack group;
  m->collect_rigid_group(group, nullptr);
  for (int i = 0; i < group.count(); ++i) {
    geometry_node* g = node_at(group, i);
    if (!g->has_free_radius()) return false;
    bool bad = false;
    each_visible_dimension(g, [&](d_link* l, d_node* d) {
      if (l->acts_on_centre_only() || d->rigid) return;
      if (is_type(d, KSL_EQUAL_RADIUS) || d->ends_related(kind)) bad = true;
    });
    if (bad) return false;
  }
  return true;
}

namespace {

struct group_counts {
  bool ok = false;
  int p = 0, r = 0, a = 0, v = 0, i = 0;
};

// The walk stops, with *over set, once the equations counted pass p_room
// or the angular links a_room (what a caller can tell settles its answer).
//
// A member with many links whose group is small walks its links that are
// not equal radii only, and asks for its equal radii to members by far end:
// one to a geometry outside the group only clears ok, which a free radius
// (none visible) never sets, and without value terms none counts a value
// variable.  A circle that a row of equal circles takes its radius from is
// walked for a centre tie each time one of them is placed.
group_counts count_group_links(geometry_node* m, uint32_t bit, int kind, pointer_stack& links,
                               int p_room = INT_MAX, int a_room = INT_MAX, bool* over = nullptr,
                               const pointer_stack* group = nullptr) {
  group_counts c;
  c.ok = m->has_free_radius();
  constexpr int kMostFarLookups = 16;
  const far_link_index* x = kit().walk_shortcuts && group && group->count() <= kMostFarLookups &&
                                    m->dimension_links->visible >= kLeastFarIndexedLinks &&
                                    !value_terms_possible(m)
                                ? far_links_of(m)
                                : nullptr;
  if (x) {
    bool stopped = false;
    for (d_link* l : x->unequal) {
      if (l->hidden) continue;
      d_node* d = dimension_of(l);
      if (has_value_variable(d)) ++c.v;
      if (far_of(l)->mark & bit) {
        if (!d->fixes_kind(kind)) ++c.i;
        continue;
      }
      links.push(l);
      c.p += d->equation_count;
      if (c.ok && !l->acts_on_centre_only()) c.r += d->equation_count;
      if (d->is_angular()) ++c.a;
      if (c.p <= p_room && c.a <= a_room) continue;
      if (over) *over = true;
      stopped = true;
      break;
    }
    if (stopped) return c;  // read by no one but for the links
    for (int g = 0; g < group->count(); ++g) {
      auto found = x->by_far.find(node_at(*group, g));
      if (found == x->by_far.end()) continue;
      for (const far_link_index::entry& e : found->second) {
        d_node* d = dimension_of(e.link);
        if (!e.link->hidden && d->d_type() == KSL_EQUAL_RADIUS && !d->fixes_kind(kind)) ++c.i;
      }
    }
    return c;
  }
  find_visible_dimension(m, [&](d_link* l, d_node* d) {
    if (has_value_variable(d)) ++c.v;
    if (far_of(l)->mark & bit) {
      if (!d->fixes_kind(kind)) ++c.i;
      return false;
    }
    if (is_type(d, KSL_EQUAL_RADIUS)) {
      c.ok = false;
      return false;
    }
    links.push(l);
    c.p += d->equation_count;
    if (c.ok && !l->acts_on_centre_only()) c.r += d->equation_count;
    if (d->is_angular()) ++c.a;
    if (c.p <= p_room && c.a <= a_room) return false;
    if (over) *over = true;
    return true;
  });
  return c;
}

// Whether the group walk from a line along its distances to lines finds no
// link of the line that leaves the group: every visible dimension of the
// line is such a distance or ends on a geometry one of them reaches.  The
// walk then answers some other member or none, never the line.
bool line_links_stay_in_group(geometry_node* node) {
  constexpr int kMost = 8;
  geometry_node* reached[kMost];
  int n = 0;
  bool ok = true;
  each_visible_dimension(node, [&](d_link* l, d_node* d) {
    if (!ok || !d->fixes_kind(3)) return;
    if (n == kMost)
      ok = false;
    else
      reached[n++] = l->far_node();
  });
  return ok && !find_visible_dimension(node, [&](d_link* l, d_node* d) {
    if (is_type(d, KSL_EQUAL_RADIUS) || d->fixes_kind(3)) return false;
    geometry_node* f = l->far_node();
    for (int i = 0; i < n; ++i)
      if (reached[i] == f) return false;
    return true;
  });
}

// The answers of line group walks remembered in the open sorting round.
struct line_walk_entry {
  static constexpr int kMostLinks = 8;
  geometry_node* answer = nullptr;
  int link_count = 0;
  d_link* links[kMostLinks] = {};  // in the order they were pushed
};

struct line_walk_rounds {
  bool open = false;
  uint64_t round = 1;  // nodes start at round 0: never a remembered one
  std::vector<line_walk_entry> entries;
};

line_walk_rounds& walk_rounds() {
  static line_walk_rounds rounds;
  return rounds;
}

void next_line_walk_round() {
  line_walk_rounds& r = walk_rounds();
  ++r.round;
  r.entries.clear();
}

// Remembers the walk's answer for every member of the marked group when
// every member walks to every other (no distance the walk follows is
// hidden at one end only), no member is fixed, no path through the group can exceed a member's
// freedoms (the walk from any start completes) and at most one member has
// links leaving the group: the members are then taken in some order, and
// only that member adds equations, links and the candidate, so the answer
// and its links are the same from every start.
void remember_line_walk(pointer_stack& group, uint32_t bit, geometry_node* answer,
                        pointer_stack& links) {
  if (links.count() > line_walk_entry::kMostLinks) return;
  int own = 0, least_limit = -1, leaving = 0;
  for (int i = 0; i < group.count(); ++i) {
    geometry_node* m = node_at(group, i);
    if (m->is_fixed()) return;
    int limit = m->geometry.type == KSL_POINT ? 3 : max0(m->freedoms);
    if (least_limit < 0 || limit < least_limit) least_limit = limit;
    bool leaves = false, one_way = false;
    each_visible_dimension(m, [&](d_link* l, d_node* d) {
      if (!d->ends_related(3) && !d->value_link) ++own;
      if (!(far_of(l)->mark & bit) && !is_type(d, KSL_EQUAL_RADIUS)) leaves = true;
      // A distance the walk follows that is hidden at its far end would
      // leave the far member unable to walk back.
      if (d->fixes_kind(3) && l->partner->hidden) one_way = true;
    });
    if (one_way || (leaves && ++leaving > 1)) return;
    if (own > least_limit) return;
  }
  line_walk_rounds& rounds = walk_rounds();
  line_walk_entry e;
  e.answer = answer;
  e.link_count = links.count();
  for (int i = 0; i < e.link_count; ++i) e.links[i] = link_at(links, e.link_count - 1 - i);
  auto index = static_cast<int32_t>(rounds.entries.size());
  rounds.entries.push_back(e);
  for (int i = 0; i < group.count(); ++i) {
    geometry_node* m = node_at(group, i);
    geometry_node::walk_memos& w = m->walk_memos_of();
    w.walk_memo_round = rounds.round;
    w.walk_memo_entry = index;
  }
}

geometry_node* find_cluster_partner(geometry_node* node, int kind, pointer_stack& links,
                                    int* v_out) {
  mark_bit bit;
  if (!bit.take()) return nullptr;
  line_walk_rounds& rounds = walk_rounds();
  // Without value variables the group's count of them is 0 from any start.
  const bool memo = kind == 3 && rounds.open && !value_terms_possible(node);
  if (memo && node->walk_kept && node->walk_kept->walk_memo_round == rounds.round) {
    const line_walk_entry& e = rounds.entries[static_cast<size_t>(node->walk_kept->walk_memo_entry)];
    links.drain();
    for (int i = 0; i < e.link_count; ++i) links.push(e.links[i]);
    if (v_out) *v_out = 0;
    return e.answer;
  }
  // A group that holds a fixed geometry answers none.  Without value terms
  // a failed search gives back nothing that anyone reads (the links it
  // leaves are read only with a partner, its count of value variables is
  // 0 from any start), so the walk stops at the first fixed geometry it
  // meets: a chain of circles each concentric with the one before, from a
  // fixed point, is walked for each of its circles.
  const bool stop_at_fixed = kit().walk_shortcuts && !value_terms_possible(node);
  pointer_stack group;
  if (!gather_linked(node, group, bit.bit(), kind, true, 0, nullptr, stop_at_fixed)) {
    clear_marks(group, bit.bit());
    return nullptr;
  }
  int limit = node->geometry.type == KSL_POINT ? 3 : max0(node->freedoms);
  bool x = kind == 0 ? false : kind == 1 ? !circle_kind(node) : true;
  links.drain();
  geometry_node* candidate = nullptr;
  geometry_node* carrier = nullptr;
  int a = 0, v = 0, in = 0, sum = 0;
  bool none = false;
  for (int k = group.count() - 1; k >= 0 && !none; --k) {  // the node first
    geometry_node* m = node_at(group, k);
    if (m->is_fixed()) {
      none = true;
      break;
    }
    // Centre ties answer none once the group holds more than two
    // equations or one angular link (x holds for them, and what the walk
    // gives back then, links and value variables, is read by no one): the
    // walk over the member stops there.  A circle that every point of a
    // bolt circle lies on is walked for it once per point placed.
    const bool settles = kind == 2 && x && kit().walk_shortcuts;
    bool over = false;
    group_counts c = count_group_links(m, bit.bit(), kind, links, settles ? 2 - sum : INT_MAX,
                                       settles ? 1 - a : INT_MAX, &over, &group);
    if (over) {
      none = true;
      break;
    }
    a += c.a;
    v += c.v;
    in += c.i;
    if (!candidate && c.p > 0) candidate = m;
    if (c.ok && c.r > 0 && is_radius_carrier(m, kind)) {
      if (!carrier)
        carrier = m;
      else if (m->rigid_part != carrier->rigid_part)
        x = true;
    }
    sum += c.p;
    if (sum > 2 || a > 1) {
      if (x || !carrier || limit < sum || in > 0)
        none = true;
      else
        candidate = nullptr;
    }
  }
  geometry_node* answer = none ? nullptr : !candidate && carrier ? carrier : candidate;
  if (memo) remember_line_walk(group, bit.bit(), answer, links);
  clear_marks(group, bit.bit());
  if (v_out) *v_out = v;
  return answer;
}

int classify_numeric(geometry_node* node, int v) {
  int32_t t = node->geometry.type;
  if (v == 0) {
    if (t == KSL_POINT || t == KSL_LINE || t == KSL_CIRCLE) return kNotReducible;
    if (t == KSL_ELLIPSE && node->equation_count() > 5) return kNotReducible;
    if (t == KSL_PARAMETRIC && node->equation_count() > 3) return kNotReducible;
  }
  return local_numeric().classify(node);
}

int classify_rest(geometry_node* node, int v) {
  if (symmetric_pair_test(node) == kSymmetricPair) return kSymmetricPair;
  return classify_numeric(node, v);
}

}  // namespace

// ---------------------------------------------------------------------------
// Classification.

int geometry_node::classify(geometry_node** out, pointer_stack* stack) {
  if (geometry_node* set = owning_set()) return set->classify(out, nullptr);
  if (out) *out = this;
  if (state == kStateConflict) return kNotReducible;
  if (is_fixed()) return has_equations() ? kNotReducible : kPlacedByLinks;
  pointer_stack scratch;
  pointer_stack& links = stack ? *stack : scratch;
  census c = count_link_equations(this, links);
  int f = max0(freedoms);
  int r = rotation_freedoms();
  int s = radius_freedoms();
  int t = f - s - r;
  int radius_equations = radius_equation_count();
  int cc = radius_equations + c.e;
  bool k = radius_links_acceptable(this, radius_equations, c.e);
  bool circle = circle_kind(this);
  enum { kPlaceable, kPartner, kRest } step;
  if (geometry.type == KSL_ELLIPSE) {
    if (c.p == 5 && cc == 0 && dimension_links->visible == 1)
      step = k ? kPlaceable : kPartner;
    else if (c.p == 0 && c.a <= 1 && k)
      step = kPlaceable;
    else
      step = kRest;
  } else if (geometry.type == KSL_PARAMETRIC && c.p > 0) {
    step = kRest;
  } else {
    step = k ? kPlaceable : kPartner;
  }
  int v = c.v;
  if (step == kPlaceable) {
    if (c.a > r && c.p == t) return kDirectionSplit;
    if (c.p + c.a + cc <= f && c.a <= r && cc <= s && (!circle || c.q <= t) &&
        !same_class_pair(this, links, 3, 0))
      return kPlacedByLinks;
    if (circle && c.p + cc - s == c.q && freedoms == 3) return kCentreSplit;
    step = kPartner;
  }
  if (step == kPartner) {
    int kinds[3];
    int n = 0;
    switch (geometry.type) {
      case KSL_POINT: kinds[n++] = 0; kinds[n++] = 2; break;
      case KSL_LINE: kinds[n++] = 3; break;
      case KSL_CIRCLE:
      case kCarriedRadiusCircle: kinds[n++] = 0; kinds[n++] = 1; kinds[n++] = 2; break;
      default: break;
    }
    geometry_node* partner = nullptr;
    int found_kind = 4;
    for (int i = 0; i < n && !partner; ++i) {
      if (!out && !partner_pretest(this, kinds[i])) continue;
      // Asked for the node's own class only, the walk matters when it can
      // answer the node itself or count a value variable.
      if (!out && kinds[i] == 3 && kit().walk_shortcuts && !value_terms_possible(this) &&
          line_links_stay_in_group(this))
        continue;
      int group_v = v;
      partner = find_cluster_partner(this, kinds[i], links, &group_v);
      if (kinds[i] != 2) v = group_v;
      found_kind = kinds[i];
    }
    partner_kind = 4;
    if (partner && same_class_pair(partner, links, 4, found_kind)) partner = nullptr;
    if (partner && (partner == this || out)) {
      if (out) *out = partner;
      partner->partner_kind = found_kind;
      return kCluster;
    }
  }
  return classify_rest(this, v);
}

// ---------------------------------------------------------------------------
// Readiness.

namespace {

bool is_joining_dimension(const d_node* d) {
  if (is_type(d, KSL_DISTANCE))
    return d->first_end()->geometry.type == KSL_LINE && d->second_end()->geometry.type == KSL_LINE;
  return is_type(d, KSL_CONCENTRIC) || is_type(d, kOffsetConcentric) ||
         (is_type(d, KSL_COINCIDENT) && d->rigid);
}

// The node's joining links, in the order of its visible links.  A line
// that every point of a long strip lies on carries one link per point and
// one or two that join; it is walked once per point, so it remembers the
// few, until a link is made, shown, moved or removed (hiding keeps the
// order of the rest; a hidden one is passed over).
const std::vector<node_link*>& joining_links(geometry_node* x) {
  const link_list* links = x->dimension_links;
  geometry_node::walk_memos& w = x->walk_memos_of();
  if (w.joining_epoch != kit().growth_epoch || w.joining_removals != links->removals) {
    w.joining_links.clear();
    each_visible_dimension(x, [&](d_link* l, d_node* d) {
      if (is_joining_dimension(d)) w.joining_links.push_back(l);
    });
    w.joining_epoch = kit().growth_epoch;
    w.joining_removals = links->removals;
  }
  return w.joining_links;
}

void collect_joined(geometry_node* x, uint32_t bit, pointer_stack& group) {
  if (x->mark & bit) return;
  if (!kit().walk_shortcuts) {
    x->mark |= bit;
    group.push(x);
    if (x->is_fixed()) return;
    each_visible_dimension(x, [&](d_link* l, d_node* d) {
      if (is_joining_dimension(d)) collect_joined(far_of(l), bit, group);
    });
    return;
  }
  // Depth first with a stack of its own, in the order of the walk above: a
  // group of uprights joined by distances is as long as the drawing.
  struct step {
    geometry_node* node;
    size_t next;  // the next of its joining links
  };
  walk_stack<step> path;
  auto enter = [&](geometry_node* n) {
    n->mark |= bit;
    group.push(n);
    if (!n->is_fixed()) {
      joining_links(n);
      path.push_back({n, 0});
    }
  };
  enter(x);
  while (!path.empty()) {
    step& s = path.back();
    const std::vector<node_link*>& links = s.node->walk_kept->joining_links;
    if (s.next == links.size()) {
      path.pop_back();
      continue;
    }
    node_link* k = links[s.next++];
    geometry_node* far = far_of(static_cast<d_link*>(k));
    if (!k->hidden && !(far->mark & bit)) enter(far);
  }
}

// A group that ends_anchored found free of fixed geometry, remembered while
// the joining structure only shrinks (kit().growth_epoch unchanged): the
// nodes a joining dimension reaches from a free node, closed (every node in
// it free, so every one was walked on from), and the nodes outside it that
// a non-angular dimension ties to it.  A node whose free_walk is id lies in
// it.  Later groups that start inside it lie inside it too, stay free, and
// have no non-angular dimension to a node outside that is not listed: a
// strip of uprights reduced from its far end asks for ever shorter parts
// of one such group, each of which a walk would read whole.
struct free_group_memo {
  uint64_t epoch = ~uint64_t{0};
  uint32_t id = 0;
  std::vector<geometry_node*> outside;
};
free_group_memo& free_memo() {
  static free_group_memo memo;
  return memo;
}

// Groups smaller than this are walked each time.
constexpr int kLeastRememberedGroup = 64;
constexpr int kMostOutside = 16;

// Remembers the closed free group that holds e1 (walked without the nodes
// ends_anchored leaves out), unless it holds fixed geometry or is tied to
// too many nodes outside.
void remember_free_group(geometry_node* e1) {
  free_group_memo& memo = free_memo();
  memo.epoch = ~uint64_t{0};
  mark_bit bit_in, bit_out;
  uint32_t in = bit_in.take(), out = bit_out.take();
  if (!in || !out) return;
  pointer_stack group;
  collect_joined(e1, in, group);
  pointer_stack outside;
  bool ok = true;
  for (int i = 0; i < group.count() && ok; ++i) {
    geometry_node* m = node_at(group, i);
    if (m->is_fixed()) ok = false;
  }
  for (int i = 0; i < group.count() && ok; ++i) {
    link_list* links = node_at(group, i)->dimension_links;
    for (node_link* k = links->first_link(); k && ok; k = links->next_link(k)) {
      d_node* d = k->constraint->as_d_node();
      d_link* l = static_cast<d_link*>(k)->partner;
      if (!d || !l || d->is_angular()) continue;
      geometry_node* f = l->holder();
      if (!f || (f->mark & (in | out))) continue;
      f->mark |= out;
      outside.push(f);
      if (outside.count() > kMostOutside) ok = false;
    }
  }
  clear_marks(outside, out);
  if (ok) {
    if (++memo.id == 0) memo.id = 1;
    for (int i = 0; i < group.count(); ++i) node_at(group, i)->free_walk = memo.id;
    memo.outside.clear();
    for (int i = 0; i < outside.count(); ++i) memo.outside.push_back(node_at(outside, i));
    memo.epoch = kit().growth_epoch;
  }
  clear_marks(group, in);
}

// Whether the remembered free group settles ends_anchored at once: e1 lies
// in it, e0 is fixed (its group is itself) and no non-angular dimension
// ties e0 to the group, so the answer is false with no t.
bool free_group_answers(geometry_node* n0, geometry_node* n1, geometry_node* e0,
                        geometry_node* e1) {
  const free_group_memo& memo = free_memo();
  if (memo.epoch != kit().growth_epoch || e1->free_walk != memo.id) return false;
  if (e0 == n0 || e0 == n1 || e1 == n0 || e1 == n1 || !e0->is_fixed()) return false;
  return std::find(memo.outside.begin(), memo.outside.end(), e0) == memo.outside.end();
}

// Whether the joined groups behind both far ends hold fixed geometry; *t is
// the last of the non-angular dimensions running between the two groups,
// in the order of group A's visible links, that carries no value variable
// (null when none does).  When both groups hold fixed geometry and t_moot
// says t decides nothing then, t is not looked for: a fixed line that a
// row of circles touches and another they keep a distance from each carry
// one link per circle, and every circle would read them all.
bool ends_anchored(geometry_node* n0, geometry_node* n1, geometry_node* e0, geometry_node* e1,
                   d_node** t, bool (*t_moot)(geometry_node*, geometry_node*) = nullptr) {
  *t = nullptr;
  if (kit().walk_shortcuts && free_group_answers(n0, n1, e0, e1)) return false;
  mark_bit bit_a, bit_b;
  uint32_t a = bit_a.take(), b = bit_b.take();
  if (!a || !b) return false;
  n0->mark |= a | b;
  n1->mark |= a | b;
  pointer_stack group_a, group_b;
  collect_joined(e0, a, group_a);
  collect_joined(e1, b, group_b);
  n0->mark &= ~(a | b);
  n1->mark &= ~(a | b);
  bool fixed_a = false, fixed_b = false;
  for (int i = 0; i < group_a.count(); ++i) fixed_a = fixed_a || node_at(group_a, i)->is_fixed();
  for (int i = 0; i < group_b.count(); ++i) fixed_b = fixed_b || node_at(group_b, i)->is_fixed();
  if (kit().walk_shortcuts && fixed_a && fixed_b && t_moot && t_moot(e0, e1)) {
    clear_marks(group_a, a);
    clear_marks(group_b, b);
    return true;
  }
  // The dimensions between the groups are asked first from group B's side
  // when it has fewer links (one group can hold a fixed node that carries
  // every link of the drawing): none, or one without a value variable,
  // answers at once; the walk over group A's visible links that takes them
  // in order runs only when more may be the last.  Group B's every link is
  // read, hidden ones too (a link hidden at one end only still joins).
  // A node of group A that carries many links answers through its index
  // when group B is small: its links to each node of group B, the last in
  // its order that can be t (a circle that a row of lines touches and the
  // fixed line they are turned from each carry one link per line).  Such
  // a node is asked for its index once here; one whose index is not at hand
  // (a fixed point that a ring of lines keeps their distance from loses a
  // link with every line reduced) counts all its visible links, so that a
  // few links of group B's answer in its place.
  constexpr int kMostFarLookups = 16;
  const bool by_far = kit().walk_shortcuts && group_b.count() <= kMostFarLookups;
  walk_stack<const far_link_index*> index_of;  // of each node of group A
  int links_a = 0;
  for (int i = 0; i < group_a.count(); ++i) {
    geometry_node* m = node_at(group_a, i);
    const far_link_index* x =
        by_far && m->dimension_links->visible >= kLeastFarIndexedLinks ? far_links_of(m) : nullptr;
    index_of.push_back(x);
    links_a += x ? group_b.count() : m->dimension_links->visible;
  }
  int links_b = 0;
  for (int i = 0; i < group_b.count(); ++i) links_b += node_at(group_b, i)->dimension_links->count();
  bool walk = true;
  if (links_b < links_a) {
    int found = 0;
    for (int i = 0; i < group_b.count() && found < 2; ++i) {
      link_list* links = node_at(group_b, i)->dimension_links;
      for (node_link* k = links->first_link(); k && found < 2; k = links->next_link(k)) {
        d_node* d = k->constraint->as_d_node();
        if (!d || has_value_variable(d)) continue;
        d_link* l = static_cast<d_link*>(k)->partner;
        if (l && !l->hidden && l->holder() && (l->holder()->mark & a) && !d->is_angular()) {
          if (++found == 1) *t = d;
        }
      }
    }
    walk = found > 1;
  }
  auto can_be_t = [](const d_node* d) { return !d->is_angular() && !has_value_variable(d); };
  for (int i = 0; i < group_a.count() && walk; ++i) {
    geometry_node* m = node_at(group_a, i);
    const far_link_index* x = index_of[static_cast<size_t>(i)];
    if (!x) {
      each_visible_dimension(m, [&](d_link* l, d_node* d) {
        if (can_be_t(d) && (far_of(l)->mark & b)) *t = d;
      });
      continue;
    }
    int32_t last = -1;
    for (int j = 0; j < group_b.count(); ++j) {
      auto found = x->by_far.find(node_at(group_b, j));
      if (found == x->by_far.end()) continue;
      for (const far_link_index::entry& e : found->second) {
        d_node* d = dimension_of(e.link);
        if (e.place > last && !e.link->hidden && can_be_t(d)) {
          last = e.place;
          *t = d;
        }
      }
    }
  }
  clear_marks(group_a, a);
  clear_marks(group_b, b);
  if (kit().walk_shortcuts && !fixed_b && group_b.count() >= kLeastRememberedGroup)
    remember_free_group(e1);
  return fixed_a && fixed_b;
}

// The dimension ends_anchored answers as t, when the links of e0 itself
// decide it: the walk there takes e0's links last, so t is e0's last
// non-angular link without a value variable that reaches group B, and
// group B holds at least e1 and, when e1 is free, every geometry a joining
// dimension of e1 reaches, n0 and n1 never.  False when a link of e0 may
// or may not reach group B, none of e0's links can be t, or an end carries
// too many links to read them all.
bool own_links_give_t(geometry_node* n0, geometry_node* n1, geometry_node* e0, geometry_node* e1,
                      d_node** t) {
  auto blocked = [&](const geometry_node* g) { return g == n0 || g == n1; };
  if (blocked(e0) || blocked(e1)) return false;
  // A far end that carries many links (a fixed base line can carry every
  // link of the drawing) is left to the walk, which reads it from the side
  // with fewer.
  constexpr int kMostOwnLinks = 16;
  if (e0->dimension_links->visible > kMostOwnLinks || e1->dimension_links->visible > kMostOwnLinks)
    return false;
  auto in_b = [&](geometry_node* f) {  // 1 in group B, 0 not, -1 not known
    if (f == e1) return 1;
    if (blocked(f)) return 0;
    if (e1->is_fixed()) return -1;
    return find_visible_dimension(e1, [&](d_link* l, d_node* d) {
             return far_of(l) == f && is_joining_dimension(d);
           })
               ? 1
               : -1;
  };
  d_node* last = nullptr;
  int last_in = 0;
  each_visible_dimension(e0, [&](d_link* l, d_node* d) {
    if (d->is_angular() || has_value_variable(d)) return;
    int in = in_b(far_of(l));
    if (in == 0) return;
    last = d;
    last_in = in;
  });
  if (!last || last_in != 1) return false;
  *t = last;
  return true;
}

bool distinct_on_circle(d_link* la, d_link* lb) {
  d_node* a = dimension_of(la);
  d_node* b = dimension_of(lb);
  if (is_type(a, KSL_EQUAL_RADIUS) || is_type(b, KSL_EQUAL_RADIUS)) return true;
  if (!a->sense_in_range() && !b->sense_in_range())
    return far_of(la)->rigid_part != far_of(lb)->rigid_part;
  return !help_points_same_side(la->holder()->geometry, far_of(la)->geometry,
                                far_of(lb)->geometry, *a->record(), *b->record());
}

// Two dimensions to curves at distinct contacts: different curves, or one
// curve touched at two contacts apart.
bool distinct_curve_contacts(d_link* la, d_link* lb) {
  if (g_reduced_type(far_of(la)->geometry.type) != 3 ||
      g_reduced_type(far_of(lb)->geometry.type) != 3)
    return false;
  auto problem = [](d_link* l) {
    d_node* d = dimension_of(l);
    return pair_problem{&l->holder()->geometry, &far_of(l)->geometry, d->record(),
                        d->link1() == l ? 1 : 0, 0, 0.0};
  };
  pair_problem a = problem(la), b = problem(lb);
  return record_point_two_curves(a, b) != -1;
}

bool coincident(const d_link* l) { return is_type(dimension_of(l), KSL_COINCIDENT); }
bool tangent(const d_link* l) { return is_type(dimension_of(l), KSL_TANGENT); }

// Whether some open link of the given types of node reaches the rigid part.
bool open_link_reaches(geometry_node* node, int32_t type, int32_t part) {
  pointer_stack s;
  node->collect_open_links_of_type(type, s, nullptr);
  for (int i = 0; i < s.count(); ++i)
    if (far_of(link_at(s, i))->rigid_part == part) return true;
  return false;
}

bool corner_fixed(d_link* x, d_link* y, d_link* z) {
  if (!(coincident(x) || tangent(x)) || !tangent(y) || !coincident(z)) return false;
  if (!far_of(y)->perpendicular_direction(far_of(z))) return false;
  geometry_node* fx = far_of(x);
  if (circle_kind(fx)) return open_link_reaches(fx, KSL_TANGENT, far_of(y)->rigid_part);
  if (fx->geometry.type == KSL_POINT)
    return open_link_reaches(fx, KSL_COINCIDENT, far_of(y)->rigid_part) &&
           open_link_reaches(fx, KSL_COINCIDENT, far_of(z)->rigid_part);
  return false;
}

bool tangent_pair_fixed(d_link* x, d_link* y, d_link* z) {
  if (!tangent(x) || !tangent(y) || !coincident(z)) return false;
  geometry_node* fx = far_of(x);
  geometry_node* fy = far_of(y);
  geometry_node* fz = far_of(z);
  if (fx->is_fixed() && fy->is_fixed() && fz->is_fixed()) {
    vec p, q;
    if (line_intersection(fz->geometry, fx->geometry, &p) &&
        line_intersection(fx->geometry, fy->geometry, &q))
      return vec_length(vec_sub(p, q)) < res_linear();
  }
  // Otherwise the corner is looked for through open links: a geometry c
  // that far(X) touches outside the node's rigid part, reached from far(Y)
  // too, and sitting where an open coincidence of far(Z) ends.
  pointer_stack xs, ys, zs;
  fx->collect_open_links_of_types(KSL_COINCIDENT, KSL_TANGENT, xs, nullptr);
  fy->collect_open_links_of_types(KSL_COINCIDENT, KSL_TANGENT, ys, nullptr);
  fz->collect_open_links_of_type(KSL_COINCIDENT, zs, nullptr);
  // The end at far(Z) is looked for first, among the few open links of
  // far(Z): two lines that many points lie on (the base and the top of a
  // long strip) would otherwise pair every point of one with every point of
  // the other.
  int32_t own_part = x->holder()->rigid_part;
  for (int i = 0; i < xs.count(); ++i) {
    d_link* lx = link_at(xs, i);
    geometry_node* c = far_of(lx);
    if (c->rigid_part == own_part) continue;
    bool by_tangent = false, by_coincidence = false;
    for (int k = 0; k < zs.count(); ++k) {
      d_link* lz = link_at(zs, k);
      geometry_node* f = far_of(lz);
      if (!f->same_position(c)) continue;
      if (circle_kind(c) && tangent(lx) && lz->touches_circle(c)) by_tangent = true;
      if (c->geometry.type == KSL_POINT && f->rigid_part == c->rigid_part && coincident(lx))
        by_coincidence = true;
    }
    if (!by_tangent && !by_coincidence) continue;
    for (int j = 0; j < ys.count(); ++j) {
      d_link* ly = link_at(ys, j);
      if (far_of(ly)->rigid_part != c->rigid_part) continue;
      if ((by_tangent && tangent(ly)) || (by_coincidence && coincident(ly))) return true;
    }
  }
  return false;
}

// Two coincidences or tangencies whose far ends a third coincidence fixes.
bool pair_fixed_by(d_link* x, d_link* y, d_link* z) {
  if (!coincident(z)) return false;
  geometry_node* fx = far_of(x);
  geometry_node* fy = far_of(y);
  geometry_node* fz = far_of(z);
  if (coincident(x) && coincident(y)) return mirror_images(fx, fy, fz);
  if (tangent(x) && tangent(y)) {
    if (!circle_kind(fx) || !circle_kind(fy)) return true;
    pointer_stack xs, ys;
    fx->collect_open_links_of_type(KSL_TANGENT, xs, nullptr);
    fy->collect_open_links_of_type(KSL_TANGENT, ys, nullptr);
    if (xs.count() <= 2 || ys.count() <= 2) return false;
    bool reaches = false;
    for (int i = 0; i < xs.count() && !reaches; ++i)
      reaches = far_of(link_at(xs, i))->rigid_part == fy->rigid_part;
    if (!reaches) return false;
    for (int i = 0; i < xs.count(); ++i) {
      d_link* ls = link_at(xs, i);
      geometry_node* sn = far_of(ls);
      if (sn->rigid_part != fz->rigid_part) continue;
      for (int j = 0; j < ys.count(); ++j) {
        d_link* lp = link_at(ys, j);
        geometry_node* pn = far_of(lp);
        if (pn->rigid_part != fz->rigid_part) continue;
        bool same_flags = dimension_of(ls)->record()->flags2 == dimension_of(lp)->record()->flags2;
        bool odd_quadrant = (direction_quadrant(sn->geometry, pn->geometry) & 1) != 0;
        if (same_flags != odd_quadrant) return true;
      }
    }
    return false;
  }
  d_link* c = coincident(x) ? x : coincident(y) ? y : nullptr;
  d_link* t = tangent(x) ? x : tangent(y) ? y : nullptr;
  if (!c || !t) return false;
  geometry_node* sn = far_of(c);
  geometry_node* pn = far_of(t);
  if (open_link_reaches(sn, KSL_COINCIDENT, pn->rigid_part)) return true;
  mark_bit bit;
  if (!bit.take()) return false;
  geometry_node* point = pn->find_point_in_group(bit.bit(), nullptr);
  return point && point->rigid_part == sn->rigid_part &&
         open_link_reaches(sn, KSL_COINCIDENT, fz->rigid_part);
}

}  // namespace

bool triple_degenerate(geometry_node* node, d_link* la, d_link* lb, d_link* lc, bool no_touch) {
  geometry_node* ea = far_of(la);
  geometry_node* eb = far_of(lb);
  geometry_node* ec = far_of(lc);
  int ta = g_reduced_type(ea->geometry.type), tb = g_reduced_type(eb->geometry.type),
      tc = g_reduced_type(ec->geometry.type);
  if (ta == 3 || tb == 3 || tc == 3) return true;
  int key = tc + 4 * ta + 2 * tb;
  if (!no_touch)
    key += 8 * la->touches_circle(node) + 16 * lb->touches_circle(node) +
           32 * lc->touches_circle(node);
  if (is_type(dimension_of(la), KSL_EQUAL_RADIUS) || is_type(dimension_of(lb), KSL_EQUAL_RADIUS) ||
      is_type(dimension_of(lc), KSL_EQUAL_RADIUS))
    return false;
  auto sp = [](geometry_node* a, geometry_node* b) { return a->same_position(b); };
  switch (key) {
    case 0: return sp(ea, eb) || sp(eb, ec) || sp(ec, ea);
    case 1: return sp(ea, eb);
    case 2: return sp(ea, ec);
    case 4: return sp(eb, ec);
    case 8: return !coincident(lb) || !coincident(lc);
    case 9: return !(coincident(lb) && tangent(lc));
    case 10: return !(tangent(lb) && coincident(lc));
    case 12: return pair_fixed_by(lb, lc, la);
    case 13: return corner_fixed(lb, lc, la);
    case 14: return corner_fixed(lc, lb, la);
    case 15: return tangent_pair_fixed(lb, lc, la);
    case 16: return !coincident(la) || !coincident(lc);
    case 17: return !coincident(la) || !tangent(lc);
    case 18: return pair_fixed_by(la, lc, lb);
    case 20: return !(tangent(la) && coincident(lc));
    case 21: return corner_fixed(la, lc, lb);
    case 22: return corner_fixed(lc, la, lb);
    case 23: return tangent_pair_fixed(la, lc, lb);
    case 32: return !coincident(la) || !coincident(lb);
    case 33: return pair_fixed_by(la, lb, lc);
    case 34: return !coincident(la) || !tangent(lb);
    case 35: return corner_fixed(la, lb, lc);
    case 36: return !(tangent(la) && coincident(lb));
    case 37: return corner_fixed(lb, la, lc);
    case 39: return tangent_pair_fixed(la, lb, lc);
    default: return record_three_sense(node, la, lb, lc) == -1;
  }
}

namespace {

int placement_readiness(geometry_node* node, pointer_stack& links, int detail);

int readiness_of(geometry_node* node, std::initializer_list<d_link*> subset, int detail) {
  pointer_stack s;
  // Pushed in reverse so that the first given is the top.
  const d_link* const* begin = subset.begin();
  for (int i = static_cast<int>(subset.size()) - 1; i >= 0; --i) s.push(const_cast<d_link*>(begin[i]));
  return placement_readiness(node, s, detail);
}

int final_two_links(geometry_node* node, d_link* l0, d_link* l1, int detail) {
  if (!detail) return 0;
  d_node* c0 = dimension_of(l0);
  d_node* c1 = dimension_of(l1);
  if (has_value_variable(c0) || has_value_variable(c1)) return 1;
  bool cluster = node->class_code == kCluster;
  if (cluster && node->has_free_radius()) return 1;
  geometry_node* e0 = far_of(l0);
  geometry_node* e1 = far_of(l1);
  const bool both_fixed = e0->is_fixed() && e1->is_fixed();
  const bool point_on_both = node->geometry.type == KSL_POINT && is_type(c0, KSL_COINCIDENT) &&
                             is_type(c1, KSL_COINCIDENT);
  // The joined groups behind the ends, and the dimension t running between
  // them, decide only where an end is free or a tangency may join two ends a
  // point lies on: a fixed end can carry every link of the drawing, and the
  // walk over them is spared otherwise (t is never angular).
  bool anchored = false;
  d_node* t = nullptr;
  // When e0's own links give t and t alone settles what follows, the
  // walks over both groups are spared.
  bool settled = false;
  if (!both_fixed || point_on_both) {
    mark_bit free_a, free_b;
    if (kit().walk_shortcuts && free_a.take() && free_b.take() &&
        own_links_give_t(l0->holder(), l1->holder(), e0, e1, &t))
      settled = (point_on_both && is_type(t, KSL_TANGENT)) ||
                (!t->first_end()->has_free_radius() && !t->second_end()->has_free_radius());
    if (!settled) {
      t = nullptr;
      free_a.give_back();
      free_b.give_back();
      // Two anchored ends of fixed size settle what follows whichever t
      // runs between them (t is never angular), unless the node is a point
      // on both, where a tangency between them decides.
      auto fixed_sizes = [](geometry_node* a, geometry_node* b) {
        return !a->has_free_radius() && !b->has_free_radius();
      };
      anchored = ends_anchored(l0->holder(), l1->holder(), e0, e1, &t, point_on_both ? nullptr : +fixed_sizes);
    }
  }
  if (point_on_both && t && is_type(t, KSL_TANGENT)) return 0;
  if (both_fixed ||
      (t && !t->first_end()->has_free_radius() && !t->second_end()->has_free_radius()) ||
      (anchored && !e0->has_free_radius() && !e1->has_free_radius())) {
    bool placeable = (t && t->is_angular()) ||
                     far_geometry_node(l0)->classify(nullptr, nullptr) != kNotReducible ||
                     far_geometry_node(l1)->classify(nullptr, nullptr) != kNotReducible;
    return placeable ? 3 : 0;
  }
  if (e0->geometry.type == KSL_LINE && e1->geometry.type == KSL_LINE) return 3;
  if (node->geometry.type == KSL_LINE && is_type(c0, KSL_COINCIDENT) &&
      is_type(c1, KSL_COINCIDENT) && l0->holder()->rigid_part == l1->holder()->rigid_part)
    return 3;
  if (c0->is_angular() || c1->is_angular()) return 3;
  return 1;
}

int two_link_readiness(geometry_node* node, d_link* l0, d_link* l1, int detail) {
  d_node* c0 = dimension_of(l0);
  d_node* c1 = dimension_of(l1);
  geometry_node* e0 = far_of(l0);
  geometry_node* e1 = far_of(l1);
  bool same_part = e0->rigid_part == e1->rigid_part;
  if (node->geometry.type == KSL_LINE) {
    if (is_type(c0, kSymmetricHalf)) {
      if (is_type(c1, kSymmetricHalf)) return same_part ? -1 : 0;
      return is_type(c1, KSL_SYMMETRIC) ? 0 : 3;
    }
    if (is_type(c1, kSymmetricHalf)) return is_type(c0, KSL_SYMMETRIC) ? 0 : 3;
    if (!c0->is_angular() && !c1->is_angular() &&
        (e0->geometry.type == KSL_LINE || e1->geometry.type == KSL_LINE))
      return -1;
    if (e0->same_class(e1) && c0->is_angular() == c1->is_angular()) return -1;
    return final_two_links(node, l0, l1, detail);
  }
  bool cluster = node->class_code == kCluster;
  bool radius_path = cluster ? is_radius_carrier(node, node->partner_kind) &&
                                   (node->partner_kind == 0 || node->partner_kind == 1)
                             : node->has_free_radius();
  if (radius_path) {
    bool t0 = l0->touches_circle(node), t1 = l1->touches_circle(node);
    if ((c1->is_concentric() && t0) || (c0->is_concentric() && t1)) return -1;
    if (e0->same_class(e1) && t0 == t1) {
      if (t0 || !distinct_on_circle(l0, l1)) return -1;
    }
    if (!e0->same_class(e1) && same_part && t0 == t1 && !distinct_curve_contacts(l0, l1))
      return -1;
    return final_two_links(node, l0, l1, detail);
  }
  if (is_type(c0, KSL_EQUAL_RADIUS)) return readiness_of(node, {l1}, detail);
  if (is_type(c1, KSL_EQUAL_RADIUS)) return readiness_of(node, {l0}, detail);
  if (e0->same_class(e1)) return -1;
  if (same_part && !distinct_curve_contacts(l0, l1)) return -1;
  if (is_type(c0, kSymmetricHalf) || is_type(c1, kSymmetricHalf)) return 0;
  if (is_type(c0, KSL_SYMMETRIC) || is_type(c1, KSL_SYMMETRIC)) return -1;
  return final_two_links(node, l0, l1, detail);
}

int three_link_readiness(geometry_node* node, d_link* l0, d_link* l1, d_link* l2, int detail) {
  if (node->geometry.type != KSL_POINT && !circle_kind(node)) return -1;
  if (is_type(dimension_of(l0), KSL_EQUAL_RADIUS)) return readiness_of(node, {l1, l2}, detail);
  if (is_type(dimension_of(l1), KSL_EQUAL_RADIUS)) return readiness_of(node, {l0, l2}, detail);
  if (is_type(dimension_of(l2), KSL_EQUAL_RADIUS)) return readiness_of(node, {l0, l1}, detail);
  geometry_node* g0 = far_geometry_node(l0);
  geometry_node* g1 = far_geometry_node(l1);
  geometry_node* g2 = far_geometry_node(l2);
  constraint_node* k01 = g0->common_constraint(g1, false);
  constraint_node* k12 = g1->common_constraint(g2, false);
  constraint_node* k20 = g2->common_constraint(g0, false);
  geometry_node* e[3] = {far_of(l0), far_of(l1), far_of(l2)};
  d_link* l[3] = {l0, l1, l2};
  bool t[3] = {l0->touches_circle(node), l1->touches_circle(node), l2->touches_circle(node)};
  if (e[0]->same_class(e[1]) && e[0]->same_class(e[2])) return -1;
  for (int i = 0; i < 3; ++i) {
    int j = (i + 1) % 3;
    if (e[i]->same_class(e[j]) && !t[i] && !t[j] && !distinct_on_circle(l[i], l[j])) return -1;
  }
  if (t[0] && t[1] && t[2]) return -1;
  if (triple_degenerate(node, l0, l1, l2, false)) return -1;
  if (!detail) return 0;
  if (g0->classify(nullptr, nullptr) != kNotReducible ||
      g1->classify(nullptr, nullptr) != kNotReducible ||
      g2->classify(nullptr, nullptr) != kNotReducible)
    return 1;
  if (g0->is_fixed() && g1->is_fixed() && g2->is_fixed()) return 0;
  if (k01 && k12 && k20) return 0;
  // Which far ends are fixed, free or variables, taken round the triangle.
  auto fixed = [](geometry_node* n) { return n->is_fixed(); };
  auto variable = [](geometry_node* n) { return n->is_variable(); };
  int step = 0;  // 0: start at E0, 1: (b), 2: (c)
  if (fixed(e[0])) {
    if (variable(e[1])) step = 2;
    else if (!fixed(e[1])) step = 1;
    else if (k20 && k12) return 0;
    else step = 1;
  } else {
    step = 1;
  }
  if (step == 1) {
    if (fixed(e[1])) {
      if (variable(e[2])) return 1;
      if (!fixed(e[2])) step = 2;
      else if (k01 && k20) return 0;
      else step = 2;
    } else {
      step = 2;
    }
  }
  if (fixed(e[2])) {
    if (variable(e[0]) || !fixed(e[0])) return 1;
    if (k12 && k01) return 0;
  }
  return 1;
}

int placement_readiness(geometry_node* node, pointer_stack& links, int detail) {
  switch (links.count()) {
    case 0:
      return 0;
    case 1: {
      d_link* l0 = link_at(links, 0);
      if (node->geometry.type == KSL_LINE && far_of(l0)->geometry.type == KSL_LINE &&
          !dimension_of(l0)->is_angular())
        return -1;
      if (!detail) return 0;
      return far_geometry_node(l0)->classify(nullptr, nullptr) != kNotReducible ? 3 : 0;
    }
    case 2:
      return two_link_readiness(node, link_at(links, 0), link_at(links, 1), detail);
    case 3:
      return three_link_readiness(node, link_at(links, 0), link_at(links, 1), link_at(links, 2),
                                  detail);
    default:
      return -1;
  }
}

}  // namespace

void open_line_walk_memo() {
  next_line_walk_round();
  walk_rounds().open = kit().walk_shortcuts;
}

void close_line_walk_memo() {
  next_line_walk_round();
  walk_rounds().open = false;
}

int geometry_node::resolve_step(geometry_node** out, int detail) {
  if (owning_set()) return -1;
  pointer_stack links;
  geometry_node* partner = this;
  int code = classify(&partner, &links);
  class_code = code;
  if (out) *out = partner;
  switch (code) {
    case kNotReducible:
      return -1;
    case kDirectionSplit:
    case kCentreSplit:
      return 0;
    case kSymmetricPair:
      next_line_walk_round();
      return symmetric_readiness(this);
    case kLocalNumericLine:
    case kLocalNumeric: {
      // A trial solve of the cluster: ready when it is well defined.  It
      // may move what remembered walks read.
      next_line_walk_round();
      return local_numeric().solves(this, &placement_weight, code == kLocalNumericLine ? 1 : 0)
                 ? 1
                 : -1;
    }
    default:
      break;
  }
  geometry_node* examined = this;
  if (partner && partner != this) {
    partner->class_code = code;
    examined = partner;
  }
  return placement_readiness(examined, links, detail);
}

bool not_placeable(geometry_node* node) {
  geometry_node* scratch = nullptr;
  return node->resolve_step(&scratch, 0) == 0 && node->class_code != kCentreSplit;
}

// ---------------------------------------------------------------------------
// Reduction.

namespace {

// The visible links a placement uses: at most three that are not equal
// radius (more answers -1 through count), the last equal-radius link seen,
// and whether a link asks for the flagged two-link handling.
struct placing_links {
  d_link* links[3] = {nullptr, nullptr, nullptr};
  int count = 0;
  d_link* equal_radius = nullptr;
  int flag = 0;
};

placing_links take_placing_links(geometry_node* node) {
  placing_links p;
  each_visible_dimension(node, [&](d_link* l, d_node* d) {
    int32_t t = d->d_type();
    if (t == KSL_EQUAL_RADIUS || t == kSymmetricHalf || t == KSL_SYMMETRIC) p.flag = 1;
    if (t == KSL_EQUAL_RADIUS) {
      p.equal_radius = l;
      return;
    }
    if (p.count < 3) p.links[p.count] = l;
    ++p.count;
  });
  return p;
}

void chain_equal_radii(geometry_node* node) {
  pointer_stack equal;
  each_visible_dimension(node, [&](d_link* l, d_node* d) {
    if (is_type(d, KSL_EQUAL_RADIUS)) equal.push(l);
  });
  if (equal.count() < 2) return;
  d_link* keep = link_at(equal, 0);  // the last in link order
  geometry_node* target = far_of(keep);
  for (int i = 1; i < equal.count(); ++i) link_at(equal, i)->move_to_node(target);
}

// A direction node takes over the line's angular links; the line keeps its
// position links and is tied to the direction node by an internal
// parallel, so that it is placed after its direction.
void split_direction(geometry_node* node, node_list* work_list, constraint_list* internal) {
  auto* direction = new direction_node(node, work_list);
  pointer_stack angular;
  each_visible_dimension(node, [&](d_link* l, d_node* d) {
    if (d->is_angular()) angular.push(l);
  });
  for (int i = angular.count() - 1; i >= 0; --i) link_at(angular, i)->move_to_node(direction);
  each_visible_link(node->dimension_links, [&](node_link* l) {
    if (!direction->lead_link) direction->lead_link = l;
  });
  direction->parallel = node->add_internal_d_node(direction, KSL_PARALLEL, internal, nullptr, false);
}

// A centre node takes over the circle's links that act on its centre only;
// an internal concentric ties the circle to it.
void split_centre(geometry_node* node, node_list* work_list, constraint_list* internal) {
  auto* centre = new centre_node(node, work_list);
  pointer_stack centre_links;
  each_visible_dimension(node, [&](d_link* l, d_node*) {
    if (l->acts_on_centre_only()) centre_links.push(l);
  });
  for (int i = centre_links.count() - 1; i >= 0; --i)
    link_at(centre_links, i)->move_to_node(centre);
  node->add_internal_d_node(centre, KSL_CONCENTRIC, internal, nullptr, false);
}

}  // namespace

void retire_radius_values(geometry_node* node) {
  // The radius constraint is solved with the node: settle_radius reads it
  // back in state 7 when the node is placed.
  each_visible_link(node->radius_links, [](node_link* l) {
    if (r_node* r = l->constraint->as_r_node()) r->retire_value_link2();
  });
}

int geometry_node::reduce(node_list* target, node_list* pending, constraint_list* internal) {
  pointer_stack links;
  int code = classify(nullptr, &links);
  class_code = code;
  switch (code) {
    case kNotReducible:
      return 0;
    case kCluster:
      return build_cluster(this, target, pending, links);
    case kSymmetricPair:
      return build_symmetric_pair(this, target, pending);
    case kDirectionSplit:
      split_direction(this, pending, internal);
      break;
    case kCentreSplit:
      split_centre(this, pending, internal);
      break;
    case kLocalNumericLine:
      split_direction(this, pending, internal);
      return local_numeric().build(this, target, pending);
    case kLocalNumeric:
      return local_numeric().build(this, target, pending);
    default:
      break;
  }
  chain_equal_radii(this);
  int r = place_by_pairs();
  if (r < 0) return 0;
  set_state(kStateSolved);
  root_choice = r;
  retire_links(kStateSolved);
  move_to_list(target);
  retire_radius_values(this);
  queue_constraints(pending);
  return 1;
}

void geometry_node::queue_constraints(node_list* list) {
  each_visible_link(radius_links, [&](node_link* l) { l->constraint->queue_value_variable(list); });
  each_visible_link(dimension_links, [&](node_link* l) {
    d_node* d = l->constraint->as_d_node();
    if (!d || d->is_analysis_only()) return;
    d->queue_value_variable(list);
    reduce_into(static_cast<d_link*>(l)->far_node(), list);
  });
}

void geometry_node::retire_links(int32_t code) {
  each_visible_link(dimension_links, [&](node_link* l) {
    auto* dl = static_cast<d_link*>(l);
    l->constraint->set_state(code);
    dl->partner->hide();
    dl->partner->notify_hook();
    l->constraint->retire_value_link();
  });
}

int geometry_node::place_by_pairs() {
  if (equation_count() == 0) return 0;
  placing_links p = take_placing_links(this);
  switch (p.count) {
    case 0: return 0;
    case 1: return solve_pair(p.links[0]);
    case 2: return solve_pair_two(p.links[0], p.links[1], p.flag);
    case 3: return solve_pair_three(p.links[0], p.links[1], p.links[2]);
    default: return -1;
  }
}

// ---------------------------------------------------------------------------
// Placement.

namespace {

// An ellipse's radii: each of its solved radius dimensions, at most one of
// each kind, sets its radius; the curve placements keep the radii they
// find, so an ellipse that nothing else places still takes them.
int settle_ellipse_radii(geometry_node* node) {
  r_node* of_kind[2] = {nullptr, nullptr};
  bool usable = true;
  each_visible_link(node->radius_links, [&](node_link* l) {
    r_node* r = l->constraint->as_r_node();
    const int32_t t = l->constraint->d_type();
    const int k = t == KSL_MAJOR_RADIUS ? 0 : t == KSL_MINOR_RADIUS ? 1 : -1;
    if (!r || k < 0 || of_kind[k] || l->constraint->state != kStateSolved) {
      usable = false;
      return;
    }
    of_kind[k] = r;
  });
  if (!usable) return 0;
  int settled = 0;
  for (int k = 0; k < 2; ++k) {
    if (!of_kind[k]) continue;
    int kind = 0;
    double v = 0.0;
    if (!of_kind[k]->target_value(&kind, &v) || v < res_linear()) {
      of_kind[k]->set_state(kStateNotConsistent);
      return -1;
    }
    if (k == 0)
      g_set_major_radius(v, node->geometry);
    else
      g_set_minor_radius(v, node->geometry);
    settled = 1;
  }
  return settled;
}

int settle_radius(geometry_node* node) {
  if (node->geometry.type == KSL_ELLIPSE) return settle_ellipse_radii(node);
  if (node->geometry.type != KSL_CIRCLE) return 0;
  constraint_node* only = nullptr;
  int count = 0;
  each_visible_link(node->radius_links, [&](node_link* l) {
    // A tie to a radius helper that a copy of the circle made after the
    // circle was solved stays unsolved: it shares the radius this
    // placement settles and gives none of its own.
    r_node* r = l->constraint->as_r_node();
    if (r && r->is_radius_link() && r->state != kStateSolved) return;
    ++count;
    only = l->constraint;
  });
  if (count != 1 || only->state != kStateSolved) return 0;
  // The constraint's own target: a tie to a radius helper has no value of
  // its own and answers the radius the helper shares.
  r_node* r = only->as_r_node();
  int kind = 0;
  double v = 0.0;
  if (r) r->target_value(&kind, &v);
  if (v >= res_linear()) {
    g_set_circle_radius(v, node->geometry);
    return 1;
  }
  only->set_state(kStateNotConsistent);
  return -1;
}

// Applies t to the node's geometry unless the placement failed.
int applied(geometry_node* node, const transform_record& t, int r) {
  if (r != -1) g_apply_transform(t, node->geometry);
  return r;
}

int place_one_link(d_link* l, int carry) {
  geometry_node* n = l->holder();
  d_node* d = dimension_of(l);
  if (d->equation_count == 1) {
    transform_record t;
    return applied(n, t, place_pair(l, carry, 0, t));
  }
  const geometry_record& a = n->geometry;
  const geometry_record& b = far_of(l)->geometry;
  auto fits = [](const geometry_record& g) {
    return g_reduced_type(g.type) == 0 || g.type == KSL_ELLIPSE;
  };
  if (!fits(a) || !fits(b)) return -1;
  pair_problem p{&a, &b, d->record(), 1, 0, 0.0};
  switch (d->equation_count) {
    case 2: {
      bool first = d->link1() == l;
      return place_point_offset(p, d->offset_vector(first ? 1 : 2), current_config(n->geometry));
    }
    case 3:
      // A circle coinciding with a circle: centre and radius taken over.
      if (!g_is_circle(a.type) || !g_is_circle(b.type)) return -1;
      return place_circle_onto_circle(p);
    case 5:
      if (a.type != KSL_ELLIPSE || b.type != KSL_ELLIPSE) return -1;
      return place_ellipse_onto_ellipse(p);
    default:
      return -1;
  }
}

int place_two_links(d_link* la, d_link* lb, int sense_code, int carry, int flag) {
  geometry_node* n = la->holder();
  if (n->has_free_radius() &&
      dimension_of(la)->equation_count + dimension_of(lb)->equation_count == n->freedoms) {
    // A centre tie and one rim dimension place the circle by its radius.
    if (carry) {
      transform_record half;
      half.set_halfway(current_config(far_of(la)->geometry), current_config(far_of(lb)->geometry));
      g_apply_transform(half, n->geometry);
    }
    for (int i = 0; i < 2; ++i) {
      d_link* centre = i == 0 ? la : lb;
      d_link* rim = i == 0 ? lb : la;
      if (!is_type(dimension_of(centre), KSL_CONCENTRIC) || rim->acts_on_centre_only()) continue;
      d_node* d = dimension_of(rim);
      dimension_record* rec = d->record();
      pair_problem p{&n->geometry, &far_of(rim)->geometry, rec, d->link1() == rim ? 1 : 0,
                     d->current_sense(), rec->value() + rec->offset};
      return place_by_radius(far_of(centre)->geometry, p);
    }
    return 0;
  }
  transform_record t;
  int r;
  if (!flag && n->has_free_radius() && (!la->acts_on_centre_only() || !lb->acts_on_centre_only()))
    r = place_two(n, la, lb, sense_code, carry, t);
  else
    r = place_two_by_kinds(la, lb, sense_code, carry, 0, t);
  return applied(n, t, r);
}

int place_by_links(geometry_node* node, int carry, bool match_radius = true) {
  placing_links p = take_placing_links(node);
  if (p.equal_radius && match_radius) g_match_radius(node->geometry, far_of(p.equal_radius)->geometry);
  if (p.count > 3) return -1;
  int r = 0;
  switch (p.count) {
    case 1:
      r = place_one_link(p.links[0], carry);
      break;
    case 2:
      r = place_two_links(p.links[0], p.links[1], node->root_choice, carry, p.flag);
      break;
    case 3: {
      transform_record t;
      r = applied(node, t,
                  place_three(node, p.links[0], p.links[1], p.links[2], node->root_choice, carry,
                              t));
      break;
    }
    default:
      break;
  }
  if (p.equal_radius && match_radius && r != -1) ++r;
  return r;
}

}  // namespace

namespace {

// A circle whose radius the analysis left unreduced, held only by a group
// over-defined in itself that settles no value: its radius is the one
// drawn.
bool radius_unsettled(const geometry_node* circle) {
  return circle && circle->state == kStateReset && circle->radius_freedoms() > 0;
}

// A copy of a circle, placed in a block at its drawn radius, that stands
// for a circle still to be placed on which two radius dimensions ask
// different values (as the analysis gathers equal radii onto one circle):
// no value settles that radius, and what the copy places is no place.
bool copy_of_contradicted_circle(geometry_node* copy) {
  geometry_node* root = copy_root(copy);
  if (!root || root == copy || !radius_unsettled(root)) return false;
  said_radii read;
  return said_radius_differs(root, &read);
}

// The circle whose unsettled radius the node's place would follow from:
// the far circle of an equal radius, or one on whose rim a placing link
// lies, or geometry already kept at its drawn place for such a radius (a
// circle touching one kept so, a point on it, directly or through a copy
// that stands for it); null when there is none.
geometry_node* unsettled_radius_source(const placing_links& p) {
  if (p.equal_radius && radius_unsettled(p.equal_radius->far_node()))
    return p.equal_radius->far_node();
  if (p.equal_radius)
    if (geometry_node* kept = kept_drawn_source(p.equal_radius->far_node())) return kept;
  for (int i = 0; i < p.count && i < 3; ++i) {
    d_link* far = p.links[i]->partner;
    if (!far) continue;
    if (radius_unsettled(far->holder()) && !far->acts_on_centre_only()) return far->holder();
    if (!far->acts_on_centre_only() && copy_of_contradicted_circle(far->holder()))
      return copy_root(far->holder());
    // A copy drawn at its circle's radius where the circle's own group
    // failed (two relations that give the radius differently): the copy's
    // radius is the drawn one, settled by nothing.
    if (!far->acts_on_centre_only() && far->holder()->copied_node() &&
        radius_unsettled(copy_root(far->holder())))
      return copy_root(far->holder());
    if (geometry_node* kept = kept_drawn_source(far->holder())) return kept;
  }
  return nullptr;
}

// Whether the dimension only turns the node against a line that the
// unsettled radius does not place (a parallel to a fixed line): no radius
// bears on it, and the node kept where drawn keeps its direction.
bool turns_apart_from(d_link* l, d_node* d, geometry_node* circle) {
  if (!is_type(d, KSL_PARALLEL) && !is_type(d, KSL_PERPENDICULAR) && !is_type(d, KSL_ANGLE)) return false;
  geometry_node* far = l->far_node();
  if (!far || far == circle || kept_drawn_source(far) || far->on_unsettled_direction) return false;
  return g_reduced_type(far->geometry.type) == 1;
}

// A line (or the direction node that carries its turn) the analysis left
// unplaced where two relations say its direction (a parallel and a
// perpendicular to one line, a loop of them, a perpendicular with an
// angle): it stays where drawn, over-defined, and nothing settles its
// direction.  Whether a placing link of the node reaches such a line, or
// geometry placed from one, directly or through a copy that stands for it.
bool hangs_on_unsettled_direction(const placing_links& p) {
  for (int i = 0; i < p.count && i < 3; ++i) {
    d_link* far = p.links[i]->partner;
    if (!far) continue;
    geometry_node* line = copy_root(far->holder());
    if (line->is_fixed()) continue;
    if (line->on_unsettled_direction || far->holder()->on_unsettled_direction) return true;
    if (g_reduced_type(line->geometry.type) == 1 &&
        (line->state == kStateReset || line->state == kStateConflict))
      return true;
  }
  return false;
}

// Whether the node keeps freedom of its own past the relations it is
// placed by (a circle of its own radius touching a line, free along it; a
// point on a line).  Such a node has no place that follows from a radius
// nothing settles: it goes the least way that meets its relations on the
// geometry as it stands, and they are met, whatever holds that geometry.
// A member of a group is placed by its own links only in part (a circle
// takes its radius, the group's motion the rest): its freedom is the
// group's.  Asked only of geometry placed from geometry kept where drawn:
// the unsettled circle itself is read at no radius to be placed from.
bool keeps_own_freedom(const geometry_node* node) {
  return !node->owner && node->freedoms > 0 && node->equation_count() < node->freedoms;
}

// Whether a circle kept where drawn carries a radius nothing settles: one
// with no radius of its own (its size came from the unsettled circle, as a
// circle on a fixed centre touching it), or one of the equal radii.  A
// circle held only in place, of a radius said once for it alone, has no
// such radius on its rim.
bool holds_unsettled_radius(const geometry_node* kept) {
  if (!g_is_circle(kept->geometry.type)) return false;
  const int32_t own = kept->radius_equation_count();
  return own == 0 || kept->size_equation_count() != own;
}

// Whether the node's place follows a radius nothing settles straight from a
// rim: a radius made equal to such a circle's, or a placing link on the rim
// of the unsettled circle, of a copy that stands for it, or of a circle kept
// where drawn that carries such a radius.  Geometry that reaches geometry
// kept where drawn only otherwise (a line held at its drawn place, a point
// held on the circle, a held circle's centre) is placed from that geometry
// as it stands, whether or not it keeps freedom of its own.
bool follows_unsettled_rim(const placing_links& p) {
  if (p.equal_radius) {
    geometry_node* far = p.equal_radius->far_node();
    if (radius_unsettled(far) || kept_drawn_source(far)) return true;
  }
  for (int i = 0; i < p.count && i < 3; ++i) {
    d_link* far = p.links[i]->partner;
    if (!far || far->acts_on_centre_only()) continue;
    geometry_node* h = far->holder();
    if (geometry_node* kept = kept_drawn_source(h)) {
      if (holds_unsettled_radius(kept)) return true;
      continue;
    }
    if (radius_unsettled(h) || copy_of_contradicted_circle(h) || (h->copied_node() && radius_unsettled(copy_root(h))))
      return true;
  }
  return false;
}

// Whether the node is made equal in radius to a circle whose radius nothing
// settles: one the analysis left unreduced, or one kept where drawn that
// carries such a radius.
bool sized_by_unsettled_radius(const placing_links& p) {
  if (!p.equal_radius) return false;
  geometry_node* far = p.equal_radius->far_node();
  if (radius_unsettled(far)) return true;
  geometry_node* kept = kept_drawn_source(far);
  return kept && holds_unsettled_radius(kept);
}

// Whether the unsettled radius reaches the node only as its size, through
// a radius made equal to an unsettled circle's, while every link that
// places it acts on its centre alone (a circle about a fixed point): its
// centre follows whatever the radius.
bool only_size_follows_unsettled(const placing_links& p) {
  if (!p.equal_radius || p.count == 0) return false;
  if (!radius_unsettled(p.equal_radius->far_node()) && !kept_drawn_source(p.equal_radius->far_node())) return false;
  for (int i = 0; i < p.count && i < 3; ++i) {
    d_link* far = p.links[i]->partner;
    if (!p.links[i]->acts_on_centre_only() || !far) return false;
    geometry_node* h = far->holder();
    if (radius_unsettled(h) || kept_drawn_source(h) || copy_of_contradicted_circle(h) ||
        (h->copied_node() && radius_unsettled(copy_root(h))))
      return false;
  }
  return true;
}

}  // namespace

bool geometry_node::place(int mode, int carry, int record_moves) {
  (void)mode;
  touch_constraints();
  if (state != kStateSolved || is_fixed() || root_choice == -1) return true;
  // A place that follows from a radius no holding dimension settles is
  // none: the node keeps its drawn place with that circle's state, and the
  // links it would be placed by with it.  Placed from geometry kept where
  // drawn for such a radius, it is held so only where it keeps no freedom
  // of its own and its place still reads the radius off a rim; otherwise it
  // is placed from that geometry as it stands (and, as that geometry is no
  // more than drawn, is not told well defined).  A circle made equal in
  // radius to such a circle is not: its size is the radius nothing
  // settles, whatever freedom its centre keeps (a free circle in the middle
  // of a chain of equal radii whose values contradict at the ends).
  // The links the node is placed by, read once for both questions below.
  const placing_links links = take_placing_links(this);
  geometry_node* circle = unsettled_radius_source(links);
  if (circle && !(circle->kept_drawn && !sized_by_unsettled_radius(links) &&
                  (keeps_own_freedom(this) || !follows_unsettled_rim(links)))) {
    // A circle whose centre alone its links place keeps its drawn radius
    // and goes where they put its centre: what holds it there is solved.
    const bool centre_apart = only_size_follows_unsettled(links);
    d_link* turn = nullptr;
    each_visible_dimension(this, [&](d_link* l, d_node* d) {
      if (centre_apart && l != links.equal_radius) return;
      if (!turns_apart_from(l, d, circle))
        d->lower_state(circle->state);
      else if (!turn && g_reduced_type(geometry.type) == 1)
        turn = l;
    });
    // The direction a relation of its own gives the line is no part of the
    // contradiction: the line turns to it about its own point.
    if (turn && place_one_link(turn, carry) < 0) return false;
    if (centre_apart) {
      if (place_by_links(this, carry, false) < 0) return false;
      if (record_moves && !current_config(geometry).is_identity()) moved = 1;
    }
    set_state(circle->state);
    kept_drawn = 1;
    return true;
  }
  // A place that follows from a direction no holding dimension settles is
  // taken from the line as it stands, and is held no more than that line:
  // the mark keeps the node, and what is placed from it, from being told
  // well defined.
  const bool direction_unsettled = hangs_on_unsettled_direction(links);
  int s = settle_radius(this);
  if (place_by_links(this, carry) < 0) return false;
  set_under_defined();
  if (direction_unsettled) on_unsettled_direction = 1;
  if (s == -1)
    set_state(kStateNotConsistent);
  else if (record_moves && !current_config(geometry).is_identity())
    moved = 1;
  return true;
}

void geometry_node::set_under_defined() { set_state(kStateUnderDefined); }

void geometry_node::touch_constraints() {
  // Only a few internal dimensions act on touch(); while none is alive, the
  // walk would read every constraint's line for nothing.
  if (kit().walk_shortcuts && touch_census::live == 0) return;
  each_visible_link(dimension_links, [](node_link* l) { l->constraint->touch(); });
}

// ---------------------------------------------------------------------------
// Placement weight.

namespace {

vec locus_normal(const geometry_record& x, const geometry_record& f, const dimension_record& r) {
  int tx = g_reduced_type(x.type), tf = g_reduced_type(f.type);
  if (tx == 1) return vec_perp(g_line_direction(x));
  if (tx != 0) return {0.0, 0.0};
  if (tf == 0) {
    vec d = vec_sub(g_position(f), g_position(x));
    double n = vec_length(d);
    return n < res_linear() ? vec{0.0, 0.0} : vec_div(d, n);
  }
  if (tf == 1) return vec_perp(g_line_direction(f));
  if (tf == 3) {
    double t = 0.0;
    d_contact_parameter(&t, f, r, x);
    vec d1{0.0, 0.0};
    g_curve_evaluate(nullptr, &d1, nullptr, f, t);
    vec n = vec_perp(d1);
    double len = vec_length(n);
    return len < res_linear() ? vec{0.0, 0.0} : vec_div(n, len);
  }
  return {0.0, 0.0};
}

}  // namespace

double two_link_weight(const geometry_record& x, const geometry_record& f1,
                       const dimension_record& r1, const geometry_record& x2,
                       const geometry_record& f2, const dimension_record& r2) {
  int tx = g_reduced_type(x.type);
  if (tx == 0) return std::fabs(vec_cross(locus_normal(x, f1, r1), locus_normal(x2, f2, r2)));
  if (tx != 1) return 0.0;
  int t1 = g_reduced_type(f1.type), t2 = g_reduced_type(f2.type);
  if (t1 == 0 && t2 == 0) {
    vec u = vec_sub(g_position(f1), g_position(f2));
    double n = vec_length(u);
    if (n < res_linear()) return 0.0;
    return std::fabs(vec_dot(g_line_direction(x), vec_div(u, n)));
  }
  if (t1 == 1 && t2 == 1) return 2.0;
  if (t1 == 5 || t2 == 5) return 0.0;
  return 2.0;
}

double placement_priority(geometry_node* node) {
  int code = node->class_code;
  if (code == kSymmetricPair) return symmetric_pair_weight(node);
  if (code == kLocalNumericLine || code == kLocalNumeric) return node->placement_weight;
  pointer_stack all;
  collect_code_links(node, code, all);
  pointer_stack links;
  for (int i = all.count() - 1; i >= 0; --i) {
    d_link* l = link_at(all, i);
    if (!is_type(dimension_of(l), KSL_EQUAL_RADIUS)) links.push(l);
  }
  double w;
  if (links.count() <= 1)
    w = 2.0;
  else if (links.count() == 3)
    w = 0.0;
  else if (node->has_free_radius())
    w = 1.0;
  else {
    d_link* la = link_at(links, 0);
    d_link* lb = link_at(links, 1);
    w = two_link_weight(la->holder()->geometry, far_of(la)->geometry, *dimension_of(la)->record(),
                        lb->holder()->geometry, far_of(lb)->geometry, *dimension_of(lb)->record());
  }
  node->placement_weight = w;
  return w;
}

geometry_node* reduce_into(geometry_node* node, node_list* list) {
  if (!node) return nullptr;
  geometry_node* out = node;
  if (node->classify(&out, nullptr) == kNotReducible || !out) return nullptr;
  out->move_to_list_unless_home(list);
  return out;
}

namespace {

// Calls f(link, dimension) for the links of a kept index (centre_tie_index)
// that are not hidden, first to last, until it answers true: the visible
// walk over the links the index kept.
template <typename F>
void each_unhidden(const std::vector<node_link*>& kept, F f) {
  for (node_link* k : kept)
    if (!k->hidden && f(static_cast<d_link*>(k), k->constraint->as_d_node())) return;
}

}  // namespace

namespace {

// Whether the node's remembered reach of fixed geometry through dimensions
// of the kind holds.  A reach whose fixed geometry is fixed no more loosens
// them all: a walk that runs again writes a new reach over some of the
// nodes of the old one, whose reaches go on by them.
bool reaches_fixed(geometry_node* n, int kind) {
  const geometry_node::rare_memos* m = n->rare_kept();
  if (!m) return false;
  const geometry_node::fixed_reach& r = m->reaches[kind];
  if (r.epoch != kit().loose_epoch) return false;
  if (r.fixed->is_fixed()) return true;
  ++kit().loose_epoch;
  return false;
}

}  // namespace

bool gather_linked(geometry_node* node, pointer_stack& stack, uint32_t bit, int kind,
                   bool count_flag, int count, constraint_node* arrival, bool stop_at_fixed) {
  // A depth-first walk with its own stack (groups of parallel lines can be
  // as long as the drawing).  Each entry carries the dimension it came by
  // and the count of the path to it; the links of a node are pushed last
  // first, so nodes are taken in the order a recursive walk would take them.
  // A walk that stops at fixed geometry answers false for every group that
  // reaches some, whatever the way: it remembers the way it went for every
  // node on it (each entry carries the walked node it came from, `from`, an
  // index into `path`, and that node's link it came by), and stops where it
  // meets a node that remembers one.
  struct step {
    geometry_node* node;
    constraint_node* arrival;
    int count;
    int from;
    const node_link* by;
  };
  struct walked {
    geometry_node* node;
    int from;
    const node_link* by;
  };
  const bool remember = stop_at_fixed && kind >= 0 && kind < 4;
  walk_stack<walked> path;
  // The nodes of the path to the step from `at`, each going on by its link.
  auto reached = [&](int at, const node_link* by, geometry_node* fixed) {
    for (; at >= 0; by = path[static_cast<size_t>(at)].by, at = path[static_cast<size_t>(at)].from)
      path[static_cast<size_t>(at)].node->rare_memos_of().reaches[kind] = {kit().loose_epoch, by, fixed};
    fixed->rare_memos_of().fixed_end_epoch = kit().loose_epoch;
  };
  walk_stack<step> work{{node, arrival, count, -1, nullptr}};
  walk_stack<step> links;
  while (!work.empty()) {
    step s = work.back();
    work.pop_back();
    geometry_node* n = s.node;
    if (n->mark & bit) continue;
    if (n->owning_set()) return false;
    if (remember && reaches_fixed(n, kind)) {
      reached(s.from, s.by, n->rare_kept()->reaches[kind].fixed);
      return false;
    }
    int c = s.count;
    // A node with many links walks, for centre ties, only the links that
    // can count or lead on.
    const centre_tie_index* ties =
        kind == 2 && n->dimension_links->visible >= kLeastIndexedLinks ? centre_ties_of(n) : nullptr;
    if (count_flag) {
      int limit = n->geometry.type == KSL_POINT ? 3 : max0(n->freedoms);
      bool over = false;
      auto counts = [&](d_link*, d_node* d) {
        if (!d->ends_related(kind) && !d->value_link && ++c > limit) over = true;
        return over && kit().walk_shortcuts;
      };
      if (ties)
        each_unhidden(ties->ellipse_ends, counts);
      else
        find_visible_dimension(n, counts);
      if (over) return false;
    }
    n->mark |= bit;
    stack.push(n);
    int here = -1;
    if (remember) {
      here = static_cast<int>(path.size());
      path.push_back({n, s.from, s.by});
    }
    links.clear();
    d_link* to_fixed = nullptr;
    auto leads_on = [&](d_link* l, d_node* d) {
      if (d != s.arrival && d->fixes_kind(kind)) {
        geometry_node* far = l->far_node();
        // Reached at the latest when the walk comes to it.
        if (stop_at_fixed && far->is_fixed() && !(far->mark & bit)) to_fixed = l;
        links.push_back({far, d, c, here, l});
      }
      return to_fixed != nullptr;
    };
    if (ties)
      each_unhidden(ties->ties, leads_on);
    else
      find_visible_dimension(n, leads_on);
    if (to_fixed) {
      if (remember) reached(here, to_fixed, to_fixed->far_node());
      return false;
    }
    for (auto it = links.rbegin(); it != links.rend(); ++it) work.push_back(*it);
  }
  return true;
}

void collect_group_links(geometry_node* node, int kind, pointer_stack& stack) {
  mark_bit bit;
  if (!bit.take()) return;
  pointer_stack group;
  gather_linked(node, group, bit.bit(), kind, false, 0, nullptr);
  for (int i = group.count() - 1; i >= 0; --i) {
    each_visible_dimension(node_at(group, i), [&](d_link* l, d_node* d) {
      if (!is_type(d, KSL_EQUAL_RADIUS) && !(far_of(l)->mark & bit.bit())) stack.push(l);
    });
  }
  clear_marks(group, bit.bit());
}

void collect_code_links(geometry_node* node, int code, pointer_stack& stack) {
  if (code == kSymmetricPair) {
    collect_symmetric_links(node, stack, nullptr, true);
    return;
  }
  if (code == kCluster) {
    collect_group_links(node, node->partner_kind, stack);
    return;
  }
  bool equal_radius_taken = false;
  each_visible_dimension(node, [&](d_link* l, d_node* d) {
    if (d->is_analysis_only()) return;
    if (is_type(d, KSL_EQUAL_RADIUS)) {
      if (equal_radius_taken) return;
      equal_radius_taken = true;
    }
    stack.push(l);
  });
}

}  // namespace ksl

