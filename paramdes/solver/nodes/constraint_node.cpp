/*
 * Keeps the state, status and dimension record of a constraint in the solver graph, and implements
 * the dimension that ties two geometry nodes together through a pair of partnered links. An
 * evaluation starts with reset, which takes the type afresh from the record, makes the links
 * visible and offers the pair to the pair solver. As dimensions are dealt with, they are retired,
 * which hides their links, and their geometries or value variable are queued for reduction.
 * Measuring and satisfaction tests then compare the placed geometry with the value asked for. Most
 * type questions read the cached type_field and rigid flag, so these must be brought up to date
 * before the geometry kinds or the sense are judged.
 */
#include "paramdes/solver/nodes/constraint_node.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <numbers>

#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/numeric_hooks.h"
#include "paramdes/solver/nodes/pair_routines.h"
#include "paramdes/solver/nodes/variable_node.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

constraint_node::constraint_node(constraint_list* list) : list_element(list, nullptr) {}

namespace {
bool symmetric_type(int32_t t) { return t == KSL_SYMMETRIC || t == kSymmetricHalf; }
}  // namespace

// The count of symmetries goes by the kept type: the record may be deleted
// already when it is replaced.
constraint_node::~constraint_node() {
  symmetries_live -= symmetric_type(record_type);
  delete record_;
}

void constraint_node::set_record(dimension_record* r) {
  // Adds the difference between the new and the kept type: a symmetry replaced by a distance gives
  // 0 - 1, so the count drops by one. The old record is not read or deleted here; its owner's
  // caller must do that first.
  symmetries_live += (r && symmetric_type(r->type)) - symmetric_type(record_type);
  record_ = r;
  // The lowest 16-bit value is the mark for "not kept", so a type must lie strictly above it to be
  // stored. For other types d_type falls back to reading the record.
  const bool fits = r && r->type > kTypeNotKept && r->type <= INT16_MAX;
  record_type = fits ? static_cast<int16_t>(r->type) : kTypeNotKept;
}

void constraint_node::erase() {
  // The variable is looked up while the link still leads to it. The link is cleared before the
  // variable is erased, so that nothing run by that erase finds it through this constraint again.
  if (value_link) {
    geometry_node* variable = value_variable();
    value_link = nullptr;
    if (variable) variable->erase();
  }
  delete record_;
  // Runs after the delete because it goes by the kept type, not by the old record. It leaves a
  // null record for the destructor, which would otherwise delete it a second time. The node itself
  // goes with remove, so no member may be touched after that.
  set_record(nullptr);
  remove();
}

d_status constraint_node::status_of_state() const { return status_of(state); }

// Folds the finer node states into the statuses that are reported. States without a case, such as
// retired or unsolved, give D_UNKNOWN, which is why a retired constraint needs a further state
// before it can report anything.
d_status constraint_node::status_of(int32_t code) {
  switch (code) {
    case kStateNonAlgebraic:
      return D_NON_ALGEBRAIC;
    case kStateReset:
    case kStateConflict:
    case kStateNumericOver:
      return D_OVER_DEFINED;
    case kStateTakenOver:
    case kStateNotChanged:
      return D_NOT_CHANGED;
    case kStateNotConsistent:
      return D_NOT_CONSISTENT;
    case kStateSolved:
    case kStateWellDefined:
    case kStateUnderDefined:
      return D_SOLVED;
    default:
      return D_UNKNOWN;
  }
}

namespace {
// D_UNKNOWN falls to the last rank, so merging it into a known status changes nothing: against
// D_SOLVED, 6 <= 5 fails and the present status stays. D_OVER_DEFINED, with rank 1, displaces
// every other status.
int d_rank(d_status s) {
  switch (s) {
    case D_OVER_DEFINED: return 1;
    case D_NON_ALGEBRAIC: return 2;
    case D_NOT_CONSISTENT: return 3;
    case D_NOT_CHANGED: return 4;
    case D_SOLVED: return 5;
    default: return 6;
  }
}
}  // namespace

// The lower rank wins; on equal rank the newly given status.
d_status constraint_node::better_d_status(d_status present, d_status given) {
  return d_rank(given) <= d_rank(present) ? given : present;
}

d_status constraint_node::merge_status(d_status s) { return status = better_d_status(status, s); }

// The state and status of the last evaluation are kept aside so that a change can be reported
// later. The record is prepared before its type is read. The growth epoch moves on at each reset,
// the loose epoch only when the type differs from the cached one.
int constraint_node::reset() {
  previous_state = state;
  state = kStateReset;
  previous_status = status;
  status = D_UNKNOWN;
  if (record_) record_->prepare();
  const int32_t was_type = type_field;
  type_field = d_type();
  ++kit().growth_epoch;
  if (type_field != was_type) ++kit().loose_epoch;
  group_ = nullptr;
  return 0;
}

void constraint_node::save_state() {
  previous_state = state;
  previous_status = status;
  if (record_) record_->save_help_points();
}

// A second call undoes the first, so a caller can look at the saved result and come back. The
// state goes through set_state, so that a class overriding it takes part in the exchange.
void constraint_node::swap_saved() {
  int32_t s = state;
  set_state(previous_state);
  previous_state = s;
  d_status d = status;
  status = previous_status;
  previous_status = d;
}

// Only the outcomes found by the numeric solve or the placement are taken back; a conflict, for
// instance, keeps its state. The status is cleared in either case, and the help points return to
// what save_state stored.
void constraint_node::prepare_rerun() {
  if (state == kStateNumericOver || state == kStateNotConsistent || state == kStateNotChanged) {
    // One the analysis retired as implied by the rest is still out of the
    // placement: it goes back to retired, so that the report judges it
    // against the geometry placed as a first evaluation does (read solved,
    // a repeat would go unreported and the later dimension it was told
    // onto would stay solved with it).
    const d_node* d = as_d_node();
    set_state(d && d->implied ? kStateRetired : kStateSolved);
  }
  status = D_UNKNOWN;
  if (record_) record_->read_help_points();
}

void constraint_node::report_changed_status() {
  if (status != previous_status && record()) record()->report_status(previous_status, status);
}

// A pending longevity survives only when the flag is set and it is not kChangedUntilReEvaluate; in
// every other case it is cleared.
void constraint_node::set_longevity_default(bool flag) {
  if (!(flag && longevity != kChangedUntilReEvaluate)) longevity = kNoPendingChange;
}

bool constraint_node::drop_value_variable(node_link* link) {
  if (!link || link != value_link) return false;
  value_link = nullptr;
  return true;
}

bool constraint_node::is_angular_d_node() {
  d_node* d = as_d_node();
  return d && d->is_angular();
}

// Null both without a value link and when the link lies in no list, so callers must test the
// result even after finding value_link set.
geometry_node* constraint_node::value_variable() const {
  if (!value_link || !value_link->list()) return nullptr;
  return value_link->list()->owner;
}

d_node::d_node(ad_candidate* candidate, geometry_node* first, geometry_node* second,
               constraint_list* list, void* app_dimension)
    : constraint_node(list) {
  set_record(new_dimension_record(app_dimension, candidate, first->geometry, second->geometry));
  auto* l1 = new d_link(this, first->dimension_links);
  auto* l2 = new d_link(this, second->dimension_links);
  l1->partner = l2;
  l2->partner = l1;
  // first_end, second_end and link2 all start from first_link and its partner, so both must be in
  // place before the rigid flag and the equations are worked out below.
  first_link = l1;
  record_->prepare();
  // The links are new: no walk went by them yet.
  type_field = d_type();
  ++kit().growth_epoch;
  compute_rigid();
  // Without an application dimension or a candidate, the equation count stays at its default of 1
  // and the pair is not offered to the pair solver.
  if (app_dimension || candidate) {
    count_equations();
    update_pair();
  }
  // The links may later be moved to other nodes. These two keep the ends as they were given, for
  // restore_ends and for recognising the dimension by its geometries.
  initial_first = first;
  initial_second = second;
}

// Only a coincidence of two geometries of the same type is rigid: line on line sets the flag, a
// point on a line does not. It reads type_field, so any change of that field must be followed by a
// call.
void d_node::compute_rigid() {
  const int32_t was_rigid = rigid;
  ++kit().growth_epoch;
  rigid = type_field == KSL_COINCIDENT &&
          first_end()->geometry.type == second_end()->geometry.type;
  if (rigid != was_rigid) ++kit().loose_epoch;
}

int32_t d_node::count_equations() {
  return equation_count = d_freedoms_removed(first_end()->geometry, second_end()->geometry, *record());
}

void d_node::activate() {
  count_equations();
  first_link->unhide();
  link2()->unhide();
  if (value_link) value_link->unhide();
}

// The sense stays 0 for a dimension that has no choice of arrangement to keep. Two lines get a
// quadrant of their directions even when the dimension between them is a distance; the remaining
// types get the orientation of the measure.
void d_node::capture_sense() {
  sense = 0;
  const geometry_record& g1 = first_end()->geometry;
  const geometry_record& g2 = second_end()->geometry;
  if (record_class() == KSL_ANGLE || (g1.type == KSL_LINE && g2.type == KSL_LINE)) {
    sense = direction_quadrant(g1, g2);
    return;
  }
  if (measures_own_value() || type_field == KSL_CONCENTRIC || rigid) return;
  sense = measure_orientation(g1, g2, *record());
}

void d_node::erase() {
  d_link* l1 = link1();
  d_link* l2 = l1->partner;
  l2->remove();
  // The removal of a link reads its partner's holder; l2 is gone.
  l1->partner = nullptr;
  l1->remove();
  first_link = nullptr;
  // The candidate is let go while the record still exists, since the base erase deletes the record
  // and then the node itself.
  record_->drop_candidate();
  constraint_node::erase();
}

int d_node::reset() {
  // Both answers are taken before the base reset rewrites type_field, since they are compared with
  // the new ones at the end to decide whether the link lists must be told.
  const bool was_plain = is_plain_rigid();
  const int32_t was_rigid = rigid;
  activate();
  substitute = nullptr;
  implied = 0;
  constraint_node::reset();
  // Two concentric points are the same as two coincident ones, and compute_rigid below then marks
  // them rigid. Only type_field is changed: the record keeps its type, so d_type and record_class
  // still answer concentric, and the base reset brings that type back at each evaluation.
  if (type_field == KSL_CONCENTRIC && first_end()->geometry.type == KSL_POINT &&
      second_end()->geometry.type == KSL_POINT) {
    type_field = KSL_COINCIDENT;
    ++kit().loose_epoch;
  }
  ++kit().growth_epoch;
  compute_rigid();
  if (is_plain_rigid() != was_plain || rigid != was_rigid) note_rigidity_change();
  return update_pair();
}

void d_node::note_rigidity_change() {
  for (d_link* l : {link1(), link2()})
    if (l && l->list()) ++l->list()->rigid_changes;
}

// Undoes any move of the links and drops the substitute, so the dimension acts for itself again. A
// link already at its first node is left alone.
void d_node::restore_ends() {
  substitute = nullptr;
  d_link* l1 = link1();
  d_link* l2 = l1->partner;
  if (l1->list()->owner != initial_first) l1->move_to_node(initial_first);
  if (l2->list()->owner != initial_second) l2->move_to_node(initial_second);
}

// Hiding the links takes the dimension out of walks over visible links. The state is set first, so
// the hooks notified at the end see the new state and the hidden links together.
void d_node::retire(int32_t code) {
  set_state(code);
  first_link->hide();
  link2()->hide();
  link1()->notify_hook();
  link2()->notify_hook();
}

int d_node::update_pair() { return solve_pair(link1(), nullptr); }

void d_node::notify_hook() {
  link1()->notify_hook();
  link2()->notify_hook();
}

void d_node::traverse(node_visitor* visitor, uint32_t argument) {
  first_end()->traverse(visitor, nullptr, argument);
  second_end()->traverse(visitor, nullptr, argument);
}

// Goes by the record's type through d_type, whereas is_angular goes by type_field. The two can
// differ after reset has turned concentric points into a coincidence.
int32_t d_node::record_class() const {
  switch (d_type()) {
    case KSL_ANGLE:
    case KSL_PARALLEL:
    case KSL_PERPENDICULAR:
      return KSL_ANGLE;
    case KSL_DISTANCE:
    case KSL_COINCIDENT:
    case KSL_TANGENT:
      return KSL_DISTANCE;
    default:
      return d_type();
  }
}

bool d_node::is_angular() const {
  return type_field == KSL_ANGLE || type_field == KSL_PARALLEL || type_field == KSL_PERPENDICULAR;
}

bool d_node::centre_only_at(const geometry_node* node) const {
  return g_is_circle(node->geometry.type) && is_concentric();
}

namespace {
// Ellipse, parametric, set or no geometry.
bool is_compound(const geometry_node* n) {
  int32_t t = n->geometry.type;
  return t == KSL_ELLIPSE || t == KSL_PARAMETRIC || t == KSL_SET || t == kNoGeometry;
}
}  // namespace

bool d_node::is_line_distance() const {
  return record_class() == KSL_DISTANCE && is_line(first_end()) && is_line(second_end());
}

bool d_node::is_simple_relation() const {
  if (is_compound(first_end())) return false;
  return type_field == KSL_CONCENTRIC || type_field == KSL_PARALLEL ||
         (type_field == KSL_COINCIDENT && rigid);
}

bool d_node::is_plain_rigid() const {
  geometry_node* a = first_end();
  geometry_node* b = second_end();
  if (a->geometry.type == KSL_ELLIPSE || a->geometry.type == KSL_PARAMETRIC ||
      a->geometry.type == KSL_SET || b->geometry.type == KSL_ELLIPSE ||
      b->geometry.type == KSL_PARAMETRIC || b->geometry.type == KSL_SET)
    return false;
  return rigid || type_field == KSL_CONCENTRIC;
}

bool d_node::is_kind(int k) const {
  switch (k) {
    case 0:
      return rigid || (type_field == KSL_DISTANCE && is_line(first_end()) && is_line(second_end()));
    case 1:
      return type_field == KSL_CONCENTRIC || rigid;
    case 2:
      return rigid != 0;
    case 3:
      return type_field == KSL_PARALLEL || type_field == KSL_PERPENDICULAR;
    default:
      return false;
  }
}

// Gives a single kind where is_kind may accept several: a rigid coincidence passes kinds 0, 1 and
// 2 there but is 2 here, because rigid is tested first. 4 stands for none of the kinds.
int d_node::kind_code() const {
  if (rigid) return 2;
  if (type_field == KSL_CONCENTRIC) return 1;
  if (type_field == KSL_PARALLEL || type_field == KSL_PERPENDICULAR) return 3;
  if (type_field == KSL_DISTANCE && is_line(first_end()) && is_line(second_end())) return 0;
  return 4;
}

// These kind numbers do not match those of is_kind. Kind 3 there means parallel or perpendicular;
// here it is a distance between two lines whose value is not left to a variable.
bool d_node::fixes_kind(int k) const {
  bool no_ellipse = !is_ellipse(first_end()) && !is_ellipse(second_end());
  switch (k) {
    case 0:
      return (type_field == KSL_CONCENTRIC || rigid) && no_ellipse;
    case 1:
      return rigid != 0;
    case 2:
      return (type_field == kOffsetConcentric || type_field == KSL_CONCENTRIC || rigid) &&
             no_ellipse;
    case 3:
      return record_class() == KSL_DISTANCE && is_line(first_end()) && is_line(second_end()) &&
             !value_link;
    default:
      return false;
  }
}

bool d_node::ends_related(int k) const {
  geometry_node* a = first_end();
  geometry_node* b = second_end();
  bool no_ellipse = !is_ellipse(a) && !is_ellipse(b);
  switch (k) {
    case 0:
      return a->same_position(b) && no_ellipse;
    case 1:
      return a->rigid_part == b->rigid_part;
    case 2:
      return a->position_class != b->position_class || no_ellipse;
    case 3:
      return a->same_line_group(b);
    default:
      return false;
  }
}

bool d_node::in_internal_list() const {
  constraint_list* l = list();
  return l && l->system && l == &l->system->internal_dimension_list;
}

void d_node::hide_links() {
  link1()->hide();
  link2()->hide();
}

void d_node::unhide_links() {
  link1()->unhide();
  link2()->unhide();
}

// Follows the substitutes to the last one and returns this node when there is none. The chain must
// end, so a node may not become its own substitute, directly or through others.
d_node* d_node::acting_node() {
  d_node* d = this;
  while (d->substitute) d = d->substitute;
  return d;
}

// ---------------------------------------------------------------------------
// Dimension node: the common operations and the measures.

namespace {

bool is_valued_type(int32_t t) {
  return t == KSL_DISTANCE || t == KSL_ANGLE || t == KSL_RADIUS || t == KSL_IDENTICAL ||
         t == KSL_MAJOR_RADIUS || t == KSL_MINOR_RADIUS || t == kOffsetConcentric;
}

}  // namespace

bool d_node::is_valued() const { return is_valued_type(type_field); }

namespace {

// Whether the handle names a geometry node of the system, set members
// included.  An application's answer is checked before it is used as a node.
bool holds_node(const node_list& list, const void* handle) {
  for (geometry_node* n = list.first_node(); n; n = list.next_node(n)) {
    if (n == handle) return true;
    if (node_list* m = n->members())
      if (holds_node(*m, handle)) return true;
  }
  return false;
}

// The handle is only compared as an address until one of the lists is found to hold it, and is
// cast and read after that. A node that is found but is not a line gives null, like an unknown
// handle.
geometry_node* line_node_of(const constraint_system* sys, void* handle) {
  if (!sys || !handle) return nullptr;
  for (const node_list* l : {&sys->geometry_list, &sys->queue_list, &sys->solved_list,
                             &sys->coupled_list, &sys->parked_list, &sys->holding_list}) {
    if (holds_node(*l, handle)) {
      auto* n = static_cast<geometry_node*>(handle);
      return n->geometry.type == KSL_LINE ? n : nullptr;
    }
  }
  return nullptr;
}

}  // namespace

// The acting node ends up solved but with its links hidden: retire does the hiding, and the state
// it set is then replaced so that the status reads as solved.
void d_node::retire_solved() {
  d_node* a = acting_node();
  a->retire(kStateRetired);
  a->set_state(kStateSolved);
}

void d_node::retire_value_link() {
  if (state == kStateSolved && value_link) value_link->hide();
}

// A variable that is already solved needs no further reduction and is not queued again.
void d_node::queue_value_variable(node_list* list) {
  if (!value_link) return;
  geometry_node* variable = value_variable();
  if (variable && variable->state != kStateSolved) reduce_into(variable, list);
}

void d_node::queue_geometries(node_list* list) {
  d_node* a = acting_node();
  reduce_into(a->link1()->geometry(), list);
  reduce_into(a->link2()->geometry(), list);
}

dir_type d_node::directed_direction(vec* out, geometry_node** line_out) {
  dimension_record* r = record();
  if (!r->has_dimension() || r->type != KSL_DISTANCE) return KSL_NOT_DIRECTED;
  if (first_end()->geometry.type == KSL_LINE || second_end()->geometry.type == KSL_LINE)
    return KSL_NOT_DIRECTED;
  vec direction{0.0, 0.0};
  void* reference = nullptr;
  dir_type kind = r->directed_distance(&direction, &reference);
  if (kind == KSL_FIXED_DIRECTION) {
    if (out) *out = direction;
    return kind;
  }
  if (kind != KSL_PERPENDICULAR_TO_LINE && kind != KSL_PARALLEL_TO_LINE) return KSL_NOT_DIRECTED;
  constraint_list* l = list();
  geometry_node* line = line_node_of(l ? l->system : nullptr, reference);
  if (!line) return KSL_NOT_DIRECTED;
  if (line_out) *line_out = line;
  if (out) {
    // A direction perpendicular to the line is its direction turned a quarter clockwise: for (1,
    // 0) it is (0, -1).
    vec d = g_direction(line->geometry);
    *out = kind == KSL_PARALLEL_TO_LINE ? d : vec{d.y, -d.x};
  }
  return kind;
}

// Takes the value from the geometry as it stands, without looking at the target. Parallel and
// perpendicular are measured as angles too, since record_class groups them so; a directed distance
// is taken along its direction, and everything else uses the stored sense.
bool d_node::measure(double* value) {
  const geometry_record& g1 = first_end()->geometry;
  const geometry_record& g2 = second_end()->geometry;
  if (record_class() == KSL_ANGLE) {
    *value = direction_angle(g1, g2);
    return true;
  }
  vec u;
  if (directed_direction(&u) != KSL_NOT_DIRECTED)
    return extent_distance(g1, g2, record(), u, value);
  return d_current_value(value, g1, g2, *record(), sense, false, 0.0);
}

bool d_node::value_for(node_link*, double* value) { return acting_node()->measure(value); }

void d_node::finish(int32_t code) {
  set_state(code);
  if (!value_link) retire_value_link();
  notify_hook();
}

void d_node::queue_dependants(node_list* list) {
  if (!value_link) queue_value_variable(list);
}

namespace {
// The end link of a dimension whose geometry the numeric system does not
// solve for: the first when it is outside, else the second, else none.
node_link* end_outside(d_node* d, numeric_group* ns) {
  if (!ns->has_geometry(d->link1()->geometry(), false)) return d->link1();
  if (!ns->has_geometry(d->link2()->geometry(), false)) return d->link2();
  return nullptr;
}
}  // namespace

void d_node::hide_unsolved_links(numeric_group* ns) {
  if (node_link* l = end_outside(this, ns)) l->hide();
}

void d_node::queue_unsolved(numeric_group* ns, node_list* list) {
  if (node_link* l = end_outside(this, ns)) reduce_into(l->geometry(), list);
}

void* d_node::group() { return acting_node()->group_; }

// A value that no variable carries is given from the start. Otherwise it is known once both ends
// are fixed, or once both lie in the same set, where their relative position no longer changes.
bool d_node::value_determined() {
  if (!value_link) return true;
  d_node* a = acting_node();
  if (a->link1()->geometry()->is_fixed_geometry() && a->link2()->geometry()->is_fixed_geometry())
    return true;
  return is_within_one_set();
}

// False only for a dimension that carries a value, is not angular and has no value variable, such
// as a plain distance.
bool d_node::value_free() {
  return value_link != nullptr || !is_valued_type(type_field) || is_angular();
}

void d_node::report_all(int32_t longevity_value) {
  longevity = longevity_value;
  record()->report_status(status, D_UNKNOWN);
  status = D_UNKNOWN;
  previous_status = D_UNKNOWN;
  if (geometry_node* variable = value_variable()) variable->report_all(longevity_value);
}

// The ends are compared in the order given at creation, so the same two geometries in reverse do
// not match. Links moved since then make no difference.
bool d_node::record_test_for_pair(const dimension_record* r, const geometry_node* first,
                                  const geometry_node* second) {
  return first == initial_first && second == initial_second && record()->same_as(*r);
}

// The kind set by the target routine is replaced by the record class, so a parallel is handed to
// the solver as an angle.
bool d_node::measure_with_sense(int* kind, double* value) {
  bool ok = d_target_value(kind, value, sense, first_end()->geometry, second_end()->geometry,
                           *record());
  *kind = record_class();
  return ok;
}

// The sources are tried in order: a target measured from another pair, then the value the variable
// has at present, then the value in the record. A value link that leads to something other than a
// variable falls through to the record.
double d_node::present_value() {
  if (measures_own_value()) {
    int kind = 0;
    double v = 0.0;
    measure_with_sense(&kind, &v);
    return v;
  }
  if (geometry_node* variable = value_variable())
    if (variable->is_variable()) return static_cast<variable_node*>(variable)->value();
  return record()->value();
}

bool d_node::check_measure(double* m, bool with_target) {
  return check_measure(first_end()->geometry, second_end()->geometry, m, with_target);
}

// What comes back depends on the type. Distances and angles give the actual value, to be compared
// with present_value. Concentric, parallel, perpendicular and equal radius give a deviation that
// is zero when the relation holds, for parallel the size of the cross product of the two
// directions.
bool d_node::check_measure(const geometry_record& g1, const geometry_record& g2, double* m,
                           bool with_target) {
  double target = with_target ? present_value() : 0.0;
  switch (type_field) {
    case KSL_DISTANCE: {
      vec u;
      if (directed_direction(&u) != KSL_NOT_DIRECTED) return extent_distance(g1, g2, record(), u, m);
      return d_current_value(m, g1, g2, *solver_record(), sense, with_target, target);
    }
    case KSL_ANGLE:
      return measure_dimension(1, m, g1, g2);
    case KSL_CONCENTRIC:
      *m = vec_length(vec_sub(g_position(g1), g_position(g2)));
      return true;
    case KSL_PARALLEL:
      *m = std::fabs(vec_cross(g_direction(g1), g_direction(g2)));
      return true;
    case KSL_PERPENDICULAR:
      *m = std::fabs(vec_dot(g_direction(g1), g_direction(g2)));
      return true;
    case KSL_COINCIDENT:
      // A yes-or-no test expressed as a length: against a target of zero, 0 passes and twice the
      // linear resolution fails.
      if (rigid) {
        *m = g_coincident(g1, g2, res_linear(), res_angular()) ? 0.0 : 2.0 * res_linear();
        return true;
      }
      return d_current_value(m, g1, g2, *record(), sense, with_target, target);
    case KSL_TANGENT:
      return d_current_value(m, g1, g2, *record(), sense, with_target, target);
    case KSL_EQUAL_RADIUS:
      *m = std::fabs(g_circle_radius(g1) - g_circle_radius(g2));
      return true;
    default:
      return false;
  }
}

bool d_node::satisfied(int, int mode) {
  return satisfied_between(first_end()->geometry, second_end()->geometry, mode);
}

bool d_node::satisfied_between(const geometry_record& g1, const geometry_record& g2, int mode) {
  // What cannot be judged counts as satisfied: a symmetry without an axis, an offset that cannot
  // be taken, or a measure that check_measure refuses.
  bool ok = true;
  switch (type_field) {
    case KSL_RADIUS:
    case KSL_MAJOR_RADIUS:
    case KSL_MINOR_RADIUS:
      ok = false;
      break;
    case KSL_IDENTICAL:
    case kSymmetricHalf:
      break;
    case KSL_SYMMETRIC:
      if (geometry_node* a = axis())
        ok = g_symmetric(g1, g2, a->geometry, res_linear(), res_angular());
      break;
    case kOffsetConcentric: {
      vec offset;
      if (point_offset(&offset, g1, g2))
        ok = vec_length(vec_sub(offset, offset_vector(1))) < res_linear();
      break;
    }
    default: {
      double m = 0.0;
      if (!check_measure(g1, g2, &m, true)) break;
      double v = present_value();
      switch (type_field) {
        case KSL_DISTANCE:
          // Two points have no sides to tell apart, so the sign of the target is dropped: a target
          // of -5 is met by a measured 5.
          if (g1.type == KSL_POINT && g2.type == KSL_POINT)
            v = std::fabs(v);
          ok = std::fabs(m - v) < res_linear();
          break;
        case KSL_ANGLE: {
          constexpr double kTurn = 2.0 * std::numbers::pi;
          double d = std::fabs(m - v);
          // Rounds to the nearest number of whole turns, so angles on either side of the zero
          // direction compare as near. With 0.05 measured and 6.25 asked for, d is 6.2, k is 1 and
          // the remaining difference is about 0.083, not 6.2.
          double k = std::floor(d / kTurn + 0.5);
          ok = std::fabs(d - k * kTurn) < res_angular();
          break;
        }
        case KSL_CONCENTRIC:
        case KSL_EQUAL_RADIUS:
          ok = m < res_linear();
          break;
        case KSL_PARALLEL:
        case KSL_PERPENDICULAR:
          ok = m < res_angular();
          break;
        default:
          ok = std::fabs(m - v) < res_linear();
          break;
      }
    }
  }
  if (!ok && mode == 2) std::fputs("*** WARNING - Internal d_node not satisfied ***\n", stderr);
  return ok;
}

void d_node::update_help_points() {
  dimension_record* r = record();
  if (!r->has_dimension() || r->help_point_count() == 0) return;
  bool solved = status_of_state() == D_SOLVED;
  double target = solved ? present_value() : 0.0;
  if (directed_direction(nullptr) != KSL_NOT_DIRECTED) return;
  d_update_contacts(first_end()->geometry, second_end()->geometry, *r, sense, solved, target);
}

void d_node::retire_and_queue(node_list* list) {
  retire(kStateRetired);
  // Must come before retire_value_link, which hides the value link only in the solved state.
  set_state(kStateSolved);
  retire_value_link();
  queue_value_variable(list);
}

bool d_node::ends_in_sets() const {
  return measures_own_value() && first_end()->owning_set() && second_end()->owning_set();
}

bool d_node::is_within_one_set() const {
  // The first end's set is read first: most dimensions hold no set, and
  // they need not read the second end's link and node to learn it.
  geometry_node* a = link1()->geometry();
  return a && a->geometry.type == KSL_SET && a == link2()->geometry();
}

// All the given bits are flipped, not set together: a mark of 1 toggled with 3 becomes 2 and
// returns true, as one of the bits was set before.
bool d_node::toggle_mark(uint32_t bits) {
  bool was = (mark & bits) != 0;
  mark ^= bits;
  return was;
}

// Within one rigid part a dimension still counts when its first end is a circle and its help
// points lie opposed. Angles, relations without a value and distances with a value variable are
// ruled out by value_free.
bool d_node::joins_parts() {
  if (value_free() || type_field == kOffsetConcentric) return false;
  if (first_end()->rigid_part != second_end()->rigid_part) return true;
  return g_is_circle(first_end()->geometry.type) &&
         help_points_opposed(first_end()->geometry, second_end()->geometry, *record());
}

// Searches the visible dimensions of the first end for another one that reaches the rigid part of
// the second end. An angular one counts only between two lines and when it is not a parallel; a
// coincidence counts unless it is rigid and the first end is a circle.
bool d_node::has_rival() {
  geometry_node* a = first_end();
  geometry_node* b = second_end();
  bool lines = a->geometry.type == KSL_LINE && b->geometry.type == KSL_LINE;
  bool first_circle = g_is_circle(a->geometry.type);
  return find_visible_dimension(a, [&](d_link* l, d_node* d) {
           if (d == this || l->far_node()->rigid_part != b->rigid_part) return false;
           bool coincidence = d->type_field == KSL_COINCIDENT;
           return (lines && d->is_angular() && d->type_field != KSL_PARALLEL) ||
                  (coincidence && !d->rigid) || (coincidence && !first_circle);
         }) != nullptr;
}

bool d_node::line_parallel_to(const vec& direction) const {
  geometry_node* a = first_end();
  geometry_node* b = second_end();
  if (a->geometry.type != KSL_LINE && b->geometry.type != KSL_LINE) return false;
  if (is_angular()) return true;
  geometry_node* line = b->geometry.type == KSL_LINE ? b : a;
  // The absolute value lets opposite directions pass as parallel. An angular dimension has already
  // answered true above without its direction being compared.
  return std::fabs(vec_cross(g_direction(line->geometry), direction)) < res_angular();
}

d_node* d_node::find_parallel() const {
  geometry_node* a = first_end();
  geometry_node* b = second_end();
  if (a->geometry.type != KSL_LINE || b->geometry.type != KSL_LINE) return nullptr;
  d_link* found = find_visible_dimension(a, [&](d_link* l, d_node* d) {
    return d != this && d->type_field == KSL_PARALLEL && l->far_node() == b;
  });
  return found ? found->constraint->as_d_node() : nullptr;
}

bool d_node::has_parallel() const {
  geometry_node* a = first_end();
  geometry_node* b = second_end();
  if (a->geometry.type != KSL_LINE || b->geometry.type != KSL_LINE) return false;
  // A line can carry every link of a drawing (a fixed base line): when the
  // other end carries fewer, its links are read instead, each for a visible
  // partner at a.
  if (b->dimension_links->visible >= a->dimension_links->visible) return find_parallel() != nullptr;
  const link_list* links = b->dimension_links;
  for (node_link* k = links->first_link(); k; k = links->next_link(k)) {
    d_node* d = k->constraint->as_d_node();
    if (!d || d == this || d->type_field != KSL_PARALLEL) continue;
    // The loop goes over all links of b, hidden ones included, so visibility is tested on the
    // partner at a, the link that find_parallel would have met.
    const d_link* at_a = static_cast<d_link*>(k)->partner;
    if (at_a && at_a->holder() == a && !at_a->hidden) return true;
  }
  return false;
}

bool d_node::add_implied_parallel(constraint_list* list, bool always) {
  geometry_node* a = first_end();
  geometry_node* b = second_end();
  if (record_class() != KSL_DISTANCE || a->geometry.type != KSL_LINE ||
      b->geometry.type != KSL_LINE)
    return false;
  if (has_parallel()) return false;
  if (!always && a->same_direction(b)) return false;
  // The new dimension lives in the given list. It is reset before its sense is captured, because
  // capture_sense relies on the type and the rigid flag that reset settles.
  auto* d = new d_node(new ad_candidate(KSL_PARALLEL, 0.0), a, b, list, nullptr);
  d->reset();
  d->capture_sense();
  return true;
}

bool d_node::same_ends(const d_node* other) const {
  geometry_node* a = first_end();
  geometry_node* b = second_end();
  geometry_node* c = other->first_end();
  geometry_node* d = other->second_end();
  return (a == c && b == d) || (a == d && b == c);
}

bool d_node::asks_as(d_node* other) {
  const double a = present_value();
  const double b = other->present_value();
  if (!is_angular()) return std::fabs(a - b) <= res_linear();
  // Measured from the other end, the angle runs the other way, so the two values must add up to
  // whole turns instead of being equal: a quarter turn and three quarters ask for the same thing.
  const bool swapped = first_end() != other->first_end();
  const double d = std::remainder(swapped ? a + b : a - b, 2.0 * std::numbers::pi);
  return std::fabs(d) <= res_angular();
}

// Each end has its own bit in flags2, and flipping the same end twice restores it. A node that is
// at neither end changes only the sense.
void d_node::flip_end(const geometry_node* node) {
  if (node == first_end()) {
    record()->flags2 ^= 2;
    sense = flip_orientation(sense, 1);
  } else if (node == second_end()) {
    record()->flags2 ^= 4;
    sense = flip_orientation(sense, 2);
  } else {
    sense = flip_orientation(sense, 0);
  }
}

void d_node::settle_retired_state() {
  int kind = -1;
  if (type_field == KSL_CONCENTRIC)
    kind = 1;
  else if (type_field == KSL_PARALLEL || type_field == KSL_PERPENDICULAR)
    kind = 3;
  else if (type_field == KSL_COINCIDENT && !rigid)
    kind = 2;
  // A retired relation holds only as well as the chain of relations of its kind that connects its
  // ends, so it takes the lowest state along that path. With no free mark bit or no path, the
  // states of the two ends decide instead.
  if (kind >= 0) {
    mark_bit bit;
    pointer_stack path;
    if (bit.take() && first_end()->find_path(second_end(), kind, path, bit.bit(), nullptr)) {
      int32_t lowest = kStateUnsolved;
      for (int i = 0; i < path.count(); ++i) {
        void* p;
        path.get(i, &p);
        auto* d = static_cast<d_node*>(p);
        if (d->state < lowest) lowest = d->state;
      }
      lower_state(lowest);
      return;
    }
  }
  int32_t lowest = kStateUnsolved;
  if (first_end()->state < lowest) lowest = first_end()->state;
  if (second_end()->state < lowest) lowest = second_end()->state;
  // Well-defined and under-defined describe a geometry; for the dimension both count as solved.
  // lower_state then applies the result only if it lies below the present state, so this method
  // never raises it.
  if (lowest == kStateWellDefined || lowest == kStateUnderDefined) lowest = kStateSolved;
  lower_state(lowest);
}

}  // namespace ksl
