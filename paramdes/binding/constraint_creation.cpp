/*
 * Creates constraint and dimension sets from model elements, with the hidden auxiliary geometry
 * some of them need. Each pdu_add_ function first refuses what cannot be made, while nothing has
 * changed: 6 for a relation or dimension already taken, 2 for unsuitable geometry, 5 for a curve
 * without both end points. It then opens a Creation, evaluates a driving dimension, stores
 * auxiliary elements and passes the maker's result to complete. From the first stored element on,
 * an error must leave through Creation::fail, which undoes tags, links, counting and the set and
 * hands back the code.
 */
#include "paramdes/binding/constraint_creation.h"

#include <cmath>
#include <vector>

#include "common/drafting_services.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/element_geometry.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/set_data.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/binding/solver_systems.h"
#include "paramdes/binding/solver_tags.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr double kCrePi = 3.14159265358979323846;
constexpr double kCreReach = 1e4;          // auxiliary lines reach this many units each way
constexpr double kCreClosePoints = 1e-5;   // two points closer than this are one
constexpr int32_t kCreOriginWord = 24;     // a single-table model's origin point
constexpr int32_t kCreOriginSubtype = 2;

// Set by pdu_pdcopy_mark; while it is on, pdu_axis_ensure leaves out the commit.
bool& cre_pdcopy() {
  static bool running = false;
  return running;
}

// Falls back to a unit length of 1 when the model's is not positive, so that auxiliary lines keep
// a length.
double cre_reach() { return kCreReach * (UNITS.unit_length > 0.0 ? UNITS.unit_length : 1.0); }

// The work of one creation: what it tagged and made, so that a failure
// can take all of it back.
class Creation {
 public:
  // With linked false the object tags elements and makes sets but leaves the solver's model alone,
  // both when creating and when undoing. There is no destructor that undoes anything: an early
  // return must call fail unless evaluate was the last step and refused.
  explicit Creation(bool linked) : linked_(linked) {}

  // Evaluates a driving dimension's expression with counting; checks the
  // value of the angle and radius kinds.  0, 8 or 9.
  int32_t evaluate(int32_t type, int32_t kind, const ElemPtr& dimension) {
    // Only sets of type 3031 are driven by their dimension; for others nothing is counted or
    // checked.
    if (type != ELEM_CONSTR_SET_3031) return 0;
    double old_value = 0.0, value = 0.0;
    int32_t rc = pdu_dim_eval(0, &dimension, &old_value, &value);
    if (rc == 1 || rc == 3) return 8;
    if (rc == 2) return 9;
    // Remembered only after a successful evaluation, so that uncount reverses a count that was
    // really made.
    if (rc == 0) counted_ = dimension;
    bool angle = kind == 5 || kind == 8, radius = kind == 6 || kind == 10;
    // With -1 no value came from the evaluation, so an angle is read from the dimension itself. A
    // radius is then not checked at all, as value would still be 0.
    if (rc == -1 && angle) pdu::dim_value(dimension, &value);
    if ((angle || (radius && rc == 0)) && C_pdu_chkdmval(0, ELEM_CONSTR_SET_3031, kind, value) != 0) {
      // The count is taken back here, because callers return this code directly without going
      // through fail.
      uncount();
      return 9;
    }
    return 0;
  }

  // Stores a hidden auxiliary element (colour 0) and tags it.
  bool aux(int32_t type, int32_t sub, const std::vector<double>& d, ElemPtr* out) {
    // The template takes its colour from COLR, which is restored before the result is tested, so a
    // failed store does not leave the user drawing in colour 0.
    int32_t colour = COLR.colour;
    COLR.colour = 0;
    int32_t tmpl[kElemAttrWords] = {type, sub, 1, 0, COLR.colour};
    // Starts at 1 so that a status left unset counts as a failure.
    int32_t st = 1;
    int32_t rc = C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, out, &st);
    COLR.colour = colour;
    if (rc != 0 || st != 0) return false;
    C_mgrpl_sethidb(1, out);
    return tag(*out);
  }

  // Tags an element without a tag and links it when the model is linked.
  bool tag(const ElemPtr& e) {
    // An element that already had its tag is not recorded, so fail leaves tags from earlier
    // constraints in place.
    if (C_pdu_qrygsb(&e) == 1) return true;
    if (C_pdu_apgsb(&e) != 0) return false;
    tagged_.push_back(e);
    if (linked_) pdu_link_geom(&e);
    return true;
  }

  // Tags the geometry members of the set, links it, gives it its bits and
  // commits: 0, or the failure's 7.
  int32_t complete(int32_t made, const ElemPtr& set, bool commit = true) {
    // Stored before the test, so that fail can also remove a set whose maker reported an error
    // after creating it.
    set_ = set;
    if (made != 0) return fail(7);
    int32_t n = pdu::member_count(set);
    // Geometry is tagged and linked before the set itself is linked. Member 0 is skipped, as are
    // members that are not geometry.
    for (int32_t i = 1; i < n; ++i) {
      ElemPtr m{};
      if (pdu::set_member(set, i, &m) && pdu_is_geom(&m) && !tag(m)) return fail(7);
    }
    if (linked_) pdu_link_cset(&set);
    pdu_cset_setpdb(&set);
    if (commit) C_mgqry_update(1);
    done_ = true;
    return 0;
  }

  // Takes everything of this call back and answers `rc`.
  int32_t fail(int32_t rc) {
    // The set leaves the solver's model first, before the geometry it relates. The type test skips
    // a handle whose element no longer exists.
    if (linked_ && !elem_is_null(set_) && C_mgqry_getgt(&set_) != 0) pdu_unlink_cset(&set_);
    uncount();
    for (const ElemPtr& e : tagged_) {
      // Unlinking comes before the tag is deleted; the tag sits on the owner that pdu_tag_owner
      // names, which need not be the element.
      if (linked_) pdu_unlink_geom(&e);
      ElemPtr owner{};
      pdu_tag_owner(&e, &owner);
      C_meers_deladta(&owner, 1, kPduTagCode);
    }
    tagged_.clear();
    if (!elem_is_null(set_) && C_mgqry_getgt(&set_) != 0) C_meers_delset(&set_);
    C_mgqry_update(0);
    return rc;
  }

  void set_made(const ElemPtr& set) { set_ = set; }

 private:
  void uncount() {
    if (elem_is_null(counted_)) return;
    pdu_dim_eval(2, &counted_, nullptr, nullptr);
    // Cleared so that a second call cannot lower the count twice.
    counted_ = ElemPtr{0, 0};
  }

  bool linked_;
  bool done_ = false;
  ElemPtr counted_{0, 0};
  ElemPtr set_{0, 0};
  std::vector<ElemPtr> tagged_;
};

bool cre_linked() { return pdu_sys_select_view() == 0; }

bool cre_fixed(const ElemPtr& e) { return pdu_count_fixed(1, &e) == 1; }

bool cre_both_fixed(const ElemPtr& a, const ElemPtr& b) {
  const ElemPtr both[2] = {a, b};
  return pdu_count_fixed(2, both) == 1;
}

bool cre_has(const ElemPtr& e, int32_t type, int32_t kind) {
  ElemPtr s{};
  return C_pdu_tstpcs(&e, type, kind, &s) == 1;
}

// A set may hold the pair in either order, so both are tried.
bool cre_related(int32_t type, int32_t kind, const ElemPtr& a, const ElemPtr& b) {
  ElemPtr s{};
  return pdu_cset_common(type, kind, &a, &b, &s) == 1 || pdu_cset_common(type, kind, &b, &a, &s) == 1;
}

// 6 when the dimension is held by a dimension set, or a set of the type
// and kind relates the two elements.
bool cre_dim_taken(int32_t type, int32_t kind, const ElemPtr& dimension, const ElemPtr& a, const ElemPtr& b) {
  ElemPtr s{};
  return pdu_dimset_find(&dimension, &s) > 0 || cre_related(type, kind, a, b);
}

// A geometry's place for distances: a line's mid-point, else its
// reference point (a point, a circle's centre).
bool cre_place(const ElemPtr& e, double p[2]) {
  double rec[5];
  if (C_mgqry_getgt(&e) == ELEM_LINE && pdu::line_record(e, rec)) {
    pdu::line_midpoint(rec, p);
    return true;
  }
  return pdu::ref_point(e, p);
}

// The record of the line n . p = c, from -reach to +reach about the foot of the origin. The normal
// must have length 1. Normal (0, 1) and c 5 give the horizontal line y = 5.
std::vector<double> cre_line_through(const double normal[2], double c) {
  double r = cre_reach();
  return {normal[0], normal[1], c, -r, r};
}

// The direction in which a line runs: (n.y, -n.x) from its record,
// reversed when it runs from a larger parameter to a smaller one.
bool cre_line_direction(const ElemPtr& line, double d[2]) {
  double rec[5];
  if (!pdu::line_record(line, rec)) return false;
  d[0] = rec[1];
  d[1] = -rec[0];
  if (rec[3] > rec[4]) d[0] = -d[0], d[1] = -d[1];
  return true;
}

// The member of a dimension by type and sub-kind.
bool cre_dim_member(const ElemPtr& dimension, int32_t type, int32_t sub, ElemPtr* out) {
  int32_t n = pdu::member_count(dimension);
  for (int32_t i = 0; i < n; ++i)
    if (pdu::set_member(dimension, i, out) && C_mgqry_getgt(out) == type && C_mgqry_getsgt(out) == sub) return true;
  *out = ElemPtr{0, 0};
  return false;
}

// The sense values of an angle dimension from its arc: the first line is
// judged at the arc's start angle, the second at start + |value|.
void cre_angle_senses(const ElemPtr& dimension, const ElemPtr& l1, const ElemPtr& l2, int32_t* c, int32_t* d) {
  *c = *d = 0;
  ElemPtr arc{};
  double rec[5], v = 0.0;
  if (!cre_dim_member(dimension, ELEM_CIRCLE, DRAFT_ROLE_DIM_LINE, &arc) || C_mgqry_retrve(&arc, 5, 0, rec) != 0)
    return;
  pdu::dim_value(dimension, &v);
  double a = rec[3], b = a + std::fabs(v) * kCrePi / 180.0;
  auto sense = [](const ElemPtr& line, double angle) {
    double dir[2];
    if (!cre_line_direction(line, dir)) return 0;
    return std::cos(angle) * dir[0] + std::sin(angle) * dir[1] < 0.0 ? 1 : 0;
  };
  *c = sense(l1, a);
  *d = sense(l2, b);
}

// The vertex-set points at a line's start and end.
void cre_line_ends(const ElemPtr& line, ElemPtr* start, ElemPtr* end) { pdu_line_endelms(&line, start, end); }

// The point tied by a vertex set to `line` that also ties an end of the
// base line: the first found, start or end.
bool cre_shared_point(const ElemPtr& line, const ElemPtr& base, ElemPtr* point) {
  ElemPtr bs{}, be{};
  cre_line_ends(base, &bs, &be);
  for (const ElemPtr& set : pdu::parent_sets(line, ELEM_CONSTR_SET_3030, kPduVertexSet)) {
    ElemPtr p{};
    if (!pdu::set_member(set, 1, &p)) continue;
    // The ends are tested for null first, so that an untied end of the base line cannot match.
    if ((!elem_is_null(bs) && p == bs) || (!elem_is_null(be) && p == be)) {
      *point = p;
      return true;
    }
  }
  return false;
}

// The origin element of the current view's axis set: a single-table
// model's point (made on first use, stored in word 24 of the model's
// element), else the view's axis element.  False when it cannot be had.
bool cre_origin(Creation& work, ElemPtr* origin) {
  int32_t single = 0;
  ElemPtr holder{};
  if (C_meqry_getvdt(&single, &holder) == 0 && single == 1) {
    int32_t word = 0;
    // The stored number is trusted only if it still leads to a point; otherwise a new origin is
    // made and the word overwritten.
    if (C_mgqry_retrve_l(&holder, 1, kCreOriginWord, &word) == 0 && word != 0) {
      *origin = ElemPtr{holder.model, word};
      if (C_mgqry_getgt(origin) == ELEM_POINT) return true;
    }
    int32_t tmpl[kElemAttrWords] = {ELEM_POINT, kCreOriginSubtype, 1};
    const double at[2] = {0.0, 0.0};
    int32_t st = 1;
    if (C_mgcrt_stoelm(tmpl, 2, at, nullptr, origin, &st) != 0 || st != 0) return false;
    word = origin->elem;
    return C_mgrpl_replce_l(&holder, 1, kCreOriginWord, &word) == 0;
  }
  (void)work;
  return C_meqry_getaxelm(1, origin) == 0;
}

}  // namespace

extern "C" {

void pdu_pdcopy_mark(int32_t running) { cre_pdcopy() = running != 0; }
int32_t pdu_pdcopy_running(void) { return cre_pdcopy() ? 1 : 0; }

// Answers 0 for a new set, 1 for one that already existed, 7 for a failure. Finding an existing
// set changes and commits nothing.
int32_t pdu_axis_ensure(int32_t mode, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  Creation work(mode == 1);
  ElemPtr origin{};
  if (!cre_origin(work, &origin)) return work.fail(7);
  ElemPtr existing{};
  if (C_pdu_tstpcs(&origin, ELEM_CONSTR_SET_3030, kPduAxisSet, &existing) == 1) {
    *set = existing;
    return 1;
  }
  double axis[5];
  pdu::view_axis(axis);
  const double along[2] = {-axis[3], axis[2]};  // normal square to the axis direction
  const double square[2] = {axis[2], axis[3]};
  ElemPtr second{}, first{};
  // A line runs square to its normal, so the second line follows the axis direction and the first
  // crosses it. With axis direction (1, 0) the normals are (0, 1) and (1, 0). Both lines have c 0
  // and pass through (0, 0).
  if (!work.aux(ELEM_LINE, 0, cre_line_through(along, 0.0), &second) ||
      !work.aux(ELEM_LINE, 0, cre_line_through(square, 0.0), &first) || !work.tag(origin))
    return work.fail(7);
  int32_t made = C_pdu_crtaxis(&origin, &second, &first, set);
  return work.complete(made, *set, !cre_pdcopy());
}

int32_t pdu_axis_ensure_linked(ElemPtr* set) { return pdu_axis_ensure(1, set); }
int32_t pdu_axis_ensure_unlinked(ElemPtr* set) { return pdu_axis_ensure(0, set); }

int32_t pdu_add_coin(const ElemPtr* element, const ElemPtr* partner, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  // Only the element is tested, so one partner may serve several coincident elements.
  if (cre_has(*element, ELEM_CONSTR_SET_3030, kPduCoincidentSet)) return 6;
  Creation work(cre_linked());
  return work.complete(pdu_mkset_gcon(kPduCoincidentSet, element, partner, set), *set);
}

int32_t pdu_add_mid(const ElemPtr* point, const ElemPtr* curve, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  if (cre_related(ELEM_CONSTR_SET_3030, kPduMidpointSet, *point, *curve)) return 6;
  ElemPtr start{}, end{};
  cre_line_ends(*curve, &start, &end);
  // The midpoint set takes the curve's two end points as members, so vertex sets must already have
  // tied both.
  if (elem_is_null(start) || elem_is_null(end)) return 5;
  if (cre_both_fixed(*point, *curve)) return 2;
  double centre[2], radius = 0.0;
  if (C_mgqry_getgt(curve) == ELEM_LINE) {
    double rec[5];
    if (!pdu::line_record(*curve, rec)) return 2;
    // The auxiliary circle is centred on the curve's middle and reaches its ends, here with half
    // the line's length as radius.
    pdu::line_midpoint(rec, centre);
    radius = std::fabs(rec[4] - rec[3]) / 2.0;
  } else {
    double arc[5];
    if (C_mgqry_retrve(curve, 5, 0, arc) != 0) return 2;
    // The middle of an arc lies at the mean of its angles, and the radius is the chord from there
    // to the start. Radius 10 from 0 to 90 degrees about (0, 0) gives the centre (7.07, 7.07) and
    // the radius 7.65. The tolerance is a lower limit, for an arc that has shrunk to almost
    // nothing.
    double m = (arc[3] + arc[4]) / 2.0;
    centre[0] = arc[0] + arc[2] * std::cos(m);
    centre[1] = arc[1] + arc[2] * std::sin(m);
    double s[2] = {arc[0] + arc[2] * std::cos(arc[3]), arc[1] + arc[2] * std::sin(arc[3])};
    radius = std::max(std::hypot(s[0] - centre[0], s[1] - centre[1]), UNITS.distance_tol);
  }
  Creation work(cre_linked());
  ElemPtr circle{};
  if (!work.aux(ELEM_CIRCLE, 0, {centre[0], centre[1], radius, 0.0, 2.0 * kCrePi}, &circle)) return work.fail(7);
  return work.complete(pdu_mkset_midpoint(point, curve, &circle, &start, &end, set), *set);
}

int32_t pdu_add_vtx(const ElemPtr* point, const ElemPtr* line, int32_t side, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  ElemPtr start{}, end{};
  cre_line_ends(*line, &start, &end);
  // Each end takes one vertex point, side 0 being the start. The next test also keeps a point
  // already tied to one end from being tied to the other.
  if (!elem_is_null(side == 0 ? start : end)) return 6;
  if (cre_related(ELEM_CONSTR_SET_3030, kPduVertexSet, *point, *line)) return 6;
  if (cre_both_fixed(*point, *line)) return 2;
  Creation work(cre_linked());
  return work.complete(pdu_mkset_vertex(point, line, side, set), *set);
}

int32_t pdu_add_conc(const ElemPtr* circle1, const ElemPtr* circle2, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  // The second circle must not be in a concentric set yet; the first is not tested and may carry
  // several.
  if (cre_has(*circle2, ELEM_CONSTR_SET_3030, kPduConcentricSet)) return 6;
  if (cre_both_fixed(*circle1, *circle2)) return 2;
  Creation work(cre_linked());
  return work.complete(pdu_mkset_concentric(circle1, circle2, set), *set);
}

int32_t pdu_add_gcon(int32_t kind, const ElemPtr* e1, const ElemPtr* e2, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  if (*e1 == *e2) return 2;
  // Relations are tested per kind, so the same two elements may still be joined by a set of
  // another kind.
  if (cre_related(ELEM_CONSTR_SET_3030, kind, *e1, *e2)) return 6;
  if (cre_both_fixed(*e1, *e2)) return 2;
  Creation work(cre_linked());
  return work.complete(pdu_mkset_gcon(kind, e1, e2, set), *set);
}

int32_t pdu_add_align(const ElemPtr* element, const ElemPtr* line, int32_t opposite, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  // An element takes its direction from one line at most, whichever line that is.
  if (cre_has(*element, ELEM_CONSTR_SET_3030, kPduDirectionSet)) return 6;
  Creation work(cre_linked());
  return work.complete(pdu_mkset_direction(element, line, opposite, set), *set);
}

int32_t pdu_add_fix(const ElemPtr* element, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  if (cre_has(*element, ELEM_CONSTR_SET_3030, kPduFixSet)) return 6;
  // Fixing is refused where another set already determines the element: a driving radius, the
  // kinds 10 and 11, or a relation of kinds 3 to 9 whose other member is fixed.
  for (const ElemPtr& p : pdu::all_parents(*element)) {
    int32_t type = C_mgqry_getgt(&p), kind = C_mgqry_getsgt(&p);
    if (type == ELEM_CONSTR_SET_3031 && (kind == 6 || kind == 10)) return 2;
    if (type != ELEM_CONSTR_SET_3030) continue;
    if (kind == 10 || kind == 11) return 2;
    if (kind >= 3 && kind <= 9) {
      ElemPtr m1{}, m2{};
      pdu::set_member(p, 1, &m1);
      pdu::set_member(p, 2, &m2);
      // The element may be either member 1 or member 2, so the partner is whichever of the two it
      // is not.
      const ElemPtr& other = m1 == *element ? m2 : m1;
      if (!elem_is_null(other) && cre_fixed(other)) return 2;
    }
  }
  Creation work(cre_linked());
  return work.complete(pdu_mkset_fix(element, set), *set);
}

int32_t pdu_add_dim1(int32_t type, const ElemPtr* dimension, const ElemPtr* p1, const ElemPtr* p2, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  if (cre_dim_taken(type, 1, *dimension, *p1, *p2)) return 6;
  double a[2], b[2];
  // Points this close have no usable direction between them for a distance to act along.
  if (!pdu::ref_point(*p1, a) || !pdu::ref_point(*p2, b) || std::hypot(a[0] - b[0], a[1] - b[1]) < kCreClosePoints)
    return 2;
  Creation work(cre_linked());
  if (int32_t rc = work.evaluate(type, 1, *dimension); rc != 0) return rc;
  return work.complete(pdu_mkset_dim1(type, dimension, p1, p2, set), *set);
}

int32_t pdu_add_dimk(int32_t type, int32_t kind, const ElemPtr* dimension, const ElemPtr* direction,
                     const ElemPtr* g1, const ElemPtr* g2, const double* pick1, const double* pick2, ElemPtr* set) {
  (void)pick1;
  (void)pick2;
  *set = ElemPtr{0, 0};
  if (cre_dim_taken(type, kind, *dimension, *g1, *g2)) return 6;
  // The same element twice makes sense only for a circle, measured from one side to the other.
  if (*g1 == *g2 && C_mgqry_getgt(g1) != ELEM_CIRCLE) return 2;
  double ends[2][2], dir_rec[5];
  if (pdu_dim_extpts(dimension, ends[0], ends[1]) != 0 || !pdu::line_record(*direction, dir_rec)) return 2;
  Creation work(cre_linked());
  if (int32_t rc = work.evaluate(type, kind, *dimension); rc != 0) return rc;
  // The auxiliary lines through the two ends, square to the direction
  // line (their normal its direction, turned so that c >= 0).
  ElemPtr aux[2];
  std::vector<double> aux_rec[2];
  for (int i = 0; i < 2; ++i) {
    double n[2] = {dir_rec[1], -dir_rec[0]};
    double c = n[0] * ends[i][0] + n[1] * ends[i][1];
    // Reversing normal and c together leaves the line where it is. For a horizontal direction line
    // and an end at (-5, 2), normal (1, 0) with c -5 becomes (-1, 0) with c 5.
    if (c < 0.0) n[0] = -n[0], n[1] = -n[1], c = -c;
    aux_rec[i] = cre_line_through(n, c);
    if (!work.aux(ELEM_LINE, 0, aux_rec[i], &aux[i])) return work.fail(7);
  }
  // The geometries to the lines with the smaller sum of distances.
  ElemPtr g[2] = {*g1, *g2};
  double at[2][2];
  if (!cre_place(g[0], at[0]) || !cre_place(g[1], at[1])) return work.fail(2);
  // C_geom_reldis is signed, hence the absolute value.
  auto dist = [&](int gi, int li) { return std::fabs(C_geom_reldis(aux_rec[li].data(), at[gi])); };
  // The auxiliary lines keep the order of the dimension's ends and only the geometries change
  // places, together with their positions, which the feet below rely on. With lines at x = 0 and x
  // = 10 and geometries at 10 and 0, the crossed sum 0 beats 20 and they are swapped. A tie keeps
  // the caller's order.
  if (dist(0, 1) + dist(1, 0) < dist(0, 0) + dist(1, 1)) {
    std::swap(g[0], g[1]);
    std::swap(at[0], at[1]);
  }
  // A circle is stood for by a help point at its centre's foot on its line.
  ElemPtr help[2] = {};
  double foot[2][2] = {};
  for (int i = 0; i < 2; ++i) {
    // For other geometry the help handle stays null and is passed on that way.
    if (C_mgqry_getgt(&g[i]) != ELEM_CIRCLE) continue;
    C_intsc_ptxln(at[i], aux_rec[i].data(), foot[i]);
    if (!work.aux(ELEM_POINT, 0, {foot[i][0], foot[i][1]}, &help[i])) return work.fail(7);
  }
  // One circle on both sides needs its two lines on opposite sides of the centre. Centre (0, 0)
  // with feet (-5, 0) and (5, 0) gives -25 and is accepted; feet (3, 0) and (5, 0) give 15 and are
  // refused, as is a foot on the centre itself.
  if (g[0] == g[1]) {
    double u[2] = {foot[0][0] - at[0][0], foot[0][1] - at[0][1]};
    double v[2] = {foot[1][0] - at[1][0], foot[1][1] - at[1][1]};
    if (u[0] * v[0] + u[1] * v[1] >= 0.0) return work.fail(2);
  }
  return work.complete(
      pdu_mkset_dimk(type, kind, dimension, direction, &aux[0], &aux[1], &g[0], &g[1], &help[0], &help[1], set), *set);
}

int32_t pdu_add_ang(int32_t type, const ElemPtr* dimension, const ElemPtr* line1, const ElemPtr* line2,
                    const ElemPtr* vertex, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  if (*line1 == *line2) return 2;
  if (cre_dim_taken(type, 5, *dimension, *line1, *line2)) return 6;
  Creation work(cre_linked());
  if (int32_t rc = work.evaluate(type, 5, *dimension); rc != 0) return rc;
  int32_t c = 0, d = 0;
  // The senses are read from the dimension's arc as drawn, so they record which of the angles
  // between the lines is meant.
  cre_angle_senses(*dimension, *line1, *line2, &c, &d);
  return work.complete(pdu_mkset_angle(type, dimension, line1, line2, vertex, c, d, set), *set);
}

int32_t pdu_add_rad(int32_t type, int32_t kind, const ElemPtr* dimension, const ElemPtr* circle, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  ElemPtr s{};
  // A driving radius may lead the radius sets of several arcs (a chain of
  // equal fillets); a reference dimension measures one circle only.
  const int32_t held = pdu_dimset_find(dimension, &s);
  // Kinds 6 and 10 count as one here: a circle with either of them in a set of this type is
  // refused the other.
  if ((held > 0 && (type == ELEM_CONSTR_SET_3032 || held == ELEM_CONSTR_SET_3032)) ||
      pdu_tstpcs2(circle, type, 6, 10, &s) != 0)
    return 6;
  if (cre_fixed(*circle)) return 2;
  Creation work(cre_linked());
  if (int32_t rc = work.evaluate(type, kind, *dimension); rc != 0) return rc;
  return work.complete(pdu_mkset_radius(type, kind, dimension, circle, set), *set);
}

int32_t pdu_add_dim7(const ElemPtr* dimension, const ElemPtr* line, const ElemPtr* p1, const ElemPtr* p2,
                     ElemPtr* set) {
  *set = ElemPtr{0, 0};
  if (cre_dim_taken(ELEM_CONSTR_SET_3031, 7, *dimension, *p1, *p2)) return 6;
  if (*p1 == *p2 || *p1 == *line || *p2 == *line) return 2;
  double rec[5], a[2], b[2];
  if (!pdu::line_record(*line, rec) || !pdu::ref_point(*p1, a) || !pdu::ref_point(*p2, b)) return 2;
  // The signed distances must differ in sign, so the points lie on opposite sides of the line: 3
  // and -2 pass, while a point on the line gives 0 and is refused.
  if (C_geom_reldis(rec, a) * C_geom_reldis(rec, b) >= 0.0) return 2;
  ElemPtr q1 = *p1, q2 = *p2;
  double ends[2][2];
  // Pairs each point with the nearer end of the dimension. Unlike in pdu_add_dimk, missing end
  // points are no error; the caller's order then stands.
  if (pdu_dim_extpts(dimension, ends[0], ends[1]) == 0) {
    auto d = [](const double* x, const double* y) { return std::hypot(x[0] - y[0], x[1] - y[1]); };
    if (d(a, ends[1]) + d(b, ends[0]) < d(a, ends[0]) + d(b, ends[1])) std::swap(q1, q2);
  }
  Creation work(cre_linked());
  if (int32_t rc = work.evaluate(ELEM_CONSTR_SET_3031, 7, *dimension); rc != 0) return rc;
  return work.complete(pdu_mkset_dim7(dimension, line, &q1, &q2, set), *set);
}

int32_t pdu_add_ang8(const ElemPtr* dimension, const ElemPtr* axis_line, const ElemPtr* line1,
                     const ElemPtr* line2, const ElemPtr* vertex, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  if (cre_dim_taken(ELEM_CONSTR_SET_3031, 8, *dimension, *line1, *line2)) return 6;
  if (*line1 == *line2 || *line1 == *axis_line || *line2 == *axis_line) return 2;
  double r1[5], r2[5];
  if (!pdu::line_record(*line1, r1) || !pdu::line_record(*line2, r2)) return 2;
  Creation work(cre_linked());
  if (int32_t rc = work.evaluate(ELEM_CONSTR_SET_3031, 8, *dimension); rc != 0) return rc;
  double w[2];
  // Halves the turn between the two normals, which gives the normal of the bisector; the auxiliary
  // line is stored through (0, 0) with that direction.
  pdu_half_turn(r1, r2, w);
  ElemPtr bisector{};
  if (!work.aux(ELEM_LINE, 0, cre_line_through(w, 0.0), &bisector)) return work.fail(7);
  int32_t c = 0, d = 0;
  cre_angle_senses(*dimension, *line1, *line2, &c, &d);
  return work.complete(pdu_mkset_angle8(dimension, line1, line2, &bisector, axis_line, vertex, c, d, set), *set);
}

int32_t pdu_add_dim9(const ElemPtr* dimension, const ElemPtr* base, const ElemPtr* line1, const ElemPtr* line2,
                     ElemPtr* set) {
  *set = ElemPtr{0, 0};
  if (cre_has(*base, ELEM_CONSTR_SET_3031, 9)) return 6;
  if (*line1 == *line2) return 2;
  ElemPtr bs{}, be{}, p1{}, p2{};
  cre_line_ends(*base, &bs, &be);
  if (elem_is_null(bs) || elem_is_null(be)) return 2;
  // Each line must meet the base line in a vertex point that both share; those two points become
  // members of the set.
  if (!cre_shared_point(*line1, *base, &p1) || !cre_shared_point(*line2, *base, &p2)) return 2;
  Creation work(cre_linked());
  if (int32_t rc = work.evaluate(ELEM_CONSTR_SET_3031, 9, *dimension); rc != 0) return rc;
  double r1[5], r2[5], at1[2], at2[2], corner[2];
  int32_t st = 1;
  // From here on errors go through fail, since evaluate may already have counted the dimension.
  if (!pdu::line_record(*line1, r1) || !pdu::line_record(*line2, r2)) return work.fail(7);
  pdu::line_midpoint(r1, at1);
  pdu::line_midpoint(r2, at2);
  // The lines' mid-points are passed along as starting positions for the intersection, which
  // becomes the hidden corner point.
  C_intsc_point(line1, line2, at1, at2, corner, &st);
  if (st != 0) return work.fail(7);
  ElemPtr corner_point{};
  if (!work.aux(ELEM_POINT, 0, {corner[0], corner[1]}, &corner_point)) return work.fail(7);
  return work.complete(pdu_mkset_dim9(dimension, base, line1, line2, &corner_point, &p1, &p2, set), *set);
}

int32_t pdu_dir_opposite(const ElemPtr* element, const ElemPtr* line) {
  double e[2] = {1.0, 0.0}, rec[5];
  if (C_mgqry_getgt(element) == ELEM_TEXT) {
    int32_t tenths = 0;
    C_mgqry_retrve_l(element, 1, pdu::kTextAngleWord, &tenths);
    double a = tenths * kCrePi / 1800.0;
    e[0] = std::cos(a), e[1] = std::sin(a);
  } else {
    pdu_elm_direction(element, e);
  }
  if (!pdu::line_record(*line, rec)) return 0;
  // Compares with (n.y, -n.x) from the line's record, whatever the order of t1 and t2. A text at
  // 1800 tenths points to (-1, 0); against normal (0, 1), direction (1, 0), the product is -1 and
  // the answer 1. Square directions and an unreadable line give 0.
  return e[0] * rec[1] + e[1] * -rec[0] < 0.0 ? 1 : 0;
}

int32_t pdu_dim_axisdir(const ElemPtr* dimension) {
  ElemPtr line{};
  double rec[5], axis[5];
  if (!cre_dim_member(*dimension, ELEM_LINE, DRAFT_ROLE_DIM_LINE, &line) || !pdu::line_record(line, rec)) return 0;
  pdu::view_axis(axis);
  // The record holds the normal, so the answer is 1 for a dimension line nearer to square with the
  // axis direction. With axis (1, 0), a vertical line has normal (1, 0), across 0 and along 1,
  // giving 1; a horizontal one gives 0.
  double across = std::fabs(rec[0] * axis[3] - rec[1] * axis[2]);
  double along = std::fabs(rec[0] * axis[2] + rec[1] * axis[3]);
  return across < along ? 1 : 0;
}

// Answers 0 with both points filled, or 1 for a sub-kind without a rule or a missing member; p1
// may already be written when 1 is returned. Depending on the sub-kind the points are the starts
// of two extension lines, both ends of the dimension line, or the starts of the dimension line and
// the one extension line.
int32_t pdu_dim_extpts(const ElemPtr* dimension, double* p1, double* p2) {
  int32_t sub = C_mgqry_getsgt(dimension);
  ElemPtr a{}, b{};
  double s[2], e[2], t[2];
  int32_t st = 1;
  auto start_of = [&](const ElemPtr& l, double* out) {
    return C_mgqry_endpts(&l, out, t, nullptr, nullptr, &st) == 0;
  };
  if ((sub >= 1 && sub <= 3) || (sub >= 28 && sub <= 30)) {
    if (!cre_dim_member(*dimension, ELEM_LINE, DRAFT_ROLE_EXT_LINE1, &a) ||
        !cre_dim_member(*dimension, ELEM_LINE, DRAFT_ROLE_EXT_LINE2, &b) || !start_of(a, p1) || !start_of(b, p2))
      return 1;
    return 0;
  }
  if (sub == 4) {
    if (!cre_dim_member(*dimension, ELEM_LINE, DRAFT_ROLE_DIM_LINE, &a) ||
        C_mgqry_endpts(&a, s, e, nullptr, nullptr, &st) != 0)
      return 1;
    p1[0] = s[0], p1[1] = s[1], p2[0] = e[0], p2[1] = e[1];
    return 0;
  }
  if (sub == 9 || sub == 10 || sub == 17 || sub == 18) {
    if (!cre_dim_member(*dimension, ELEM_LINE, DRAFT_ROLE_DIM_LINE, &a) ||
        !cre_dim_member(*dimension, ELEM_LINE, DRAFT_ROLE_EXT_LINE1, &b) || !start_of(a, p1) || !start_of(b, p2))
      return 1;
    return 0;
  }
  return 1;
}

// Turns u counter-clockwise by half the counter-clockwise angle from u to v; both must have length
// 1.
void pdu_half_turn(const double* u, const double* v, double* out) {
  double dot = u[0] * v[0] + u[1] * v[1];
  double cross = u[0] * v[1] - u[1] * v[0];
  // Half-angle formulas from the cosine; the lower limit of 0 catches a dot product that rounding
  // has pushed just past 1 or -1.
  double c = std::sqrt(std::max(0.0, (1.0 + dot) / 2.0));
  double s = std::sqrt(std::max(0.0, (1.0 - dot) / 2.0));
  // A negative cross product means a turn of more than 180 degrees, whose half has a negative
  // cosine. From (1, 0) to (0, -1) is 270 degrees, so the result is (-0.707, 0.707), at 135
  // degrees.
  if (cross < 0.0) c = -c;
  out[0] = u[0] * c - u[1] * s;
  out[1] = u[0] * s + u[1] * c;
}

}  // extern "C"
