// Link collectors, group walks and searches, and the tidying of rigid
// groups.  Walks through rigid dimensions that take no mark only refuse to
// go back through the dimension they came by: the analysis retires
// redundant coincidences, so visible rigid dimensions form no cycle.
#include <initializer_list>
#include <utility>
#include <vector>

#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/kit/walk_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/rigid_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/model_visitors.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/radius_helper_node.h"
#include "paramdes/solver/nodes/rigid_link_index.h"
#include "paramdes/solver/nodes/stack_walks.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

// The link collectors pass through rigid dimensions into the rest of a
// rigid group, which can be as long as the drawing: they keep their own
// stack of (node, dimension it was reached by, link cursor).
namespace {
template <typename Cursor>
struct link_step {
  geometry_node* node;
  d_node* arrival;
  Cursor links;
};

// A type below 0 admits every d_type.  With a group bit, every node the
// walk enters takes the bit, and *fixed receives the first fixed node in the
// order the walk meets them, which is the order of fixed_in_rigid_group.
void collect_through_rigid(geometry_node* start, int32_t type, pointer_stack& stack,
                           d_node* arrival, uint32_t group_bit = 0,
                           geometry_node** fixed = nullptr) {
  if (group_bit) {
    start->mark |= group_bit;
    *fixed = start->is_fixed() ? start : nullptr;
  }
  walk_stack<link_step<visible_cursor>> work{{start, arrival, visible_cursor(start)}};
  walk_dimensions(work, [&](auto& s, d_link* l, d_node* d) {
    if (d == s.arrival) return;
    // The far end is reached through the partner link and the far node's
    // list, lines the dimension's own fields do not share: it is read only
    // where the link is followed or may be taken.
    if (d->rigid) {
      geometry_node* far = l->far_node();
      if (group_bit) {
        far->mark |= group_bit;
        if (!*fixed && far->is_fixed()) *fixed = far;
      }
      work.push_back({far, d, visible_cursor(far)});
    } else if ((type < 0 || d->d_type() == type) &&
               l->far_node()->rigid_part != s.node->rigid_part) {
      stack.push(l);
    }
  });
}
}  // namespace

geometry_node* geometry_node::collect_group_links(pointer_stack& stack, uint32_t bit) {
  geometry_node* fixed = nullptr;
  collect_through_rigid(this, -1, stack, nullptr, bit, &fixed);
  return fixed;
}

void geometry_node::collect_links(pointer_stack& stack, d_node* arrival) {
  collect_through_rigid(this, -1, stack, arrival);
}

void geometry_node::collect_links_of_type(int32_t type, pointer_stack& stack, d_node* arrival) {
  collect_through_rigid(this, type, stack, arrival);
}

bool geometry_node::collect_links_of_types(int32_t type1, int32_t type2, pointer_stack& stack,
                                           int limit, d_node* arrival, pointer_stack* group) {
  if (group) group->push(this);
  walk_stack<link_step<live_visible_cursor>> work{{this, arrival, {}}};
  auto full = [&] { return limit > 0 && stack.count() >= limit; };
  // The limit is looked at for every link taken, one without a dimension
  // too: a stack that came full ends the walk at its first link.
  return walk_links(work, [&](auto& s, d_link* l) {
    if (full()) return true;
    d_node* d = l->constraint->as_d_node();
    if (!d || d == s.arrival) return false;
    if (d->rigid) {
      work.push_back({l->far_node(), d, {}});
      if (group) group->push(work.back().node);
      return false;
    }
    if ((d->d_type() == type1 || d->d_type() == type2) &&
        l->far_node()->rigid_part != s.node->rigid_part) {
      stack.push(l);
      return full();
    }
    return false;
  });
}

void geometry_node::collect_links_both(int kind, pointer_stack* stack, uint32_t bit) {
  collect_links_both2(kind, -1, stack, bit);
}

namespace {
// The marking walks below run twice: with a stack they mark the nodes they
// reach, without one they clear the marks again.  Answers whether the walk
// enters the node.
bool enter_marking(geometry_node* n, uint32_t bit, bool marking) {
  if (marking) {
    if (n->mark & bit) return false;
    n->mark |= bit;
  } else {
    if (!(n->mark & bit)) return false;
    n->mark &= ~bit;
  }
  return true;
}
}  // namespace

// A type below 0 admits every d_type.
void geometry_node::collect_links_both2(int kind, int32_t type, pointer_stack* stack,
                                        uint32_t bit) {
  if (!enter_marking(this, bit, stack != nullptr)) return;
  walk_stack<link_step<visible_cursor>> work{{this, nullptr, visible_cursor(this)}};
  walk_dimensions(work, [&](auto&, d_link* l, d_node* d) {
    geometry_node* far = l->far_node();
    if (d->is_kind(kind)) {
      if (enter_marking(far, bit, stack != nullptr))
        work.push_back({far, nullptr, visible_cursor(far)});
    } else if (stack && (type < 0 || d->d_type() == type) && !(far->mark & bit)) {
      stack->push(l);
    }
  });
}

namespace {
bool open_rigid(const d_link* l, const d_node* d) {
  return d->rigid && (!l->hidden || !l->partner->hidden);
}

// Through open rigid dimensions, every link that is not set aside and
// that takes(link, dimension, node it leaves).
template <typename Takes>
void collect_open_links(geometry_node* start, pointer_stack& stack, d_node* arrival, Takes takes) {
  walk_stack<link_step<link_cursor>> work{{start, arrival, link_cursor(start)}};
  walk_dimensions(work, [&](auto& s, d_link* l, d_node* d) {
    if (d == s.arrival || d->is_set_aside()) return;
    if (open_rigid(l, d)) {
      geometry_node* far = l->far_node();
      work.push_back({far, d, link_cursor(far)});
    } else if (takes(l, d, s.node))
      stack.push(l);
  });
}
}  // namespace

void geometry_node::collect_open_links_of_type(int32_t type, pointer_stack& stack,
                                               d_node* arrival) {
  collect_open_links(this, stack, arrival, [type](d_link* l, d_node* d, geometry_node* n) {
    return d->d_type() == type && l->far_node()->rigid_part != n->rigid_part;
  });
}

void geometry_node::collect_open_links_of_types(int32_t type1, int32_t type2, pointer_stack& stack,
                                                d_node* arrival) {
  collect_open_links(this, stack, arrival, [type1, type2](d_link*, d_node* d, geometry_node*) {
    return d->d_type() == type1 || d->d_type() == type2;
  });
}

// A rigid dimension counts as a rigid link of the resolving passes.  With
// through_rigid_links, the links that copy_rigid_group crossed join the
// group too where they reach geometry of the drawing: a copied circle
// concentric with a copied point merges back with it, where it was left
// behind holding the construction that had reached it.  Internal geometry
// (a circle's centre, a construction line) is still joined by plainly rigid
// links only: its other links may have been handed to a block that another
// rigid node of the pass keeps, and merging it back would hang the
// original on that block's copy.
void geometry_node::collect_group(uint32_t bit, pointer_stack* stack, bool through_rigid_links) {
  auto enter = [&](geometry_node* n) {
    if (!enter_marking(n, bit, stack != nullptr)) return false;
    if (stack) stack->push(n);
    return true;
  };
  if (!enter(this)) return;
  // A node with many links and no rigid one among them (a fixed line that
  // every block of a long chain hangs on, asked for by each block's carry
  // and offer) is its own group while the joining structure stands: only a
  // link made, moved or shown again, or a rigidity set, can give it one, and
  // each moves the growth epoch on.
  constexpr int32_t kManyLinks = 16;
  const bool remember =
      !through_rigid_links && kit().walk_shortcuts && dimension_links->visible > kManyLinks;
  if (remember && rare_memos_of().lone_rigid_epoch == kit().growth_epoch) return;
  // The growth epoch moves with every block split off; the kept choice of
  // the node's rigid links knows without a read whether any link has its
  // rigid flag set.
  if (remember)
    if (const rigid_link_index* x = plain_rigid_links_of(this); x && !x->any_flagged) return;
  bool own_rigid = false;
  walk_stack<link_step<visible_cursor>> work{{this, nullptr, visible_cursor(this)}};
  walk_dimensions(work, [&](auto& s, d_link* l, d_node* d) {
    geometry_node* far = l->far_node();
    bool rigid = d->rigid || (through_rigid_links && rigid_link(d) && !far->geometry.internal);
    if (rigid && s.node == this) own_rigid = true;
    if (rigid && enter(far)) work.push_back({far, nullptr, visible_cursor(far)});
  });
  if (remember && !own_rigid) rare_memos_of().lone_rigid_epoch = kit().growth_epoch;
}

namespace {
// A step of a walk through a group: the node, the link it was reached
// through (the far end's side of it) and where its own links stand.
template <typename Cursor>
struct group_step {
  geometry_node* node;
  node_link* arrival;
  Cursor links;
};

// The searches mark the nodes of the path they are on and unmark them on
// the way back, found or not.
template <typename Step>
void unmark_path(walk_stack<Step>& path, uint32_t bit) {
  for (auto it = path.rbegin(); it != path.rend(); ++it) it->node->mark &= ~bit;
}

auto unmark_step(uint32_t bit) {
  return [bit](auto& s) { s.node->mark &= ~bit; };
}
}  // namespace

void geometry_node::collect_rigid_group(pointer_stack& stack, node_link* arrival) {
  stack.push(this);
  // A node with many links, none flagged rigid (a fixed circle that every
  // point of a long chain lies on), is its group alone.
  if (const rigid_link_index* x = plain_rigid_links_of(this); x && !x->any_flagged) return;
  walk_stack<group_step<visible_cursor>> work{{this, arrival, visible_cursor(this)}};
  walk_dimensions(work, [&](auto& s, d_link* l, d_node* d) {
    if (l == s.arrival || !d->rigid) return;
    geometry_node* far = l->far_node();
    stack.push(far);
    work.push_back({far, l->partner, visible_cursor(far)});
  });
}

// Only the set of marked nodes matters, so the walk keeps its own stack
// and its depth does not grow with the group.
void geometry_node::mark_rigid_group(uint32_t bit, node_link* arrival) {
  walk_stack<std::pair<geometry_node*, node_link*>> todo{{this, arrival}};
  while (!todo.empty()) {
    // Plain names, not a structured binding: the lambda below captures
    // them, which older clang refuses for bindings.
    geometry_node* n = todo.back().first;
    node_link* from = todo.back().second;
    todo.pop_back();
    if (n->mark & bit) continue;
    n->mark |= bit;
    each_visible_dimension(n, [&](d_link* l, d_node* d) {
      if (l != from && d->rigid) todo.emplace_back(l->far_node(), l->partner);
    });
  }
}

geometry_node* geometry_node::fixed_in_rigid_group(node_link* arrival) {
  if (is_fixed()) return this;
  walk_stack<group_step<live_visible_cursor>> work{{this, arrival, {}}};
  geometry_node* found = nullptr;
  walk_dimensions(work, [&](auto& s, d_link* l, d_node* d) {
    if (l == s.arrival || !d->rigid) return false;
    geometry_node* far = l->far_node();
    if (far->is_fixed()) {
      found = far;
      return true;
    }
    work.push_back({far, l->partner, {}});
    return false;
  });
  return found;
}

geometry_node* geometry_node::find_fixed_through(int kind, uint32_t bit) {
  if (mark & bit) return nullptr;
  if (is_fixed()) return this;
  mark |= bit;
  walk_stack<group_step<live_visible_cursor>> work{{this, nullptr, {}}};
  geometry_node* found = nullptr;
  walk_dimensions(
      work,
      [&](auto&, d_link* l, d_node* d) {
        if (!d->is_kind(kind)) return false;
        geometry_node* far = l->far_node();
        if (far->mark & bit) return false;
        if (far->is_fixed()) {
          found = far;
          unmark_path(work, bit);
          return true;
        }
        far->mark |= bit;
        work.push_back({far, nullptr, {}});
        return false;
      },
      unmark_step(bit));
  return found;
}

// A concentricity given up, set aside or found redundant (both its links
// hidden) ties nothing: the classes pass over it, and a point reached
// through it would be taken for a centre it no longer shares (a rule that
// ties that point and then looks for the tie in the classes would add it
// again on every pass).
geometry_node* geometry_node::find_point_in_group(uint32_t bit, node_link* arrival) {
  if (geometry.type == KSL_POINT) return this;
  if (mark & bit) return nullptr;
  mark |= bit;
  walk_stack<group_step<live_link_cursor>> work{{this, arrival, {}}};
  geometry_node* found = nullptr;
  walk_dimensions(
      work,
      [&](auto& s, d_link* l, d_node* d) {
        if (l == s.arrival || !d->is_kind(1) || (l->hidden && l->partner->hidden)) return false;
        geometry_node* far = l->far_node();
        if (far->geometry.type == KSL_POINT) {
          found = far;
          unmark_path(work, bit);
          return true;
        }
        if (far->mark & bit) return false;
        far->mark |= bit;
        work.push_back({far, l->partner, {}});
        return false;
      },
      unmark_step(bit));
  return found;
}

bool geometry_node::find_path(geometry_node* target, int kind, pointer_stack& stack, uint32_t bit,
                              node_link* arrival) {
  if (mark & bit) return false;
  mark |= bit;
  void* dropped;
  walk_stack<group_step<live_link_cursor>> work{{this, arrival, {}}};
  return walk_dimensions(
      work,
      [&](auto& s, d_link* l, d_node* d) {
        if (l == s.arrival || (l->hidden && l->partner->hidden)) return false;
        if (d->is_analysis_only() || !d->is_kind(kind)) return false;
        stack.push(d);
        geometry_node* far = l->far_node();
        if (far == target) {
          unmark_path(work, bit);
          return true;
        }
        if (far->mark & bit) {
          stack.pop(&dropped);
          return false;
        }
        far->mark |= bit;
        work.push_back({far, l->partner, {}});
        return false;
      },
      // A dead end: its dimension comes off the path again (the start's
      // step has none).
      [&](auto& s) {
        s.node->mark &= ~bit;
        if (work.size() > 1) stack.pop(&dropped);
      });
}

constraint_node* geometry_node::common_constraint(geometry_node* other, bool both_ways) {
  mark_bit bit_a, bit_b;
  uint32_t a = bit_a.take();
  uint32_t b = bit_b.take();
  if (!a || !b) return nullptr;
  pointer_stack group_a, group_b;
  gather_linked(this, group_a, a, 1, false, 0, nullptr);
  gather_linked(other, group_b, b, 1, false, 0, nullptr);
  auto search = [](pointer_stack& group, uint32_t far_bit) -> constraint_node* {
    for (int i = group.count() - 1; i >= 0; --i) {
      void* p;
      group.get(i, &p);
      auto* n = static_cast<geometry_node*>(p);
      d_link* found = find_visible_dimension(
          n, [&](d_link* l, d_node*) { return (l->far_node()->mark & far_bit) != 0; });
      if (found) return found->constraint;
    }
    return nullptr;
  };
  constraint_node* found = search(group_a, b);
  if (!found && both_ways) found = search(group_b, a);
  for (pointer_stack* s : {&group_a, &group_b}) {
    void* p;
    while (s->pop(&p)) static_cast<geometry_node*>(p)->mark &= ~(a | b);
  }
  return found;
}

namespace {
// The first dimension, hidden links included, from the node to the other
// whose type is (same) or is not (!same) the given one.
constraint_node* find_dimension_to(const geometry_node* n, const geometry_node* other,
                                   int32_t type, bool same) {
  node_link* found = find_link(n->dimension_links, [&](node_link* l) {
    d_node* d = l->constraint->as_d_node();
    return d && static_cast<d_link*>(l)->far_node() == other && (d->d_type() == type) == same;
  });
  return found ? found->constraint : nullptr;
}
}  // namespace

constraint_node* geometry_node::find_link_to(geometry_node* other, int32_t type) {
  return find_dimension_to(this, other, type, false);
}

constraint_node* geometry_node::find_constraint(int32_t type, geometry_node* other) {
  return find_dimension_to(this, other, type, true);
}

namespace {
// Whether a walk from the line through its coincident lines meets a
// parallel dimension whose far end is the reference line.
bool parallel_reaches(geometry_node* line, geometry_node* reference) {
  pointer_stack links;
  dimension_collect_visitor walk(links, 2);
  line->traverse(&walk, nullptr, walk.bit());
  line->visit_and_release(&walk);
  void* p;
  while (links.pop(&p)) {
    auto* l = static_cast<d_link*>(p);
    if (l->constraint->d_type() == KSL_PARALLEL && l->far_node() == reference) return true;
  }
  return false;
}
}  // namespace

geometry_node* geometry_node::find_line_through(const vec& point, geometry_node* reference,
                                                int mode, constraint_node** joining) {
  int32_t joined_by = geometry.type == KSL_POINT ? KSL_COINCIDENT : KSL_TANGENT;
  geometry_node* found = nullptr;
  find_visible_dimension(this, [&](d_link* l, d_node* d) {
    if (d->d_type() != joined_by) return false;
    geometry_node* line = l->far_node();
    if (line->geometry.type != KSL_LINE) return false;
    if (!(vec_length(vec_sub(g_line_point(line->geometry), point)) < res_linear())) return false;
    logical aligned =
        mode == KSL_PARALLEL
            ? g_parallel(line->geometry, reference->geometry, res_linear(), res_angular())
            : g_perpendicular(line->geometry, reference->geometry, res_linear(), res_angular());
    if (!aligned || !parallel_reaches(line, reference)) return false;
    found = line;
    if (joining) *joining = d;
    return true;
  });
  return found;
}

void geometry_node::process_rigid_group() {
  if (geometry.type == KSL_LINE)
    tidy_line_group(true);
  else if (geometry.type == KSL_POINT || g_is_circle(geometry.type))
    tidy_circle_group(nullptr);
}

void geometry_node::tidy_circle_group(constraint_node* arrival) {
  // From a node with many links, none of them rigid in either sense, the
  // walk below crosses nothing and the group it would tidy is the node
  // alone: the read of every link is spared for each block split off it.
  if (const rigid_link_index* x = plain_rigid_links_of(this); x && x->links.empty() && !x->any_flagged) return;
  struct step {
    geometry_node* node;
    constraint_node* arrival;
    visible_cursor links;
  };
  walk_stack<step> work;
  // A circle reached other than through a rigid dimension heads a rigid
  // group whose radius ties are tidied before the walk goes on.
  auto enter = [&](geometry_node* n, constraint_node* by) {
    d_node* from = by ? by->as_d_node() : nullptr;
    if (g_is_circle(n->geometry.type) && (!from || !from->rigid)) {
      pointer_stack group;
      n->collect_rigid_group(group, nullptr);
      if (group.count() > 1) n->share_radius_helpers(group);
    }
    work.push_back({n, by, visible_cursor(n)});
  };
  enter(this, arrival);
  walk_dimensions(work, [&](step& s, d_link* l, d_node* d) {
    if (d != s.arrival && d->is_plain_rigid()) enter(l->far_node(), d);
  });
}

void geometry_node::share_radius_helpers(pointer_stack& nodes) {
  // The keeper: the last node whose tie is worth keeping (more than one
  // radius constraint, or a helper shared by more than two circles), else
  // the first node with a tie.  Every other tied node with at most one
  // radius constraint gives its tie up.
  auto radius_count = [](geometry_node* n) { return n->radius_links ? n->radius_links->visible : 0; };
  geometry_node* keeper = nullptr;
  geometry_node* first_tied = nullptr;
  for (int i = nodes.count() - 1; i >= 0; --i) {
    void* p;
    nodes.get(i, &p);
    auto* n = static_cast<geometry_node*>(p);
    r_node* tie = n->radius_link();
    if (!tie) continue;
    if (!first_tied) first_tied = n;
    auto* helper = static_cast<radius_helper_node*>(tie->helper());
    if (radius_count(n) > 1 || helper->helper_links->count() > 2) keeper = n;
  }
  if (!keeper) keeper = first_tied;
  for (int i = nodes.count() - 1; i >= 0; --i) {
    void* p;
    nodes.get(i, &p);
    auto* n = static_cast<geometry_node*>(p);
    if (n == keeper || radius_count(n) > 1) continue;
    if (r_node* tie = n->radius_link()) static_cast<radius_link_node*>(tie)->dissolve();
  }
}

void geometry_node::tidy_line_group(bool flag) {
  if (geometry.type != KSL_LINE) return;
  int size = 0;
  {
    mark_bit mb;
    uint32_t bit = mb.take();
    if (!bit) return;
    pointer_stack group;
    collect_group(bit, &group);
    collect_group(bit, nullptr);
    size = group.count();
  }
  if (size <= 1) return;
  if (!flag) {
    pointer_stack parallels;
    collect_internal_parallels(parallels, nullptr);
    void* p;
    while (parallels.pop(&p)) static_cast<constraint_node*>(p)->erase();
  }
  constraint_system* sys = owning_system();
  if (!sys) return;
  tie_directions(&sys->internal_dimension_list);
  if (flag)
    if (geometry_node* copy = member_at(0)) copy->tie_directions(&sys->internal_dimension_list);
}

int geometry_node::collect_internal_parallels(pointer_stack& stack, node_link* arrival) {
  int count = 0;
  walk_stack<group_step<visible_cursor>> work{{this, arrival, visible_cursor(this)}};
  walk_dimensions(work, [&](auto& s, d_link* l, d_node* d) {
    if (l == s.arrival) return;
    geometry_node* far = l->far_node();
    if (far->rigid_part != s.node->rigid_part) return;
    if (d->in_internal_list() && d->d_type() == KSL_PARALLEL && l == d->first_link) {
      stack.push(d);
      ++count;
    } else if (d->is_plain_rigid()) {
      work.push_back({far, l->partner, visible_cursor(far)});
    }
  });
  return count;
}

int geometry_node::tie_directions(constraint_list* internal) {
  pointer_stack group;
  {
    mark_bit mb;
    uint32_t bit = mb.take();
    if (!bit) return 0;
    collect_group(bit, &group);
    collect_group(bit, nullptr);
  }
  int n = group.count();
  if (n <= 1) return 0;
  mark_bit db;
  uint32_t dir = db.take();
  if (!dir) return 0;
  auto at = [&](int i) {
    void* p;
    group.get(n - 1 - i, &p);
    return static_cast<geometry_node*>(p);
  };
  geometry_node* first = at(0);
  first->mark_direction_group(dir, false, nullptr);
  int added = 0;
  for (int i = 1; i < n; ++i) {
    geometry_node* g = at(i);
    if (g->mark & dir) continue;
    g->add_internal_d_node(at(i - 1), KSL_PARALLEL, internal, nullptr, true);
    g->mark_direction_group(dir, false, nullptr);
    ++added;
  }
  first->mark_direction_group(dir, true, nullptr);
  return added;
}

void geometry_node::mark_direction_group(uint32_t bit, bool clear, node_link* arrival) {
  walk_stack<group_step<link_cursor>> work;
  auto enter = [&](geometry_node* n, node_link* by) {
    if (n->geometry.type != KSL_LINE) return;
    if (clear ? !(n->mark & bit) : (n->mark & bit)) return;
    if (clear)
      n->mark &= ~bit;
    else
      n->mark |= bit;
    work.push_back({n, by, link_cursor(n)});
  };
  enter(this, arrival);
  walk_dimensions(work, [&](auto& s, d_link* l, d_node* d) {
    if (l == s.arrival || !(d->is_analysis_only() || !l->hidden)) return;
    geometry_node* far = l->far_node();
    if (far->geometry.type != KSL_LINE) return;
    if (d->d_type() != KSL_PARALLEL && d->d_type() != KSL_PERPENDICULAR) return;
    // A dimension measured from another pair (a typed internal dimension)
    // ties the directions only when its chain passes the line-pair test.
    if (d->measures_own_value() && !d->typed_hook63()) return;
    enter(far, l->partner);
  });
}

}  // namespace ksl
