// draftfn: the drafting module's dimension services (declared in
// common/drafting_services.h) and the layout of a drafting dimension that
// they, the main program's drafting and the parametric layer share.
//
// A drafting dimension is a set element of type 3015 whose sub-type is its
// style (DraftDimStyle): 1 horizontal, 2 vertical and 3 aligned distance
// with two extension lines; 4 distance from point to point without
// extension lines; 5 radius from the centre to the rim; 6 diameter; 7
// angle.  Its members, in order:
//
//   0  the value element: type 3009 sub-kind 1, two doubles: the value
//      (v >= 0 plain; v < 0 an expression's value -v, 0 stored as -1e-10)
//      and the oblique angle in degrees
//   1  the dimension line: type 2 sub-kind 1 between the two measured
//      places (for a radius from the centre out to the rim; for a diameter
//      through the centre from rim to rim); for an angle an arc, type 3
//      sub-kind 1, about the lines' crossing, counter-clockwise from the
//      first line's direction to the second's (the value is its sweep in
//      degrees)
//   2  the extension lines, type 2 sub-kinds 2 and 3, each starting at its
//      measured point and running out past the dimension line (for an
//      angle from the far end of its measured line along it out to the
//      arc); none for styles 4, 5 and 6
//   3  the value text, type 1000 (single-byte, sub-kind 3)
//   4  the arrow heads, type 3009 sub-kind 3, the tip as two doubles: at
//      the start and the end of the dimension line (a radius has one, at
//      the rim)
//
// Other sub-kinds (4 leader, 5 text base line, 6 second dimension line, 7
// auxiliary line) are read by C_fkdm2_dmprim when present; this layout
// makes none of them.  The display draws an arrow head as two strokes
// back from its tip along the dimension line.
//
// The command families.  Each family lives in a folder of its own (frame/
// the frame they share, placement/ block 1, lines/ block 2, circles/
// block 3, curves/ block 4, analysis/ block 16, erase/ block 19; the later
// families add polylines/, construction/, offset/, editing/, text/ and
// views/) and includes frame/drafting_calls.h, the one header of the
// dialog manager's and model database's calls.  The dimension services
// above stay in the files of their own at the top of this folder.
//
// Readings that every drafting issue keeps:
//
// - The dimension services above are least forms that no drafting command
//   specifies; they stay as they are, and every command that reads or
//   changes a dimension works on the layout above, finding the members
//   through C_fkdm2_dmprim.  The families make no compound of types 3016
//   and 3019 to 3021; their rules for those types are built and tested on
//   fixtures.  Hence the compound kind of a dimension (C_fkut_cmpknd) is 0
//   for every dimension: its type stays its kind, for the listing and for
//   the text family's rebuild alike.
// - Least forms that a later family replaces by the routine that does the
//   same operation, keeping its signature and what its callers' tests rely
//   on: C_fkgp2_initrp and C_fkgp2_trpchk (by the one region test
//   C_fkut_cmpin, which the erase family's fence uses too), C_fkrl1_rlbval,
//   C_fkrl1_rlldta, C_fkrl1_rlcdta and C_fkrl1_rlsdta (on the trim
//   parameter routines of element editing).  C_fksp1_dspl3d has been
//   replaced so: it runs the curve family's spline kernel.  C_fkgp1_flpelm
//   and C_fkgp1_stcabort stay as the parts module builds them.
// - Until a family's own issue lands, each of its sub-commands is a least
//   body: it shows nothing, waits for a menu pick or the end and answers it
//   by the family's convention, so that a session runs every family end to
//   end.
//
// Rules for every drafting family:
//
// 1. A constant that the family's description leaves to the implementer
//    (the factors K1, K2 ..., "the zero constant") is defined once, named
//    for its role, with a line on why it has its value.
// 2. Where a family reads a choice group that gives no meaning to 0
//    (nothing chosen) and would then run no case, or loop without waiting,
//    item 1 is taken and shown chosen (DLM_menu_change).  An item outside
//    a family's table, which the real menus cannot answer but the
//    stand-in's can, is cleared from its group before the menu is queried
//    again, so that the family waits at its prompt instead of querying the
//    same answer for ever.  The frame does this for every family's item
//    groups (frame/family_loops.h).
#ifndef TARVEX_DRAFTFN_DRAFTFN_H
#define TARVEX_DRAFTFN_DRAFTFN_H

#include <cstdint>

#include "common/drafting_services.h"

extern "C" {

// The family entries: no arguments, always 1.
int32_t C_fkap_mainap(void);  // block 1, placement
int32_t C_fklc_mainlc(void);  // block 2, lines
int32_t C_fkci_mainci(void);  // block 3, circles and ellipses
int32_t C_fkcv_maincv(void);  // block 4, curves
int32_t C_fkan_mainan(void);  // block 16, element analysis
int32_t C_fkcm_maincm(void);  // block 19, erase
int32_t C_fked_mained(void);  // block 8, element editing
int32_t C_fkos_mainos(void);  // block 10, offset
int32_t C_fkcn_maincn(void);  // block 9, construction
int32_t C_fkce_maince(void);  // block 20, views
int32_t C_fktx_maintx(void);  // block 17, texts
// The text-parameter window: module 17 (the text family, item 0) edits
// FKTXC2, module 13 (the compound-text family, its item) FKTXP3; the
// caller's state and picked item are module 13's (null for module 17).
int32_t C_fktx1_prmedt(int32_t module, int32_t item, int32_t* caller_state, int32_t* picked_item);
// The text family's busy indicator: begun before a text input opens, held
// through the next wait, ended before a plain wait or at the end.
void C_fktx_bsyrst(void);
void C_fktx_bsyend(void);
void C_fktx_bsybgn(void);
void C_fktx_bsyrel(void);
void C_fktx_bsyfin(void);
// The view worker's two entries: the new view of a name (two characters and
// a 0), a definition record (12 doubles) and an axis record (5) made in the
// parent view's model, mode 0 (C_fkce_cmpwk0) making it the active view and
// mode 1 keeping the active one.  The result, also left in *error: 0, or
// the model database's refusal (1 a blank or used name, 2 no parent view,
// 100 the model is full).  The scratch area, when not null, receives the
// new view's ElemPtr.
int32_t C_fkce_cmpwk0(const ElemPtr* parent, const char* name, const double* definition, const double* axis,
                      void* scratch, int32_t* error);
int32_t C_fkce_cmpwk1(const ElemPtr* parent, const char* name, const double* definition, const double* axis,
                      void* scratch, int32_t* error);

// Block 1 sub-commands: 1 leaves the family.
int32_t C_fkap_pntcmd(void);
int32_t C_fkap_plcpath(void);
int32_t C_fkap_chrpnt(void);
int32_t C_fkap_ltcset(void);
// Global menu items 26 (the lattice's second switch) and 27 (its
// display); any other item does nothing.  0.
int32_t C_fkap_tglvw(int32_t item);
// Enables and ticks items 26 and 27 from the current view's lattice, or
// unticks and greys them when it has none.
int32_t C_fkap_tglref(void);

// Block 2 sub-commands: 0 after a menu pick, 1 leaves the family; the
// choice is the item's sub-menu choice.
int32_t C_fklc_horline(int32_t choice);
int32_t C_fklc_verline(int32_t choice);
int32_t C_fklc_parline(int32_t choice);
int32_t C_fklc_perline(int32_t choice);
int32_t C_fklc_angline(int32_t choice);
int32_t C_fklc_extline(void);
int32_t C_fklc_tanline(int32_t choice);
int32_t C_fklc_polylin(void);
int32_t C_fklc_polygon(void);
int32_t C_fklc_rectang(int32_t choice);
int32_t C_fklc_divline(int32_t choice);

// Block 3 sub-commands: 1 leaves the family.
int32_t C_fkci_circle(void);
int32_t C_fkci_ellaxes(void);
int32_t C_fkci_ellinc(void);
int32_t C_fkci_ellpic(void);

// Block 4 sub-commands: leave the last attention result or status in the
// entry's end word (6 leaves the family).
void C_fkcv_splpts(int32_t* end);
void C_fkcv_conic(int32_t* end);
void C_fkcv_polyln(int32_t* end);
void C_fkcv_convert(int32_t* end);
void C_fkcv_edit(int32_t* end);

// Block 16 sub-commands: the next attention result (6 or more leaves the
// family, 0 releases the chosen item).
int32_t C_fkan_eldata(void);
int32_t C_fkan_secprp(void);
int32_t C_fkan_mprops(void);
int32_t C_fkan_nament(void);
int32_t C_fkan_identify(void);

// The traversal class (0 to 7) of an element type code, 9999 for a code
// that no class lists (the whole 32-bit code is compared).
int32_t C_utelm_trvcls(int32_t type);

// Statuses of C_fkut_attnpos.
enum FkutPosStatus : int32_t {
  FKUT_POS_POINT = 0,    // a position, or two keyed numbers: the point
  FKUT_POS_PICK = 1,     // an element was picked (read it with DLM_attn_select)
  FKUT_POS_NOTHING = 2,  // nothing usable: prompt again
  FKUT_POS_VALUE = 3,    // one keyed number: the value
  FKUT_POS_BACK = 4,     // the operator stepped back
  FKUT_POS_MENU = 5,     // a menu pick (read it with DLM_attn_mnuslt)
  FKUT_POS_END = 6,      // the command is ended
};
// Called right after DLM_attn_attn with the input's mode (0 the first
// point, 1 a later one) and the attention: fills the point (model
// coordinates; two keyed numbers are a point of the current view's axis)
// when the status is 0, the value when it is 3, and always the status.
// Mode 1 with a menu pick reads nothing.
void C_fkut_attnpos(int32_t mode, int32_t attention, double* point, double* value, int32_t* status);

// The region of FKCMCM (the erase family's fence, or a polygon primed by
// the caller: side count at double 2, vertices from double 4 on).
// C_fkut_cmprst resets the fence state (FKCMCM's test word and defining
// flag); C_fkut_cmpin answers 1 when the whole element lies in the region,
// sides included, else 0.
void C_fkut_cmprst(void);
int32_t C_fkut_cmpin(const ElemPtr* element);

// The plane data of an elliptic arc (type 15, sub-type 1): model units,
// angles in radians in [0, 2 pi) as seen from the centre.
struct EllArcData {
  double centre[2];
  double start[2], end[2];  // the shown curve's ends (equal for a whole ellipse)
  double axis_angle;        // towards the curve's point at span 1, parameter 0
  double start_angle, end_angle;
};
static_assert(sizeof(EllArcData) == 9 * sizeof(double));
// Fills the record and sets the status to 0, or passes back the non-zero
// status of the centre query with the record untouched.
void C_fkan1_ellarc(const ElemPtr* element, EllArcData* record, int32_t* status);

// The offset kernels.  C_fkos1_ofselm makes one offset copy of a line,
// circle, text, ellipse (with FKOSC2's switch on) or polyline: mode 1
// through the reference point (the distance receives the offset applied),
// 0 towards the point (6 as 0 for lines and circles), any other the signed
// distance itself.  reference: the point, then the pick position.  Status
// 0 done, 1 kind not handled, 2 the copy would collapse, 3 the store or the
// style copy failed; store mode 6 is never left set.  C_fkos1_ofsell is the
// exact ellipse offset; C_fkos1_cpyatr gives copy the styles of source
// under the inheritance switches and erases copy when a write fails.
void C_fkos1_ofselm(int32_t mode, const ElemPtr* element, const double* reference, double* distance,
                    ElemPtr* result, int32_t* status);
void C_fkos1_ofsell(int32_t mode, const ElemPtr* element, const double* reference, double* distance,
                    ElemPtr* result, int32_t* status);
void C_fkos1_cpyatr(const ElemPtr* source, const ElemPtr* copy, int32_t* error);

// The compound kind of a dimension (type 3015 or 3016): 0 keeps the
// element's type as its kind; a code 3015 to 3021 would replace it.  No
// dimension of this system is a compound of another kind, so 0.
int32_t C_fkut_cmpknd(const ElemPtr* element);

// The value of a dimension (3015, 3016, 3019 to 3021) for mode 4: *value
// gets the absolute value of its value element (member 0); 0.  Any other
// mode or element answers 1 and leaves *value as it was.
int32_t C_fkut_dimval(int32_t mode, const ElemPtr* dimension, double* value);

}  // extern "C"

#endif
