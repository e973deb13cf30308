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

// --- Detectors still to come: each answers 0 ---------------------------------
int32_t fkpd_autodim(int32_t scope, int32_t kinds);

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
