// Automatic constraint recognition: the run and its shared creation steps,
// the candidate lists of one run, the coincidence and concentric detectors
// and the review of a result whose solve reports problems.
//
// Result codes of the passes and detectors: 0 done, -1 a list block could
// not be allocated, -2 the model refused to store an element or set, -3 the
// operator interrupted.  A refusal of the data layer for one pair of
// elements is passed by.
#ifndef TARVEX_PARAMDES_COMMANDS_RECOGNITION_H
#define TARVEX_PARAMDES_COMMANDS_RECOGNITION_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "common/elem.h"
#include "platform/coredata/coredata.h"
#include "paramdes/commands/main_command.h"  // fkpd_auto

// One entry of the point list (weight) or the end list (end code: 0 start
// of a curve, 1 its end, 2 a point element, 3 the centre of a circle or
// arc).  Only the element word of the handle is kept: the model word is the
// current model's.
struct FkpdPointCand {
  double x, y;
  int32_t handle;
  int32_t word;
};
// One entry of the line list (nx, ny, c, t1, t2) or circle list (centre,
// radius, start and end angle) with the element word and its weight.
struct FkpdCurveCand {
  double rec[5];
  int32_t handle;
  int32_t weight;
};

enum {
  kFkpdCandEntries = 100,  // entries of one list block
  kFkpdEndStartCode = 0,
  kFkpdEndEndCode = 1,
  kFkpdEndPointCode = 2,
  kFkpdEndCentreCode = 3,
  kFkpdRunNoBlock = -1,
  kFkpdRunStoreFailed = -2,
  kFkpdRunInterrupted = -3,
};

// A block of a candidate list: its entries, then the link to the next
// block.  The used part of a list ends at the first entry whose handle is 0.
template <typename Entry>
struct FkpdCandBlock {
  Entry entry[kFkpdCandEntries];
  FkpdCandBlock* next;
};
using FkpdPointBlock = FkpdCandBlock<FkpdPointCand>;
using FkpdCurveBlock = FkpdCandBlock<FkpdCurveCand>;

// One correction pass of the review: a candidate slot per row of the
// longest deletion priority table, and the elected (most troubled)
// element with its trouble count and type.
enum { kFkpdReviewSlots = 12 };
struct FkpdReviewSlots {
  ElemPtr slot[kFkpdReviewSlots];
  ElemPtr elected;
  int32_t count;
  int32_t type;
};

extern "C" {

// --- The run ---------------------------------------------------------------
int32_t fkpd_auto_points(int32_t scope, int32_t kinds);
int32_t fkpd_auto_curves(int32_t scope, int32_t kinds);
// After every set made by recognition: step mode's trial solve and marks,
// and the interruption poll.  0, -1 (step mode deleted the set) or -3.
int32_t fkpd_auto_step(int32_t count, const ElemPtr* members, int32_t type, int32_t kind, const ElemPtr* set);
int32_t fkpd_auto_addvtx(const ElemPtr* point, const double* position, const ElemPtr* curve, int32_t end);
int32_t fkpd_auto_addgcon(int32_t kind, const ElemPtr* a, const ElemPtr* b);
void fkpd_auto_droppoint(const ElemPtr* point);
void fkpd_auto_dropset(const ElemPtr* point);
void fkpd_auto_takeover(const ElemPtr* a, const ElemPtr* b);
// Every constraint set from `first` to the end of the model drawn (mode 1
// normally, 2 highlighted).
void fkpd_auto_showsets(int32_t mode, const ElemPtr* first);
void fkpd_auto_clear(void);
void fkpd_auto_free(void);
// 1 when a temporary group exists, else 0 (an unusable one is reset).
int32_t fkpd_auto_tmpgroup(void);

// --- Candidate lists, points and vertices ------------------------------------
int32_t fkpd_auto_weight(const ElemPtr* element, int32_t type, int32_t kind);
int32_t fkpd_cand_point(int32_t kinds, const ElemPtr* point);
int32_t fkpd_auto_pointcoin(int32_t kinds, const ElemPtr* point);
int32_t fkpd_cand_end(const ElemPtr* curve, int32_t end, const double* position);
// Which ends of the curve may still take a vertex: 2 both, 0 the start, 1
// the end; 0, or -1 when none may.
int32_t fkpd_auto_freeends(int32_t type, int32_t sub, const ElemPtr* curve, int32_t* ends);
int32_t fkpd_cand_line(int32_t scope, int32_t kinds, const ElemPtr* line);
int32_t fkpd_cand_circle(int32_t scope, int32_t kinds, const ElemPtr* circle);

// --- Coincidence and concentric recognition ----------------------------------
int32_t fkpd_auto_line(int32_t scope, int32_t kinds, const ElemPtr* line);
int32_t fkpd_auto_circle(int32_t scope, int32_t kinds, const ElemPtr* circle);
int32_t fkpd_auto_concentric(int32_t scope, int32_t kinds);
int32_t fkpd_auto_centre(const ElemPtr* circle, const double* centre, int32_t kinds);
int32_t fkpd_auto_online(int32_t scope, int32_t kinds);
int32_t fkpd_auto_oncircle(int32_t scope, int32_t kinds);
int32_t fkpd_auto_pointson(int32_t scope, const ElemPtr* element, int32_t type, const double* record);
int32_t fkpd_auto_endson(int32_t scope, const ElemPtr* element, int32_t type, const double* record);
// 0 when an end of A lies on B or one of B on A; with create 1 the
// coincidence is then made (only -2 and -3 passed on).
int32_t fkpd_auto_touching(int32_t scope, int32_t create, int32_t type, const ElemPtr* a, const ElemPtr* b);
int32_t fkpd_auto_findon(int32_t scope, int32_t type, const ElemPtr* element, const double* position, double tol,
                         ElemPtr* found);
int32_t fkpd_auto_onextent(const double* position, int32_t type, const double* record, double tol);
int32_t fkpd_auto_ingroup(int32_t scope, const ElemPtr* element);
int32_t fkpd_auto_heldby(int32_t scope, const ElemPtr* element, int32_t type, const double* record,
                         const ElemPtr* point);

// --- Tangency recognition ---------------------------------------------------
// The tangencies of one circle with the circles of the list (second curve
// pass, without the contact point option).
int32_t fkpd_auto_circle_tangency(int32_t scope, int32_t kinds, const ElemPtr* circle);
int32_t fkpd_auto_tancircles(int32_t scope, int32_t kinds);
int32_t fkpd_auto_tanlines(int32_t scope, int32_t kinds);
// A tangency through the contact point of a line (type 2) or circle (type
// 3) with a circle, between the elements that hold it: 0, -1 when there is
// no contact point on both, -2 or -3.
int32_t fkpd_auto_tanpoint(int32_t scope, int32_t type, const ElemPtr* first, const double* first_rec,
                           const ElemPtr* circle, const double* circle_rec);

// --- Direction recognition --------------------------------------------------
// Lines along and across the view's axis tied to the axis lines; the
// direction flags of the line entries set.
int32_t fkpd_auto_axisdir(int32_t scope, int32_t kinds);
// Parallel groups with one reference each and perpendicular sets.
int32_t fkpd_auto_directions(int32_t scope, int32_t kinds);
// A perpendicular set where two lines (or lines coincident with them)
// meet: 0, -1 when they do not meet, -2 or -3.
int32_t fkpd_auto_corner(int32_t scope, const ElemPtr* a, const double* rec_a, const ElemPtr* b,
                         const double* rec_b);
// 1 when the directions of the two lines are tied already (by a parallel,
// perpendicular or coincidence set, or an angle dimension), else 0.
int32_t fkpd_auto_dirtied(const ElemPtr* x, const ElemPtr* y);
int32_t fkpd_auto_dirtied_geom(const ElemPtr* z, const ElemPtr* y);
int32_t fkpd_auto_dirtied_angle(const ElemPtr* z, const ElemPtr* y);
int32_t fkpd_auto_dirtied_dim(const ElemPtr* z, const ElemPtr* y);

// --- Dimension recognition ---------------------------------------------------
// What a drafting dimension offers a recogniser: the set type it makes
// (3031, or 3032 for a reference text), its class, whether its value came
// from its text, and the value.
struct FkpdDimValue {
  int32_t type;
  int32_t cls;
  int32_t from_text;
  double value;
};
// One record of the radius list: a driving radius set's dimension and
// circle (element words) and the value; blocks of 50 and a link.
struct FkpdRadiusRecord {
  int32_t dimension;
  int32_t circle;
  double value;
};
enum { kFkpdRadiusRecords = 50 };
struct FkpdRadiusBlock {
  FkpdRadiusRecord record[kFkpdRadiusRecords];
  FkpdRadiusBlock* next;
};

// The walk over the drafting dimensions: each one the geometry matches
// becomes a dimension set; then the radius chains.
int32_t fkpd_autodim(int32_t scope, int32_t kinds);
// Class 1 distance, 5 angle, 6 radius, 9 chamfer, 10 diameter, or -1.
int32_t fkpd_autodim_class(const ElemPtr* dimension);
// Class 1, 3 (along the first view axis) or 4 (along the second), or -1;
// the dimension line's normal and the two measured points.
int32_t fkpd_autodim_distclass(const ElemPtr* dimension, const double* b, const double* a, double threshold,
                               double* s, double* p1, double* p2);
// 2 the extension lines differ in length, 1 a rotated dimension, else 0.
int32_t fkpd_autodim_extcheck(const ElemPtr* dimension, const ElemPtr* ext2, const ElemPtr* ext3);
// 0 and the record, or non-zero when the dimension is not recognised.
int32_t fkpd_autodim_value(const ElemPtr* dimension, int32_t cls, FkpdDimValue* record);
// The length class 1 (point to point) or 3 and 4 (along the axis line
// record) measures between the points: 0, or -1 for another class.
int32_t fkpd_autodim_measure(int32_t cls, const double* axis, const double* p, const double* q, double* length);
int32_t fkpd_autodim_measureangle(const double* vertex, const double* line1, const double* q1, const double* line2,
                                  const double* q2, double* angle);
// Value tests: 0 when the value matches the geometry, else -1.
int32_t fkpd_autodim_lencheck(const FkpdDimValue* record, double v, const double* axis, const double* p,
                              const double* q);
int32_t fkpd_autodim_lenprecheck(const FkpdDimValue* record, double v, const double* axis, const double* p1,
                                 const double* p2);
int32_t fkpd_autodim_anglecheck(const FkpdDimValue* record, double v, const double* vertex, const double* line1,
                                const double* q1, const double* line2, const double* q2);
int32_t fkpd_autodim_angleprecheck(const FkpdDimValue* record, double v, const double* vertex,
                                   const double* line1, const double* q1, const double* line2, const double* q2);
int32_t fkpd_autodim_radcheck(const FkpdDimValue* record, double v, const double* circle);
int32_t fkpd_autodim_radprecheck(const FkpdDimValue* record, double v, const double* p, const double* q);
int32_t fkpd_autodim_chamfercheck(int32_t type, double v, const double* line);
// The dimension set of the kind on the members (1, 3, 4: two points and
// the axis line; 5: two lines and the vertex; 6, 10: the circle; 9: the
// chamfer line and its neighbours): 0, -1 refused, -2 or -3.
int32_t fkpd_auto_adddim(int32_t type, int32_t kind, const ElemPtr* dimension, const ElemPtr* members);

// Distances: 0, -2 or -3.
int32_t fkpd_autodim_distance(int32_t scope, int32_t kinds, const ElemPtr* dimension, int32_t cls,
                              const double* p1, const double* p2, const double* s);
// Line ends at measured points, on the line or a line coincident with it
// (-1 when none qualifies): the end (0 start, 1 end) within tol of the
// point; which point lies at which end (0 P1 at the start, 1 P1 at the
// end, 2 P2 at the start, 3 P2 at the end); both points at the ends.
int32_t fkpd_autodim_endat(int32_t scope, const ElemPtr* line, const double* rec, const double* point, double tol,
                           ElemPtr* found, double* found_rec);
int32_t fkpd_autodim_endat2(int32_t scope, const ElemPtr* line, const double* rec, const double* p1,
                            const double* p2, double tol, ElemPtr* found, double* end);
int32_t fkpd_autodim_endsat(int32_t scope, const ElemPtr* line, const double* rec, const double* p1,
                            const double* p2, double tol, ElemPtr* found, double* start, double* end);

// Angles, radii and diameters, chamfers: 0, -1, -2 or -3.
int32_t fkpd_autodim_angle(int32_t scope, int32_t kinds, const ElemPtr* dimension);
int32_t fkpd_autodim_radius(int32_t scope, int32_t kinds, const ElemPtr* dimension, int32_t cls);
int32_t fkpd_autodim_chamfer(int32_t scope, int32_t kinds, const ElemPtr* dimension);
// One driving radius carried over the equal arcs of each closed chain.
int32_t fkpd_autodim_radchains(void);
// The other curve of the two vertex sets that hold the point: 0, or -1
// when the point is not held by exactly two.
int32_t fkpd_autodim_nextcurve(const ElemPtr* point, const ElemPtr* curve, ElemPtr* next);
// 1 when the circle, or a circle coincident with it, has a radius or
// diameter set, else 0.
int32_t fkpd_autodim_radshared(const ElemPtr* circle);

// --- Review ------------------------------------------------------------------
int32_t fkpd_auto_review(int32_t scope, int32_t kinds, const ElemPtr* first_point, ElemPtr* first_set,
                         int32_t* item);
void fkpd_review_mark(int32_t mode, const ElemPtr* first_set, int32_t* counts);
int32_t fkpd_review_each(const ElemPtr* first_point, ElemPtr* first_set);
int32_t fkpd_review_one(const ElemPtr* set, ElemPtr* first_set);
int32_t fkpd_review_autofix(const ElemPtr* first_point, ElemPtr* first_set);
int32_t fkpd_review_elmcount(const ElemPtr* element);
// Files a troublesome, deletable set of the run under the most troubled
// element: 0, or -1 when the trouble-count cache cannot grow.
int32_t fkpd_review_score(const ElemPtr* set, FkpdReviewSlots* slots);

}  // extern "C"

namespace fkpd {

inline FkpdPointBlock* point_head(bool ends) {
  return static_cast<FkpdPointBlock*>(ends ? PDAUTO.end_list : PDAUTO.point_list);
}
inline FkpdCurveBlock* curve_head(bool circles) {
  return static_cast<FkpdCurveBlock*>(circles ? PDAUTO.circle_list : PDAUTO.line_list);
}
// Visits the used entries of a list in list order while `visit` answers true.
template <typename Entry, typename Visit>
void cand_walk(FkpdCandBlock<Entry>* head, Visit visit) {
  for (FkpdCandBlock<Entry>* b = head; b != nullptr; b = b->next) {
    for (Entry& e : b->entry) {
      if (e.handle == 0 || !visit(e)) return;
    }
  }
}
// The view's scale: model units per unit of a dimension's value.
double view_scale();
// A line-end test on the line itself and then on each line tied to it by
// a coincidence set (in scope 1 only those of the temporary group): the
// test's answer (>= 0) for the first line that passes, that line and its
// record; -1 when none passes.
int32_t line_or_coincident(int32_t scope, const ElemPtr& line, const double* rec, ElemPtr* found,
                           double* found_rec, const std::function<int32_t(const double*)>& test);
// The element of a list entry's handle in the current model.
ElemPtr cand_element(int32_t handle);
// The entries of the point or end list within `tol` of the position, in
// list order.  The lists are indexed by position, so only nearby entries
// are looked at.
std::vector<FkpdPointCand*> points_near(bool ends, const double* at, double tol);
// The entries of the line list that may be collinear with the line record
// (the circle list: that may be identical to the circle record), in list
// order; the relation test decides.
std::vector<FkpdCurveCand*> curves_near(bool circles, const double* rec);
// Appends to a list: the new entry, or nullptr when no block was allocated.
FkpdPointCand* append_point(bool ends, const FkpdPointCand& entry);
FkpdCurveCand* append_curve(bool circles, const FkpdCurveCand& entry);
// The entry of a list that holds the handle, or nullptr.
FkpdCurveCand* curve_entry(bool circles, int32_t handle);
// Drops the position index of every list.
void cand_index_reset();
// A point stored where a free end or centre of a list entry meets, tied
// by `first` and then by `second` (each given the point and the entry's
// position).  When both were refused the point is erased again; otherwise
// the entry stands for the point from here on.  -2, -3 or 0.
using FkpdPointTie = std::function<int32_t(const ElemPtr&, const double*)>;
int32_t meet_point(FkpdPointCand* entry, const FkpdPointTie& first, const FkpdPointTie& second);
// The start and end of a line or curve (its end points) or of an arc (at
// its angles): false when they cannot be read.
bool curve_ends(const ElemPtr& curve, double* start, double* end);
// Offers the free ends of a line, arc or curve to the end list (start
// first): 0 or the first negative result.
int32_t offer_ends(const ElemPtr& curve);
// Tolerance records of the relation test: points (tol_point, 0, 0), lines
// (tol_line_offset, tol_line_angle, 0), circles (tol_point, 0, tol_tangent).
void point_tolerances(double* tol);
void line_tolerances(double* tol);
void circle_tolerances(double* tol);

}  // namespace fkpd

#endif
