/*
 * Carries the solver's state for one piece of geometry: its freedoms, its links to dimensions and
 * radius constraints, its solving state and the status reported to the application. Solving code
 * lowers or sets the state, counts the equations on visible links against the freedoms, and may
 * add internal constraints, helper circles and points. The result is then turned into a status,
 * and report_status passes on only what differs from the previous values. The sign of freedoms
 * tells free from fixed, and toggle_fixed flips it. Seldom needed data, such as the array of
 * copies, sits in the rare memos.
 */
#include "paramdes/solver/nodes/geometry_node.h"

#include <cstdlib>
#include <initializer_list>

#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/numeric_entry.h"
#include "paramdes/solver/nodes/radius_helper_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

numbered_element::numbered_element(node_list* list, list_element* before)
    : list_element(list, before) {
  // Without a counter on the list the sequence keeps its default; with one, numbers follow the
  // order of creation in that list.
  if (list && list->sequence_counter) sequence = (*list->sequence_counter)++;
}

geometry_node::geometry_node(void* handle, node_list* list, int32_t internal)
    : numbered_element(list, nullptr),
      dimension_links(&own_dimension_links),
      own_dimension_links(this) {
  geometry.handle = handle;
  geometry.internal = internal;
  // The type has to be identified before g_freedoms reads it on the next line. A node without a
  // handle gets no freedoms and a rigid_part of -1.
  g_identify_type(geometry);
  freedoms = handle ? g_freedoms(geometry.type) : 0;
  if (!handle) rigid_part = -1;
}

geometry_node::geometry_node() : dimension_links(&own_dimension_links), own_dimension_links(this) {}

void geometry_node::project_work(const double* step, int count) {
  auto* entry = static_cast<struct numeric_entry*>(numeric_entry);
  if (entry && entry->block) g_apply_step(*entry->block, step, count);
}

geometry_node::~geometry_node() {
  // Remembered reaches may go by it or end at it.
  const rare_memos* m = rare_kept();
  // Moving the epoch on makes reaches remembered under the old one stale, so that none is followed
  // to this node after it is gone.
  if ((m && m->fixed_end_epoch == kit().loose_epoch) || goes_to_fixed_by(nullptr)) ++kit().loose_epoch;
  delete radius_links;
  free_copies();
}

void geometry_node::free_copies() {
  rare_memos* m = rare_kept();
  if (!m) return;
  // The copies pointer stands copies_room slots inside the malloc block, so the start of the block
  // is recovered before it is freed.
  if (m->copies) std::free(m->copies - m->copies_room);
  m->copies = nullptr;
  m->copies_count = 0;
  m->copies_room = 0;
}

namespace {
// Erases every constraint on the links of one list; each erase removes the
// constraint's links, so the head is taken until the list is empty.
void erase_constraints(link_list* links) {
  if (!links) return;
  while (node_link* l = links->first_link()) l->constraint->erase();
}
}  // namespace

// The constraints go first, because erasing each one takes its links off the lists. The dimension
// list is only unhooked, being a member of the node, while the radius list is on the heap and is
// deleted. The geometry record is freed only when the node is internal, neither copied nor
// wrapped, and the handle is not the node's own record.
void geometry_node::erase() {
  erase_constraints(dimension_links);
  dimension_links = nullptr;
  erase_constraints(radius_links);
  delete radius_links;
  radius_links = nullptr;
  free_copies();
  if (is_internal() && !copied_node() && !wrapped_node() && geometry.handle &&
      geometry.handle != &geometry) {
    delete static_cast<geometry_record*>(geometry.handle);
    geometry.handle = nullptr;
  }
  remove();
}

// An application's node keeps its links and its place in the list; only its copies and its owner
// are let go.
void geometry_node::drop() {
  if (is_internal()) {
    erase();
    return;
  }
  free_copies();
  owner = nullptr;
}

int geometry_node::flip_root() {
  // Swaps the two roots: 1 gives (0 ^ 1) + 1 = 2, and 2 gives (1 ^ 1) + 1 = 1. The values 0 and -1
  // also swap with each other, so a caller needs a chosen root first.
  root_choice = ((root_choice - 1) ^ 1) + 1;
  return root_choice;
}

void geometry_node::set_not_changed() {
  restore_position();
  lower_state(kStateNotChanged);
  each_visible_link(radius_links, [](node_link* l) { l->constraint->lower_state(kStateNotChanged); });
}

void geometry_node::set_not_consistent() {
  lower_state(kStateNotConsistent);
  each_visible_link(radius_links, [](node_link* l) { l->constraint->lower_state(kStateNotConsistent); });
  // The walk ends at the null that member_at gives past the last copy. Each set that holds a copy
  // of this geometry becomes inconsistent too.
  for (int i = 0; geometry_node* c = member_at(i); ++i)
    if (geometry_node* set = c->owning_set()) set->set_not_consistent();
}

int32_t geometry_node::rotation_freedoms() const {
  switch (geometry.type) {
    case KSL_LINE:
    case KSL_ELLIPSE:
    case KSL_PARAMETRIC:
    case KSL_SET:
      return 1;
    default:
      return 0;
  }
}

// Exactly one of the two results can be nonzero: a fixed node returns its rigid freedoms and
// writes 0, a free one writes its freedoms and returns 0.
int32_t geometry_node::fixed_freedoms(int32_t* free_count) {
  if (is_fixed()) {
    *free_count = 0;
    return g_rigid_freedoms(geometry.type);
  }
  *free_count = freedoms > 0 ? freedoms : 0;
  return 0;
}

// The ordering of two geometries for the placement queue's last tie-break.
// Equal geometries fall back to the creation serial of the list element,
// which every node has (internal ones too) and no two nodes share.
int geometry_node::compare_position(geometry_node* other) {
  // The variable's own comparison decides; the sides are swapped for that call, so the sign is
  // turned back to keep the order the same from both ends.
  if (other->is_variable()) return -other->compare_position(this);
  return g_compare(geometry, other->geometry, static_cast<int64_t>(list_element::serial()),
                   static_cast<int64_t>(other->list_element::serial()));
}

double geometry_node::signature() { return g_signature(geometry); }

void geometry_node::set_solved() {
  set_state(kStateSolved);
  set_member_states(kStateSolved);
  root_choice = -1;
}

// Differs from set_solved in keeping root_choice, so the chosen root can still be read afterwards.
void geometry_node::mark_solved() {
  set_state(kStateSolved);
  set_member_states(kStateSolved);
}

void geometry_node::set_longevity_default(bool flag) {
  // A pending change survives only when flag is set and the change is not of the kind that lasts
  // until re-evaluation.
  if (!(flag && longevity != kChangedUntilReEvaluate)) longevity = kNoPendingChange;
}

// A dimension may hide or show its own links, this node's among them: the
// walk counts the visible links again at every step.
void geometry_node::hide_chain_links() {
  each_visible_dimension<walk_count::live>(this,
                                           [](d_link*, d_node* d) { d->hide_chain_links(); });
}

void geometry_node::unhide_chain_links() {
  each_visible_dimension<walk_count::live>(this,
                                           [](d_link*, d_node* d) { d->unhide_chain_links(); });
}

// Reports a step from the current status to unknown, then makes unknown the previous status as
// well, so the next report starts from there and a status found again is still told.
void geometry_node::report_status_afresh() {
  previous_status = status;
  previous_underdefined_mask = underdefined_mask;
  status = G_UNKNOWN;
  underdefined_mask = 0;
  report_status();
  previous_status = G_UNKNOWN;
  previous_underdefined_mask = 0;
}

void geometry_node::report_all(int32_t longevity_value) {
  longevity = longevity_value;
  if (!is_fixed_geometry()) report_status_afresh();
  geometry.config[0].set_identity();
  // Each constraint may report through links of this node; the next link is
  // taken first.
  for (link_list* links : {dimension_links, radius_links}) {
    if (!links) continue;
    for (node_link* l = links->first_link(); l;) {
      node_link* next = links->next_link(l);
      l->constraint->report_all(longevity_value);
      l = next;
    }
  }
  // A member of a set passes the report up, since the set has constraints of its own.
  if (geometry_node* set = owning_set()) set->report_all(longevity_value);
}

// Puts the newest copy in front without shifting the rest, by filling free slots ahead of the
// entries. The first call makes a block of 3 slots, with the null in the last and the copy in the
// middle. The third call finds no room and makes 5 slots: two free, two old entries and the null.
void geometry_node::attach_derived(geometry_node* copy) {
  rare_memos& m = rare_memos_of();
  geometry_node**& copies = m.copies;
  int32_t& copies_count = m.copies_count;
  int32_t& copies_room = m.copies_room;
  if (copies_room == 0) {
    // The block holds the entries and their null at its back; doubling keeps
    // the adding of k copies at O(k) in all.
    int32_t room = copies_count < 2 ? 2 : copies_count;
    auto* block = static_cast<geometry_node**>(std::malloc(sizeof(geometry_node*) * (room + copies_count + 1)));
    geometry_node** moved_to = block + room;
    // The old entries are copied before their block is freed below.
    for (int32_t i = 0; i < copies_count; ++i) moved_to[i] = copies[i];
    moved_to[copies_count] = nullptr;
    if (copies) std::free(copies - copies_room);
    copies = moved_to;
    copies_room = room;
  }
  --copies;
  --copies_room;
  copies[0] = copy;
  ++copies_count;
}

// A copy that is not in the array changes nothing, and taking out the last one frees the whole
// block. The order of the remaining copies is kept.
void geometry_node::detach_derived(geometry_node* copy) {
  rare_memos* m = rare_kept();
  if (!m || !m->copies) return;
  geometry_node**& copies = m->copies;
  int32_t& copies_count = m->copies_count;
  int32_t& copies_room = m->copies_room;
  int32_t at = 0;
  while (at < copies_count && copies[at] != copy) ++at;
  if (at == copies_count) return;
  if (copies_count == 1) {
    free_copies();
    return;
  }
  // The newer entries move back one slot, which the block gains in front.
  for (int32_t i = at; i > 0; --i) copies[i] = copies[i - 1];
  ++copies;
  ++copies_room;
  --copies_count;
}

geometry_node* geometry_node::member_at(int i) const {
  const rare_memos* m = rare_kept();
  if (!m || !m->copies || i < 0 || i >= m->copies_count) return nullptr;
  return m->copies[i];
}

// The cast to member_list holds only because is_member_list was asked first.
geometry_node* geometry_node::owning_set() const {
  node_list* l = list();
  if (!l || !l->is_member_list()) return nullptr;
  return static_cast<member_list*>(l)->set;
}

geometry_node* geometry_node::owning_node() {
  geometry_node* set = owning_set();
  return set ? set : this;
}

void geometry_node::move_to_list(node_list* to, geometry_node* before) {
  // Nothing happens for a node already linked there, so it also keeps its sequence number.
  if (list() == to && is_linked()) return;
  // A node that crossed into another system's lists would be solved, and
  // freed, with that system.
  KSL_INVARIANT(!to || !to->system || !owning_system() || to->system == owning_system(),
                "a node stays in its own system's lists");
  move_to(to, before);
  // A new number is taken on each real move, so the sequence follows arrival in the lists that
  // share the counter.
  if (to && to->sequence_counter) sequence = (*to->sequence_counter)++;
}

void geometry_node::move_to_list_unless_home(node_list* to) {
  constraint_system* sys = owning_system();
  // A node on its own system's solved list stays there.
  if (sys && list() == &sys->solved_list) return;
  move_to_list(to);
}

void geometry_node::move_to_transform(const transform_record& t) {
  // The position is restored even when the placement kind then makes the function return without
  // copying.
  restore_position();
  int kind = placement_kind();
  if ((kind == 1 || kind == 2) && !copied_node()) return;
  copy_geometry_to(t);
}

int32_t geometry_node::radius_equation_count() const {
  int32_t n = 0;
  each_visible_link(radius_links, [&](node_link* l) {
    if (r_node* r = l->constraint->as_r_node()) n += r->active_equations();
  });
  return n;
}

namespace {
// Whether a visible dimension of the node is an equal radius: the walk
// stops at the first.  Kept out of line: has_free_radius, asked of every
// node again and again, answers most of them before it.  A node with many
// links keeps the answer while the growth epoch and its link removals stay:
// links only hide then, so none comes, and one found stays the answer
// while it is visible (a circle that a row of lines touches is asked once
// per line).
[[gnu::noinline]] bool has_equal_radius_link(const geometry_node* n) {
  auto equal_radius = [](d_link*, d_node* d) { return d->d_type() == KSL_EQUAL_RADIUS; };
  const link_list* links = n->dimension_links;
  if (!kit().walk_shortcuts || !links || links->visible < kLeastIndexedLinks)
    return find_visible_dimension(n, equal_radius);
  geometry_node::rare_memos& m = n->rare_memos_of();
  if (m.equal_radius_epoch != kit().growth_epoch || m.equal_radius_removals != links->removals ||
      (m.equal_radius_link && m.equal_radius_link->hidden)) {
    m.equal_radius_link = find_visible_dimension(n, equal_radius);
    m.equal_radius_epoch = kit().growth_epoch;
    m.equal_radius_removals = links->removals;
  }
  return m.equal_radius_link != nullptr;
}
}  // namespace

int32_t geometry_node::size_equation_count() const {
  // Equal radii count as one equation however many there are, since they all settle the same
  // single size.
  return radius_equation_count() + (has_equal_radius_link(this) ? 1 : 0);
}

int32_t geometry_node::equation_count() const {
  int32_t n = radius_equation_count();
  each_visible_dimension(this, [&](d_link*, d_node* d) {
    // Dimensions kept for analysis only take no freedom, so they are left out here and in
    // has_equations.
    if (!d->is_analysis_only()) n += d->equation_count;
  });
  return n;
}

bool geometry_node::has_equations() const {
  if (radius_equation_count() > 0) return true;
  return find_visible_dimension(this, [](d_link*, d_node* d) {
           return !d->is_analysis_only() && d->equation_count != 0;
         }) != nullptr;
}

int32_t geometry_node::free_after_radius() const {
  // A free circle with 3 freedoms and one radius equation has 2 left. A fixed node starts from 0,
  // so the result can be negative.
  return (freedoms > 0 ? freedoms : 0) - radius_equation_count();
}

int32_t geometry_node::free_count(int mode) const {
  if (!radius_links) return freedoms > 0 ? freedoms : 0;
  int32_t taken = 0;
  each_visible_link(radius_links, [&](node_link* l) {
    if (r_node* r = l->constraint->as_r_node()) taken += r->takes_freedom(mode);
  });
  // A free circle with 3 freedoms and one taken gives 2; a fixed one gives -1, which tells the
  // caller how much is taken beyond nothing.
  return is_fixed() ? -taken : freedoms - taken;
}

bool geometry_node::has_free_radius() const {
  // No size equation: a radius equation answers without the walk over the
  // dimensions (a circle that every point of a bolt circle lies on has one).
  if (!g_is_circle(geometry.type) || freedoms != 3) return false;
  return radius_equation_count() == 0 && !has_equal_radius_link(this);
}

bool geometry_node::acts_as_point() const {
  if (geometry.type == KSL_POINT) return true;
  // A circle whose radius is settled has only its centre left to place: 3 - 1 = 2 differs from 3.
  // Equal radius dimensions do not count here, only radius equations do.
  return g_is_circle(geometry.type) && (is_fixed() || free_after_radius() != 3);
}

bool geometry_node::has_position_point() const {
  int32_t t = geometry.type;
  return t == KSL_POINT || t == KSL_CIRCLE || t == KSL_ELLIPSE || t == kCarriedRadiusCircle;
}

bool geometry_node::is_point_kind(bool flag) const {
  switch (geometry.type) {
    case KSL_POINT:
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      return true;
    case KSL_LINE:
    case KSL_PARAMETRIC:
    case KSL_SET:
      return !flag;
    default:
      return false;
  }
}

// Point-like geometry pairs with point-like geometry or a line. Two lines pair only when flag is
// off and their directions differ, as parallel lines have no single crossing point. An ellipse
// pairs with nothing.
bool geometry_node::pair_allowed(const geometry_node* other, bool flag) const {
  int32_t t = geometry.type;
  int32_t o = other->geometry.type;
  bool o_point_like = o == KSL_POINT || o == KSL_CIRCLE || o == kCarriedRadiusCircle;
  if (t == KSL_POINT || t == KSL_CIRCLE || t == kCarriedRadiusCircle)
    return o_point_like || o == KSL_LINE;
  if (t == KSL_LINE)
    return o_point_like || (o == KSL_LINE && !flag && !same_direction(other));
  return false;
}

bool geometry_node::is_free_simple() const {
  if (is_fixed() || state == kStateConflict || owning_set()) return false;
  int32_t t = geometry.type;
  // The range test relies on the type codes from KSL_POINT to KSL_ELLIPSE lying next to each
  // other.
  return (t >= KSL_POINT && t <= KSL_ELLIPSE) || t == kNoGeometry;
}

bool geometry_node::is_free_point_or_line() const {
  if (is_fixed() || state == kStateConflict || owning_set()) return false;
  int32_t t = geometry.type;
  return t == KSL_POINT || t == KSL_LINE || t == kNoGeometry;
}

r_node* geometry_node::radius_link() const {
  r_node* found = nullptr;
  each_visible_link(radius_links, [&](node_link* l) {
    r_node* r = l->constraint->as_r_node();
    // The walk goes on to the end, so the test on found keeps the first match.
    if (!found && r && r->is_radius_link()) found = r;
  });
  return found;
}

// The sense is captured after the reset, in the geometry's current position. Only a symmetric
// dimension uses axis. The rigid part is spread last, once the dimension exists to carry it, and
// only if that dimension is rigid.
d_node* geometry_node::add_internal_d_node(geometry_node* other, int32_t type,
                                           constraint_list* internal, geometry_node* axis,
                                           bool spread) {
  auto* candidate = new ad_candidate(type, 0.0);
  d_node* d = type == KSL_SYMMETRIC
                  ? new symmetric_d_node(candidate, this, other, axis, internal, nullptr)
                  : new d_node(candidate, this, other, internal, nullptr);
  d->reset();
  d->capture_sense();
  if (spread && d->rigid) spread_rigid_part(other->rigid_part, d);
  return d;
}

r_node* geometry_node::add_internal_r_node(constraint_list* internal, int32_t type) {
  auto* r = new r_node(new ad_candidate(type, 0.0), this, internal, nullptr);
  r->reset();
  return r;
}

d_node* geometry_node::add_internal_dimension(geometry_node* other, constraint_list* internal,
                                              int32_t type) {
  auto* d = new typed_internal_d_node(new ad_candidate(type, 0.0), this, other, internal);
  d->reset();
  d->capture_sense();
  return d;
}

geometry_node* geometry_node::radius_helper(node_list* list, constraint_list* internal_radii) {
  if (geometry.type == kCarriedRadiusCircle) return nullptr;
  // An existing radius link supplies its helper, so repeated calls do not pile up helper circles.
  // A circle with a carried radius gets none.
  if (r_node* r = radius_link()) return r->helper();
  auto* helper = new radius_helper_node(this, list);
  auto* tie = new radius_link_node(this, helper, internal_radii);
  tie->reset();
  return helper;
}

geometry_node* geometry_node::point_for(constraint_list* internal) {
  geometry_node* found = nullptr;
  {
    mark_bit bit;
    // If no mark bit can be had, the search is skipped and a new point is made. The bit lives only
    // in this block and is not held while nodes are added.
    if (bit.take()) found = find_point_in_group(bit.bit(), nullptr);
  }
  if (found) return found;
  constraint_system* sys = owning_system();
  vec at = g_position(geometry);
  auto* record = new internal_point_record(at.x, at.y);
  node_list* home = sys ? &sys->geometry_list : list();
  auto* point = new geometry_node(record, home, 1);
  point->reset();
  point->level = level;
  // The concentric dimension ties the new point to this node's position. The point's rigid_part is
  // assigned after it, so the number given there is the one that stands.
  point->add_internal_d_node(this, KSL_CONCENTRIC, internal, nullptr, true);
  point->position_class = position_class;
  point->rigid_part = sys ? ++sys->group_counter : rigid_part;
  return point;
}

// The state can only go down: an equal or higher code is refused with false, so the lowest code
// met wins whatever the order of calls. Code that has to raise a state goes by another way, as
// settle_definition does.
bool geometry_node::lower_state(int32_t code) {
  KSL_INVARIANT(is_node_state(code), "a geometry node takes a node state");
  if (code >= state) return false;
  state = code;
  return true;
}

g_status geometry_node::status_of_state() const {
  // Zero freedoms also read as fixed, which covers a node made without a handle.
  if (freedoms <= 0) return G_FIXED;
  return status_of(state);
}

g_status geometry_node::status_of(int32_t code) {
  switch (code) {
    case kStateNonAlgebraic:
      return G_NON_ALGEBRAIC;
    // A node still in the reset state reads as over defined, so the status is meaningful only
    // after solving has moved the state on.
    case kStateReset:
    case kStateConflict:
    case kStateNumericOver:
      return G_OVER_DEFINED;
    case kStateTakenOver:
    case kStateNotChanged:
      return G_NOT_CHANGED;
    case kStateNotConsistent:
      return G_NOT_CONSISTENT;
    case kStateSolved:
    case kStateWellDefined:
      return G_WELL_DEFINED;
    case kStateUnderDefined:
      return G_UNDER_DEFINED;
    default:
      return G_UNKNOWN;
  }
}

namespace {
// Lower rank wins; well and under defined share a rank, so neither
// replaces the other.
int g_rank(g_status s) {
  switch (s) {
    case G_FIXED: return 0;
    case G_OVER_DEFINED: return 1;
    case G_NON_ALGEBRAIC: return 2;
    case G_NOT_CONSISTENT: return 3;
    case G_NOT_CHANGED: return 4;
    case G_WELL_DEFINED:
    case G_UNDER_DEFINED: return 5;
    // Unknown ranks last, so any real status replaces it.
    default: return 7;
  }
}
}  // namespace

void geometry_node::merge_g_status(g_status s) {
  if (g_rank(s) < g_rank(status)) status = s;
}

// Fixed has the best rank, so on a fixed node the merged status ends as fixed whatever was passed
// in.
void geometry_node::merge_status(g_status s) { merge_g_status(is_fixed() ? G_FIXED : s); }

void geometry_node::init_status(bool restore) {
  if (restore) {
    restore_position();
    end_copy();
  }
  status = is_fixed() ? G_FIXED : G_UNKNOWN;
}

void geometry_node::toggle_fixed() {
  if (is_internal()) {
    freedoms = -freedoms;
    return;
  }
  // The old status is read before the sign of freedoms flips, since status_of_state depends on
  // that sign. A free point with 2 freedoms becomes -2 and so reads as fixed.
  previous_status = status_of_state();
  previous_underdefined_mask = underdefined_mask;
  if (!is_fixed_geometry()) {
    freedoms = -freedoms;
  } else {
    // A freed node has to be solved again, so the state it had while fixed is not kept.
    state = kStateUnsolved;
    freedoms = -freedoms;
  }
  underdefined_mask = 0;
  status = status_of_state();
  g_report_status(previous_status, status, geometry);
  g_report_underdefined(static_cast<int>(previous_underdefined_mask), 0, geometry);
  // Previous and current are made equal after the report, so report_status does not tell the same
  // change twice.
  previous_status = status;
  previous_underdefined_mask = underdefined_mask;
}

// The configuration is reset before the turn is applied, so repeated calls do not add up turns.
// The turn is about the line's own point, which therefore stays where it is.
void geometry_node::restore_position() {
  g_reset_configuration(geometry);
  if (!turned_round_as_drawn() || geometry.type != KSL_LINE || kit().configuration_index == 0) return;
  transform_record t;
  t.set_rotation_about(g_line_point(geometry), 0.0, -1.0);
  g_apply_transform(t, geometry);
}

void geometry_node::reset() {
  sequence = -1;
  g_reset_configuration(geometry);
  // The old state, status and mask are saved before they are overwritten, which lets swap_saved
  // bring them back.
  saved_state = state;
  previous_status = status;
  status = is_fixed() ? G_FIXED : G_UNKNOWN;
  previous_underdefined_mask = underdefined_mask;
  underdefined_mask = 0;
  level = -1;
  root_choice = 0;
  kept_drawn = 0;
  on_unsettled_direction = 0;
  numeric_entry = nullptr;
  owner = nullptr;
  group_index = -1;
  placement_weight = 0.0;
  state = kStateReset;
}

void geometry_node::save_state() {
  saved_state = state;
  previous_status = status;
  previous_underdefined_mask = underdefined_mask;
}

// Exchanges current and saved values, so both remain available and a second swap undoes the first.
void geometry_node::swap_saved() {
  int32_t s = state;
  set_state(saved_state);
  saved_state = s;
  g_status g = status;
  status = previous_status;
  previous_status = g;
  uint32_t m = underdefined_mask;
  underdefined_mask = previous_underdefined_mask;
  previous_underdefined_mask = m;
}

void geometry_node::settle_definition(int mode) {
  // Mode 2 and the other modes ask different comparisons; an empty mask means that no change was
  // found. The state is assigned directly here, so it may rise as well as fall.
  uint32_t mask = mode == 2 ? g_config_changes(geometry) : no_config_changes(geometry);
  // Geometry placed from a direction nothing settles follows the drawn
  // line in both passes alike: no change between them tells it defined.
  if (mask == 0 && !on_unsettled_direction) {
    state = kStateWellDefined;
  } else {
    state = kStateUnderDefined;
    underdefined_mask = mask;
  }
}

void geometry_node::apply_to_application() {
  if (is_internal() || geometry.type == kNoGeometry || is_fixed()) return;
  // A commit that fails marks the geometry as not changed, so apply this before reporting for the
  // status to reach the application.
  if (!g_commit(geometry)) status = G_NOT_CHANGED;
}

void geometry_node::report_status() {
  if (is_internal()) return;
  if (status != previous_status) g_report_status(previous_status, status, geometry);
  if (underdefined_mask != previous_underdefined_mask)
    g_report_underdefined(static_cast<int>(previous_underdefined_mask),
                          static_cast<int>(underdefined_mask), geometry);
}

void geometry_node::invert_motion() {
  if (is_fixed() || is_internal() || geometry.type == kNoGeometry) return;
  // The inverse is built in a record of its own, because its source is also where it is stored.
  transform_record inverse;
  inverse.set_inverse(current_config(geometry));
  current_config(geometry) = inverse;
}

bool geometry_node::move_by(double index, double size, int flag) {
  if (geometry.type == kNoGeometry || is_fixed_geometry()) return false;
  g_generic_position(geometry, index, size, flag);
  return true;
}

void geometry_node::ensure_radius_list() {
  // The list is made on first need, so code that reads radius_links has to allow for null.
  if (!radius_links) radius_links = new link_list(this);
}

constraint_system* geometry_node::owning_system() const {
  node_list* l = list();
  if (!l) return nullptr;
  // A node in a list that is not top level, or in no list, has no system here; callers such as
  // point_for handle that null.
  return l->is_top_level() ? l->system : nullptr;
}

}  // namespace ksl
