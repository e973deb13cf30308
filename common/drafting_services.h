// Services of draftfn that paramdes and partsfn call, and the layout of a
// drafting dimension that they rely on (draftfn/draftfn.h describes it in
// full).  The modules resolve one another's symbols when they are loaded
// together; the declarations live here so that none of them includes
// another's folders.
#ifndef TARVEX_COMMON_DRAFTING_SERVICES_H
#define TARVEX_COMMON_DRAFTING_SERVICES_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Styles of a drafting dimension: the sub-type of its set element 3015.
enum DraftDimStyle : int32_t {
  DRAFT_DIM_HORIZONTAL = 1,
  DRAFT_DIM_VERTICAL = 2,
  DRAFT_DIM_ALIGNED = 3,
  DRAFT_DIM_POINTS = 4,
  DRAFT_DIM_RADIUS = 5,
  DRAFT_DIM_DIAMETER = 6,
  DRAFT_DIM_ANGLE = 7,
};

// Roles of a dimension's members, by their sub-kind.
enum DraftDimRole : int32_t {
  DRAFT_ROLE_VALUE = 1,         // member 0, element 3009: value, oblique angle
  DRAFT_ROLE_DIM_LINE = 1,      // line 2 (arc 3 for an angle)
  DRAFT_ROLE_EXT_LINE1 = 2,     // line 2
  DRAFT_ROLE_EXT_LINE2 = 3,     // line 2
  DRAFT_ROLE_LEADER = 4,        // line 2
  DRAFT_ROLE_TEXT_BASE = 5,     // line 2
  DRAFT_ROLE_DIM_LINE2 = 6,     // line or arc
  DRAFT_ROLE_AUX_LINE = 7,      // line 2
  DRAFT_ROLE_ARROW = 3,         // element 3009: the tip (x, y)
};

// The family code of C_utdim_gt5dimgt that is laid out like a 3016.
constexpr int32_t kDraftFamilyIso = 3021;

// Loads the components of a drafting dimension into DMSPC: the eight slots
// (dimension line, second dimension line, first and second extension
// line, text, leader, text base line, auxiliary line; 0/0 absent) and
// DMSPC.text.
void C_fkdm2_dmprim(const ElemPtr* dimension);
// Puts the arrow heads back on the ends of the dimension line or arc;
// *status 0 (1 when the dimension has no dimension line).
void C_fkdm2_isoans(const ElemPtr* dimension, int32_t* status);
// The reading angle, in tenths of a degree from 0 to 3599, of a text
// written along (x, y); *second is 1 when such a text reads upside down
// (the angle lies above 900 and up to 2700), else 0.
void C_fkdm2_txtang(double x, double y, int32_t* angle, int32_t* second);
// The length of a text element in model units: its characters times its
// character width (its height when the width is not set).
void C_fkdm2_dmtlen(const ElemPtr* text, double* length);
// Formats a dimension value with the decimals of DMDTA.decimals (3 when
// unset), trailing zeros and a trailing point dropped; an angle (type 7)
// is taken in degrees.  text gets *length characters, not terminated
// (room for 32).
void C_fkdm1_digits(int32_t dimension_type, int32_t format_kind, double value, char* text, int32_t* length);
// The display form of a formatted number: format 0 leaves the text.
void C_utdim_dsply0(int32_t format, int32_t* length, char* text);
// The family code of a drafting dimension: its element type (3015 or
// 3016), 0 for anything else; never 3021 for this layout.
int32_t C_utdim_gt5dimgt(const ElemPtr* dimension);
// Rewrites a dimension text from a value formatted as C_fkdm1_digits does:
// 0, non-zero when the text cannot be written.
int32_t C_fkgp1_strdtx(const ElemPtr* text, double value);
// Called for every text (type 1000) that the move of a part's members
// moved: 0 when the text must be laid out again, which the parts module
// notes in the text flag of GPCOM; 1 for any other element.
int32_t C_fkgp1_stcabort(const ElemPtr* element, int32_t type);
// Mirrors one element about a line (mode 0; other modes answer 1).  The
// line record: its foot point nearest the coordinate origin, its
// direction, 1.0, its angle and twice its angle (radians).  Points, lines,
// arcs, polylines, texts and placements are mirrored in place (a detail or
// symbol placement also switches its mirror word 10; a text's characters
// then run the other way: negative width and gap); 0, or 1 for another
// element.  The work record is not used.
int32_t C_fkgp1_flpelm(int32_t mode, const double* line, const ElemPtr* element, double* work);
// target[i] = -source[i] for count doubles (in place allowed).
void C_fkgp2_dpsign(const double* source, double* target, int32_t count);
// The area test of the area pick: C_fkgp2_initrp takes the four corners
// the caller stored in GPCOM's area points; C_fkgp2_trpchk gives 1 when
// the element lies in that area (sides included), else 0 (also before the
// first preparation).
void C_fkgp2_initrp(void);
int32_t C_fkgp2_trpchk(const ElemPtr* element);
// Called once when the parametric design command starts; nothing to do.
int32_t C_utdim_dmint2(void);
// The data of a smooth point curve (type 15 sub-type 0) through `count`
// points (x, y pairs; 2 to 200) in the form C_mecrt_stospl stores: the
// four header doubles, ten doubles a span, the last point, the state and
// spare word (one double).  When `continue_flag` is 1 the first tangent is
// `start_tangent` (the previous piece's end tangent), else the first
// chord's direction.  mode must be 2.  *ndoubles gets the count written
// (10 (count - 1) + 7; data needs room for it); 0, or 1 for a bad mode or
// count or two equal neighbouring points.
int32_t C_fksp1_dspl3d(int32_t mode, int32_t count, int32_t continue_flag, const double* points,
                       const double* start_tangent, double* data, int32_t* ndoubles);

// Relimit services: where a point lies on the element that the parts
// module hides a stretch of (rows as draftfn keeps them: a line (nx, ny,
// c, t1, t2), an arc (cx, cy, r, a1, a2)).
// With mode 1 and a line (type 2) whose range holds both points: the
// stretch between their parameters, in the line's order, in result[0..1],
// and 1; otherwise 0 and nothing written.
int32_t C_fkrl1_rlbval(int32_t mode, int32_t type, const ElemPtr* element, const double* row,
                       const double* reference, const double* point1, const double* point2, double* result,
                       double* curve_result);
// The parameter of a point on a line's carrier: 0 within the range (the
// distance tolerance of UNITS allowed), 1 before its start, 2 after its end.
int32_t C_fkrl1_rlldta(const double* line, const double* point, double* parameter);
// The angle of a point about an arc's centre, from the arc's start angle
// into the next turn: 0 within the arc's range, 1 outside it, 2 for a
// point at the centre or an arc without radius (no angle given).
int32_t C_fkrl1_rlcdta(const double* arc, const double* point, double* angle);
// The segment and fraction of the point of a curve's shown range nearest
// the point: 0 when the curve passes through it, 1 when it does not (the
// nearest point's segment and fraction still given), 2 no curve.
int32_t C_fkrl1_rlsdta(const ElemPtr* curve, const double* point, double* segment, double* fraction);

}  // extern "C"

#endif
