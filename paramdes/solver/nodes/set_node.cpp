/*
 * Sorts the members of a rigid set by the carriers their dimensions hang on, and from that decides
 * how the solver can take the set. classify returns a code, which resolve_step stores and reduce
 * works out afresh. For kPlacedByLinks, reduce marks the set solved, and place later moves it with
 * one transform found from a single dimension. For the split codes, copies of the linked carriers
 * stay in the member list while the originals go to the pending list, and a rigid node joins the
 * two sides. The member list is the shared state, so has_fixed_member has to be refreshed after a
 * split changes it.
 */
#include "paramdes/solver/nodes/set_node.h"

#include <cmath>

#include "paramdes/solver/geometry/point_line_pairs.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/copy_node.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/node_visitor.h"
#include "paramdes/solver/nodes/numeric_entry.h"
#include "paramdes/solver/nodes/rigid_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

namespace {

// Calls f(member) for every member, taking the next one before f runs, so
// that f may move the member elsewhere.
template <typename F>
void each_member(node_list* members, F f) {
  for (geometry_node* m = members->first_node(); m;) {
    geometry_node* next = members->next_node(m);
    f(m);
    m = next;
  }
}

// A visible dimension that is not analysis-only.
inline bool is_real(const node_link* l) {
  d_node* d = dimension_of(l);
  return d && !d->is_analysis_only();
}

// The first real dimension link of a node, or null.
d_link* first_real_link(const geometry_node* n) {
  return find_visible_dimension(n, [](d_link* l, d_node*) { return is_real(l); });
}

bool has_visible_radius_link(const geometry_node* n) {
  return n->radius_links && n->radius_links->visible > 0;
}

// Fixed, or with a visible dimension or radius link.
bool is_linked_member(const geometry_node* m) {
  return m->is_fixed() || m->dimension_links->visible > 0 || has_visible_radius_link(m);
}

// The rigid node that owns the chain of a typed internal dimension.
rigid_node* tie_owner(d_node* d) {
  // Gives null both for a dimension that is not a typed internal one and for one whose owner is
  // not a rigid node, so callers must test the result.
  auto* typed = dynamic_cast<typed_internal_d_node*>(d);
  return typed ? dynamic_cast<rigid_node*>(typed->owner) : nullptr;
}

// The first visible link, in member and link order, whose dimension ties
// two sets; its member is given out.
d_link* first_set_tie(node_list* members, geometry_node** at = nullptr) {
  for (geometry_node* m = members->first_node(); m; m = members->next_node(m)) {
    d_link* found =
        find_visible_dimension(m, [](d_link*, d_node* d) { return d->ends_in_sets(); });
    if (found) {
      if (at) *at = m;
      return found;
    }
  }
  return nullptr;
}

// Chains the typed internal dimension made between the copies to the one
// between the real carriers.
void chain_dimensions(d_node* real, d_node* copy) {
  auto* a = dynamic_cast<typed_internal_d_node*>(real);
  auto* b = dynamic_cast<typed_internal_d_node*>(copy);
  if (a && b) a->chain(b);
}

// Whether a linked member is taken by a carrier reduction: fixed, or with a
// real dimension that is, with angles on, not angular.
bool taken_by_reduction(geometry_node* m, bool angles) {
  // With angles off, angular dimensions can still be present, but classify has found them all to
  // lie on a carrier, so a member that has just such a dimension is taken along with its carrier.
  // A member with nothing but a radius link is linked but not taken.
  if (!is_linked_member(m)) return false;
  return m->is_fixed() || find_visible_dimension(m, [&](d_link* l, d_node* d) {
                             return is_real(l) && !(angles && d->is_angular());
                           }) != nullptr;
}

// Appends a node to a scratch list, keeping the order of arrival.
void append(geometry_node* n, node_list* list) {
  n->move_to_list(list);
  n->move_to_back();
}

}  // namespace

// attach_derived ties the copy to its original; the link-moving steps of a reduction later find
// the copy again through member_at(0) of the original.
geometry_node* make_copy(geometry_node* node, node_list* list) {
  auto* copy = new geometry_copy_node(node, list);
  node->attach_derived(copy);
  if (g_is_circle(node->geometry.type)) {
    // Both now stand for a circle whose radius another node carries.
    copy->geometry.type = kCarriedRadiusCircle;
    note_joins_changed();
    copy->init_freedoms();
    // A fixed original keeps its circle type; then the copy alone is changed.
    if (!node->is_fixed()) {
      node->geometry.type = kCarriedRadiusCircle;
      note_joins_changed();
      node->init_freedoms();
    }
  }
  return copy;
}

// Also true for a node with no visible dimension at all, so the walks that skip on it pass over
// unlinked members too.
bool only_analysis_links(const geometry_node* node) {
  return !find_visible_dimension(node,
                                 [](d_link*, d_node* d) { return !d->is_analysis_only(); });
}

set_node::set_node(void* handle, node_list* list, int32_t internal)
    : geometry_node(handle, list, internal), members_(new member_list(this)) {}

set_node::set_node() : members_(new member_list(this)) {}

set_node::~set_node() {
  // erase gives the members back and deletes the list; a set destroyed
  // without it still lets its members go.
  if (members_) {
    if (list()) members_->move_all(list());
    delete members_;
  }
}

// The members outlive the set: they move to the list the set itself is in before their own list is
// deleted. Clearing members_ then keeps the destructor from deleting that list a second time.
void set_node::erase() {
  if (members_) {
    if (list()) members_->move_all(list());
    delete members_;
    members_ = nullptr;
  }
  geometry_node::erase();
}

void set_node::drop() {
  geometry_node::drop();
  // Undoes the type change that make_copy made on an original, so that the member is a plain
  // circle again before it is dropped itself.
  each_member(members_, [](geometry_node* m) {
    if (m->geometry.type == kCarriedRadiusCircle) {
      m->geometry.type = KSL_CIRCLE;
      note_joins_changed();
      m->init_freedoms();
    }
    m->drop();
  });
}

int32_t set_node::fixed_freedoms(int32_t* free_count) {
  if (set_is_fixed()) {
    *free_count = 0;
    return 3;
  }
  if (!members_->first_node()) {
    *free_count = 3;
    return 0;
  }
  // Adds up the rigid freedoms of the fixed members, stopping as soon as the sum passes 2, since a
  // body in the plane has just 3. If two fixed members count 2 each, the sum reaches 4, is cut to
  // 3, and free_count becomes 0.
  int32_t sum = 0;
  for (geometry_node* m = members_->first_node(); m && sum <= 2; m = members_->next_node(m))
    if (m->is_fixed()) sum += g_rigid_freedoms(m->geometry.type);
  if (sum > 3) sum = 3;
  *free_count = 3 - sum;
  return sum;
}

void set_node::set_member_states(int32_t code) {
  each_member(members_, [&](geometry_node* m) { m->set_state(code); });
}

void set_node::settle_definition(int mode) {
  geometry_node::settle_definition(mode);
  each_member(members_, [&](geometry_node* m) { m->settle_definition(mode); });
}

// ---------------------------------------------------------------------------
// Classification.

int set_node::classify(geometry_node** partner, pointer_stack*) {
  // Counts what holds the set: equations of non-angular dimensions, angular dimensions, ties to
  // other sets, and groups of members that share a carrier. The code is then chosen from these
  // four numbers. A conflicting set is refused, and an empty one has nothing to split.
  if (state == kStateConflict) return kNotReducible;
  if (!members_->first_node()) return kPlacedByLinks;
  const bool fixed_set = set_is_fixed();
  int32_t equations = 0, angular = 0, ties = 0, groups = 0;
  geometry_node* rep[2] = {nullptr, nullptr};

  for (geometry_node* m = members_->first_node(); m; m = members_->next_node(m)) {
    if (!is_linked_member(m)) continue;
    if (!m->is_point_kind(false)) return kNotReducible;
    bool carrier = m->is_fixed();
    // The search doubles as a loop over the dimensions: returning false counts one and goes on,
    // returning true stops and refuses the whole set. A non-null result therefore means refused.
    bool refused = find_visible_dimension(m, [&](d_link* l, d_node* d) {
      if (d->is_analysis_only()) return false;
      if (fixed_set || d->d_type() == KSL_EQUAL_RADIUS) return true;
      if (d->ends_in_sets()) {
        // A tie between two sets counts only when the rigid node that owns
        // its chain is translation-only.
        rigid_node* owner = tie_owner(d);
        if (!owner || !owner->translation_only) return true;
        ++ties;
        return false;
      }
      if (l->geometry() == l->partner->geometry()) return true;  // inside one set
      if (d->is_angular()) {
        ++angular;
      } else {
        carrier = true;
        equations += d->equation_count;
      }
      return false;
    }) != nullptr;
    if (refused || has_visible_radius_link(m)) return kNotReducible;
    // A member held by angular dimensions or ties alone has been counted above but opens no
    // carrier group.
    if (!carrier) continue;
    bool matched = false;
    for (geometry_node*& r : rep) {
      if (!r || !m->same_carrier(r)) continue;
      // The loop variable is a reference, so a fixed member replaces the representative of its
      // group. The later test for two fixed carriers relies on this, whatever the order of the
      // members.
      if (m->is_fixed()) r = m;
      matched = true;
      break;
    }
    if (matched) continue;
    // There is room for two representatives, so a third group ends the scan and leaves the counts
    // partial. Without ties the code then comes from carrier_with_lines, which walks the members
    // itself.
    if (++groups == 3) break;
    rep[groups - 1] = m;
  }
  // A fixed set with any real dimension was refused above, so a group found here comes from a
  // fixed member.
  if (fixed_set && groups > 0) return kNotReducible;

  bool all_lines = true;
  // Counts the angular dimensions again, leaving out those on members that lie on a found carrier.
  // With one line held by a distance and a second line on the same carrier held by one angle,
  // angular drops from 1 to 0 and the code is kSetOneCarrier, not the angular variant.
  if (angular > 0 && groups <= 2) {
    int32_t count = 0;
    for (geometry_node* m = members_->first_node(); m; m = members_->next_node(m)) {
      bool on_carrier = (rep[0] && m->same_carrier(rep[0])) || (rep[1] && m->same_carrier(rep[1]));
      each_visible_dimension(m, [&](d_link* l, d_node* d) {
        if (!is_real(l) || !d->is_angular() || on_carrier) return;
        ++count;
        if (m->geometry.type != KSL_LINE) all_lines = false;
      });
    }
    angular = count;
  }

  int code = kNotReducible;
  // One group is kept out of this case: a single fixed member without dimensions still goes on to
  // the one-carrier branch. Two or three fixed carriers without dimensions or ties end here.
  if (equations == 0 && angular == 0 && ties == 0 && groups != 1) {
    code = kPlacedByLinks;
  } else if (ties == 2) {
    // Two ties mean that the set hangs between two earlier splits; the matching step dissolves the
    // owner of one of them instead of splitting again.
    code = angular == 0 && groups <= 1 ? kSetTie : kNotReducible;
  } else if (ties != 0) {
    code = kNotReducible;
  } else if (groups == 0) {
    // Without a carrier, at most one angular dimension may remain, because place works from one
    // dimension only.
    code = angular <= 1 ? kPlacedByLinks : (all_lines ? carrier_with_lines() : kNotReducible);
  } else if (groups == 1) {
    if (rep[0]->is_point_kind(angular > 0))
      code = angular > 0 ? kSetOneCarrierAngular : kSetOneCarrier;
    else
      code = equations == 0 && angular == 0 ? kPlacedByLinks : kNotReducible;
  } else if (groups == 2) {
    if (rep[0]->is_fixed() && rep[1]->is_fixed())
      code = kNotReducible;
    else if (rep[0]->pair_allowed(rep[1], angular > 0))
      code = angular > 0 ? kSetTwoCarriersAngular : kSetTwoCarriers;
  } else {
    code = carrier_with_lines();
  }
  // The partner is the set itself. The early returns above leave *partner untouched, so a caller
  // must not read it without having set it first.
  if (partner) *partner = this;
  return code;
}

int set_node::carrier_with_lines() {
  // Accepts a fan when the linked or fixed lines share one direction and the linked other members
  // share one carrier. Two linked lines of equal direction and one point with a distance give
  // kSetLineFan; a third linked line across them gives kNotReducible, and so does a fixed member
  // that is not a line.
  geometry_node* first_line = nullptr;
  geometry_node* first_other = nullptr;
  for (geometry_node* m = members_->first_node(); m; m = members_->next_node(m)) {
    bool line = m->geometry.type == KSL_LINE;
    if (m->is_fixed() && !line) return kNotReducible;
    if (!m->is_fixed() && only_analysis_links(m)) continue;
    if (line) {
      if (!first_line)
        first_line = m;
      else if (!m->same_direction(first_line))
        return kNotReducible;
    } else {
      if (!first_other)
        first_other = m;
      else if (!m->same_carrier(first_other))
        return kNotReducible;
    }
  }
  return first_other ? kSetLineFan : kNotReducible;
}

int set_node::resolve_step(geometry_node** partner, int) {
  int code = classify(partner, nullptr);
  class_code = code;
  return code == kNotReducible ? -1 : 0;
}

// ---------------------------------------------------------------------------
// Reduction.

int set_node::reduce(node_list* target, node_list* pending, constraint_list* internal) {
  int code = classify(nullptr, nullptr);
  // The split codes go to reduce_by_code; what follows handles a set that is placed as a whole.
  if (code != kPlacedByLinks) return reduce_by_code(code, target, pending, internal) ? 1 : 0;
  // A choice of -1 would make place leave the set where it is and mark it under-defined.
  root_choice = 0;
  // The order matters: the linked members come to the front first, then the far side of the chosen
  // dimension is hidden, and only after that is the far geometry offered to reduction, so that it
  // no longer counts this dimension as visible.
  links_first();
  retire_links(kStateSolved);
  set_state(kStateSolved);
  set_member_states(kStateSolved);
  move_to_list(target);
  queue_constraints(pending);
  return 1;
}

bool set_node::reduce_by_code(int code, node_list* target, node_list* pending,
                              constraint_list* internal) {
  // True means that the code names a split. It is returned even when the chosen step finds its
  // carriers gone and returns without a change.
  switch (code) {
    case kSetOneCarrier:
    case kSetOneCarrierAngular:
      reduce_one_carrier(code == kSetOneCarrierAngular, target, pending, internal);
      return true;
    case kSetTwoCarriers:
    case kSetTwoCarriersAngular:
      reduce_two_carriers(code == kSetTwoCarriersAngular, target, pending, internal);
      return true;
    case kSetLineFan:
      reduce_line_fan(target, pending, internal);
      return true;
    case kSetTie:
      release_set_tie(pending);
      return true;
    default:
      return false;
  }
}

void set_node::reduce_two_carriers(bool angles, node_list* target, node_list* pending,
                                   constraint_list* internal) {
  // The originals wait in two scratch lists, one for each carrier, and their copies in a third.
  // All three are emptied before the method ends: copies into the set, originals into the pending
  // list.
  node_list copies(nullptr), released1(nullptr), released2(nullptr);
  // The classification found two carrier groups; make sure they are still
  // there before anything is copied.
  {
    geometry_node *first = nullptr, *second = nullptr;
    for (geometry_node* m = members_->first_node(); m && !second; m = members_->next_node(m)) {
      if (!taken_by_reduction(m, angles)) continue;
      if (!first)
        first = m;
      else if (!m->same_carrier(first))
        second = m;
    }
    if (!second) return;
  }
  geometry_node *r1 = nullptr, *r2 = nullptr, *c1 = nullptr, *c2 = nullptr;
  bool copied1 = false, copied2 = false;
  auto take = [&](geometry_node* m, bool copied, node_list* released) {
    // An uncopied member stays in the set and serves as its own anchor on the block side.
    if (!copied) return m;
    geometry_node* c = make_copy(m, &copies);
    c->move_to_back();
    append(m, released);
    return c;
  };
  each_member(members_, [&](geometry_node* m) {
    if (!taken_by_reduction(m, angles)) return;
    bool line = m->geometry.type == KSL_LINE;
    if (!r1) {
      r1 = m;
      // With angles on, a line carrier is shared by both sides instead of being copied: c1 is then
      // r1 itself. The rigid node made below is translation-only in that case, so the line's
      // direction is kept.
      copied1 = !(angles && line);
      c1 = take(m, copied1, &released1);
    } else if (m->same_carrier(r1)) {
      take(m, copied1, &released1);
    } else if (!r2) {
      r2 = m;
      copied2 = !(angles && line);
      c2 = take(m, copied2, &released2);
    } else if (m->same_carrier(r2)) {
      take(m, copied2, &released2);
    }
  });
  int32_t type = pair_dimension_type(r1, r2, angles, copied1, copied2);
  // Links must move while the originals are still in their scratch lists, because a partner on the
  // other side is recognised by the list it is in.
  move_analysis_links_of_pair(&released1, copied1, &released2, copied2);
  move_hidden_links(&released1);
  move_hidden_links(&released2);
  // The same type is used twice, once between the originals and once between the copies, so that
  // the block side repeats the relation between the real hinges. Chaining the two connects them.
  d_node* real = r1->add_internal_dimension(r2, internal, type);
  d_node* copy = c1->add_internal_dimension(c2, internal, type);
  copy->add_implied_parallel(internal, true);
  chain_dimensions(real, copy);
  // The copies join the set only now; added during the walk over the members, they would have been
  // visited by that same walk.
  each_member(&copies, [&](geometry_node* c) { append(c, members_); });
  tie_released(&released1, internal);
  tie_released(&released2, internal);
  each_member(&released1, [&](geometry_node* m) { append(m, pending); });
  each_member(&released2, [&](geometry_node* m) { append(m, pending); });
  // The originals have left and copies have come in, so the flag from before the split can be out
  // of date.
  update_fixed_flag();
  new rigid_pair_node(copy, real, c1, copied1 ? 1 : 0, c2, copied2 ? 1 : 0, target,
                      angles ? 1 : 0);
  move_to_list_unless_home(pending);
}

void set_node::reduce_line_fan(node_list* target, node_list* pending, constraint_list* internal) {
  // A line and a non-line carrier must be there before anything is copied.
  bool has_line = false, has_other = false;
  for (geometry_node* m = members_->first_node(); m; m = members_->next_node(m)) {
    // A fixed member takes part even without links, by the same test that carrier_with_lines uses.
    if (!m->is_fixed() && only_analysis_links(m)) continue;
    (m->geometry.type == KSL_LINE ? has_line : has_other) = true;
  }
  if (!has_line || !has_other) return;
  node_list copies(nullptr), released(nullptr);
  geometry_node *line = nullptr, *r = nullptr, *c = nullptr;
  each_member(members_, [&](geometry_node* m) {
    if (!m->is_fixed() && only_analysis_links(m)) return;
    if (m->geometry.type == KSL_LINE) {
      // Lines stay in the set uncopied. The last one met becomes the anchor; any would do for
      // direction, since the classification found them all to run the same way.
      line = m;
      return;
    }
    if (r && !m->same_carrier(r)) return;
    geometry_node* copy = make_copy(m, &copies);
    copy->move_to_back();
    if (!r) {
      r = m;
      c = copy;
    }
    append(m, &released);
  });
  // The line is not copied, so the type follows from how the two lie now: a point on the line
  // gives KSL_COINCIDENT, a point off it KSL_DISTANCE.
  int32_t type = pair_dimension_type(r, line, true, true, false);
  move_analysis_links(&released);
  move_hidden_links(&released);
  d_node* real = r->add_internal_dimension(line, internal, type);
  d_node* copy = c->add_internal_dimension(line, internal, type);
  chain_dimensions(real, copy);
  each_member(&copies, [&](geometry_node* n) { append(n, members_); });
  tie_released(&released, internal);
  each_member(&released, [&](geometry_node* m) { append(m, pending); });
  new rigid_pair_node(copy, real, c, 1, line, 0, target, 1);
  move_to_list_unless_home(pending);
}

void set_node::release_set_tie(node_list* pending) {
  d_link* l = first_set_tie(members_);
  if (!l) return;
  // Takes back an earlier split: the rigid node that owns the tie merges its copies back, which
  // changes the members, and hence the flag is worked out again before the set is queued.
  if (rigid_node* owner = tie_owner(dimension_of(l))) owner->dissolve(0);
  update_fixed_flag();
  move_to_list_unless_home(pending);
}

void set_node::settle_internal_members() {
  // At most one tie is released in a call. A tie of another type than kOffsetConcentric ends the
  // scan, while one without a rigid owner is passed over.
  for (geometry_node* m = members_->first_node(); m; m = members_->next_node(m)) {
    d_link* found =
        find_visible_dimension(m, [](d_link*, d_node* d) { return d->ends_in_sets(); });
    if (!found) continue;
    d_node* d = dimension_of(found);
    if (d->d_type() != kOffsetConcentric) return;
    if (!tie_owner(d)) continue;
    release_set_tie(list());
    return;
  }
}

void set_node::reduce_one_carrier(bool angles, node_list* target, node_list* pending,
                                  constraint_list* internal) {
  node_list copies(nullptr), released(nullptr);
  geometry_node* last_copy = nullptr;
  each_member(members_, [&](geometry_node* m) {
    // The classification found a single carrier, so all members taken here lie on it, and one
    // copy, the last, is enough as the hinge of the rigid node.
    if (!taken_by_reduction(m, angles)) return;
    last_copy = make_copy(m, &copies);
    last_copy->move_to_back();
    append(m, &released);
  });
  if (!last_copy) return;
  move_analysis_links(&released);
  move_hidden_links(&released);
  each_member(&copies, [&](geometry_node* c) { append(c, members_); });
  tie_released(&released, internal);
  each_member(&released, [&](geometry_node* m) { append(m, pending); });
  update_fixed_flag();
  new rigid_member_node(last_copy, target, angles ? 1 : 0);
  move_to_list_unless_home(pending);
}

void set_node::tie_released(node_list* released, constraint_list* internal) {
  // The set no longer holds the originals together once they are released, so each further one is
  // tied to the first: three originals get two dimensions. Lines are made coincident, others
  // concentric. An empty list or a single original needs none.
  geometry_node* first = released->first_node();
  if (!first) return;
  int32_t type = first->geometry.type == KSL_LINE ? KSL_COINCIDENT : KSL_CONCENTRIC;
  for (geometry_node* m = released->next_node(first); m; m = released->next_node(m)) {
    if (d_node* d = first->add_internal_d_node(m, type, internal, nullptr, true))
      d->add_implied_parallel(internal, true);
  }
}

// Moves the analysis-only links of the released members to their copies:
// a link whose far node is in one of the partner lists takes its partner
// link to that node's copy too.  With the free-end test only dimensions
// with a free end move.
static void move_released_links(node_list* released, bool free_end_test,
                                node_list* partners1, node_list* partners2) {
  auto free_end = [](const geometry_node* n) {
    return !n->is_fixed_geometry();
  };
  for (geometry_node* q = released->first_node(); q; q = released->next_node(q)) {
    geometry_node* copy = q->member_at(0);
    // A node without a copy keeps its links.
    if (!copy) continue;
    // Links moved away shorten the walk: the visible count is read at
    // every step.
    each_visible_dimension<walk_count::live>(q, [&](d_link* l, d_node* d) {
      if (!d->is_analysis_only()) return;
      if (free_end_test && !free_end(d->first_end()) && !free_end(d->second_end())) return;
      geometry_node* far = l->far_node();
      bool with_partner = far && (far->list() == partners1 || (partners2 && far->list() == partners2));
      // When both ends are released nodes, both halves move at once and the dimension then joins
      // the two copies. The walk over the far node no longer meets it, so it is not moved twice.
      if (with_partner && far->member_at(0)) l->partner->move_to_node(far->member_at(0));
      l->move_to_node(copy);
    });
  }
}

void set_node::move_analysis_links(node_list* released) {
  move_released_links(released, true, released, nullptr);
}

void set_node::move_analysis_links_of_pair(node_list* first, bool copied1, node_list* second,
                                           bool copied2) {
  // The first pass also takes the dimensions that run between the two groups, provided the second
  // group was copied. The second pass is left with the second group's own links and applies no
  // free-end test.
  if (copied1) move_released_links(first, true, first, copied2 ? second : nullptr);
  if (copied2) move_released_links(second, false, second, nullptr);
}

void set_node::move_hidden_links(node_list* released) {
  // Moves the half that is hidden here while its partner is still visible, the state in which
  // retire_links leaves a dimension at its far node. Each released node must have a copy, since
  // the copy is used without a test; the next link is read before the move takes the current one
  // away.
  for (geometry_node* q = released->first_node(); q; q = released->next_node(q)) {
    geometry_node* copy = q->member_at(0);
    link_list* links = q->dimension_links;
    node_link* l = first_hidden_link(links);
    while (l) {
      node_link* next = links->next_link(l);
      auto* dl = static_cast<d_link*>(l);
      if (l->hidden && dl->partner && !dl->partner->hidden) l->move_to_node(copy);
      l = next;
    }
  }
}

int32_t set_node::pair_dimension_type(const geometry_node* first, const geometry_node* second,
                                      bool angles, bool copied1, bool copied2) {
  if (angles && copied1 && copied2) return kOffsetConcentric;
  const geometry_record& a = first->geometry;
  const geometry_record& b = second->geometry;
  double rl = res_linear(), ra = res_angular();
  if (a.type == KSL_LINE && b.type == KSL_LINE) {
    if (g_parallel(a, b, rl, ra)) return KSL_DISTANCE;
    return g_perpendicular(a, b, rl, ra) ? KSL_PERPENDICULAR : KSL_ANGLE;
  }
  // Neither is a point here and at least one is not a line; the remaining case below has a point
  // at one end or both.
  if (a.type != KSL_POINT && b.type != KSL_POINT)
    return g_touching(a, b, rl) ? KSL_TANGENT : KSL_DISTANCE;
  return g_incident(a, b, nullptr, rl, ra) ? KSL_COINCIDENT : KSL_DISTANCE;
}

void set_node::links_first() {
  each_member(members_, [](geometry_node* m) {
    // Each linked member goes to the very front, so the linked ones end up in reverse order: A, B,
    // C with A and B linked becomes B, A, C.
    if (m->dimension_links->visible > 0) m->move_to_front();
  });
}

void set_node::queue_constraints(node_list* pending) {
  for (geometry_node* m = members_->first_node(); m; m = members_->next_node(m)) {
    // Stops after the first real link, as retire_links does. That step hid the far half and left
    // this one, so the dimension can still be found from the set's side.
    d_link* l = first_real_link(m);
    if (!l) continue;
    l->constraint->queue_value_variable(pending);
    reduce_into(l->partner->geometry(), pending);
    return;
  }
}

void set_node::retire_links(int32_t code) {
  for (geometry_node* m = members_->first_node(); m; m = members_->next_node(m)) {
    d_link* l = first_real_link(m);
    if (!l) continue;
    l->constraint->set_state(code);
    l->constraint->retire_value_link();
    d_link* far = l->partner;
    // Hidden at the far end only: the set's own half is needed again by place, which measures the
    // dimension through it.
    far->hide();
    far->notify_hook();
    return;
  }
}

// ---------------------------------------------------------------------------
// Placement.

int set_node::transform_from_dimension(transform_record* t) {
  geometry_node* m = members_->first_node();
  while (m && only_analysis_links(m)) m = members_->next_node(m);
  // With no real link, or a dimension that cannot be measured, t is left as the caller made it.
  if (!m) return 0;
  d_link* l = first_real_link(m);
  if (!l) return 0;
  d_node* d = dimension_of(l);
  int kind = 0;
  double value = 0.0;
  if (!d->measure_with_sense(&kind, &value)) return -1;
  pair_problem p;
  p.moving = &m->geometry;
  p.reference = &l->far_node()->geometry;
  p.dimension = d->record();
  // Tells the solver at which end of the dimension the moving member sits: 1 when its link is the
  // first one.
  p.first_end = l == d->link1() ? 1 : 0;
  p.orientation = kind;
  p.value = value;
  return solve_line_line(p, *t);
}

bool set_node::place(int, int, int flag) {
  // No solution was chosen, so the set stays where it is.
  if (root_choice == -1) {
    set_state(kStateUnderDefined);
    return true;
  }
  if (state == kStateNonAlgebraic) {
    // The set's failure is passed on to the constraint of its first member, if that member has a
    // visible dimension.
    if (geometry_node* first = members_->first_node())
      if (d_link* l = first_dimension_link(first); l && first->dimension_links->visible > 0)
        l->constraint->set_state(kStateNonAlgebraic);
  }
  if (state != kStateSolved) return true;
  transform_record t;
  transform_from_dimension(&t);
  if (!t.is_rigid_identity()) {
    copy_geometry_to(t);
    if (flag) moved = 1;
  }
  // Lowers the state from solved, so a second call finds another state and moves nothing until the
  // set has been solved again. This happens even when no motion was needed.
  set_under_defined();
  return true;
}

void set_node::set_under_defined() {
  if (state == kStateSolved) set_state(kStateUnderDefined);
  each_member(members_, [](geometry_node* m) {
    if (m->state == kStateSolved) m->set_state(kStateUnderDefined);
  });
}

void set_node::update_fixed_flag() {
  note_joins_changed();
  // Cleared first, so that a set whose last fixed member has left does not keep the old flag.
  has_fixed_member = 0;
  for (geometry_node* m = members_->first_node(); m; m = members_->next_node(m))
    if (m->is_fixed()) {
      has_fixed_member = 1;
      return;
    }
}

void set_node::traverse(node_visitor* v, node_link*, uint32_t bit) {
  // Copies and originals lead to each other, so the walk can come back here; visit_step ends it
  // then. Without a visitor, the bit passed in is handed on and copies are followed in both
  // directions.
  if (visit_step(v, bit)) return;
  uint32_t m = v ? v->bit() : bit;
  each_member(members_, [&](geometry_node* n) { n->traverse(v, nullptr, m); });
  for (int i = 0; geometry_node* c = member_at(i); ++i)
    if (!v || v->follow_copy(c)) c->traverse(v, nullptr, m);
  if (geometry_node* c = copied_node())
    if (!v || v->follow_copied_node(this)) c->traverse(v, nullptr, m);
}

void set_node::copy_geometry_to(const transform_record& t) {
  each_member(members_, [&](geometry_node* m) { m->copy_geometry_to(t); });
  geometry_node::copy_geometry_to(t);
}

void set_node::restore_position() {
  each_member(members_, [](geometry_node* m) { m->restore_position(); });
  geometry_node::restore_position();
}

bool set_node::move_by(double index, double size, int) {
  // A set with a fixed member, or one fixed as a whole, refuses the move.
  if (has_fixed_member || set_is_fixed()) return false;
  transform_record t;
  double radius_offset = 0.0, minor_offset = 0.0;
  // The two radius offsets are asked for but not used, since a set moves as a rigid body.
  generic_transform(index, size, &t, &radius_offset, &minor_offset);
  copy_geometry_to(t);
  return true;
}

void set_node::project_work(const double* step, int count) {
  auto* entry = static_cast<struct numeric_entry*>(numeric_entry);
  // The step needs three values, two for the shift and one for the turn; without them or a numeric
  // block nothing moves.
  if (!entry || !entry->block || count < 3) return;
  partials& b = *entry->block;
  // The turn comes as a length and is divided by the block's scale to give radians: 0.5 with scale
  // 5 turns by 0.1. The rotation is about the centre before the shift, so the centre itself just
  // shifts: (3, 4) with a step of 1 and 2 becomes (4, 6).
  double angle = step[2] / b.scale;
  transform_record t;
  t.rotate_about(b.centre, std::sin(angle), std::cos(angle));
  t.translate({step[0], step[1]});
  b.centre.x += step[0];
  b.centre.y += step[1];
  copy_geometry_to(t);
}

void set_node::restore_member_copies() {
  geometry_node* last = nullptr;
  // The last member is fixed before the walk because originals are appended during it. With copies
  // a and b, their originals go behind b, and the walk stops at b without visiting them.
  for (geometry_node* m = members_->first_node(); m; m = members_->next_node(m)) last = m;
  if (!last) return;
  for (geometry_node* m = members_->first_node(); m;) {
    geometry_node* next = m == last ? nullptr : members_->next_node(m);
    if (m->copied_node()) {
      geometry_node* real = m->underlying_node();
      real->move_to_list(members_);
      real->move_to_back();
    }
    m = next;
  }
}

void set_node::merge_member_status() {
  if (!members_->first_node()) return;
  g_status s = status;
  // For a fixed set the status follows from the state: reset becomes over-defined, not changed
  // stays not changed, and any other state passes nothing on.
  if (set_is_fixed()) {
    if (state == kStateReset)
      s = G_OVER_DEFINED;
    else if (state == kStateNotChanged)
      s = G_NOT_CHANGED;
    else
      return;
  }
  // Just the statuses that report a problem or no change are handed down; well-defined and
  // under-defined leave the members' own status alone.
  if (s == G_WELL_DEFINED || s == G_UNDER_DEFINED) return;
  for (geometry_node* m = members_->first_node(); m; m = members_->next_node(m)) {
    m->merge_g_status(s);
    // A copy stands in for a geometry outside the list, so that underlying geometry gets the
    // status as well.
    if (geometry_node* real = m->copied_node()) real->underlying_node()->merge_g_status(s);
  }
}

void set_node::report_all(int32_t longevity_value) {
  // The longevity value doubles as a mark: a second call with the same value returns before
  // anything is reset or reported again.
  if (longevity == longevity_value) return;
  longevity = longevity_value;
  report_status_afresh();
  geometry.config[0].set_identity();
  each_member(members_, [&](geometry_node* m) { m->report_all(longevity_value); });
}

}  // namespace ksl
