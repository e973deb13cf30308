/*
 * Decides whether a geometry and its mirror partner under a symmetric dimension can be placed
 * together, and builds the node that does it. symmetric_pair_test counts equations and freedoms,
 * symmetric_readiness looks at what the pair's links reach, symmetric_pair_weight rates the pair,
 * and build_symmetric_pair creates and reduces the node. The last three get their links from
 * collect_symmetric_links, so they see them in one order: the node's, then the partner's. The
 * mirror predicates compare rigid part numbers rather than node pointers, so a geometry rigidly
 * tied to the axis counts as the axis. Walks that mark nodes must clear their bit before it is
 * given back.
 */
#include "paramdes/solver/nodes/symmetric_pair_tests.h"

#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/symmetric_pair_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {

// A null on either side answers false, so callers can pass an absent axis or far end without a
// check of their own.
bool same_group(const geometry_node* a, const geometry_node* b) {
  return a && b && a->rigid_part == b->rigid_part;
}

bool angular_type(const d_node* d) {
  int32_t t = d->d_type();
  return t == KSL_ANGLE || t == KSL_PARALLEL || t == KSL_PERPENDICULAR;
}

// The partner and the symmetric dimension that a symmetric half names: the
// first end of its companion half, and the dimension the half belongs to.
geometry_node* half_partner(d_node* half, d_node** symmetric) {
  // A half without a companion still gives out its symmetric dimension but answers a null partner,
  // which is why symmetric_pair_test checks both results.
  d_node* companion = half->partner_half();
  if (symmetric) *symmetric = half->symmetric_parent();
  return companion ? companion->first_end() : nullptr;
}

// Goes depth first through rigid dimensions and accepts a symmetric dimension when both its axis
// and its far end match by group. The dimension just walked is handed on as skip, so the walk does
// not turn straight back over it. Marks stay set on return; reaches_symmetric clears them with
// unmark_rigid.
bool reaches_symmetric_from(geometry_node* node, geometry_node* partner, geometry_node* axis,
                            constraint_node* skip, uint32_t bit) {
  // The mark keeps a cycle of rigid dimensions from being walked forever.
  if (node->mark & bit) return false;
  node->mark |= bit;
  bool found = false;
  each_visible_dimension(node, [&](d_link* l, d_node* d) {
    // The visible-dimension walk is not broken off from in here, so once found is set the
    // remaining dimensions are passed over; without this a later one would overwrite the answer.
    if (found || d == skip) return;
    if (d->rigid) {
      found = reaches_symmetric_from(l->far_node(), partner, axis, d, bit);
    } else if (d->d_type() == KSL_SYMMETRIC) {
      found = same_group(d->axis(), axis) && same_group(l->far_node(), partner);
    }
  });
  return found;
}

// Retraces the marked nodes over the same rigid dimensions. The bit is cleared before going on, so
// a cycle ends at a node already cleared, and branches the search never entered stop at once.
void unmark_rigid(geometry_node* node, uint32_t bit) {
  if (!(node->mark & bit)) return;
  node->mark &= ~bit;
  each_visible_dimension(node, [&](d_link* l, d_node* d) {
    if (d->rigid) unmark_rigid(l->far_node(), bit);
  });
}

}  // namespace

bool lies_on_axis(geometry_node* g, geometry_node* axis) {
  mark_bit bit;
  // With no mark bit to be had, the answer is false, the same as for a geometry that is off the
  // axis.
  if (!bit.take()) return false;
  pointer_stack links;
  g->collect_links_both2(1, KSL_COINCIDENT, &links, bit.bit());
  g->collect_links_both2(1, KSL_COINCIDENT, nullptr, bit.bit());
  for (int i = 0; i < links.count(); ++i)
    if (same_group(link_at(links, i)->far_node(), axis)) return true;
  return false;
}

bool is_own_mirror(geometry_node* g, geometry_node* axis) {
  switch (g->geometry.type) {
    case KSL_LINE:
      // A line across the axis reflects onto itself, and so does the axis line. A line parallel to
      // the axis but off it lands on the other side, so direction alone is not enough there.
      return g->perpendicular_direction(axis) || same_group(g, axis);
    case KSL_ELLIPSE:
      // A tilted ellipse changes its tilt when mirrored, so its direction must run along or across
      // the axis before its position matters.
      if (!g->same_direction(axis) && !g->perpendicular_direction(axis)) return false;
      return lies_on_axis(g, axis);
    case KSL_POINT:
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      return lies_on_axis(g, axis);
    default:
      return false;
  }
}

bool mirror_images(geometry_node* a, geometry_node* b, geometry_node* axis) {
  // Covers two members of one rigid group that maps onto itself; no symmetric dimension need join
  // them.
  if (same_group(a, b) && is_own_mirror(a, axis)) return true;
  pointer_stack links;
  a->collect_open_links_of_type(KSL_SYMMETRIC, links, nullptr);
  for (int i = 0; i < links.count(); ++i) {
    d_link* l = link_at(links, i);
    d_node* d = l->constraint->as_d_node();
    if (same_group(l->far_node(), b) && same_group(d->axis(), axis)) return true;
  }
  return false;
}

geometry_node* symmetric_partner(geometry_node* node, geometry_node* axis) {
  if (is_own_mirror(node, axis)) return node;
  pointer_stack links;
  node->collect_open_links_of_type(KSL_SYMMETRIC, links, nullptr);
  // The stack holds the links last found on top: the first one is at the
  // bottom.
  for (int i = links.count() - 1; i >= 0; --i) {
    d_link* l = link_at(links, i);
    if (same_group(l->constraint->as_d_node()->axis(), axis)) return l->far_node();
  }
  return nullptr;
}

bool mirror_related(geometry_node* a, geometry_node* b, geometry_node* axis, bool flag) {
  // With the flag set, two parallel lines along or across the axis also count as related, because
  // mirroring leaves such a direction unchanged and both lines therefore constrain the same
  // direction.
  if (!flag) return a->same_class(b);
  if (mirror_images(a, b, axis)) return true;
  return a->geometry.type == KSL_LINE && b->geometry.type == KSL_LINE && a->same_direction(b) &&
         (a->same_direction(axis) || a->perpendicular_direction(axis));
}

bool reaches_symmetric(geometry_node* node, geometry_node* partner, geometry_node* axis,
                       constraint_node* skip) {
  mark_bit bit;
  if (!bit.take()) return false;
  bool found = reaches_symmetric_from(node, partner, axis, skip, bit.bit());
  // Must run while the bit is still held, since mark_bit gives it up at the end of this function
  // and a mark left behind would mislead its next user.
  unmark_rigid(node, bit.bit());
  return found;
}

// Symmetric dimensions and halves set the partner and are never pushed. When there is no partner,
// the node's own links are still left on the stack.
geometry_node* collect_symmetric_links(geometry_node* node, pointer_stack& stack, d_node** out,
                                       bool with_equal_radius) {
  geometry_node* partner = nullptr;
  d_node* symmetric = nullptr;
  each_visible_dimension(node, [&](d_link* l, d_node* d) {
    int32_t t = d->d_type();
    if (t == KSL_SYMMETRIC) {
      partner = l->partner->geometry();
      symmetric = d;
    } else if (t == kSymmetricHalf) {
      partner = half_partner(d, &symmetric);
    } else if (t != KSL_EQUAL_RADIUS || with_equal_radius) {
      stack.push(l);
    }
  });
  if (partner && partner != node) {
    each_visible_dimension(partner, [&](d_link* l, d_node* d) {
      int32_t t = d->d_type();
      if (t == KSL_SYMMETRIC || t == kSymmetricHalf) return;
      if (t == KSL_EQUAL_RADIUS && !with_equal_radius) return;
      // A direct link between the two members was already pushed from the node's side; pushing it
      // again here would count it twice.
      if (l->far_node() == node) return;
      stack.push(l);
    });
  }
  if (out) *out = symmetric;
  return partner;
}

int symmetric_pair_test(geometry_node* node) {
  if (node->is_fixed_geometry()) return kNotReducible;
  if (node->geometry.type == KSL_ELLIPSE) return kNotReducible;
  // Without a symmetry alive the walk below finds no partner: a line that
  // every point of a long strip lies on is asked once per point.
  if (kit().walk_shortcuts && constraint_node::symmetries_live == 0) return kNotReducible;
  geometry_node* partner = nullptr;
  d_node* symmetric = nullptr;
  int symmetric_links = 0, halves = 0;
  each_visible_dimension(node, [&](d_link* l, d_node* d) {
    if (d->d_type() == KSL_SYMMETRIC) {
      ++symmetric_links;
      partner = l->partner->geometry();
      symmetric = d;
    } else if (d->d_type() == kSymmetricHalf) {
      ++halves;
      partner = half_partner(d, &symmetric);
    }
  });
  if (symmetric_links > 1 || halves > 1 || !partner || !symmetric) return kNotReducible;
  if (partner->is_fixed_geometry()) return kNotReducible;
  if (partner->geometry.type == KSL_SET) return kNotReducible;

  // sum adds up equations, c counts dimensions, n the angular ones and m the equal-radius ones,
  // over both members together.
  int sum = 0, c = 0, n = 0, m = 0;
  bool refused = false;
  auto count = [&](d_node* d) {
    if (d->record_flag() > 0) refused = true;
    sum += d->equation_count;
    ++c;
    if (angular_type(d))
      ++n;
    else if (d->d_type() == KSL_EQUAL_RADIUS)
      ++m;
  };
  each_visible_dimension(node, [&](d_link* l, d_node* d) {
    int32_t t = d->d_type();
    if (t == KSL_SYMMETRIC || t == kSymmetricHalf) return;
    // An equal radius between the two members is left out of the count, and the partner's walk
    // below passes over it too.
    if (t == KSL_EQUAL_RADIUS && l->far_node() == partner) return;
    count(d);
  });
  each_visible_dimension(partner, [&](d_link* l, d_node* d) {
    // Whatever leads back to the node was dealt with in the node's walk, so direct dimensions are
    // counted once.
    if (l->far_node() == node) return;
    int32_t t = d->d_type();
    if (t == KSL_SYMMETRIC) {
      refused = true;  // a second symmetry on the partner
    } else if (t == kSymmetricHalf) {
      // halves carries on from the node's own walk: a node with one half leaves room for one more
      // on the partner, a node with none for two.
      if (++halves > 2) refused = true;
    } else {
      count(d);
    }
  });
  if (refused) return kNotReducible;
  // sum and c drop together, so their comparison below is unaffected. What changes is the room
  // left: two angular dimensions now pass as one, and the freedoms needed fall by one.
  if (symmetric->link1()->hidden) {
    --sum;
    --n;
    --c;
  }
  // Equations must equal dimensions in total: counts of 1, 1 and 1 give 3 against 3 and pass,
  // while 2 and 1 give 3 against 2 and are refused.
  if (n > 1 || m > 1 || sum != c) return kNotReducible;
  int free = node->freedoms > 0 ? node->freedoms : 0;
  if (free < sum) return kNotReducible;
  if (!g_is_circle(node->geometry.type)) return kSymmetricPair;
  int h = 0;
  if (node->radius_links) h += node->radius_links->visible;
  if (partner->radius_links) h += partner->radius_links->visible;
  // Circles also have radius constraints to fit in: at most one from either member or an equal
  // radius, and three in all with the equations. Three single-equation dimensions plus one radius
  // link make 4 and are refused.
  return m + h <= 1 && sum + h <= 3 ? kSymmetricPair : kNotReducible;
}

int symmetric_readiness(geometry_node* node) {
  pointer_stack stack;
  d_node* symmetric = nullptr;
  collect_symmetric_links(node, stack, &symmetric, false);
  if (!symmetric || !symmetric->axis()) return -1;
  geometry_node* axis = symmetric->axis();
  geometry_node* pair_a = symmetric->first_end();
  geometry_node* pair_b = symmetric->second_end();
  int count = stack.count();
  if (count < 1 || count > 3) return -1;
  d_link* l[3] = {nullptr, nullptr, nullptr};
  geometry_node* e[3] = {nullptr, nullptr, nullptr};
  geometry_node* f[3] = {nullptr, nullptr, nullptr};
  geometry_node* g[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; i < count; ++i) {
    l[i] = link_at(stack, count - 1 - i);  // in the order collected
    e[i] = l[i]->holder();
    f[i] = l[i]->far_node();
    g[i] = l[i]->partner->geometry();
    // A direct link reaches the other member, which is not placed yet, so the axis stands in as
    // the reached geometry, and the axis's set, if it has one, is what gets classified below.
    if (f[i] == pair_a || f[i] == pair_b) {
      f[i] = axis;
      geometry_node* set = axis->owning_set();
      g[i] = set ? set : axis;
    }
  }
  // Stays false for combinations not handled below, such as three links on a node that is neither
  // a line nor a circle.
  bool ready = false;
  if (count == 1) {
    ready = true;
  } else if (count == 2) {
    ready = !mirror_related(f[0], f[1], axis, !same_group(e[0], f[1]));
    // When all three are lines the test turns round: the two far lines must be related for the
    // pair to be ready.
    if (node->geometry.type == KSL_LINE && f[0]->geometry.type == KSL_LINE &&
        f[1]->geometry.type == KSL_LINE)
      ready = !ready;
  } else if (node->geometry.type == KSL_LINE) {
    int directional = 0, other_not_angular = 0;
    for (int i = 0; i < 3; ++i) {
      int32_t t = l[i]->constraint->d_type();
      if (t == KSL_PARALLEL || t == KSL_PERPENDICULAR)
        ++directional;
      else if (!angular_type(l[i]->constraint->as_d_node()))
        ++other_not_angular;
    }
    // With three links, two parallel or perpendicular ones leave exactly one, which must not be
    // angular; a plain angle in its place is refused.
    ready = directional == 2 && other_not_angular >= 1 && node->same_direction(axis);
  } else if (g_is_circle(node->geometry.type)) {
    ready = !mirror_related(f[0], f[1], axis, !same_group(e[0], f[1])) &&
            !mirror_related(f[0], f[2], axis, !same_group(e[0], f[2])) &&
            !mirror_related(f[1], f[2], axis, !same_group(e[1], f[2])) &&
            !triple_degenerate(node, l[0], l[1], l[2], false);
  }
  if (!ready) return -1;
  for (int i = 0; i < count; ++i)
    if (g[i]->classify(nullptr, nullptr) != kNotReducible) return 1;
  return 0;
}

int build_symmetric_pair(geometry_node* node, node_list* list, node_list* target) {
  pointer_stack stack;
  d_node* symmetric = nullptr;
  // Equal-radius links are asked for here, unlike in the readiness and weight questions, because
  // the pair node keeps the one between its members aside.
  collect_symmetric_links(node, stack, &symmetric, true);
  if (!symmetric) return 0;
  auto* pair = new symmetric_pair_node(stack, symmetric, list);
  if (pair_reduce(pair, target)) return 1;
  pair->erase();
  return 0;
}

double symmetric_pair_weight(geometry_node* node) {
  pointer_stack stack;
  d_node* symmetric = nullptr;
  collect_symmetric_links(node, stack, &symmetric, false);
  double w;
  int count = stack.count();
  if (count <= 1) {
    w = 2.0;
  } else if (count == 3) {
    w = 0.0;
  } else if (node->has_free_radius()) {
    w = 1.0;
  } else {
    geometry_node* axis = symmetric ? symmetric->axis() : nullptr;
    // Index 0 is the link pushed last. With one link on each member, la is the partner's and lb
    // the node's, so only fa gets mirrored.
    d_link* la = link_at(stack, 0);
    d_link* lb = link_at(stack, 1);
    // The far ends of the partner's links are seen through the mirror.
    geometry_record fa = la->far_node()->geometry;
    geometry_record fb = lb->far_node()->geometry;
    // fa and fb are local copies, so mirroring does not move the far nodes. Afterwards both links
    // are seen from the node's side, which is why its geometry is passed for both.
    if (axis && la->holder() != node) g_reflect(fa, axis->geometry);
    if (axis && lb->holder() != node) g_reflect(fb, axis->geometry);
    w = two_link_weight(node->geometry, fa, *la->constraint->record(), node->geometry, fb,
                        *lb->constraint->record());
  }
  node->placement_weight = w;
  return w;
}

bool has_internal13_link(geometry_node* node) {
  bool found = false;
  each_visible_dimension(node, [&](d_link*, d_node* d) {
    if (d->d_type() == kSymmetricHalf) found = true;
  });
  return found;
}

}  // namespace ksl
