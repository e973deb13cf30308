// The element editing family (block 8): the routines its items share, the
// parameter of a point on a line, an arc or a curve, and the items' drivers.
//
// Rows are as everywhere in draftfn: a line (nx, ny, c, t1, t2), a circle
// or arc (cx, cy, r, a1, a2), a polyline (n, x1, y1, ..., xn, yn); a curve
// keeps its shown range as (start segment, start parameter, end segment,
// end parameter) and two closure values at doubles 0 to 5.
#ifndef TARVEX_DRAFTFN_EDITING_EDITING_ROUTINES_H
#define TARVEX_DRAFTFN_EDITING_EDITING_ROUTINES_H

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/elem.h"
#include "draftfn/frame/drafting_calls.h"
#include "platform/coredata/editing_blocks.h"

namespace fked __attribute__((visibility("hidden"))) {

constexpr int32_t kBlock = 8;
constexpr double kFullTurn = 6.283185307179586;

// Messages of block 8.
constexpr int32_t kMsgSelect = 1;       // pick the element
constexpr int32_t kMsgStepBack = 17;    // the step back is possible
constexpr int32_t kMsgGroupOffer = 19;  // the step back changes the group
constexpr int32_t kMsgRefusedJoin = 27; // not joinable, or no result
constexpr int32_t kMsgRefusedBack = 31; // the step back or group change did nothing
constexpr int32_t kMsgRefusedPick = 32; // an element this item does not take
constexpr int32_t kMsgFirst = 33;       // pick the first element to join
constexpr int32_t kMsgSecond = 34;      // pick the element joined to it
constexpr int32_t kMsgJoined = 35;      // joined; the step back shows both
constexpr int32_t kMsgMarked = 36;      // a marked element is not joined
constexpr int32_t kMsgItem = 28;        // pick a menu item

// paramdes's parametric test and the parts module's removal of hidden-line
// information, found in the program at the time of the call (both modules
// link draftfn).  Without paramdes nothing is parametric; without the
// parts module no element carries hidden-line information.
inline int32_t pdelm(const ElemPtr* e) {
  using Fn = int32_t (*)(const ElemPtr*, int32_t, int32_t, int32_t);
  auto fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "C_pdu_pdelm"));
  return fn ? fn(e, 1, 0, 0) : 0;
}
inline void rmvhdinf(const ElemPtr* e) {
  using Fn = void (*)(const ElemPtr*);
  auto fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "C_parts_rmvhdinf"));
  if (fn) fn(e);
}

// The parameter of a point along a line, and the point of a parameter.
inline double line_param(const double* line, const double* p) { return p[0] * line[1] - p[1] * line[0]; }
inline void line_point(const double* line, double t, double* p) {
  p[0] = line[2] * line[0] + t * line[1];
  p[1] = line[2] * line[1] - t * line[0];
}

// The outermost pair of the crossings found on a line (its row), by the
// compared coordinate: y for a steep line, x otherwise.
struct OuterPair {
  int axis = 0;
  bool found = false;
  double high[2] = {0.0, 0.0}, low[2] = {0.0, 0.0};
  explicit OuterPair(const double* row) : axis(std::fabs(row[0]) > std::fabs(row[1]) ? 1 : 0) {}
  void add(const double* p) {
    if (!found) {
      found = true;
      std::copy(p, p + 2, high);
      std::copy(p, p + 2, low);
    } else if (p[axis] > high[axis]) {
      std::copy(p, p + 2, high);
    } else if (p[axis] < low[axis]) {
      std::copy(p, p + 2, low);
    }
  }
  void add_two(const double* a, const double* b) {
    if (found) {
      add(a);
      add(b);
      return;
    }
    const bool a_high = a[axis] >= b[axis];
    found = true;
    std::copy(a_high ? a : b, (a_high ? a : b) + 2, high);
    std::copy(a_high ? b : a, (a_high ? b : a) + 2, low);
  }
};

// A curve's range and closure values as the curve information call gives
// them.
struct CurveRange {
  int32_t segments = 0;
  int32_t start_segment = 0, end_segment = 0;
  double start = 0.0, end = 0.0;
  double closure[2] = {0.0, 0.0};
};
bool curve_range(const ElemPtr* curve, CurveRange* range);

// Whether an element is still in the model.
bool exists(const ElemPtr& e);
// Takes an element off the screen (flag 1) or draws it again (0).
void screen(const ElemPtr& e, int32_t flag);

// The pick tolerance of item 1 in model units.
double pick_tolerance();
bool set_curve_range(const ElemPtr* curve, const CurveRange& range);
// The type and sub-kind of what was picked: the picked element's, or for
// a line that is a member of a dimension, a compound text or a placed
// symbol, its owner's.
void picked_owner(const ElemPtr& picked, const int32_t* type, int32_t* owner);
// The curve whose geometry a curve shows: a linked curve lying on its base
// (offset 0, a piece of it) is measured, walked and crossed on the base,
// its positions being the base's; any other curve, one offset from its
// base included (its positions are the base's, its lengths its own), on
// itself.  0/0 for a linked curve that names no base.
ElemPtr curve_geometry(const ElemPtr& curve);

// Item 1 on curves, over the whole curve whatever its shown range: the
// foot of a point, the crossing with a boundary nearest a position, and
// (over the shown range) the curve lengths from the start to the pick and
// from the pick to the end.  A curve is closed when its ends meet within
// the pick tolerance.
bool curve_foot(const ElemPtr* curve, const double* point, double* foot);
bool curve_crossing(const ElemPtr* curve, const ElemPtr* boundary, const double* near, double* cut);
bool curve_lengths(const ElemPtr* curve, const double* pick, double* to_start, double* to_end);
bool curve_closed(const ElemPtr* curve);
// The (segment, parameter) position of the whole curve nearest a point.
bool curve_position(const ElemPtr* curve, const double* point, int32_t* segment, double* param);
// The crossings of a line (its row) with a circle or arc: 0, 1 (x2 = x1)
// or 2; within the line's range (the distance tolerance included) when
// `within`.
int32_t circle_crossings(const double* row, const double* circle, bool within, double* x1, double* x2);

}  // namespace fked

// Statuses of the parameter routines.
enum FkedOnStatus : int32_t {
  FKED_ON = 0,      // the point lies on the element's extent
  FKED_BEFORE = 1,  // before the start (an arc: outside its range)
  FKED_AFTER = 2,   // after the end; a curve: off the curve
};

// The parameter of a point on a line's carrier: FKED_ON within the range
// (within the distance tolerance), else FKED_BEFORE or FKED_AFTER.
DRAFTFN_INTERNAL int32_t fked_lnparm(const double* line, const double* point, double* t);
// The angle of a point about an arc's centre, carried into the arc's turn:
// FKED_ON within its range, else FKED_BEFORE.
DRAFTFN_INTERNAL int32_t fked_arcparm(const double* arc, const double* point, double* angle);
// The segment and parameter of the point of a curve's shown range nearest
// a point: FKED_ON when it lies within the distance tolerance of the
// point, else FKED_BEFORE (the parameter still given); FKED_AFTER when the
// curve cannot be read.
DRAFTFN_INTERNAL int32_t fked_cvparm(const ElemPtr* curve, const double* point, int32_t* segment, double* fraction);

// Shared routines of the family.
DRAFTFN_INTERNAL void fked_cpyhdr(const ElemPtr* source, const ElemPtr* target);
DRAFTFN_INTERNAL void fked_lnx21(const double* line, const ElemPtr* polyline, double* first, double* second,
                                 int32_t* count, int32_t* status);
DRAFTFN_INTERNAL int32_t fked_grphil(int32_t mode);
DRAFTFN_INTERNAL int32_t fked_derive(const ElemPtr* original, const ElemPtr* derived);

// Item drivers (1 ends the command).
DRAFTFN_INTERNAL int32_t fked_trimext();
DRAFTFN_INTERNAL int32_t fked_divmnu();
DRAFTFN_INTERNAL int32_t fked_rstmnu();
DRAFTFN_INTERNAL int32_t fked_brkelm();
DRAFTFN_INTERNAL int32_t fked_chain();

// Item 2.  fked_divop's modes: 1 divide at the point, 2 move the division
// there (1 when there is no copy), 3 every line of the temporary group at
// its middle, 4 the step back; status 0 done, 1 refused, 2 a piece not
// stored (taken back), 212 the drawing not saved for the group.
DRAFTFN_INTERNAL void fked_divide(int32_t* attention);
DRAFTFN_INTERNAL void fked_divop(int32_t mode, ElemPtr* element, ElemPtr* copy, double* point, int32_t segment,
                                 double parameter, int32_t* status);
DRAFTFN_INTERNAL void fked_gapfit(int32_t item, int32_t* attention);
// The gap and the fit in state 1 (one line), 2 (the step back) or 3 (the
// lines of the temporary group): status 0 done, 1 refused, 2 the copy or
// its completion failed.
DRAFTFN_INTERNAL void fked_gapop(int32_t state, ElemPtr* line, ElemPtr* boundary, ElemPtr* piece, int32_t* status);
DRAFTFN_INTERNAL void fked_fitop(int32_t state, ElemPtr* line, ElemPtr* boundary, int32_t* status);
// A polyline divided at the point: 0 done (or a new pick ended it), 1 the
// point too near an end of its segment, 70 a piece not stored, 80 a menu
// pick, 90 the end.  first and second are written with FKMODE's word 1.
DRAFTFN_INTERNAL int32_t fked_divpl(const ElemPtr* polyline, double* point, int32_t* attention, ElemPtr* first,
                                    ElemPtr* second);

// Item 4.  fked_brkpos's kinds: 0 a closed element, 1 the pick between
// the two cuts, 2 outside them, 3 a cut off the element (or the group
// way), 9 no cut.  fked_brkapl answers 9, 100 (the copy not made or not
// completed), 0 (the group way), or the attention that accepted (1, 5, 6).
DRAFTFN_INTERNAL int32_t fked_inrange(double x, double low, double high);
DRAFTFN_INTERNAL int32_t fked_lnpar(const double* row, const double* point, double* value);
DRAFTFN_INTERNAL int32_t fked_arcang(const double* row, const double* point, double* value);
// A curve's values are segment plus parameter; its two cut positions go
// to positions as (segment, parameter) pairs in the order of the values.
// fked_cvpos: 0 on the curve's shown range, 1 off it, 2 no projection.
DRAFTFN_INTERNAL int32_t fked_cvpos(const ElemPtr* curve, const double* point, int32_t* segment, double* parameter);
DRAFTFN_INTERNAL int32_t fked_brkpos(int32_t way, const int32_t* type, const ElemPtr* element, const double* row,
                                     const double* pick, const double* cut1, const double* cut2, double* q,
                                     double* positions);
DRAFTFN_INTERNAL int32_t fked_brkapl(int32_t way, const int32_t* type, const ElemPtr* element, const double* pick,
                                     const double* cut1, const double* cut2);
DRAFTFN_INTERNAL int32_t fked_brkchk(ElemPtr* element, int32_t* type, double* pick);
DRAFTFN_INTERNAL void fked_delshort(const ElemPtr* element);
DRAFTFN_INTERNAL void fked_mrkoff(const ElemPtr* element);
DRAFTFN_INTERNAL void fked_mrkgoff(const ElemPtr* element);

// Item 5.  Sides: 0 not yet decided, 1 the start was moved first, 2 the
// end (a given side moves the other end).  fked_endto answers 0 done, 1
// the move would leave no length (the target then replaced by another
// point), 2 refused; fked_corner 0, or 2 when the two do not meet.
// fked_chnsrc's kinds: 1 the copies replace the sources, 2 the sources
// blanked, 12 the non-parametric ones blanked; 1 when a copy could not be
// completed (no source removed), else 0.
DRAFTFN_INTERNAL int32_t fked_endto(const ElemPtr* element, const double* reference, double* target, int32_t* side);
DRAFTFN_INTERNAL int32_t fked_corner(const ElemPtr* first, const double* first_reference, int32_t* first_side,
                                     const ElemPtr* second, const double* second_reference, int32_t* second_side);
DRAFTFN_INTERNAL int32_t fked_sameln(const ElemPtr* first, const ElemPtr* second);
DRAFTFN_INTERNAL int32_t fked_chnsrc(int32_t kind, int32_t count, const ElemPtr* sources, const ElemPtr* copies);

// The two outermost crossings of a line with a placed drawing or a frame:
// first the higher, second the lower by y for a steep line, else by x;
// within the line's extent with flag 1, along its whole carrier with 0.
// Status 0 found, 1 none (or nested deeper than 99 levels, or a kind not
// handled); fked_crs2001 answers a model that cannot be made current with
// that call's result.  fked_crsref takes the line's two ends (in the
// coordinates of the model holding the placement); fked_crsfrm the line's
// row, whose range it gives back as it was.
DRAFTFN_INTERNAL void fked_crs2002(int32_t flag, const ElemPtr* line, const ElemPtr* placed, double* first,
                                   double* second, int32_t* status);
DRAFTFN_INTERNAL void fked_crsref(int32_t flag, const ElemPtr* line, double* start, double* end,
                                  const ElemPtr* placed, double* first, double* second, int32_t* status);
DRAFTFN_INTERNAL void fked_crs2001(int32_t flag, const ElemPtr* line, const ElemPtr* placed, double* first,
                                   double* second, int32_t* status);
DRAFTFN_INTERNAL void fked_crsfrm(int32_t flag, double* row, const ElemPtr* element, double* first,
                                  double* second, int32_t* status);

// Item 1.  Sides: 1 the start end moves, 2 the end end moves.
// fked_trimop's modes: 1 cut at the foot of a position, 2 at a boundary
// element, 3 and 4 the same over the temporary group, 5 the other end
// moved instead, 6 and 10 the saved extent back; status 0 done, 1 nothing
// done, 2 no crossing or a refused result.
DRAFTFN_INTERNAL void fked_trimop(int32_t mode, const ElemPtr* edited, const ElemPtr* boundary, double* point,
                                  int32_t* side, double* pick, int32_t* status);
// A polyline's end vertex moved: 0 done, 1 refused, 80 a menu pick, 90 the end.
// Without a held boundary the one picked is handed back in *boundary.
DRAFTFN_INTERNAL int32_t fked_trimpl(const ElemPtr* polyline, double* pick, ElemPtr* boundary,
                                     int32_t* attention);
DRAFTFN_INTERNAL void fked_endpts(const ElemPtr* element, double* start, double* end);
DRAFTFN_INTERNAL double fked_ptdist(double x1, double y1, double x2, double y2);
DRAFTFN_INTERNAL void fked_lnaxck(const double* line, const double* point, int32_t* flag);
// The side of a line or arc whose end goes to the cut point: where the cut
// divides the element, the end on the pick's side of it (the picked part
// goes); else the end nearest the pick.  Status 1 for another type.
DRAFTFN_INTERNAL void fked_sidlc(const ElemPtr* edited, const double* pick, const double* cut, int32_t* side,
                                 int32_t* status);
// The new end of a line or arc at the cut point; status 1 refuses a line
// shorter than the distance tolerance.
DRAFTFN_INTERNAL void fked_trimlc(const ElemPtr* edited, bool first, bool group, bool keep, int32_t side,
                                  const double* cut, int32_t* status);
// Kind 1 and 3 the saved extent back, 2 the other end moved to the cut
// instead (the side exchanged); status 2 for another type.
DRAFTFN_INTERNAL void fked_restore(int32_t kind, const ElemPtr* element, int32_t* side, int32_t* status);
// The side of a curve in a group or kept-boundary edit: from the line that
// divides the boundary's sides (the boundary line, or the line through the
// edit point and the cut point), side 1 when the start and the pick lie on
// one side of it; against a circle, by the ends inside or outside it.
// Status 1 for a boundary type not handled.
DRAFTFN_INTERNAL void fked_sidcv(int32_t mode, const ElemPtr* edited, const ElemPtr* boundary, const double* pick,
                                 const double* point, double* line, int32_t* side, int32_t* status);
// The new shown range of a curve or ellipse at the cut point (the side may
// be settled here by a pick on an end); status 1 refuses a failed
// projection or a range without length.
DRAFTFN_INTERNAL void fked_trimcv(const ElemPtr* edited, bool first, bool group, bool keep, int32_t* side,
                                  const double* pick, const double* cut, int32_t* status);
// A picked member of a compound text: FKEDCM's compound mode (1 the line
// it points with, 2 the line its text sits on, 3 a text the lines do not
// follow) with the member line's ends and the text's x position; with an
// upright text the pointing line becomes the member (and the pick its
// start).
DRAFTFN_INTERNAL void fked_cmpmbr(const ElemPtr* compound, ElemPtr* member, double* pick);
// The longest run of characters between "$" separators, halved for
// double-byte text.
DRAFTFN_INTERNAL int32_t fked_txtrun(int32_t length, const char* text);
// A cut's x kept at least the text's length away from the held compound's
// text, on the side where it lies.
DRAFTFN_INTERNAL void fked_txtkeep(double* x);
// The held compound's text moved along with its line's new end (kind 1)
// or back to where it was (kind 2).
DRAFTFN_INTERNAL void fked_txtmove(int32_t kind, const ElemPtr* element);
// fked_restore's curves and ellipses.
DRAFTFN_INTERNAL void fked_restore_curve(int32_t kind, const ElemPtr* curve, int32_t* side, int32_t* status);

// Item 3.
DRAFTFN_INTERNAL void fked_restfull(int32_t kind, const ElemPtr* element, int32_t* status);
DRAFTFN_INTERNAL void fked_join(int32_t* result);
DRAFTFN_INTERNAL void fked_joinln(const ElemPtr* first, double* first_row, const ElemPtr* second,
                                  const double* second_row, int32_t* result);
DRAFTFN_INTERNAL void fked_joinarc(const ElemPtr* first, double* first_row, const ElemPtr* second,
                                   const double* second_row, int32_t* result);

#endif
