/*
 * Serves a dimension's type, value, direction and help points from either an automatic-dimension
 * candidate or the application's dimension, asking the candidate first. Records with help points
 * keep a current and a saved point for each geometry that carries one. prepare() loads and saves
 * them, callers may then change or swap them, and update_application() sends differences back.
 * new_dimension_record picks the class from the geometry types and the help points available. A
 * record owns its candidate, but only points to its geometries.
 */
#include "paramdes/solver/geometry/dimension_record.h"

#include <cmath>

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/help_point.h"
#include "paramdes/solver/kit/callback_gateway.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

bool curve_like(const geometry_record& g) {
  return g.type == KSL_CIRCLE || g.type == KSL_ELLIPSE || g.type == KSL_PARAMETRIC ||
         g.type == kCarriedRadiusCircle;
}

bool matches(const geometry_record* a, const geometry_record& b) {
  return a && a->handle == b.handle;
}

// The help point that the application gives for the dimension on g; false
// when it has none there.
bool application_point(void* dimension, const geometry_record& g, vec* out) {
  return call_dimension_point(out, dimension, g.handle) == KSL_DONE;
}

}  // namespace

// ---------------------------------------------------------------------------
// Candidates.

double ad_candidate::weight(const geometry_record& g1, const geometry_record& g2) const {
  // The zeros matter: the ad_candidate_hp readers leave their outputs alone when no point is set,
  // and the callback then receives these values.
  vec h1{0.0, 0.0}, h2{0.0, 0.0};
  double t1 = 0.0, t2 = 0.0;
  first_help_point(g1, &h1, &t1);
  second_help_point(g2, &h2, &t2);
  return call_autodim_weight(static_cast<d_type>(type), value, g1.handle, g2.handle, h1, h2, t1,
                             t2);
}

void ad_candidate::create(void* a, void* b, const geometry_record& g1,
                          const geometry_record& g2) const {
  vec h1{0.0, 0.0}, h2{0.0, 0.0};
  double t1 = 0.0, t2 = 0.0;
  first_help_point(g1, &h1, &t1);
  second_help_point(g2, &h2, &t2);
  call_automatic_dimension(static_cast<d_type>(type), value, a, b, g1.handle, g2.handle, h1, h2,
                           t1, t2);
}

ad_candidate_hp::ad_candidate_hp(int32_t t) : ad_candidate(t, 0.0) {}

ad_candidate_hp::~ad_candidate_hp() {
  delete first;
  delete second;
}

// Takes ownership of h, which must not be the point already held, since that one is deleted first.
// The geometry is only pointed to and must outlive the candidate.
void ad_candidate_hp::set_first_help_point(help_point* h, const geometry_record* g) {
  delete first;
  first = h;
  first_geometry = g;
}

void ad_candidate_hp::first_help_point(const geometry_record&, vec* point, double* t) const {
  if (!first) return;
  if (point) *point = first->point();
  if (t) *t = first->parameter();
}

void ad_candidate_hp::second_help_point(const geometry_record&, vec* point, double* t) const {
  if (!second) return;
  if (point) *point = second->point();
  if (t) *t = second->parameter();
}

// Two null points compare equal, so a candidate without help points reports false and
// d_help_point_mask then gives 0.
bool ad_candidate_hp::distinct_help_points() const { return first != second; }

// Geometry is matched by handle, and first wins when both match. A null destination turns the call
// into a plain query, which write_slot uses.
bool ad_candidate_hp::give_help_point(help_point* destination, const geometry_record& g) const {
  const help_point* h = nullptr;
  if (first && matches(first_geometry, g))
    h = first;
  else if (second && matches(second_geometry, g))
    h = second;
  if (!h) return false;
  if (destination) destination->copy(*h);
  return true;
}

// ---------------------------------------------------------------------------
// Plain records.

dimension_record::dimension_record(void* app_dimension, ad_candidate* cand)
    : app(app_dimension), candidate(cand) {
  // The candidate decides the type when both sources exist; with neither, type keeps its initial
  // value.
  if (candidate)
    type = candidate->type;
  else if (app)
    type = call_dimension_type(app);
}

dimension_record::~dimension_record() { delete candidate; }

int dimension_record::prepare() {
  flags1 = 0;
  flags2 = 0;
  return 0;
}

bool d_type_has_value(int32_t type) {
  return type == KSL_DISTANCE || type == KSL_ANGLE || type == KSL_RADIUS ||
         type == KSL_MAJOR_RADIUS || type == KSL_MINOR_RADIUS;
}

double dimension_record::value() const {
  // These types carry no number, so they return 0 without asking the candidate or the application.
  switch (type) {
    case KSL_CONCENTRIC:
    case KSL_PARALLEL:
    case KSL_PERPENDICULAR:
    case KSL_COINCIDENT:
    case KSL_TANGENT:
    case KSL_IDENTICAL:
    case KSL_SYMMETRIC:
    case KSL_EQUAL_RADIUS:
    case kSymmetricHalf:
      return 0.0;
    default:
      break;
  }
  if (candidate) return candidate->value;
  // The answer is also remembered in answered_, the value that value_changed() compares with.
  if (app) return answered_ = call_dimension_value(app);
  return 0.0;
}

bool dimension_record::value_changed() const {
  if (!app || candidate || !d_type_has_value(type) || std::isnan(answered_)) return false;
  // value() overwrites answered_, so the old answer must be copied first. A change is therefore
  // reported once: after 10 becomes 12 the next call compares 12 with 12 and returns false.
  const double before = answered_;
  return value() != before;
}

void dimension_record::report_status(d_status previous, d_status now) const {
  if (app && previous != now) call_d_status(previous, now, app);
}

bool dimension_record::has_help_point(const geometry_record&) const { return false; }

void dimension_record::help_point(vec* out, const geometry_record& g) const { *out = g_position(g); }

int dimension_record::help_parameter(const geometry_record&, double*) const { return 0; }

void dimension_record::copy_help_point(const geometry_record&, const ksl::help_point&) {}

void dimension_record::set_help_parameter(const geometry_record&, double) {}

int dimension_record::help_point_count() const { return 0; }

bool dimension_record::same_as(const dimension_record& other) const {
  if (type != other.type) return false;
  double tolerance = type == KSL_ANGLE ? res_angular() : res_linear();
  // For records without a candidate, value() asks the application and renews answered_, so this
  // comparison also moves the baseline of value_changed() on both records.
  if (std::fabs(value() - other.value()) > tolerance) return false;
  vec d1{0.0, 0.0}, d2{0.0, 0.0};
  void* l1 = nullptr;
  void* l2 = nullptr;
  dir_type k1 = directed_distance(&d1, &l1);
  dir_type k2 = other.directed_distance(&d2, &l2);
  if (k1 != k2) return false;
  // The absolute cross product makes opposite directions equal: (1,0) and (-1,0) give 0.
  // Near-parallel directions pass within the angular tolerance.
  if (k1 == KSL_FIXED_DIRECTION) return std::fabs(vec_cross(d1, d2)) < res_angular();
  if (k1 == KSL_PERPENDICULAR_TO_LINE || k1 == KSL_PARALLEL_TO_LINE) return l1 == l2;
  return true;
}

bool dimension_record::get_help_point(const geometry_record& g, vec* out) const {
  if (!has_help_point(g)) return false;
  help_point(out, g);
  return true;
}

double dimension_record::get_help_parameter(const geometry_record& g) const {
  // help_parameter leaves t alone for a geometry without a help point, so the result is then 0.
  double t = 0.0;
  help_parameter(g, &t);
  return t;
}

dir_type dimension_record::directed_distance(vec* direction, void** line) const {
  if (candidate) {
    dir_type k = candidate->directed_distance(direction, line);
    // An undirected candidate does not settle the matter; the application is still asked.
    if (k != KSL_NOT_DIRECTED) return k;
  }
  if (!app) return KSL_NOT_DIRECTED;
  vec d{0.0, 0.0};
  void* reference = nullptr;
  dir_type k = call_directed_distance(app, &d, &reference);
  switch (k) {
    case KSL_FIXED_DIRECTION: {
      // A direction without length gives nothing to measure along.
      double n = vec_length(d);
      // Writing the test as a negated comparison also catches NaN, which a test for n <= 0 would
      // let through.
      if (!(n > 0.0) || !std::isfinite(n)) return KSL_NOT_DIRECTED;
      // The application's vector may have any length: (3,4) becomes (0.6,0.8). same_as() needs
      // unit vectors for its cross product to act as a sine.
      if (direction) *direction = vec_div(d, n);
      return k;
    }
    case KSL_PERPENDICULAR_TO_LINE:
    case KSL_PARALLEL_TO_LINE:
      // Both line-based kinds mean nothing without a line, so a null reference falls back to
      // undirected.
      if (!reference) return KSL_NOT_DIRECTED;
      if (line) *line = reference;
      return k;
    default:
      return KSL_NOT_DIRECTED;
  }
}

void dimension_record::drop_candidate() {
  delete candidate;
  candidate = nullptr;
}

void dimension_record::release_candidate() {
  // Without an application dimension the candidate is the only source of the value, so it is kept.
  if (app) drop_candidate();
}

void dimension_record::ensure_candidate() {
  // From here on value() prefers the new candidate to the application, giving 0 for a valued type
  // until set_candidate_value() is called.
  if (!candidate) candidate = new ad_candidate(type, 0.0);
}

void dimension_record::set_candidate_value(double v) {
  if (candidate) candidate->value = v;
}

// ---------------------------------------------------------------------------
// Records with help points.

bool dimension_record_hp::slot::holds(const geometry_record& g) const {
  return matches(geometry, g);
}

dimension_record_hp::dimension_record_hp(void* a, ad_candidate* c, const geometry_record& g)
    : dimension_record(a, c), count_(1) {
  make_slot(slots_[0], g);
}

dimension_record_hp::dimension_record_hp(void* a, ad_candidate* c, const geometry_record& g1,
                                         const geometry_record& g2)
    : dimension_record(a, c), count_(2) {
  make_slot(slots_[0], g1);
  make_slot(slots_[1], g2);
}

dimension_record_hp::~dimension_record_hp() = default;

void dimension_record_hp::make_slot(slot& s, const geometry_record& g) {
  // Only the address is stored, so g must live as long as the record. The current and saved points
  // are separate objects, which lets swap_slot exchange them by pointer.
  s.geometry = &g;
  s.current = new_help_point(g);
  s.saved = new_help_point(g);
}

void dimension_record_hp::read_slot(slot& s) {
  // A candidate's point takes precedence, and the application is then not asked. Either way the
  // slot ends up marked unchanged.
  if (candidate && candidate->give_help_point(s.current.get(), *s.geometry)) {
    s.changed = 0;
    return;
  }
  if (app) {
    // Parametric curves are located by parameter, other geometries by a point.
    if (s.geometry->type == KSL_PARAMETRIC) {
      s.current->set_parameter(call_dimension_parameter(app, s.geometry->handle));
    } else {
      // An application that has no help point here keeps the one held.
      vec p{0.0, 0.0};
      if (application_point(app, *s.geometry, &p)) s.current->set_point(p);
    }
  }
  s.changed = 0;
}

void dimension_record_hp::write_slot(slot& s) {
  // A point that came from the candidate is not written to the application's dimension. The null
  // destination only asks whether the candidate has one.
  if (candidate && candidate->give_help_point(nullptr, *s.geometry)) return;
  if (!app) return;
  void* g = s.geometry->handle;
  if (s.geometry->type == KSL_PARAMETRIC) {
    double t = s.current->parameter();
    // The parameter is compared exactly, so the smallest difference is sent, whereas points below
    // must differ by more than res_linear.
    if (call_dimension_parameter(app, g) != t) call_dimension_parameter_update(t, app, g);
    return;
  }
  vec held = s.current->point();
  // Starting from the held point means that a callback which leaves p alone shows no difference,
  // and no update is sent.
  vec p = held;
  call_dimension_point(&p, app, g);
  if (vec_length(vec_sub(p, held)) > res_linear()) call_dimension_point_update(held, app, g);
}

void dimension_record_hp::swap_slot(slot& s) {
  std::swap(s.current, s.saved);
  // The changed flags travel with their points; otherwise help_parameter would report the flag of
  // the other point.
  std::swap(s.changed, s.saved_changed);
}

void dimension_record_hp::save_slot(slot& s) {
  s.saved->copy(*s.current);
  s.saved_changed = s.changed;
}

bool dimension_record_hp::same_slot(const slot& s, const dimension_record& other) const {
  vec p{0.0, 0.0};
  // The other record's point is read from its application dimension, not from its slots, so a
  // record that has only a candidate never matches.
  if (!other.app || !application_point(other.app, *s.geometry, &p)) return false;
  return vec_length(vec_sub(p, s.current->point())) < res_linear();
}

const dimension_record_hp::slot* dimension_record_hp::slot_of(const geometry_record& g) const {
  // The search runs from the last slot, so when both geometries share a handle the second slot
  // answers. ad_candidate_hp::give_help_point prefers the first in that case.
  for (int i = count_ - 1; i >= 0; --i)
    if (slots_[i].holds(g)) return &slots_[i];
  return nullptr;
}

int dimension_record_hp::prepare() {
  read_help_points();
  // Saving must follow reading, so that the saved points hold the fresh input rather than those of
  // an earlier run.
  each_slot(save_slot);
  return dimension_record::prepare();
}

void dimension_record_hp::update_application() {
  each_slot([this](slot& s) { write_slot(s); });
}
void dimension_record_hp::swap_help_points() { each_slot(swap_slot); }
void dimension_record_hp::save_help_points() { each_slot(save_slot); }
void dimension_record_hp::read_help_points() {
  each_slot([this](slot& s) { read_slot(s); });
}

bool dimension_record_hp::has_help_point(const geometry_record& g) const {
  return slot_of(g) != nullptr;
}

void dimension_record_hp::help_point(vec* out, const geometry_record& g) const {
  if (const slot* s = slot_of(g))
    *out = s->current->point();
  else
    dimension_record::help_point(out, g);
}

int dimension_record_hp::help_parameter(const geometry_record& g, double* t) const {
  const slot* s = slot_of(g);
  if (!s) return 0;
  *t = s->current->parameter();
  // The return value tells whether set_help_parameter changed the point, not whether one was
  // found: t is written even when the result is 0.
  return s->changed;
}

void dimension_record_hp::copy_help_point(const geometry_record& g, const ksl::help_point& from) {
  // Unlike set_help_parameter, this leaves the changed flag as it was.
  if (slot* s = slot_of(g)) s->current->copy(from);
}

void dimension_record_hp::set_help_parameter(const geometry_record& g, double t) {
  slot* s = slot_of(g);
  if (!s) return;
  s->current->set_parameter(t);
  s->changed = 1;
}

help_point* dimension_record_hp::help_point_of(const geometry_record& g) {
  slot* s = slot_of(g);
  return s ? s->current.get() : nullptr;
}

// The application is asked of the second geometry's help point before the
// record's own fields are compared.
bool dimension_record_hp::same_as(const dimension_record& other) const {
  if (count_ == 2 && !same_slot(slots_[1], other)) return false;
  return dimension_record::same_as(other) && same_slot(slots_[0], other);
}

// ---------------------------------------------------------------------------
// Choosing the record.

int d_help_point_mask(void* app, const ad_candidate* candidate, const geometry_record& g1,
                      const geometry_record& g2) {
  // A candidate hides the application here: if its points are not distinct the answer is 0, even
  // when the application has points of its own.
  if (candidate ? !candidate->distinct_help_points() : !app) return 0;
  if (!curve_like(g1) && !curve_like(g2)) return 0;
  int32_t t = candidate ? candidate->type : call_dimension_type(app);
  // Two coincident curves get no help points, while a coincidence between a curve and another
  // geometry may have one.
  if (t == KSL_COINCIDENT && curve_like(g1) && curve_like(g2)) return 0;
  if (t != KSL_DISTANCE && t != KSL_TANGENT && t != KSL_COINCIDENT) return 0;
  auto carries = [&](const geometry_record& g) {
    if (!curve_like(g)) return false;
    // Parametric curves count without asking, as does any curve of a candidate. Other curves count
    // only if the application gives a point on them.
    if (g.type == KSL_PARAMETRIC || candidate) return true;
    vec p{0.0, 0.0};
    return application_point(app, g, &p);
  };
  int mask = 0;
  // Bit 1 stands for g1 and bit 2 for g2. A distance from a line to a circle given as g2, with an
  // application point on the circle, yields 2, and new_dimension_record then builds a one-slot
  // record on g2.
  if (carries(g1)) mask |= 1;
  if (carries(g2)) mask |= 2;
  return mask;
}

dimension_record* new_dimension_record(void* app, ad_candidate* candidate,
                                       const geometry_record& g1, const geometry_record& g2) {
  // With no source at all the mask is not computed and a plain record is returned. In the other
  // cases the new record takes over the candidate and deletes it.
  if (!app && !candidate) return new dimension_record(nullptr, nullptr);
  switch (d_help_point_mask(app, candidate, g1, g2)) {
    case 1:
      return new dimension_record_hp1(app, candidate, g1);
    case 2:
      return new dimension_record_hp1(app, candidate, g2);
    case 3:
      return new dimension_record_hp2(app, candidate, g1, g2);
    default:
      return new dimension_record(app, candidate);
  }
}

}  // namespace ksl
