#include "paramdes/solver/resolve/resolving_links.h"

#include <vector>

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/radius_node.h"
#include "paramdes/solver/nodes/rigid_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {
bool has_half_symmetric_link(const geometry_node* n) {
  link_list* links = n->dimension_links;
  for (node_link* l = links->first_link(); l; l = links->next_link(l))
    if (l->constraint->d_type() == kSymmetricHalf) return true;
  return false;
}

void number_list(node_list* list, int& next) {
  walk_list_next_after<geometry_node>(*list, [&](geometry_node* n) {
    n->ordinal = next++;
    if (node_list* m = n->members()) number_list(m, next);
  });
}

// Answers whether a node of the list was negated for its half-symmetric
// link.
bool negate_list(node_list* list, bool members) {
  bool any_half = false;
  walk_list_next_after<geometry_node>(*list, [&](geometry_node* n) {
    bool half = has_half_symmetric_link(n);
    bool member_half = false;
    if (node_list* m = n->members()) member_half = negate_list(m, true);
    if (half || members || member_half) n->ordinal = -n->ordinal;
    any_half |= half;
  });
  return any_half;
}
// A leaf that the analysis placed while it stays rigidly tied to a node still
// to be placed (a circle concentric with a free point): the tie gives its
// position, so the other dimensions it was placed by gave only its own
// freedoms (the radius), not a relation between its group and theirs.
bool placed_leaf_on_rigid_tie(geometry_node* leaf) {
  if (leaf->state != kStateSolved) return false;
  bool tied = false;
  each_dimension_link(leaf, [&](d_link* l) {
    const d_node* d = l->constraint->as_d_node();
    if (d && !l->hidden && rigid_link(d) && l->far_node()->state != kStateSolved) tied = true;
  });
  return tied;
}

// Whether the radii said for a circle still to be placed, and for the
// circles of its equal-radius chain, disagree: the group then holds a
// contradiction that nothing resolves, and what the analysis placed from one
// of those values is no placement the group gives.
bool said_radii_disagree(const geometry_node* circle) {
  said_radii read;
  return any_on_equal_radius_chain(circle, [&](const geometry_node* c) { return said_radius_differs(c, &read); });
}

// Whether a geometry still to be placed is held in direction by a
// relation (parallel, perpendicular or an angle).  A direction said twice
// in such relations, on one line or around several, is a conflict the
// analysis keeps where drawn, over-defined, and the relations alone do not
// tell whether it is one; geometry placed from such a node is left an edge
// of the split, as the group decides.
bool held_in_direction(const geometry_node* g) {
  bool held = false;
  each_dimension_link(g, [&](d_link* l) {
    const int type = l->constraint->d_type();
    if (type == KSL_PARALLEL || type == KSL_PERPENDICULAR || type == KSL_ANGLE) held = true;
  });
  return held;
}

// Whether a line is held in direction twice towards one other line (square
// to it and at an angle to it, or square and parallel to it): a conflict
// the analysis keeps where drawn, giving up nothing around it.
bool direction_held_twice(const geometry_node* g) {
  if (g->geometry.type != KSL_LINE) return false;
  std::vector<const geometry_node*> towards;
  bool twice = false;
  each_dimension_link(g, [&](d_link* l) {
    const int type = l->constraint->d_type();
    if (twice || (type != KSL_PARALLEL && type != KSL_PERPENDICULAR && type != KSL_ANGLE)) return;
    const geometry_node* other = l->far_node();
    for (const geometry_node* t : towards)
      if (t == other) twice = true;
    towards.push_back(other);
  });
  return twice;
}

// Whether a geometry was placed from other geometry than the given line by
// a dimension with a value (a distance or an angle): one that a
// contradiction in the line's group may give up.
bool placed_by_value(const geometry_node* g, const geometry_node* line) {
  bool value = false;
  each_dimension_link(g, [&](d_link* l) {
    const d_node* d = l->constraint->as_d_node();
    if (!l->hidden && d && l->far_node() != line &&
        (d->d_type() == KSL_DISTANCE || d->d_type() == KSL_ANGLE))
      value = true;
  });
  return value;
}

// A point on two lines, one placed or fixed and one still to be placed,
// and which, if the analysis placed it, was placed from those two: it adds
// no relation between them and is placed from them once the group is (a
// top corner of a strip of uprights, on its upright and on the top line).
// As a vertex, and as the end of the chain below the fixed base, it tied
// every upright of the strip to the top line's group, and the split cut
// the whole strip into blocks carried one on another.
bool hangs_below_group(const geometry_node* point) {
  if (point->geometry.type != KSL_POINT || point->is_fixed_geometry() || point->owning_set())
    return false;
  const bool placed = point->state == kStateSolved;
  int32_t ties = 0, waiting = 0;
  bool one_each = true;
  each_dimension_link(point, [&](d_link* l) {
    ++ties;
    const d_node* d = l->constraint->as_d_node();
    const geometry_node* other = l->far_node();
    if (!d || !other || (placed && (l->hidden || !l->partner->hidden))) {
      one_each = false;
      return;
    }
    const int32_t type = d->d_type();
    if (type != KSL_COINCIDENT || other->geometry.type != KSL_LINE) one_each = false;
    if (other->state != kStateSolved && !other->is_fixed_geometry()) ++waiting;
  });
  return one_each && ties == 2 && waiting == 1;
}

// Whether a geometry and all the analysis placed from it in turn are settled
// by placed or fixed geometry alone.  A chain below fixed geometry that
// reaches a node still to be placed (a side whose direction waits on two
// relations that disagree, joined by a distance to a side placed from the
// fixed corner) is part of that node's group: the group's conflict is
// resolved over the whole chain, and as no edge the chain would stand
// outside it and have its own dimensions blamed.  Each dimension a geometry
// was placed by settles one of its freedoms at most, so one placed by fewer
// than it has (a line only parallel to a fixed one) is left free in the
// group and is no more settled than it: split off, its dimensions were
// taken for the trouble of a solve they have no part in.
// The walk keeps its own stack (a chain may be as long as the drawing) and
// its verdicts: a geometry met again, settled or not, answers what it
// answered; one still being walked (a loop back to it) adds nothing.
enum : char { kChainWalking, kChainSettled, kChainUnsettled };
bool hangs_on_placed(const geometry_node* g, chain_verdicts& verdicts) {
  struct step {
    const geometry_node* node;
    std::vector<const geometry_node*> below;  // placed from it, to walk
    size_t next;
    bool settled;
  };
  std::vector<step> work;
  // Whether n is new to the walk, and so pushed.
  auto enter = [&](const geometry_node* n) {
    if (!verdicts.chains.try_emplace(n, kChainWalking).second) return false;
    step s{n, {}, 0, true};
    if (n != g && hangs_below_group(n)) {
      work.push_back(std::move(s));
      return true;
    }
    int32_t placing = 0;
    each_dimension_link(n, [&](d_link* l) {
      const geometry_node* other = l->far_node();
      if (!s.settled || !other) return;
      if (!l->hidden) ++placing;
      if (other->is_fixed_geometry()) return;
      if (n != g && !l->hidden && other->state != kStateSolved && direction_held_twice(other) &&
          !placed_by_value(n, other))
        return;
      if (other->state != kStateSolved) {
        s.settled = false;
        return;
      }
      if (l->hidden) s.below.push_back(other);
    });
    s.settled = s.settled && placing >= g_freedoms(n->geometry.type);
    work.push_back(std::move(s));
    return true;
  };
  if (!enter(g)) return verdicts.chains[g] != kChainUnsettled;
  while (!work.empty()) {
    step& top = work.back();
    if (top.settled && top.next < top.below.size()) {
      const geometry_node* b = top.below[top.next++];
      if (!enter(b) && verdicts.chains[b] == kChainUnsettled) work.back().settled = false;
      continue;
    }
    const bool settled = top.settled;
    verdicts.chains[top.node] = settled ? kChainSettled : kChainUnsettled;
    work.pop_back();
    if (!settled && !work.empty()) work.back().settled = false;
  }
  return verdicts.chains[g] == kChainSettled;
}

// A link hidden on geometry that the analysis placed already, towards
// geometry placed from that in turn and from nothing still to be placed:
// both hang below the group, placed after it from what it gives them, and
// tell nothing of its relations.  As an edge, such a chain made its first
// node the hinge of a block of its own, placed ahead of the copies it is
// placed from (a circle still at its drawn radius) and reported
// under-defined.  A far geometry that also hangs on a node still to be
// placed (a line whose direction waits in the group) stays an edge, and so
// does a chain whose near geometry was placed from a group whose radii
// contradict or that holds a direction relation (a direction conflict): the
// group keeps its drawn state and so must what hangs on it.  Fixed near
// geometry is placed from nothing: what the analysis placed from it alone
// (and from other placed or fixed geometry) hangs below it, whatever group
// the fixed geometry also holds.  As edges, such links joined a point on a
// fixed line, placed from it and from a fixed point, to a direction
// conflict on that line and reported it under-defined.  Only a chain that
// hangs_on_placed settles is taken out so.
bool placed_from_placed(const d_link* link, chain_verdicts& verdicts) {
  const geometry_node* near = link->holder();
  const geometry_node* far = link->far_node();
  if (!near || !far || far->state != kStateSolved) return false;
  const bool near_fixed = near->is_fixed_geometry();
  if (!near_fixed && near->state != kStateSolved) return false;
  // Both reads depend on the node alone, and a node with many links (a
  // line many points lie on) is met through each of them.
  if (!near_fixed) {
    const auto got = verdicts.from_placed.try_emplace(near, true);
    bool& settled = got.first->second;
    if (got.second)
      each_dimension_link(near, [&](d_link* l) {
        const geometry_node* from = l->far_node();
        if (from && from->state != kStateSolved && !from->is_fixed_geometry() &&
            (said_radii_disagree(from) || held_in_direction(from)))
          settled = false;
      });
    if (!settled) return false;
  }
  const auto got = verdicts.all_placed.try_emplace(far, true);
  bool& all_placed = got.first->second;
  if (got.second)
    each_dimension_link(far, [&](d_link* l) {
      const geometry_node* other = l->far_node();
      if (other && other->state != kStateSolved && !other->is_fixed_geometry()) all_placed = false;
    });
  bool placed = all_placed;
  if (placed && near_fixed) placed = hangs_on_placed(far, verdicts);
  return placed;
}

// The tie from the node standing for a line's direction to the line itself,
// where that direction is held twice and the analysis placed the line (from
// its foot and the direction).  The conflict keeps the direction where
// drawn and gives up nothing, so the line is placed after the direction from
// what placed it, and is no member of the direction's group: as one, the
// line was placed again in the direction's block, where nothing holds its
// offset, kept its drawn place off its foot, and pulled the foot (and the
// feet it is measured from) into the conflict.
bool ties_line_to_direction_held_twice(const d_link* link) {
  geometry_node* near = link->holder();
  const geometry_node* far = link->far_node();
  return near && far && near->state != kStateSolved && far->state == kStateSolved &&
         near->wrapped_node() == far && direction_held_twice(near);
}
}  // namespace

int number_for_resolving(node_list* list) {
  int next = 1;
  number_list(list, next);
  negate_list(list, false);
  return next - 1;
}

bool is_resolving_link(const d_link* link, chain_verdicts& verdicts) {
  const d_node* d = link->constraint->as_d_node();
  if (!d || d->d_type() == KSL_EQUAL_RADIUS || d->state == kStateNonAlgebraic) return false;
  // A dimension measured from another pair whose two ends are set members.
  if (d->measures_own_value() && d->first_end()->owning_set() && d->second_end()->owning_set())
    return false;
  if (d->is_analysis_only() && !rigid_link(d)) return false;
  // Such a dimension, hidden here when the leaf was placed, would join the
  // leaf's group to this node as if it fixed their relation.
  if (link->hidden && !rigid_link(d) && placed_leaf_on_rigid_tie(link->far_node())) return false;
  if (link->hidden && placed_from_placed(link, verdicts)) return false;
  if (ties_line_to_direction_held_twice(link)) return false;
  if (hangs_below_group(link->far_node()) || hangs_below_group(link->holder())) return false;
  return !link->partner->hidden;
}

}  // namespace ksl
