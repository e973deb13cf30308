/*
 * Implements dimension nodes that stand in for, split or mirror other dimensions while a system is
 * being solved. A substitute, a symmetry or a transferred dimension joins two geometry nodes and
 * keeps its state in step with the dimension it represents or the halves it creates. Symmetry is
 * split by activation into two halves, one per end against the axis, which send state and status
 * back to their parent. Typed members instead form a ring through their next pointers, and most of
 * their queries are answered by whichever member is still open. Closing one half or ring member
 * can retire its counterpart, so open flags, partner pointers and equation counts have to change
 * together.
 */
#include "paramdes/solver/nodes/internal_dimension_node.h"

#include <initializer_list>

#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/help_point.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/geometry/point_line_pairs.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/equation_node.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/node_visitor.h"
#include "paramdes/solver/nodes/numeric_hooks.h"

namespace ksl {

namespace {
// The list of the owning system, or the given one when there is none.
template <typename L>
L* system_list(constraint_list* fallback, L constraint_system::*member) {
  // A null list, or a list without a system, gives null here; activate then falls back to the
  // symmetry's own list.
  constraint_system* sys = fallback ? fallback->system : nullptr;
  return sys ? &(sys->*member) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------
// Substitute and its ties.

substitute_d_node::substitute_d_node(geometry_node* first, geometry_node* second, d_node* replaced,
                                     constraint_list* list)
    : d_node(nullptr, first, second, list, nullptr), replaced(replaced) {
  // The retired state is set first and then overwritten with solved, so the replaced dimension
  // ends as solved. Its value link is shared by the substitute, not copied.
  replaced->retire(kStateRetired);
  replaced->set_state(kStateSolved);
  replaced->substitute = this;
  value_link = replaced->value_link;
}

void substitute_d_node::erase() {
  // Cleared before the base erase so that the base never sees a link this node does not own.
  value_link = nullptr;  // it belongs to the replaced dimension
  d_node::erase();
}

// The incoming status is merged into the replaced dimension, not into this node. This node's own
// state then goes to the ends of the replaced dimension, because those are the nodes the
// substitute's ends stand for.
d_status substitute_d_node::merge_status(d_status s) {
  d_status merged = replaced->merge_status(s);
  // A redundancy the numeric solution meets leaves its ends placed by the
  // rest: they stay as placed.
  if (state < kStateNotConsistent && state != kStateNumericOver) {
    replaced->first_end()->set_state(state);
    replaced->second_end()->set_state(state);
  }
  return merged;
}

// Refreshes the help points of the replaced dimension from the solved substitute. For either end,
// a tie that carries a help point supplies it directly; otherwise the point on the replaced end
// nearest to the substitute's own end is used. An end without a help point in the record is left
// alone.
void substitute_d_node::update_help_points() {
  dimension_record* r = replaced->record();
  geometry_node* ends[2] = {replaced->first_end(), replaced->second_end()};
  geometry_node* own[2] = {first_end(), second_end()};
  pruned_d_node* ties[2] = {first_tie, second_tie};
  for (int i = 0; i < 2; ++i) {
    const geometry_record& g = ends[i]->geometry;
    vec p;
    if (ties[i] && ties[i]->pruned_hook(&p)) {
      if (r->has_help_point(g)) {
        point_help_point h;
        h.set_point(p);
        r->copy_help_point(g, h);
      }
    } else if (r->has_help_point(g)) {
      vec on_end, on_own;
      int flag = 0;
      // The first result lies on the replaced end and is the one stored; the point on the
      // substitute's end is discarded.
      nearest_points(&on_end, &on_own, g, own[i]->geometry, &flag);
      point_help_point h;
      h.set_point(on_end);
      r->copy_help_point(g, h);
    }
  }
}

// Ties a substitute's end to the end it replaces. A point is tied by coincidence, other geometry
// by tangency, and the tangency gets a help point when the substitute's record has one for the
// replaced end. The replaced end is the second end, which pruned_hook relies on.
pruned_d_node::pruned_d_node(geometry_node* new_end, geometry_node* replaced_end,
                             substitute_d_node* substitute, constraint_list* list)
    : d_node(nullptr, new_end, replaced_end, list, nullptr) {
  // The base constructor has already made a record; it is freed before a new one is set.
  delete record_;
  const geometry_record& g = replaced_end->geometry;
  dimension_record* theirs = substitute->record();
  if (g.type == KSL_POINT) {
    set_record(new dimension_record(nullptr, new ad_candidate(KSL_COINCIDENT, 0.0)));
  } else if (theirs->has_help_point(g)) {
    vec p;
    theirs->help_point(&p, g);
    auto* candidate = new ad_candidate_hp(KSL_TANGENT);
    auto* h = new point_help_point;
    h->set_point(p);
    candidate->set_first_help_point(h, &replaced_end->geometry);
    set_record(new dimension_record_hp1(nullptr, candidate, replaced_end->geometry));
  } else {
    set_record(new dimension_record(nullptr, new ad_candidate(KSL_TANGENT, 0.0)));
  }
  record_->prepare();
  // Read after the record is set and prepared, since the type depends on the new candidate.
  type_field = d_type();
  note_joins_changed();
}

// Yields a point just for ties built with exactly one help point, the tangent case with a known
// contact. A coincidence or plain tangency returns false and leaves the output untouched, which
// sends the substitute to its nearest-point route.
bool pruned_d_node::pruned_hook(vec* help) {
  if (record_->help_point_count() != 1) return false;
  d_node::update_help_points();
  record_->help_point(help, second_end()->geometry);
  return true;
}

// ---------------------------------------------------------------------------
// Symmetry.

symmetric_d_node::symmetric_d_node(ad_candidate* candidate, geometry_node* first,
                                   geometry_node* second, geometry_node* axis,
                                   constraint_list* list, void* app_dimension)
    : d_node(nullptr, first, second, list, nullptr), axis_node(axis) {
  delete record_;
  set_record(new dimension_record(app_dimension, candidate));
  record_->prepare();
  equation_count = 1;
  type_field = KSL_SYMMETRIC;
  note_joins_changed();
}

// The halves are written through the base version on purpose: their own set_state forwards to this
// method, so a virtual call would recurse without end.
int32_t symmetric_d_node::set_state(int32_t code) {
  if (first_half) first_half->constraint_node::set_state(code);
  if (second_half) second_half->constraint_node::set_state(code);
  return constraint_node::set_state(code);
}

// Combines the incoming status with those of the equal-radius dimension and the two radius
// equations, so trouble in a helper shows up in the symmetry. The halves also report here through
// their own merge_status.
d_status symmetric_d_node::merge_status(d_status s) {
  constraint_node::merge_status(s);
  if (equal_radius) constraint_node::merge_status(equal_radius->status_of_state());
  for (e_node* e : {major_equation, minor_equation})
    if (e) constraint_node::merge_status(e->status_of_state());
  return status;
}

void symmetric_d_node::restore_ends() {
  d_node::restore_ends();
  // Clearing the pointers lets the next activate build new helpers, as it stops early while
  // first_half is set.
  first_half = second_half = nullptr;
  equal_radius = nullptr;
  major_equation = minor_equation = nullptr;
}

void symmetric_d_node::retire(int32_t code) {
  for (symmetric_half_d_node* h : {first_half, second_half})
    if (h) h->retire(code);
  for (e_node* e : {major_equation, minor_equation})
    if (e) e->retire(code);
  d_node::retire(code);
}

void symmetric_d_node::hide_unsolved_links(numeric_group* ns) {
  for (node_link* l : {static_cast<node_link*>(link1()), static_cast<node_link*>(link2())})
    if (!ns->has_geometry(l->geometry(), false)) l->hide();
}

bool symmetric_d_node::measure_with_sense(int* kind, double* value) {
  *kind = KSL_SYMMETRIC;
  *value = 0.0;
  return true;
}

// Builds the helpers once: two halves, plus equal radii for circles or two radius equations for
// ellipses. Points and lines need nothing beyond the halves.
void symmetric_d_node::activate() {
  d_node::activate();
  if (first_half) return;
  constraint_list* internal = system_list(list(), &constraint_system::internal_dimension_list);
  if (!internal) internal = list();
  first_half = new symmetric_half_d_node(first_end(), axis_node, this, internal);
  first_half->reset();
  second_half = new symmetric_half_d_node(second_end(), axis_node, this, internal);
  second_half->reset();
  // The partners can be linked once both halves exist; measuring and retiring a half both follow
  // this pointer.
  first_half->partner = second_half;
  second_half->partner = first_half;
  int32_t t = first_end()->geometry.type;
  if (g_is_circle(t)) {
    equal_radius =
        first_end()->add_internal_d_node(second_end(), KSL_EQUAL_RADIUS, internal, nullptr, true);
  } else if (t == KSL_ELLIPSE) {
    constraint_system* sys = list() ? list()->system : nullptr;
    node_list* nodes = sys ? &sys->geometry_list : first_end()->list();
    constraint_list* radii = sys ? &sys->internal_radius_list : internal;
    constraint_list* equations = sys ? &sys->internal_equation_list : internal;
    major_equation = add_radius_equality(first_end(), second_end(), KSL_MAJOR_RADIUS, nodes, radii,
                                         equations);
    minor_equation = add_radius_equality(first_end(), second_end(), KSL_MINOR_RADIUS, nodes, radii,
                                         equations);
  }
}

// Marks the symmetry and its equal-radius dimension solved, then retires the ellipse equations
// together with their variables, using the given list.
void symmetric_d_node::retire_and_queue(node_list* list) {
  set_state(kStateSolved);
  if (equal_radius) equal_radius->set_state(kStateSolved);
  for (e_node* e : {major_equation, minor_equation})
    if (e) e->retire_with_variables(list);
}

d_node* symmetric_d_node::symmetric_hook58() { return first_half; }
d_node* symmetric_d_node::symmetric_hook59() { return second_half; }

// Both links must lead to one and the same set node, and the axis must belong to that set too.
bool symmetric_d_node::is_within_one_set() const {
  geometry_node* a = link1()->geometry();
  return a == link2()->geometry() && a->geometry.type == KSL_SET && axis_node->owning_set() == a;
}

// Takes one kind of condition out of the symmetry. For kind 1, points and circles lose the halves
// and the symmetry together, while an ellipse keeps its halves with reduced content. For kind 3, a
// line loses the symmetry's own equation but keeps the halves. An ellipse given kind 1 and then
// kind 3 has absorbed go from 0 to 2 in both halves, and the second call retires them.
void symmetric_d_node::symmetric_hook61(int kind) {
  int32_t t = first_end()->geometry.type;
  if (kind == 1) {
    if (t == KSL_POINT || g_is_circle(t)) {
      for (symmetric_half_d_node* h : {first_half, second_half})
        if (h) h->retire(kStateRetired);
      retire(kStateRetired);
    } else if (t == KSL_ELLIPSE) {
      for (symmetric_half_d_node* h : {first_half, second_half})
        if (h) h->symmetric_hook61(1);
      retire(kStateRetired);
      equation_count = 0;
    }
  } else if (kind == 3) {
    if (t == KSL_LINE) {
      retire(kStateRetired);
      equation_count = 0;
    } else if (t == KSL_ELLIPSE) {
      for (symmetric_half_d_node* h : {first_half, second_half})
        if (h) h->symmetric_hook61(3);
    }
  }
}

// Mirroring keeps the direction of a line that is parallel or perpendicular to the axis, so in
// those two positions the kind 3 condition can be taken out.
void symmetric_d_node::symmetric_hook62(int kind) {
  if (kind != 3) return;
  geometry_node* a = first_end();
  if (a->geometry.type != KSL_LINE && a->geometry.type != KSL_ELLIPSE) return;
  if (a->same_direction(axis_node) || a->perpendicular_direction(axis_node)) symmetric_hook61(3);
}

symmetric_half_d_node::symmetric_half_d_node(geometry_node* geometry, geometry_node* axis,
                                             symmetric_d_node* parent, constraint_list* list)
    : d_node(nullptr, geometry, axis, list, nullptr), parent(parent) {
  delete record_;
  set_record(new dimension_record(nullptr, new ad_candidate(kSymmetricHalf, 0.0)));
  record_->prepare();
  type_field = kSymmetricHalf;
  note_joins_changed();
}

// State belongs to the symmetry as a whole; the parent writes it back to both halves.
int32_t symmetric_half_d_node::set_state(int32_t code) { return parent->set_state(code); }

d_status symmetric_half_d_node::merge_status(d_status s) { return parent->merge_status(s); }

// Closing one half makes one other dimension redundant. If this half's own geometry link is
// hidden, that is the parent, otherwise the partner. The parent is retired through the base
// version, since its own override would retire both halves as well.
void symmetric_half_d_node::retire_value_link() {
  open = 0;
  if (link1()->hidden)
    parent->d_node::retire(kStateSolved);
  else
    partner->retire(kStateSolved);
}

void symmetric_half_d_node::queue_value_variable(node_list* list) {
  // Acts when this half is closed and the partner is still open, reducing into the geometry at the
  // partner's end.
  if (!open && partner->open) reduce_into(partner->link1()->geometry(), list);
}

void symmetric_half_d_node::hide_unsolved_links(numeric_group* ns) {
  for (node_link* l : {static_cast<node_link*>(link1()), static_cast<node_link*>(link2())})
    if (!ns->has_geometry(l->geometry(), false)) l->hide();
  if (!ns->has_constraint(partner)) partner->retire(kStateSolved);
  // A parent whose equation count has already dropped to zero has nothing left to retire.
  if (!ns->has_constraint(parent) && parent->equation_count > 0)
    parent->d_node::retire(kStateSolved);
}

// The target is the signed distance from the partner's end to the axis, so each half is driven by
// where the opposite side currently lies.
bool symmetric_half_d_node::measure_with_sense(int* kind, double* value) {
  *kind = kSymmetricHalf;
  *value = pair_signed_distance(partner->first_end()->geometry, parent->axis_node->geometry);
  return true;
}

// Records which kind has been taken: 2 after kind 1, and 1 after kind 3. Repeating the same kind
// changes nothing, while the other kind completes the pair and retires both halves.
void symmetric_half_d_node::symmetric_hook61(int kind) {
  if (kind == 1) {
    if (absorbed == 1) {
      retire(kStateRetired);
      partner->retire(kStateRetired);
      return;
    }
    if (absorbed != 0) return;
    absorbed = 2;
  } else if (kind == 3) {
    if (absorbed == 2) {
      retire(kStateRetired);
      partner->retire(kStateRetired);
      return;
    }
    if (absorbed != 0) return;
    absorbed = 1;
  } else {
    return;
  }
  // By this point absorbed is 1 or 2, so the half is left with one equation.
  equation_count = absorbed == 0 ? 2 : 1;
}

bool symmetric_half_d_node::accepts(int kind) const {
  if (kind == 1 && absorbed == 2) return false;
  if (kind == 3 && absorbed == 1) return false;
  return true;
}

// Picks the dimension whose links matter now. With both halves open nothing changes, with one open
// that half is used, and with both closed the parent is.
void symmetric_half_d_node::chain_links(bool hide) {
  d_node* target = nullptr;
  if (open && partner->open) return;
  if (!open && !partner->open)
    target = parent;
  else
    target = open ? static_cast<d_node*>(this) : partner;
  if (hide)
    target->hide_links();
  else
    target->unhide_links();
}

void symmetric_half_d_node::hide_chain_links() { chain_links(true); }
void symmetric_half_d_node::unhide_chain_links() { chain_links(false); }

// ---------------------------------------------------------------------------
// Transferred dimension.

transferred_d_node::transferred_d_node(geometry_node* first, geometry_node* second,
                                       d_node* dimension, constraint_list* list)
    : d_node(nullptr, first, second, list, nullptr),
      represented(dimension->represented_dimension()) {
  equation_count = represented->equation_count;
  type_field = d_type();
  note_joins_changed();
}

// Both nodes take the code, but the returned value is that of this node.
int32_t transferred_d_node::set_state(int32_t code) {
  represented->set_state(code);
  return constraint_node::set_state(code);
}

void transferred_d_node::lower_state(int32_t code) {
  constraint_node::lower_state(code);
  represented->lower_state(code);
}

// Without a dimension in its record, this node reports what the represented one measures. With
// one, the represented dimension is still measured first, and a failure or an angle is returned as
// it stands. Other kinds are recomputed against this node's own ends, and the kind is then
// replaced by the record's class.
bool transferred_d_node::measure_with_sense(int* kind, double* value) {
  if (!record()->has_dimension()) return represented->measure_with_sense(kind, value);
  bool ok = represented->measure_with_sense(kind, value);
  if (!ok || *kind == KSL_ANGLE) return ok;
  ok = d_target_value(kind, value, sense, first_end()->geometry, second_end()->geometry,
                      *record());
  *kind = record_class();
  return ok;
}

// Translates this node's ends to the matching ends of the represented dimension, which does not
// know the transferred ones.
bool transferred_d_node::centre_only_at(const geometry_node* node) const {
  if (node == first_end()) return represented->centre_only_at(represented->first_end());
  if (node == second_end()) return represented->centre_only_at(represented->second_end());
  return represented->centre_only_at(node);
}

// ---------------------------------------------------------------------------
// Typed internal dimensions, chained in pairs.

typed_internal_d_node::typed_internal_d_node(ad_candidate* candidate, geometry_node* first,
                                             geometry_node* second, constraint_list* list)
    : d_node(candidate, first, second, list, nullptr), next(this) {}

// Looks no further than the next member, which may be closed as well; callers that need an open
// one check the flag themselves.
typed_internal_d_node* typed_internal_d_node::open_member() { return open ? this : next; }

int typed_internal_d_node::open_count() {
  int n = 0;
  typed_internal_d_node* m = this;
  do {
    n += m->open ? 1 : 0;
    m = m->next;
  } while (m != this);
  return n;
}

// Closes this member and retires the last open one, if exactly one remains. In a pair with both
// open, closing the first leaves a count of 1 and retires the second; if the second was already
// closed, the count is 0 and nothing more happens.
void typed_internal_d_node::retire_value_link() {
  open = 0;
  if (open_count() != 1) return;
  typed_internal_d_node* m = this;
  do {
    if (m->open) {
      m->retire(kStateRetired);
      return;
    }
    m = m->next;
  } while (m != this);
}

void typed_internal_d_node::touch() { open_member()->unhide_links(); }

// The count of exactly one is what guarantees that the search below ends.
void typed_internal_d_node::queue_value_variable(node_list* list) {
  if (open_count() != 1) return;
  typed_internal_d_node* m = this;
  while (!m->open) m = m->next;
  reduce_into(m->link1()->geometry(), list);
  reduce_into(m->link2()->geometry(), list);
}

// Carries a walk from this member to the ends of the others in the ring, passing this member's
// links as the way in. Starting at next skips its own ends, and a ring of one adds nothing.
void typed_internal_d_node::traverse(node_visitor* visitor, uint32_t argument) {
  for (typed_internal_d_node* m = next; m != this; m = m->next) {
    m->first_end()->traverse(visitor, link1(), argument);
    m->second_end()->traverse(visitor, link2(), argument);
  }
}

// The kind comes from this member's record, but the geometry from the open member. False means
// that neither this member nor the next is open.
bool typed_internal_d_node::measure_with_sense(int* kind, double* value) {
  typed_internal_d_node* m = open_member();
  if (!m->open) return false;
  *kind = record_class();
  return measure_dimension(*kind, value, m->first_end()->geometry, m->second_end()->geometry);
}

// Order 1 gives first minus second, other values the reverse: with ends at (3, 0) and (1, 0), that
// is (2, 0) or (-2, 0).
vec typed_internal_d_node::offset_vector(int order) {
  typed_internal_d_node* m = open_member();
  vec a = g_position(m->first_end()->geometry);
  vec b = g_position(m->second_end()->geometry);
  return order == 1 ? vec_sub(a, b) : vec_sub(b, a);
}

int typed_internal_d_node::chain_hook45() { return owner ? owner->copy_joined() : 0; }

dimension_record* typed_internal_d_node::solver_record() {
  typed_internal_d_node* m = open_member();
  if (!m->open) return record();
  // The pair is brought up to date before its record is handed out; with no open member the own
  // record is returned without that step.
  m->update_pair();
  return m->record();
}

bool typed_internal_d_node::centre_only_at(const geometry_node* node) const {
  return g_is_circle(node->geometry.type);
}

namespace {
// Follows visible parallel and perpendicular dimensions and notes when the
// target is reached.
class reach_visitor : public node_visitor {
 public:
  explicit reach_visitor(geometry_node* target) : target_(target) {}
  bool visit(geometry_node* node) override {
    if (node == target_) reached = true;
    return !reached;
  }
  bool follow(node_link* link) override {
    if (link->hidden) return false;
    int32_t t = link->constraint->d_type();
    return t == KSL_PARALLEL || t == KSL_PERPENDICULAR;
  }
  bool follow_copy(geometry_node*) override { return false; }
  bool follow_copied_node(geometry_node*) override { return false; }
  bool reached = false;

 private:
  geometry_node* target_;
};
}  // namespace

// Tells whether the next member's ends are already tied in direction. It applies to a
// perpendicular between two lines and returns 1 if both are fixed, or if a chain of visible
// parallels and perpendiculars joins the next member's ends without using this member's lines.
int typed_internal_d_node::typed_hook63() {
  geometry_node* a = first_end();
  geometry_node* b = second_end();
  if (type_field != KSL_PERPENDICULAR || a->geometry.type != KSL_LINE ||
      b->geometry.type != KSL_LINE)
    return 0;
  if (a->is_fixed() && b->is_fixed()) return 1;
  reach_visitor v(next->second_end());
  uint32_t bit = v.bit();
  // A zero bit means no mark is available for the walk, so the answer is 0.
  if (!bit) return 0;
  // The walk must not pass this member's own ends.
  a->mark |= bit;
  b->mark |= bit;
  geometry_node* start = next->first_end();
  start->traverse(&v, nullptr, 0);
  start->unmark_reachable(bit);
  // The ends were marked by hand, so they are cleared by hand, before the bit goes back to be used
  // by another walk.
  a->mark &= ~bit;
  b->mark &= ~bit;
  v.give_back();
  return v.reached ? 1 : 0;
}

void typed_internal_d_node::hide_chain_links() { open_member()->hide_links(); }
void typed_internal_d_node::unhide_chain_links() { open_member()->unhide_links(); }

// Inserts the other member right after this one. Its next pointer is overwritten, so it should
// still be a ring of one; joining B to a lone A gives A to B to A.
void typed_internal_d_node::chain(typed_internal_d_node* other) {
  other->next = next;
  next = other;
}

// Removes a pair and merges the ends of the designated member, or of this one if none is
// designated, into the matching ends of its neighbour.
void typed_internal_d_node::dissolve(int code) {
  typed_internal_d_node* own = designated ? designated : this;
  typed_internal_d_node* other = own->next;
  // The ends are read before the erasures, because the merging afterwards must not depend on the
  // erased members.
  geometry_node* from[2] = {own->first_end(), own->second_end()};
  geometry_node* to[2] = {other->first_end(), other->second_end()};
  own->erase();
  // In a ring of one both names refer to the same member, which must be erased once; its ends then
  // match and the loop merges nothing.
  if (other != own) other->erase();
  for (int i = 0; i < 2; ++i) {
    if (from[i] == to[i]) continue;
    // The surviving node joins the set of the node it absorbs before the merge, while that
    // membership can still be read.
    if (geometry_node* set = from[i]->owning_set()) to[i]->move_to_list(set->members());
    from[i]->merge_into(to[i], code);
  }
}

}  // namespace ksl
