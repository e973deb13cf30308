// The line family's records and the routines every line command shares:
// storing a line record, the key point of a picked element, the extents of
// a new line, its store with the free end points, and an angle's normal.
//
// A line record is five doubles (nx, ny, c, t0, t1): unit normal n, offset
// c of n.X = c, and the parameters of the ends along u = (ny, -nx); the
// point of parameter t is t.u + c.n.  Circles are (cx, cy, r, a0, a1),
// points (x, y).
#ifndef TARVEX_DRAFTFN_LINES_LINE_ROUTINES_H
#define TARVEX_DRAFTFN_LINES_LINE_ROUTINES_H

#include <cstddef>
#include <cstdint>

#include "common/elem.h"
#include "draftfn/frame/drafting_calls.h"

// Results of fklc_stoline.
enum FklcStore : int32_t {
  FKLC_STORED = 0,
  FKLC_FULL = 1,       // the model is full
  FKLC_REDRAW = 2,     // the display update drew nothing: refresh and retry
  FKLC_TOO_SHORT = 3,
};

// The parameter of a point along a line and the point of a parameter.
DRAFTFN_INTERNAL double fklc_param(const double* line, const double* point);
DRAFTFN_INTERNAL void fklc_pointat(const double* line, double t, double* point);

DRAFTFN_INTERNAL int32_t fklc_putline(int32_t temporary, int32_t word2, const double* line, ElemPtr* elem);
DRAFTFN_INTERNAL int32_t fklc_putelem(int32_t temporary, const int32_t* header, int32_t count, const double* data,
                                      ElemPtr* elem);
DRAFTFN_INTERNAL int32_t fklc_lineof(const ElemPtr* elem, int32_t type, const double* pick, double* line);
DRAFTFN_INTERNAL int32_t fklc_keypoint(const ElemPtr* elem, int32_t type, const double* pick, double* point);
DRAFTFN_INTERNAL int32_t fklc_spanpts(double* line, const double* p, const double* q);
DRAFTFN_INTERNAL void fklc_fullspan(double* line);
DRAFTFN_INTERNAL void fklc_ctrspan(int32_t* store_p, int32_t* store_q, double h, const double* p, double* line);
DRAFTFN_INTERNAL int32_t fklc_lenspan(int32_t mode, double* line, double* p, double* q, double len);
DRAFTFN_INTERNAL int32_t fklc_keypos(double* p, int32_t* free_end);
DRAFTFN_INTERNAL int32_t fklc_stoline(const double* line, double scale, int32_t choice, int32_t store_p,
                                      const double* p, int32_t store_q, const double* q);
DRAFTFN_INTERNAL void fklc_normal(double angle, double* normal);

// The model is full: waits through acknowledgements until the end; 2.
DRAFTFN_INTERNAL int32_t fklc_waitend(void);
// The construction is not possible: message 40, and the step's display
// switching ends on elem.
DRAFTFN_INTERNAL void fklc_rejmsg(const ElemPtr* elem);
// Waits for an attention of mask: a pick gives the element, its type and
// sub-kind (two words), the member and the position; a position the
// position.  1 menu pick, 2 end, 0 otherwise (code left for the caller).
DRAFTFN_INTERNAL int32_t fklc_attnpick(int32_t mask, int32_t* code, ElemPtr* elem, int32_t* type, ElemPtr* member,
                                       int32_t* member_type, double* position);
// Shows message and waits for a key-in: 1 menu pick, 2 end, 0 otherwise.
DRAFTFN_INTERNAL int32_t fklc_attnkey(int32_t message);

// The current view's axis record (origin, direction of the horizontal
// axis, scale): a length of L view units is L times axis[4] in the model.
DRAFTFN_INTERNAL void fklc_view(double* axis);
// A point element, line, circle, curve or polyline: the kinds of element
// that can end a line.
DRAFTFN_INTERNAL bool fklc_endtype(int32_t type);
// The end of a line on a picked element: the line, with the extent it
// holds, stored for the moment, crossed with the element nearest the pick
// and erased again; the line then runs from start to that crossing (end).
// FKLC_STORED, FKLC_FULL when the model is full, FKLC_TOO_SHORT when there
// is no crossing or it lies on start.
DRAFTFN_INTERNAL int32_t fklc_endpick(double* line, const ElemPtr* picked, const double* pick, const double* start,
                                      double* end);

// The length step of a construction: shows prompt with the last length
// (FKLCMN byte 48) and waits with mask 13.  Choice 1 takes a pick of an
// end element (fklc_endtype); the other choices show the prompt again for
// a pick.  A keyed length, or the reply for the one shown, must lie above
// the distance tolerance (else message 52 and the prompt again); it is
// echoed with message 11.  withdraw: message 7 is taken back after the
// attention.
struct FklcLength {
  bool picked = false;  // an end element was picked: elem and pick
  ElemPtr elem{};
  double pick[2] = {0.0, 0.0};
  double view_length = 0.0;  // |FKLCMN byte 48|, view units
};
// 0 with the input, 1 menu pick, 2 end, 3 another attention.
DRAFTFN_INTERNAL int32_t fklc_lenstep(int32_t prompt, int32_t choice, bool withdraw, FklcLength* in);

// One attention of items 1 and 2 (phase 0 the first step, 1 the closing
// prompt, where the switch of choice group 4 is enabled and read, and the
// reply switches the display of the BOUND element): 0 with the input, 1
// a menu pick, 2 the end.  type gets the type and sub-kind.
DRAFTFN_INTERNAL int32_t fklc_axpick(int32_t phase, int32_t choice, int32_t* code, ElemPtr* elem, int32_t* type,
                                     double* position);
// The angle that bisects two picked lines, in view terms, and the point A
// (the middle of the two picks' feet when the lines are parallel).  0, 1
// for parallel lines, 2 when either is no line.
DRAFTFN_INTERNAL int32_t fklc_bisect(const ElemPtr* line1, const ElemPtr* line2, const double* pick1,
                                     const double* pick2, double* a, double* angle);
// One pick of the line through two points under a pick index (0 to 3):
// 0 with the element, its type and sub-kind and the pick; 1 a menu pick,
// 2 the end.
DRAFTFN_INTERNAL int32_t fklc_extpick(int32_t index, ElemPtr* elem, int32_t* type, double* position);

// The N - 1 lines dividing the space between the two lines (picked at
// picks) into N equal parts, stored (temporary 1: as temporary elements)
// with the extent of the choice: 0, or 1 when a store failed.
DRAFTFN_INTERNAL int32_t fklc_divide(int32_t temporary, const ElemPtr* lines, int32_t choice, int32_t n,
                                     const double picks[2][2]);

// Item 9's routines: the angle echoed in degrees, minutes and seconds and
// in degrees; the sides of the rectangle of the module's corners and
// reference angle, stored (temporary 1: as temporary elements), their
// count or 8300 after a failed store (the sides stored erased again), with
// the side lengths along and across the angle; the new sides merged into
// the existing lines of the same attributes that they continue.
DRAFTFN_INTERNAL void fklc_echoang(double angle);
DRAFTFN_INTERNAL int32_t fklc_rectsides(int32_t temporary, ElemPtr* sides, double* lengths);
DRAFTFN_INTERNAL void fklc_mergecol(int32_t count, ElemPtr* sides);
// The lines of the drawing looked up by carrier (normal and offset within
// the merge tolerance): fklc_mergecol_by gives the models fklc_mergecol's
// walk gives, and keeps the index up to date with the new sides.
struct FklcCarriers;
DRAFTFN_INTERNAL FklcCarriers* fklc_carriers_build(void);
DRAFTFN_INTERNAL void fklc_carriers_add(FklcCarriers* index, const ElemPtr* lines, int32_t count);
DRAFTFN_INTERNAL void fklc_carriers_free(FklcCarriers* index);
DRAFTFN_INTERNAL void fklc_mergecol_by(FklcCarriers* index, int32_t count, ElemPtr* sides);
// The drag callback of item 9: the rectangle to the corner under the cursor.
DRAFTFN_INTERNAL int32_t fklc_evcb3(int32_t event, int32_t word, ElemPtr* sides);

// Item 6's tangents of two ellipses.  An ellipse record is eight doubles:
// centre, unit first axis, 1.0 and a word not used (the first five a frame
// for C_geom_t2dpt), the semi-axes a and b.
DRAFTFN_INTERNAL void fklc_snapaxis(double* v);
DRAFTFN_INTERNAL int32_t fklc_ellrec(const ElemPtr* elem, double* e);
DRAFTFN_INTERNAL void fklc_ellptan(const double* p, const double* e, const double* pick, double* line,
                                   double* touch, int32_t* status);
DRAFTFN_INTERNAL void fklc_elldirpt(const double* d, const double* e, const double* pick, double* touch,
                                    int32_t* status);
DRAFTFN_INTERNAL void fklc_elldirtan(const double* d, const double* e1, const double* e2, const double* pick1,
                                     const double* pick2, double* line, int32_t* status);
DRAFTFN_INTERNAL void fklc_elltanpt(const double* h, const double* e1, const double* e2, const double* pick1,
                                    const double* pick2, double* line, int32_t* status);
// status 0 built, 1 failed, 2 not similar ellipses with parallel axes.
DRAFTFN_INTERNAL void fklc_elltan2(const ElemPtr* elem1, const ElemPtr* elem2, const double* pick1,
                                   const double* pick2, double* line, double* e1, double* e2, int32_t* status);
// The common tangent near the picks: 0, or 1 when there is none.
DRAFTFN_INTERNAL int32_t fklc_comtan(const ElemPtr* elem1, const double* pick1, int32_t quadrant1,
                                     const ElemPtr* elem2, const double* pick2, int32_t quadrant2, double* line);

// Item 6's state: the two elements, their kinds, quarters and positions
// (fields in this order, saved and restored whole around the closing
// step).
struct FklcTanState {
  int32_t free1, free2;   // the element was a position or keyed point
  ElemPtr elem1, elem2;
  int32_t type1, sub1, type2, sub2;
  int32_t quad1, quad2;   // quarter of an ellipse pick, else 0
  double pos1[2], pos2[2];
  double key1[2], key2[2];
};
static_assert(offsetof(FklcTanState, elem1) == 8 && offsetof(FklcTanState, quad2) == 44 &&
                  offsetof(FklcTanState, pos1) == 48 && offsetof(FklcTanState, key1) == 80 &&
                  sizeof(FklcTanState) == 112,
              "item 6 state layout");
extern FklcTanState fklc_tan;

// Results of fklc_tanbuild besides the count of lines.
constexpr int32_t kFklcStoreFailed = 8300, kFklcNoLine = 8700;
DRAFTFN_INTERNAL int32_t fklc_geoof(int32_t index, int32_t* kind, double* record);
DRAFTFN_INTERNAL int32_t fklc_pickkind(int32_t index);
DRAFTFN_INTERNAL int32_t fklc_tangeo(double* line);
DRAFTFN_INTERNAL void fklc_mirror2(void);
DRAFTFN_INTERNAL int32_t fklc_tanbuild(int32_t mode, ElemPtr* lines);
DRAFTFN_INTERNAL int32_t fklc_putpoint(int32_t temporary, int32_t word2, int32_t index);
DRAFTFN_INTERNAL int32_t fklc_putpoint2(int32_t word2, int32_t index);
DRAFTFN_INTERNAL void fklc_shiftpts(void);
DRAFTFN_INTERNAL int32_t fklc_rotpair(int32_t n);
// The drag callbacks of item 6 and what they share.
DRAFTFN_INTERNAL int32_t fklc_evcb1(int32_t event, int32_t word, ElemPtr* lines);
DRAFTFN_INTERNAL int32_t fklc_evcb2(int32_t word, int32_t room, void* candidates);
DRAFTFN_INTERNAL void fklc_dragshow(int32_t count, const ElemPtr* lines);
DRAFTFN_INTERNAL int32_t fklc_samelin(const double* a, const double* b);
DRAFTFN_INTERNAL int32_t fklc_dirline(double* line);
DRAFTFN_INTERNAL int32_t fklc_tanofel(double* line, double* q);
// Item 8's polygon definition: by its circle (fklc_circdef, with the
// circle element) or by one side (fklc_circdef2): 0 a menu pick, 1 the end,
// 2 defined, 3 defined with an existing line as its first side; the first
// vertex a0, the centre g, the circumradius r (0 on entry: the latest
// attention is the first input) and the angle of a0 from g.
DRAFTFN_INTERNAL int32_t fklc_circdef(double* a0, double* g, double* r, double* theta0, ElemPtr* circle,
                                      int32_t* code);
DRAFTFN_INTERNAL int32_t fklc_circdef2(double* a0, double* g, double* r, double* theta0, int32_t* code);
DRAFTFN_INTERNAL int32_t fklc_radkey(double* record, int32_t* code);
DRAFTFN_INTERNAL int32_t fklc_vtxkey(double side, double* p, int32_t* code, double* r);
DRAFTFN_INTERNAL int32_t fklc_keyxy(double* p, int32_t* code);
DRAFTFN_INTERNAL void fklc_echoxy(const double* p);
DRAFTFN_INTERNAL int32_t fklc_putcirc(const double* record, ElemPtr* elem);
DRAFTFN_INTERNAL void fklc_rndcorner(const double* side, const double* g, double rho, double* out);

// The module words item 6 and its callbacks share.
extern int32_t fklc_tan_choice, fklc_tan_both, fklc_tan_cont;

#endif
