// coreutil: the model database of the CAD system and its utilities.
//
// Element pointers are passed by address (ElemPtr*), as are all outputs.
// Every call acts on the instance named by the pointer's model word; stores
// go to the instance made current with C_mltmi_micrnt (MD byte 12).
// Results: 0 for success unless the line says otherwise; 100 where a store
// or growth was refused by the model.
//
// Records used below:
//  - header template / attribute record: 12 int32 words (ElemAttr): 0 type,
//    1 sub-type, 2 1 for an ordinary element (0 temporary), 3 line style,
//    4 colour, 5 display word, 6 owner pointer (read only), 7 pen word
//    (80 tangent arrows), 8 header-end value, 9 attribute bits (0x2 hidden,
//    0x800 highlighted, ...), 10 flag word, 11 data length in words (read only).
//    A store reads words 0 to 5, 7 and 10 and ignores the rest.
//  - axis record: 5 doubles: origin x, origin y, direction cos, sin, scale.
//  - line record: 5 doubles: unit normal nx, ny; c with n.p = c; start and
//    end parameter t1, t2 along d = (ny, -nx); point(t) = c n + t d.
//  - arc record: 5 doubles: centre x, y, radius, start and end angle
//    (radians, counter-clockwise; a full circle runs 0 to 2 pi).
#ifndef TARVEX_PLATFORM_COREUTIL_COREUTIL_H
#define TARVEX_PLATFORM_COREUTIL_COREUTIL_H

#include <cstddef>
#include <cstdint>

#include "common/elem.h"

extern "C" {

constexpr int kElemAttrWords = 12;
constexpr int32_t kCoreStoreRefused = 100;

// --- A. Model instances, scratch models, model checks ---------------------
int32_t C_mltmi_micrnt(int32_t instance);          // make instance current for pointers (MD byte 12); 0 or 1
int32_t C_mltmi_miactv(int32_t instance);          // make instance the active drawing (and current); 0 or 1
int32_t C_mltmi_mifind(int32_t number);            // instance of scratch model `number`, 0 none
int32_t C_mltmi_miclos(int32_t instance);          // close a scratch instance; 0 or 1
int32_t C_mltmi_miattr(int32_t instance, int32_t attribute, int32_t value);  // set a model attribute word
// C_mltmi_miattr's attribute for the attribute word's converted mark: a
// model whose dimension sets are in the current form.
constexpr int32_t kMiattrConverted = 6;
constexpr int32_t kModelConvertedBit = 0x20;
int32_t C_mltmi_drmatr(int32_t mode, int32_t instance, void* out);  // model attribute word (bit 0x20 converted);
                                                                    // mode 2: the drawing attributes text (kDrmAttrTextBytes bytes)
int32_t C_mdlut_mdlsave(int32_t instance, int32_t number);  // deep copy into scratch model `number`; 0 saved
int32_t C_mdlut_mdlrstr(int32_t instance, int32_t number);  // restore the whole instance from scratch `number`; 0 done
int32_t C_mgqry_mfulck(int32_t mode, int32_t words, int32_t* status);  // room check: status 100 when `words` more do not fit
int32_t C_parts_ckpartmd(int32_t mode, int32_t instance);  // non-zero when the instance is a part model (current part set)
// 1 when the element lies directly in the model's current part (its
// owner is the part header that C_mgqry_getmcurp names), else 0.
int32_t C_parts_actpelm(const ElemPtr* element);

// --- B. Traversal ---------------------------------------------------------
int32_t C_mgoper_sttrvs(int32_t c1, int32_t c2, int32_t c3, int32_t c4, int32_t c5, int32_t c6,
                        int32_t c7, int32_t c8, int32_t all_views);  // classes that walks and picks see
int32_t C_mgoper_rsttrv(int32_t op);                // 1 save (and reset to all), 2 restore the class settings
int32_t C_mltmi_mistrv(int32_t op);                 // 1 save, 2 restore the instance traversal scope
int32_t C_mltmi_mitrvs(int32_t mode, int32_t a, int32_t b);  // instances walked: 1 current, 2 drafting (current), 3 all
int32_t C_mltmi_mitrve(int32_t op, const ElemPtr* ptr);      // narrow the instance traversal to ptr's instance (op 1), lift (0)
int32_t C_mgqry_nexte(const ElemPtr* previous, ElemPtr* next);   // next element of the traversal; next->elem 0 at the end
int32_t C_mgqry_nexte3(const ElemPtr* previous, ElemPtr* next);  // same walk as C_mgqry_nexte
int32_t C_mgqry_preve(const ElemPtr* following, ElemPtr* before);  // that walk backwards; 0/0 gives the last
int32_t C_meqry_stnexte(const ElemPtr* part_header);  // limit walks to the part's members; null or 0/0 lifts
int32_t C_meqry_nextp(const ElemPtr* previous, ElemPtr* next, int32_t* status);  // part headers (3410) in a ring by pointer;
                                                                                  // status 0 none, 1 the first (start or wrap), 2 a later one
// The instances the instance traversal covers, in order (at most
// kCoredataMaxInstances written); *count their number.  0.
int32_t C_mltmi_migtrv(int32_t* list, int32_t* count);
int32_t C_meqry_nextv(const ElemPtr* previous, ElemPtr* next);  // views in a ring (0/0 gives the first)

// --- C. Views and pointer context ------------------------------------------
int32_t C_meqry_getax(int32_t* view_word, double* axis);  // current view's element pointer and axis record
int32_t C_meqry_getvdt(int32_t* flag, ElemPtr* element);  // 0 and the current view (1 and the model header for a one-table model)
// The current view as a command reads it: kind 0 a view, 1 a detail or a
// model without views; the view (or detail) element; flag 1 when its cell
// is in part mode; word the cell's active part element (0 none).  0, or 1
// (all outputs 0) without a current instance.
int32_t C_meqry_curvw(int32_t* kind, ElemPtr* view, int32_t* flag, int32_t* word);
int32_t C_mgoper_activv(const ElemPtr* view);       // make a view current; 0 or 1
int32_t C_meqry_getvdp(int32_t* saved);             // save the current view (4 words: detail flag, instance, view, storing element)
int32_t C_meoper_setvdp(const int32_t* saved);      // restore what C_meqry_getvdp saved
int32_t C_meoper_ptrax(int32_t op, int32_t* area);  // 1 save / 3 restore the axis; 11 save / 13 restore the pointer context into area (4 words)
int32_t C_mgqry_getvwptr(const ElemPtr* element, ElemPtr* owner);  // the element one level up
int32_t C_meqry_getmdlh(int32_t kind, ElemPtr* element);  // model header element (kind 3001 and others); 0 or 1
// The view's axis element: every view holds, from its making, an element
// 2000 (sub-type 1) with the view's axis record, named in its data word
// 24.  which 1: the element named in the current view's word 24; which 4:
// the first 2000 element among the current view's members whose record
// equals the view's axis.  0 found, 1 none (element 0/0).
int32_t C_meqry_getaxelm(int32_t which, ElemPtr* element);

// --- D. Element header, type and pointer queries --------------------------
int32_t C_mgqry_ptrchk(const ElemPtr* element, int32_t* status);  // status 0 when the element exists
int32_t C_mgqry_ptrck2(const ElemPtr* element, int32_t* start, int32_t* length);  // check; start and length of its application-data block in MD4D (0, 0 none)
int32_t C_mgqry_gethdr(const ElemPtr* element, int32_t* type, int32_t* subtype, int32_t* third,
                       int32_t* length);  // type, sub-type, ordinary word (1, 0 temporary), data words
int32_t C_mgqry_getgt(const ElemPtr* element);      // element type, 0 for no element
int32_t C_mgqry_gethdw(const ElemPtr* element, int32_t* words);  // 21 words: the 12 stored, data and app lengths, set flag, members, parents, up, down, part count, index number; 1 none
int32_t C_mgqry_getsgt(const ElemPtr* element);     // sub-type
int32_t C_mgqry_getdleng(const ElemPtr* element);   // data length in 32-bit words
int32_t C_mgqry_getdtptr(const ElemPtr* element);   // data block index in MD4D, 0 none
int32_t C_mgqry_getd2ptr(const ElemPtr* element);   // application-data block index in MD4D, 0 none
int32_t C_mgqry_retrvh(const ElemPtr* element, int32_t* attr);        // read the 12-word attribute record
int32_t C_mgrpl_replch(const ElemPtr* element, const int32_t* attr);  // write words 1-5, 7-10 of the attribute record back
int32_t C_mgrpl_chgsgt(const ElemPtr* element, int32_t subtype);      // change the sub-type
int32_t C_mgrpl_chggt(const ElemPtr* element, int32_t type);          // change the type word (part of the running step); 0 or 1
int32_t C_mgqry_gethend1(const ElemPtr* element);   // high byte of the header-end value
int32_t C_mgqry_gethend2(const ElemPtr* element);   // low byte of the header-end value
int32_t C_mgrpl_chghend1(const ElemPtr* element, int32_t value);
int32_t C_mgrpl_chghend2(const ElemPtr* element, int32_t value);
int32_t C_mgqry_gethcolr(const ElemPtr* element);   // header colour
int32_t C_mgrpl_chghcolr(const ElemPtr* element, int32_t colour);
int32_t C_mgqry_gethlw(const ElemPtr* element);     // marker word
int32_t C_mgrpl_chghlw(const ElemPtr* element, int32_t value);

// --- E. Element data -------------------------------------------------------
int32_t C_mgqry_retrve(const ElemPtr* element, int32_t count, int32_t first, double* out);  // count doubles from double index first; 0 or 1
int32_t C_mgqry_retrve_l(const ElemPtr* element, int32_t count, int32_t first, int32_t* out);  // count words from word first (-2: block length word)
int32_t C_mgrpl_replce(const ElemPtr* element, int32_t count, int32_t first, const double* in);  // overwrite doubles; 0 or 1
int32_t C_mgrpl_replce_l(const ElemPtr* element, int32_t count, int32_t first, const int32_t* in);  // overwrite words
int32_t C_mgqry_endpts(const ElemPtr* element, double* start, double* end, double* tangent1,
                       double* tangent2, int32_t* status);  // end points and unit end tangents; status 1 none
void C_tool1_dpsto(const double* from, double* to, int32_t count);  // copy count doubles
void C_geom_v2sto(const double* from, double* to);                  // copy a point

// --- F. Storing, erasing, step marks ---------------------------------------
int32_t C_mgcrt_stoelm(const int32_t* tmpl, int32_t ndoubles, const double* data, const int32_t* attributes,
                       ElemPtr* out, int32_t* status);  // store an element of ndoubles doubles; status 0 or 100
int32_t C_mgcrt_stoelm_l(const int32_t* tmpl, int32_t nwords, const int32_t* words, ElemPtr* out,
                         int32_t* status);  // store with data in 32-bit words
int32_t C_mgcrt_stoelt(const int32_t* tmpl, int32_t ndoubles, const double* data, const int32_t* attributes,
                       ElemPtr* out, int32_t* status);  // temporary store: dropped by C_mgqry_update (0)
int32_t C_mgcrt_stoelt_l(const int32_t* tmpl, int32_t nwords, const int32_t* words, ElemPtr* out,
                         int32_t* status);  // temporary store in words
int32_t C_mgcrt_stodata(const int32_t* tmpl, int32_t nwords, const int32_t* words, ElemPtr* out,
                        int32_t* status);   // store a data element (no display)
int32_t C_mgcrt_expdata(const ElemPtr* element, int32_t words);  // add `words` zero words to the data; 0 or 100
int32_t C_mgcrt_cpyelt(const ElemPtr* source, ElemPtr* copy, int32_t* status);  // temporary copy of an element
int32_t C_mecrt_stospl(const int32_t* tmpl, int32_t ndoubles, const double* data, ElemPtr* out,
                       int32_t* status);    // store a curve (type 15) from its doubles
int32_t C_mecrt_ststoelm(const ElemPtr* element);  // owner of new elements (0/0: the current view)
int32_t C_meqry_gtstoelm(ElemPtr* element);        // current storing element
int32_t C_mgoper_setmcurp(const ElemPtr* part_header, int32_t instance);  // model's current part pointer
int32_t C_mgqry_getmcurp(int32_t instance);        // current part pointer, 0 none
int32_t C_mgers_erasee(const ElemPtr* element, int32_t* status);  // erase (status 0, 1 no element, 2 erase protected)
int32_t C_mgers_erasez(const ElemPtr* element, int32_t* status);  // erase, erase protection ignored
// The step mark: 1 commits the running step; 0 takes back every change
// since the last mark.  While the erase family runs (FKCMC2 92 = 1), 1 only
// ends the step: its changes stay for the family's restore (C_mgrst_bring).
int32_t C_mgqry_update(int32_t mode);
int32_t C_mgoper_modset(int32_t op, int32_t mode);  // 1 before / 2 after a bracketed store of the given mode
int32_t C_mgrpl_trelem(int32_t code, const double* old_axis, const double* new_axis, const ElemPtr* source,
                       ElemPtr* result, int32_t* status);  // move (10) or copy (11) an element between frames; 11 copies a compound (a dimension) with its members
                                                           // (21 the same into the current storing element;
                                                           // 31 and 121 copy a part whole between the frames)
int32_t C_geom_telem(const double* f0, const double* f1, const ElemPtr* element);  // move an element F0 -> F1
// (both: rigid between frames of one scale; between frames of different
// scales, positions, radii and curve derivatives scale by their ratio)
int32_t C_mgrpl_fixelm(const ElemPtr* element);  // normalise an arc's angles after a move
int32_t C_mgrpl_pack();  // compact the current instance's data area: blocks whose owner word is 0 are dropped
int32_t C_mgqry_elmchk(const ElemPtr* element);  // non-zero when the element exists and is not hidden (may be worked on)
// The element check of a new line or arc: 0 when it has a length above the
// distance tolerance of UNITS (an arc also a radius above it), 1 when it
// is degenerate or no line or arc.
int32_t C_mgqry_geochk(const ElemPtr* element);
int32_t C_mgrpl_elmupd(const ElemPtr* element, int32_t* status);  // data into normal form after an in-place rewrite (an arc's angles); status 1 no element

// --- G. Sets ---------------------------------------------------------------
int32_t C_meqry_qryset(const ElemPtr* element, int32_t* is_set, int32_t* members, int32_t* parents);  // set query
int32_t C_meqry_getmem(const ElemPtr* set, int32_t n, int32_t index, ElemPtr* out);  // n members from index (0-based); missing 0/0; answers count found
int32_t C_mgqry_getpar(const ElemPtr* element, int32_t n, int32_t index, ElemPtr* out);  // n parent sets from index
int32_t C_meqry_getsdt(const ElemPtr* set, int32_t count, int32_t index, double* out);  // doubles of member 0's data
int32_t C_mecrt_makset(int32_t type, int32_t kind, int32_t count, const ElemPtr* members, ElemPtr* out,
                       int32_t* status);  // make a set; members null: an empty data element (3009) becomes member 0
int32_t C_merpl_addmem(const ElemPtr* set, int32_t count, const ElemPtr* members);  // append members; 0 or 100
int32_t C_meers_delmem(const ElemPtr* set, const ElemPtr* member);  // remove a member; 0 or 1
int32_t C_meers_setdel(const ElemPtr* set);   // erase the set's members that lie in no other set
int32_t C_meers_delset(const ElemPtr* set);   // erase the set element (members are released from it)
int32_t C_meers_delsdt(const ElemPtr* set, int32_t mode, int32_t flag);  // mode 5: erase the set's data element (member 0, type 3009); 0, 1 none
int32_t C_merpl_putnam(const ElemPtr* set, const char* name, int32_t* status);  // 20-character set name
int32_t C_meqry_cmpchk(const ElemPtr* element);  // number of compound sets (not 3011/3012/3030-3032) holding it
int32_t C_meqry_qrysym(const ElemPtr* element, ElemPtr* symbol);  // symbol of a 2002 (data word 11: number in table 3004); 0 or 1
int32_t C_meqry_gtcntptr(const ElemPtr* part_header, ElemPtr* contour);  // contour element (data word 28)

// --- H. Part structure -------------------------------------------------------
int32_t C_meqry_getpahdr(const ElemPtr* part_element, ElemPtr* header);  // part element (data word 11) -> header
int32_t C_meqry_getpaptr(const ElemPtr* header, ElemPtr* part_element);  // header (data word 30) -> part element

// Member chains.  The members of a view (3005), detail (3007), 3099
// element or part header (3410) are a chain in the order they came: each
// member's up link names the member before it and its down link the one
// after it, the container itself at either end; the container's data words
// 17, 18 and 19 hold its first member, its last member and the last member
// again (the container's own pointer, or 0, when it has none).  A new
// element and an element moved under a storing element go to the end.
// C_meqry_stnexte limits C_mgqry_nexte and C_mgqry_bnexte to the direct
// members of a container, in chain order (by pointer for a container that
// keeps no chain).
int32_t C_mgqry_bnexte(const ElemPtr* previous, ElemPtr* next);  // the walk backwards: the last member first
int32_t C_mgrpl_chgvwptr(const ElemPtr* element, int32_t value);  // the element's view link (its container)
int32_t C_mgrpl_chgupptr(const ElemPtr* element, int32_t value);  // its up link
int32_t C_mgrpl_chgdwptr(const ElemPtr* element, int32_t value);  // its down link
int32_t C_mgqry_getupptr(const ElemPtr* element);  // its up link, 0 none
int32_t C_mgqry_getdwptr(const ElemPtr* element);  // its down link, 0 none

// Details (elements of type 3007) of the current instance in a ring by
// pointer (0/0 gives the first); 0, or 1 when it has none.
int32_t C_meqry_nextd(const ElemPtr* previous, ElemPtr* next);
// Mode 1 makes the detail (or a part header, which is activated as a
// detail) the current view or detail (C_meqry_getvdt answers it with flag
// 1, new elements go under it) until a view is activated; 0, or 1 for
// another element or mode.
int32_t C_mgoper_activd(int32_t mode, const ElemPtr* detail);

// Walks over every element of the instances the instance traversal
// covers, whatever classes and view the traversal admits, by pointer
// (start with 0/0; next 0/0 and 1 at the end).  Mode 5 visits classes 1,
// 2, 3, 4 and 6, mode 4 classes 1 to 8; nextall3 also gives the part
// element of the part whose header directly holds the element (0/0 when
// its container is no part header).  Another mode answers 1.
int32_t C_mgqry_nextall2(int32_t mode, const ElemPtr* previous, ElemPtr* next);
int32_t C_mgqry_nextall3(int32_t mode, const ElemPtr* previous, ElemPtr* next, ElemPtr* owning_part);

// Nesting of a part header or detail (kind 1) or view (kind 0), modes 2 and 3 (the
// collection of a copy and of a transfer, alike here): the number
// of part elements nested in it at every level into *count and the depth
// of that nesting into *depth (1 for a part with no nested part, 0 for an
// empty view); both also go to the first two words of area (the model's
// DTLCHK entry, 5 words) when it is given.  0; 1 for another mode or kind,
// or a source of the wrong type; 2 when the nesting runs in a loop.
int32_t C_meqry_dtpchk(int32_t mode, int32_t kind, const ElemPtr* source, int32_t* count, int32_t* area,
                       int32_t* depth);

// Split elements.  A split piece is an element of type 15 and sub-type 2
// that stands for a part of the element it was split from (its root).
// The index-th piece (from 1) still attached to the root of the element
// (the element itself when it is no piece): 0 and the piece, or 1 and 0/0
// when there is none.
int32_t C_meqry_splchk(const ElemPtr* element, int32_t index, ElemPtr* piece);
// Erases a split piece and detaches it from its root; 0, 1 for an element
// that is no type 15 sub-type 2 element.
int32_t C_meers_delosp(const ElemPtr* piece);
// The reference query of a split piece: 0 and the element word of its root
// (same model), 1 and 0 for any other element or a piece detached from it.
int32_t C_meqry_splroot(const ElemPtr* piece, int32_t* root);
// Linked curves (linked_curves.cpp): a curve of sub-type 2 whose word 10
// names its base curve.  A copy of one is registered with the base (status
// 0, or 100 when it names no base or the change is refused); one whose
// registration failed is taken back (erased) with the undo call; a linked
// curve is deleted with its registration by the delete call (status 0, 1
// for no linked curve).  A copy made for a cut is finished as a derived
// curve (status 0 or 100) and removed with the removal call when that
// failed.
int32_t C_mecrt_lnkreg(const ElemPtr* curve, int32_t* status);
int32_t C_mecrt_lnkund(const ElemPtr* curve);
int32_t C_meers_lnkdel(const ElemPtr* curve, int32_t* status);
int32_t C_mecrt_drvfin(const ElemPtr* curve, int32_t* status);
int32_t C_meers_drvrmv(const ElemPtr* curve);
// The base element query: the curve a linked curve shows a part of, or a
// curve that is not linked itself; 0, or 1 and 0/0 for no curve (or a
// linked curve whose base is gone).
int32_t C_meqry_crvbas(const ElemPtr* curve, ElemPtr* base);

// The box flag (simplified, box-only display) of an element: 1 or 0.
int32_t C_meqry_getnbxb(const ElemPtr* element);
int32_t C_mgrpl_setnbxb(int32_t flag, const ElemPtr* element);
// Partial show: flag 1 draws the element dimmed, 0 restores it.
int32_t C_mgrpl_setpsho2(int32_t flag, const ElemPtr* element);
int32_t C_mgqry_getpsho2(const ElemPtr* element);  // 1 while dimmed
// The change mark of an element a command has reshaped: mode 1 sets it,
// 0 clears it; the kind names what changed (2 the geometry, the only kind
// kept; 1 for another kind or no element).  The query gives 1 while set.
int32_t C_mgrpl_chgmrk(int32_t mode, const ElemPtr* element, int32_t kind);
int32_t C_mgqry_chgmrk(const ElemPtr* element);
// Utility state of a data element (types above 3010): 4 and 5 removals,
// 6 shown, 7 hidden, 17 marked; 0 none.  State 5 removes the element with
// its members (those held by no other set), whatever their erase
// protection.
int32_t C_meers_setutl(const ElemPtr* element, int32_t state);
int32_t C_meqry_getutl(const ElemPtr* element);
// Deletes the hidden state of an element (its hidden-line mark).
int32_t C_mgers_delhide(const ElemPtr* element);

// Work buffers 0 to 5: one mark per element.  Element list n is the
// elements of the current instance marked in work buffer n, by pointer.
int32_t C_mgqry_getworkb(int32_t buffer, const ElemPtr* element);  // 1 marked
int32_t C_mgrpl_setworkb(int32_t buffer, int32_t flag, const ElemPtr* element);
int32_t C_mgrpl_clrworkb(int32_t buffer);  // clears the buffer in the current instance; 1 for no such buffer
int32_t C_mgqry_lst2nx(const ElemPtr* previous, ElemPtr* next);  // steps through element list 2 (0/0 first; 1 at the end)

// Erases an element whatever its erase protection (a set lets go of its
// members); status 0, or 1 for no element.
int32_t C_mgers_erasxx(const ElemPtr* element, int32_t* status);
// The attribute list of a set or attribute element lies in its data:
// word 0 the number of slots, word 1 the list's state word, then one word
// a slot (the pointer of the attached element, 0 empty).  Empties slot
// `slot` (from 1), also of an element erased in the running step; 0, 1 for
// an empty or missing slot.
int32_t C_mgers_delatt(const ElemPtr* element, int32_t slot);
// Deletes `length` words of the element's data from data word `position`
// on (the words after them move down); 0, 1 when they do not lie in it.
int32_t C_mgers_deldat(const ElemPtr* element, int32_t length, int32_t position);

// The points of a type 15 sub-type 3 piece (a polyline curve): at most
// max_points points (x, y) into points and their number into *count; 0, 1
// for another element.
int32_t C_bnd_cvtlnspl(const ElemPtr* piece, int32_t max_points, int32_t* count, double* points);

// --- I. Application data ---------------------------------------------------
int32_t C_mgqry_retadta(const ElemPtr* element, int32_t max_words, int32_t occurrence, int32_t code,
                        int32_t* words, int32_t* buffer);  // 0 read, 1 absent
int32_t C_mgrpl_repadta(const ElemPtr* element, int32_t occurrence, int32_t code, int32_t words,
                        const int32_t* buffer);  // 0 add a record, n replace the n-th of the code (added when absent); 0 done, 100 refused
int32_t C_meers_deladta(const ElemPtr* element, int32_t occurrence, int32_t code);  // remove the n-th record (0 all) of the code; 0 or 1
int32_t C_mgqry_rtsbdt_l(const ElemPtr* element, int32_t occurrence, int32_t code, int32_t word, int32_t* value);
int32_t C_mgrpl_rpsbdt_l(const ElemPtr* element, int32_t occurrence, int32_t code, int32_t word, int32_t value);

// --- J. Element bits -------------------------------------------------------
int32_t C_mgrpl_setpdb(int32_t flag, const ElemPtr* element);  // parametric bit
int32_t C_mgqry_getpdb(const ElemPtr* element);
int32_t C_merpl_setersb(int32_t flag, const ElemPtr* element);  // erase-protect bit
int32_t C_merpl_setdelb(int32_t flag, const ElemPtr* element);  // delete mark of a dropped placement
// The display flag the model keeps on texts (type 1000): set (1) or
// cleared (0), and read (1 set, 0 clear or no text).  0, or 1 for no text.
int32_t C_merpl_settxdf(int32_t flag, const ElemPtr* text);
int32_t C_mgqry_gettxdf(const ElemPtr* text);
int32_t C_mgqry_getdelb(const ElemPtr* element);
int32_t C_mgqry_getersb(const ElemPtr* element);
int32_t C_mgrpl_sethidb(int32_t flag, const ElemPtr* element);  // hidden bit (0x2)
int32_t C_mgqry_gethidb(const ElemPtr* element);
int32_t C_mgrpl_chgwork(const ElemPtr* element, int32_t value);  // work word
int32_t C_mgqry_getwork(const ElemPtr* element);
int32_t C_merpl_sthiden(int32_t flag, const ElemPtr* element);  // hidden-line mark
int32_t C_mgqry_gthiden(const ElemPtr* element);
int32_t C_mgrpl_setbrtb(int32_t flag, const ElemPtr* element);  // brightness mark
int32_t C_mgqry_getbrtb(const ElemPtr* element);
int32_t C_mgrpl_setshob(int32_t flag, const ElemPtr* element);  // display mark (on from the store; 0 hides)
int32_t C_mgqry_getshob(const ElemPtr* element);  // 1 while the mark is on and C_mgrpl_sho (2) has not taken it off
int32_t C_mgrpl_setshob2(int32_t flag, const ElemPtr* element);  // second display mark (off from the store; 0 clears)
int32_t C_mgqry_getshob2(const ElemPtr* element);
int32_t C_mgrpl_elmsho(const ElemPtr* element);  // 1 when shown
int32_t C_mgrpl_sho(int32_t mode, const ElemPtr* element);  // 1 show, 2 take off, 11 show again, 3 take away; 0/0 = the running step's new elements

// --- K. Display helpers ----------------------------------------------------
int32_t C_disp_bright(int32_t mode, const ElemPtr* element);  // 2 (and 5, 7) highlight, 1 normal, 3 shown again
int32_t C_disp_rub_disp(const ElemPtr* element);              // rubber-band display (records the element as shown)

// --- L. Temporary groups ---------------------------------------------------
int32_t C_group_chktmp();                     // 0 none, 1 a temporary group exists
int32_t C_group_inttmp();                     // clear the temporary group
int32_t C_group_nxttmp(const ElemPtr* previous, ElemPtr* next);  // walk it (0/0 first; 0/0 at the end)
int32_t C_group_inqtmp(const ElemPtr* element);    // 1 when in the temporary group
int32_t C_group_chkgpbit(const ElemPtr* element);  // same as C_group_inqtmp
int32_t C_group_addtmp(const ElemPtr* element);    // add to the temporary group (operator selection)
int32_t C_group_deltmp(const ElemPtr* element);    // take out of the temporary group; 0, 1 when not in it
int32_t C_group_sbaddtmp(const ElemPtr* element);  // sub-temporary group: add
int32_t C_group_sbdeltmp(const ElemPtr* element);  // remove
int32_t C_group_sbinqtmp(const ElemPtr* element, int32_t* flag);  // membership
int32_t C_group_sbnxttmp(const ElemPtr* previous, ElemPtr* next);  // walk
int32_t C_group_sbclrtmp();                                         // empty
int32_t C_group_sbinttmp();  // starts the sub-temporary group afresh at the end of a command: empty

// --- M. Texts --------------------------------------------------------------
// Text element (type 1000) data words: 0-1 height (double), 2 angle in
// tenths of a degree, 3-6 origin x, y, 7-8 width, 9 length in bytes, 10-13
// second position, 14-17 third position, 18 position count, 19-32 TextParams
// (14 words), 33 on the characters, four a word.
constexpr int kTextParamWords = 14;
constexpr int kTextLineGapWord = 3;  // TextParams float word 3: the gap between two lines of a text
constexpr int kTextCharWord = 33;
int32_t C_cptxt_brktxt(int32_t mode, const ElemPtr* text, int32_t* subtype, double* positions,
                       int32_t* params, int32_t* length, char* chars, int32_t* status);  // read a text (mode 0 all, 1 positions, 2 params, 3/4 characters)
int32_t C_cptxt_modtxt(int32_t mode, const ElemPtr* text, int32_t subtype, const double* positions,
                       const int32_t* params, int32_t length, const char* chars, int32_t* status);  // rewrite (0/4 all, 1 positions, 2 params, 3 characters); status 100 fails
int32_t C_cptxt_maktxt(int32_t mode, int32_t subtype, const double* positions, const int32_t* params,
                       int32_t length, const char* chars, ElemPtr* out, int32_t* status);  // make a text (one position)
int32_t C_meqry_txtp2(int32_t op, const ElemPtr* text, int32_t* code);  // 1 read, 2 write the placement code
// The text parameters (TextParams) of the model: mode 0 sets the current
// ones from the record, 1 answers the standard ones, 2 the current ones.
// 0, or 1 for another mode or no record.
int32_t C_cptxt_txtprm(int32_t mode, int32_t* params);
// The text's two attribute decoders, read from its TextParams: the size
// (the height), the switches p and q (pass-through words 6 and 7, 1 when
// non-zero) and the mode (word 8, 0 to 3); the width and the count of
// characters drawn.  Each output may be null.  0, or 1 for no text.
int32_t C_cptxt_txtsize(const ElemPtr* text, double* size, int32_t* p, int32_t* q, int32_t* mode);
int32_t C_cptxt_txtwidth(const ElemPtr* text, double* width, int32_t* count);
// The three attribute words of a text (its attribute data, handed from
// one text to others unchanged): op 1 reads them into words[0..2], op 2
// writes them.  The first is TextParams word 8 (the mode above), the
// other two an application-data record of code 16 kept only while one of
// them is not zero (absent, they read 0).  0; 1 for no text or another op;
// 100 when the model refuses the store.
int32_t C_cptxt_txtattr(int32_t op, const ElemPtr* text, int32_t* words);
// The extent of a text: its drawn width (characters times width plus
// spacing) and its total height (texts here are one line: the height).
// 0, or 1 for no text.
int32_t C_cptxt_txtext(const ElemPtr* text, double* extent);
// Stores a text at one anchor with a text attribute record (TextParams):
// mode 1 an ordinary text, mode 3 a temporary one (dropped by
// C_mgqry_update 0); its sub-type is KANJI's set of the next stored text.
// 0, or 100 (also in *status) when refused or for another mode.
int32_t C_merpl_puttxt(int32_t mode, const double* anchor, const int32_t* params, int32_t length, const char* chars,
                       ElemPtr* out, int32_t* status);
// Reads a text: its characters (not terminated; room for 4096 bytes),
// their count, its anchor and its TextParams (each may be null).  0, or 1
// for no text.
int32_t C_cptxt_gettxt(const ElemPtr* text, char* chars, int32_t* length, double* anchor, int32_t* params);
// The single text of a text or compound text: a text (1000) is its own,
// a compound text (3018) gives its first member of type 1000.  0 with the
// text in *text; 1 (0/0) when there is none.
int32_t C_cptxt_spttxt(const ElemPtr* element, ElemPtr* text);

// --- Attribute elements and attachments ----------------------------------
// An attribute element (type 3008) carries a kind, a number of attachment
// slots and data words; other elements are attached to it under a slot
// number (one element may be attached to several attributes).  Making:
// 0, or 100 (also in *status).
int32_t C_mecrt_makatt(int32_t subtype, int32_t kind, int32_t slots, int32_t nwords, const int32_t* words,
                       ElemPtr* out, int32_t* status);
// Attaches an element under a slot number below the attribute's slot
// count (part of the running step); 0, or 1 for no attribute, no element
// or a bad number.
int32_t C_merpl_attatt(const ElemPtr* attribute, int32_t number, const ElemPtr* element);
// The attributes an element is attached to, in the order attached: up to
// n from the index-th (0-based) into out; answers how many were written.
int32_t C_meqry_getatt(const ElemPtr* element, int32_t n, int32_t index, ElemPtr* out);
// An attribute element's kind, slot count and data words (at most
// max_words copied; *nwords the data length).  0, or 1 for no attribute.
int32_t C_meqry_attqry(const ElemPtr* attribute, int32_t* kind, int32_t* slots, int32_t max_words, int32_t* words,
                       int32_t* nwords);
int32_t C_adm_varary(const char* text, int32_t max_values, double* values);  // evaluate up to max comma-separated arithmetic texts; answers the count, -1 bad text

// --- N. Plane geometry -----------------------------------------------------
int32_t C_geom_t2dpt(int32_t mode, const double* axis, const double* in, double* out);  // 1 axis -> model, 2 model -> axis
int32_t C_geom_t2dvc(int32_t mode, const double* axis, const double* in, double* out);  // directions: rotation only
int32_t C_geom_ptlpt(const double* p1, const double* p2, double* line, int32_t* status);  // line record p1 -> p2; status 1 coincident
int32_t C_geom_nearpt(const double* p1, const double* p2, const double* ref);  // 1 or 2, the nearer point
double C_geom_v2dist(const double* p, const double* q);
double C_geom_v2dot(const double* a, const double* b);
double C_geom_v2cros(const double* a, const double* b);  // a.x b.y - a.y b.x
void C_geom_v2add(const double* a, const double* b, double* sum);
int32_t C_geom_v2norm(const double* v, double* unit, double* length);  // 1 for a zero vector (unit 1, 0)
void C_geom_dtabc(const double* f0, const double* f1, const double* in, double* out);  // point F0 -> F1 (rigid)
void C_geom_dabc(const double* f0, const double* f1, const double* in, double* out);   // direction F0 -> F1
double C_geom_reldis(const double* line, const double* point);  // signed distance n.p - c
int32_t C_geom_crangchk(const double* arc, double angle);  // 1 when the angle lies on the arc
double C_func1_atanx(double dy, double dx);  // direction angle in [0, 2 pi)
int32_t C_func1_angfix(int32_t mode, double a1, double angle, double* a1_out, double* angle_out);  // a1 into [0, 2pi), sweep into (0, 2pi]
int32_t C_func1_nint(double x);  // nearest integer (halves away from zero)
double npow(double x, int32_t n);  // x to the integer power n

// --- O. Intersections ------------------------------------------------------
int32_t C_intsc_lnxln(const double* l1, const double* l2, double* point, int32_t* error);  // crossing; error 1 parallel
int32_t C_intsc_lnxln2(const double* l1, const double* l2, double* point, int32_t* error);  // same, carriers
int32_t C_intsc_lnxcr2(const double* line, const double* circle, double* x1, double* x2, int32_t* status);  // both crossings (x1 at smaller t); status -1 none
// Crossings of a line's carrier with a circle: x1 at the smaller line
// parameter, x2 at the larger (one point twice for a tangent); status 0
// neither on the arc, 1 only x1, 2 only x2, 3 both; -2 (answer 1) when the
// carrier misses the circle.
int32_t C_intsc_lnxcr3(const double* line, const double* circle, double* x1, double* x2, int32_t* status);
int32_t C_intsc_ptxln(const double* point, const double* line, double* foot);  // foot on the line
int32_t C_intsc_ptxcr(const double* point, const double* circle, double* out);  // point of the circle nearest point (in and out may alias)
int32_t C_intsc_ptxpt(const double* p, const double* q, double* mid);  // midpoint
int32_t C_intsc_point(const ElemPtr* e1, const ElemPtr* e2, const double* pos1, const double* pos2,
                      double* point, int32_t* status);  // crossing of two elements nearest the positions; point element: foot; status 1 none
int32_t C_bnd_crxcr2(const double* c1, const double* c2, double* x1, double* x2, int32_t* status);  // crossings of two circles; status -1 none
// The crossing of a curve's shown range with the carrier of a line row
// nearest a seed point; status 1 (and 1) when they do not meet.
int32_t C_intsc_cvxln(const ElemPtr* curve, const double* line, const double* seed, double* point, int32_t* status);

// --- Curves (type 15) and ellipses --------------------------------------
// A curve parameter u is the span number (from 1) plus the fraction on it;
// the shown range is doubles 0 to 3 (first span, fraction, last span,
// fraction).  Every query below walks the shown range only.
struct EllipseRecord {
  double centre[2], major[2], minor[2];  // E(t) = centre + major cos t + minor sin t
  double start, end;                     // parameters, end above start (a whole ellipse: 0, 2 pi)
};
static_assert(sizeof(EllipseRecord) == 8 * sizeof(double));
int32_t C_splin_reset(void);  // the curve family's start: the curve library keeps no state between commands; 0
int32_t C_mgcrt_crvdat(int32_t n, const double* points, const double* tangents, const double* chords, double* data);  // sub-type 0 data through n points; answers its doubles
int32_t C_mgcrt_stocrv(const int32_t* header, int32_t n, const double* points, const double* tangents, const double* chords, ElemPtr* out, int32_t* status);  // store that curve; status 0 or 100
int32_t C_mgcrt_inswrd(const ElemPtr* element, int32_t count, int32_t at, const int32_t* words, int32_t* status);  // insert count data words at word `at`; status 0 or 100
int32_t C_splin_range(const ElemPtr* element, int32_t* spans, double* u0, double* u1);  // span count and the shown range's parameters
int32_t C_splin_getspn(const ElemPtr* element, int32_t span, double* record, int32_t* rational);  // span record and end point (12 doubles, weighted derivatives)
int32_t C_splin_evlpar(const ElemPtr* element, double u, double* point, double* d1, double* d2);  // point and derivatives by the span fraction
int32_t C_splin_crvlen(const ElemPtr* element, double* length);  // length of the shown curve
int32_t C_splin_parlen(const ElemPtr* element, double u0, double u1, double* length);  // length between two parameters (u0 <= u1)
int32_t C_splin_nearpt(const ElemPtr* element, const double* position, double* u, double* point);  // the shown curve's point nearest a position
// The position's projections on the shown curve: each place where the
// curve comes nearer than on either side, in running order, at most
// `maximum`, as span (from 1) and fraction.  0, 1 for no curve.
int32_t C_splin_prjrp(const ElemPtr* element, const double* position, int32_t maximum, int32_t* count,
                      int32_t* spans, double* fractions);
int32_t C_splin_advnce(const ElemPtr* element, double u, double distance, double* u_out, double* point, double* tangent, int32_t* status);  // run an arc length (negative: backwards) from u; status 1 the shown end came first
int32_t C_splin_tanpck(const ElemPtr* element, const double* position, double* line, int32_t* span);  // tangent line record at the point nearest a pick, and its span
int32_t C_splin_tandir(const ElemPtr* element, const double* direction, const double* position, double* point, double* u, int32_t* status);  // where the tangent runs along a direction, nearest a position; status 1 nowhere
int32_t C_mgcrt_elldat(const EllipseRecord* record, double* data, int32_t* status);  // the 47 doubles of an ellipse; status 1 for a flat or empty one
int32_t C_mgcrt_stoell(const int32_t* header, const EllipseRecord* record, ElemPtr* out, int32_t* status);  // store an ellipse (type 15, sub-type 1); status 0 or 100
int32_t C_mgqry_rdell(const ElemPtr* element, EllipseRecord* record, int32_t* status);  // read it back (axes square to each other); status 1 no ellipse
int32_t C_mgrpl_chgell(const ElemPtr* element, const EllipseRecord* record, int32_t* status);  // rewrite an ellipse in place
int32_t C_mgqry_ellcen(const ElemPtr* element, double* centre, int32_t* status);  // an ellipse's centre
int32_t C_mgqry_ellaxs(const ElemPtr* element, double* centre, double* major, double* minor, int32_t* status);  // centre and semi-axis vectors
void C_geom_v2scl(double factor, const double* v, double* out);  // factor times a vector
int32_t C_geom_inv3(double* matrix, int32_t n, int32_t* status);  // invert a 3 x 3 matrix (n = 3) in place; status 1 singular
int32_t C_func1_angcnv(int32_t mode, double* radians, double* degrees, int32_t* dms);  // 1 radians -> degrees, 2 degrees -> radians (dms filled), 3 dms -> both
int32_t C_mgers_releas(int32_t mode, const ElemPtr* element);  // release an element before it is erased (mode 0)
int32_t C_mgqry_dspaid(const ElemPtr* element);  // 1 for a point stored as a display aid of the running step
int32_t C_mgrpl_carryov(int32_t mode, const ElemPtr* from, const ElemPtr* to);  // attribute record and attached attributes (mode 1), also the sets (2) onto a rebuilt element; 0, 1 no element, 100 refused
int32_t C_mgqry_idxnum(const ElemPtr* element);  // the element's index number, 0 none
int32_t C_mgrpl_idxnum(const ElemPtr* element, int32_t number);  // give it an index number (0 none); 0 or 1
int32_t C_mgqry_idxent(int32_t model, int32_t entry, int32_t* word, int32_t* capacity);  // entry (from 1) of a model's index table: the element word of index number entry - 1; 1 beyond the capacity
int32_t C_mgrpl_idxent(int32_t model, int32_t entry, int32_t word);  // write an entry, the table grown to entry + 4096 when it is short; 0, 1 no model, 100 growth refused (table untouched)
int32_t C_mgrpl_idxupd(const ElemPtr* element);  // the index update after an entry changed: 0 when the table names the element under its number
int32_t C_mgrpl_trnsfr(const ElemPtr* from, const ElemPtr* to, int32_t refresh);  // one element's sub-type and data into another (refresh 1: shown again); 0, 1, 100 growth refused

// --- Blocks read from drawing-manager files -------------------------------
// Brings a block read from a drawing-manager file (the parts system file)
// into the form its reader takes: mode 2 (passed by address, as the
// length) is the file's own byte layout, which this platform reads as it
// is.  0; 1 for a null block or length, a negative length or another mode.
int32_t C_tool2_drmmgc(void* block, const int32_t* length, const int32_t* mode);
// 0 when the file (system form, through the drive table) allows the
// access: mode 0 it exists, 2 writable, 4 readable, 6 both; else -1.
int32_t C_tool2_access(const char* path, int32_t mode);
// Erases a detail (type 3007) and every element drawn in it, at any depth;
// 0, or 1 for no detail.
int32_t C_meers_erased(const ElemPtr* detail);

// --- U. Memory, abort polling, message flags -------------------------------
void* C_subcore_malloc(size_t bytes);  // block or null; released with free
int32_t C_subcore_abort(int32_t op, int32_t message);  // 0 start, 1 poll (2: stop asked), 2 end
int32_t C_subcore_msgflg(int32_t flag);  // set a message flag (4 growth failed, 8, 9)

// --- Storage growth (for code that edits MD4D / MD4H directly) ------------
int32_t C_mgrpl_grwarea(int32_t area, int32_t capacity);  // grow the current instance's area (1 data, 2 header) to at least capacity words; 0 or 100 refused
int32_t C_mgrpl_grwgpl(int32_t element_number);  // make GPLIST pages cover the element number; 0 or 100

// --- Cell information, part indexes and part counts ------------------------
// The cell information of a view or detail: the part-mode state of the
// parts module and the names that lists of views show.  A detail here is an
// element of type 3007, or the model header of a model without views (what
// C_meqry_getvdt gives then).  Details are numbered from 1 in pointer order,
// views in creation order.  The `mode` of the calls below says how `which`
// names the cell: 0 by its number, 1 by its element pointer in the current
// instance.  Answers 0, or 1 when there is no such view or detail.
struct CelInfo {
  int32_t element;     // byte 0: the view's or detail's element pointer
  int32_t flags;       // byte 4: 1 part mode, 2 an attention the running command did not expect
  int32_t part;        // byte 8: element pointer of the active part element, 0 none
  char name[4];        // byte 12: a view's two-character name, blank-padded (blanks for a detail)
  int32_t number;      // byte 16: the cell's number
  int32_t reserved;    // byte 20
  char list_name[4];   // byte 24: the name again, as list windows take it
  int32_t reserved2;   // byte 28
};
static_assert(sizeof(CelInfo) == 32, "cell information is 8 words");
int32_t C_cel_gtavinf(int32_t mode, int32_t which, CelInfo* info, int32_t* number);  // a view's; number may be null
int32_t C_cel_gtavcnt(int32_t* count);  // the live views of the current instance; 1 without one
// The box of every element of the current instance (points, text anchors,
// line and curve ends, arcs as full circles): *failed 1 (and 1) when it has
// none.
int32_t C_mgqry_alelmnmx(double* minimum, double* maximum, int32_t* failed);
// An element's type and whether it is on the display; 1 for no element.
int32_t C_mgqry_rtrvhd(const ElemPtr* element, int32_t* type, int32_t* shown);
// 0 when the element may join the temporary group (it exists and is not hidden).
int32_t C_group_valide(const ElemPtr* element);
// A picked element brightened (2) or set back to normal (1), as C_disp_bright.
int32_t C_disp_compbr(int32_t mode, const ElemPtr* element);
// Makes a view of its instance the active one; 1 for no such view.
int32_t C_mgoper_activvp(const ElemPtr* view);
int32_t C_cel_adavinf(int32_t mode, int32_t which, const CelInfo* info);  // stores flags and part of a view's
int32_t C_cel_gtdtinf(int32_t mode, int32_t which, CelInfo* info, int32_t* number);  // a detail's
int32_t C_cel_addtinf(int32_t mode, int32_t which, const CelInfo* info);  // stores flags and part of a detail's
// Registers the slot of a part header (3410) in the part-header list as its
// part index: the header's entry (element pointer / 12) of the instance's
// AVWDTL table.  0, or 1 for no part header or no table entry.
int32_t C_cel_adpaidx(const ElemPtr* part_header, int32_t slot);
// Number of part elements that use a part header (0 for no part header),
// and its change (0, or 1 for no part header); the change is part of the
// running step.
int32_t C_meqry_getpacnt(const ElemPtr* part_header);
int32_t C_merpl_chgpacnt(const ElemPtr* part_header, int32_t count);

// --- Half-width and full-width character forms -------------------------------
// In place on the first *length bytes of a Shift-JIS text: mode 2 turns
// every ASCII character (0x20 to 0x7E) into its full-width form, so the
// buffer needs room for twice the length; mode 3 turns those full-width
// characters back.  Other characters (katakana of either width, kanji)
// pass whole.  *length gets the new length; nothing is terminated.  0, or
// 1 for another mode (the text stays).  Mode 0 (numbers) leaves the text
// as it is and answers 0.
int32_t C_func1_kjchng(int32_t mode, char* text, int32_t* length);
// The length of the first `length` bytes of a text without its trailing
// blanks (single-byte and full-width), as stored in the character set:
// in set 10 (single-byte) a full-width character that has a single-byte
// form counts 1, in any other set every byte counts.
int32_t C_tool1_txtrlen(int32_t charset, int32_t length, const char* text);
// Mode 4: drops the out-of-scale marks (0xFF bytes) from the first
// `length` bytes of a text in place (double-byte characters pass whole
// unless the set is single-byte) and answers the new length; another mode
// leaves the text and answers the length.
int32_t C_tool1_delff(int32_t mode, int32_t charset, int32_t length, char* text);

// --- Drawing-manager configuration -----------------------------------------
// Items of the drawing manager's configuration, which the host program
// sets (coreutil_host.h).  Each copies its item, terminated, into `out`,
// which holds the item's length + 1 bytes, and answers 0; 1 when the
// configuration has no such item (out untouched).  The password is kept in
// memory only and handed to the caller alone.
constexpr int32_t kDrmUserIdChars = 8;
constexpr int32_t kDrmPasswordChars = 8;
constexpr int32_t kDrmDriveChars = 1;
constexpr int32_t kDrmGroupChars = 4;
constexpr int32_t kDrmUserChars = 6;
constexpr int32_t kDrmDirectoryChars = 255;
constexpr int32_t kDrmExtensionChars = 4;
int32_t C_drm_cfguid(char* out);     // user id
int32_t C_drm_cfgpsw(char* out);     // password
int32_t C_drm_cfgdrv(char* out);     // drive (volume)
int32_t C_drm_cfggrp(char* out);     // group
int32_t C_drm_cfgsgp(char* out);     // user (subgroup)
int32_t C_drm_cfgdrv_os(char* out);  // workstation drive
int32_t C_drm_cfgdir_os(char* out);  // workstation directory
int32_t C_drm_cfgext_os(char* out);  // workstation extension
// The drawing attributes text of an instance (C_mltmi_drmatr mode 2):
// the drawing's name from the header it was loaded or last saved with,
// blank-padded; all blanks for a model never loaded or saved.
constexpr int32_t kDrmAttrTextBytes = 64;
// Non-zero when the configuration allows the workstation form of library
// locations.
int32_t C_flut_cfgsys(int32_t what);
// The model-name field layout of a volume (or workstation drive) and
// group: up to 8 fields, widths[i] its width (0 ends the list, the rest
// zero-filled) and codes[2 i], codes[2 i + 1] its two-character code.  0,
// or 1 when the configuration has no layout for them (outputs untouched).
int32_t C_flut_ptnflds(int32_t volume, const char* group, int32_t* widths, char* codes);
// Wildcard slots: the data manager's search-criteria record kept in a slot
// (slot 6: the library list), in the data-manager and the workstation
// form.  Copies the record (kFlutWildRecordBytes bytes) into `record`; 0,
// or 1 when the slot was never filled (record untouched).
constexpr int32_t kFlutWildRecordBytes = 200;
int32_t C_flut_wildrtrv(int32_t slot, void* record);
int32_t C_flut_wildrtrv_os(int32_t slot, void* record);
// Writes a slot from a record of kFlutWildRecordBytes bytes; 0, or 1 when
// the write fails (only when the host asks for it).
int32_t C_flut_wildrplc(int32_t slot, const void* record);
int32_t C_flut_wildrplc_os(int32_t slot, const void* record);
// The drawing manager's choices, answered as the host set them up
// (coreutil_host::queue_choice) and noted (coreutil_host::choices_asked).
// A file: mode 0, kind 3; name holds the proposed name and gets the chosen
// one (kFlutChoiceBytes with its NUL); second the same room.  0 chosen, 1
// or 3 cancelled, 2 refused, anything else a failure.
constexpr int32_t kFlutChoiceBytes = 260;
int32_t C_flut_selfile(int32_t mode, int32_t kind, char* name, char* second);
// A library drawing in mode 6: the location's four fields (volume id or
// drive, 1 byte; group (4) or host data; user (6) or directory (255);
// drawing (20) or workstation file (24)), each zero-terminated in a room
// of kFlutChoiceBytes, edited in place.  1 chosen, 0 cancelled, 212 out of
// memory, anything else a failure.
int32_t C_flut_mqvdmdl(int32_t mode, char* volume, char* group, char* user, char* name);

// --- The command context of the CAD main program -----------------------------
// The model type of the current model: 3 a drawing.
int32_t C_sgldbl_qrymtype(void);
// Makes the view or detail that C_meqry_getvdp saved the current one.
int32_t C_mgoper_activdp(const int32_t* saved);
// Kind 2: the current view's two-character id into id (3 bytes); 0, or 1
// (and an empty id) without a current view or for another kind.
int32_t C_meqry_vuid(int32_t kind, char* id);
// The menu bar's groups: on 1 enables, 0 greys the items of a group (128
// the parts items); the overlay, origin and view items brought up to date.
// The dialog manager's transcript records them.
int32_t C_mnbar_utatchg(int32_t on, int32_t group);
int32_t C_mnbar_chkovly(void);
int32_t C_mnbar_chkorgn(void);
int32_t C_mnbar_chkview(void);
// Shows the mode message of the main program again (noted like the menu bar).
int32_t C_parts_modmsg(void);
// The host name of host data (up to its first blank), and a directory
// shortened for display to room characters; the service layer's
// CFU_osut_clnhost and CFU_osut_cvtdir.  0, or 1 when nothing fits.
int32_t C_osut_clnhost(const char* host, char* out);
int32_t C_osut_cvtdir(const char* drive, const char* directory, int32_t room, char* out);

// --- Drawing windows ---------------------------------------------------------
// Shows a pop-up window whose drawing areas show a drawing (the window
// itself belongs to the dialog manager, which hands in how it is shown,
// coreutil_host::set_window_display) and draws its drawing areas.  0, or
// 1 when the window cannot be shown.
int32_t C_dwgut_DisplayWindow(int32_t window);
// The temporary drawing of a window: a scratch instance started empty (a
// model header and one view, units per inch of the stand-in's default)
// and made current; C_mltmi_miattr(instance, 1, id) gives it the model id
// that C_mltmi_mifind finds.  0 started, 1 when no instance is free or one
// is started already.  Closing drops it and makes the active instance
// current again; 0, or 1 when none is started.
int32_t C_dwgut_tempdraw_start();
int32_t C_dwgut_tempdraw_close();
// Binds a drawing instance to a drawing area of a pop-up window (mode and
// the fourth word 0, kind 3 a temporary drawing); the area then shows it
// (coreutil_host::area_drawing).  0, or 1 for an instance that is not open
// or a window or area below 1.
int32_t C_dwgut_allocate_dwg(int32_t mode, int32_t window, int32_t area, int32_t fourth, int32_t kind,
                             int32_t instance);
// Lets go of the drawing bound to a drawing area: the area shows no drawing
// afterwards.  0, or 1 when none was bound.
int32_t C_dwgut_FreeDrawArea(int32_t window, int32_t area);
// Units per inch of the current instance (25.4 for a new one); setting
// takes only a value above 0.  0, or 1 without a current instance or for a
// refused value.
int32_t C_meqry_getupi(double* units_per_inch);
int32_t C_merpl_setupi(double units_per_inch);
// Clears the drawing window of the current instance before a full redraw
// (the display, which lies above, hands in how: coreutil_host::
// set_window_clear).  0, or 1 when no display was handed in.
int32_t C_disp_clrwdw();

// --- Picks -------------------------------------------------------------------
// The element of the current traversal nearest a position (a compound
// element such as a dimension counts by its nearest member, returned in
// member; a basic element is its own member).  0 found, 1 none.
int32_t C_mgqry_nearelm(const double* point, ElemPtr* element, ElemPtr* member, double* distance);

int32_t C_geom_lnrev(double* line);  // the same segment run the other way: normal and offset negated, t0, t1 exchanged and negated
// Tangent geometry (tangent_geometry.cpp).  The angles t of
// a cos t + b sin t = c: 0 with one (a double root) or two, 1 with none.
int32_t C_func1_trgsol(double a, double b, double c, double* t, int32_t* count);
// The measure of a unit direction against a line: the sine of the angle
// from the line's direction to it (d . n).
double C_geom_lnmeas(const double* direction, const double* line);
// A quarter (1 to 4) of an ellipse element as a piece on [0, 1] (eight
// doubles, prepared for the evaluation); its point and unit tangent at s.
int32_t C_splin_ellqtr(const ElemPtr* ellipse, int32_t quarter, double* piece);
int32_t C_splin_pceval(const double* piece, double s, double* point, double* tangent);
// The crossings of a piece with an ellipse element: at most two parameters
// of the piece, ascending.
int32_t C_intsc_pcxell(const double* piece, const ElemPtr* ellipse, double* s, int32_t* count);
// The points of an ellipse element nearest a point (feet of the point):
// at most two, the nearest first; 1 when there is none.
int32_t C_splin_ellnear(const ElemPtr* ellipse, const double* point, double* points, int32_t* count);
// The line touching two circles (cx, cy, r; r 0 a point), from its
// touching point on the first to the one on the second, whose touching
// points lie nearest the two picks; status 1 when none exists.
int32_t C_geom_tancir(const double* c1, const double* c2, const double* pick1, const double* pick2, double* line,
                      int32_t* status);
// The same from a circle or point to a curve element (type 15), the
// touching point on the curve nearest the second pick.
int32_t C_splin_tancrv(const double* circle, const ElemPtr* curve, const double* pick1, const double* pick2,
                       double* line, int32_t* status);
int32_t C_mgqry_plseg(int32_t operation, const ElemPtr* element, const double* pick, int32_t* k, double* line, int32_t* status);  // polyline segments: 1 the one at or nearest a pick (status 0 inner, 1 end, 2 none), 2 their count into k, 3 the line of segment k (from 1)
int32_t C_mgqry_plsegp(const ElemPtr* element, int32_t k, double* p0, double* p1);  // end points of polyline segment k (from 1); 1 when there is none
int32_t C_mgrpl_stysw(int32_t mode, int32_t kind);  // style switch around a store of a styled line: (1, 2) before, (2, 2) after
int32_t C_mgqry_stysw(void);  // 1 while the style switch is on
int32_t C_mgqry_lnnorm(const ElemPtr* element, double* normal);  // the unit normal of a line (type 2); 1 for another element
int32_t C_geom_v2ang(const double* axis, const double* from, const double* to, double* angle);  // direction angle from -> to in the axis' terms, [0, 2 pi); 1 when they coincide
int32_t C_meqry_cmpref(const ElemPtr* compound, double* point);  // reference point of a compound text (3018): its first member point, circle centre, line start (sub-type 1) or text anchor (others); 1 none
int32_t C_splin_spinfo(const ElemPtr* curve, int32_t* segments, int32_t* start_segment, double* start, int32_t* end_segment, double* end, double* closure);  // segment count, shown range as (segment, parameter) positions and the closure pair (doubles 4, 5); 1 for no curve
int32_t C_splin_setrng(const ElemPtr* curve, int32_t start_segment, double start, int32_t end_segment, double end, const double* closure);  // write the shown range (and the closure pair unless null); 1 for a position the curve has not
int32_t C_mgrpl_cpyadta(const ElemPtr* from, const ElemPtr* to);  // the application data of one element made the other's; 0, 100 refused


// --- Placement queries (placement_queries.cpp) -------------------------------
// The walk mode of the drafting state: 1 when the characteristic points
// may be placed on every element at once.  Op 1 reads it, 2 sets value
// first; answers the mode (0 at the start).
int32_t C_meqry_pntmod(int32_t op, int32_t value);
// A frame element (type 2005) holds two opposite corners (four doubles);
// its five points are its corners, counter-clockwise from the first, and
// its centre (ten doubles).  0, or 1 for no frame element.
constexpr int32_t kFrameType = 2005;
int32_t C_meqry_pts2005(const ElemPtr* element, double* points);

// --- View lattice (view_lattice.cpp) ----------------------------------------
// One lattice a view: a data element of type 3013 owned by the view, with
// this record as its data.  Lengths and the origin are in the view's axis
// terms; spacing lists repeat along their direction.
constexpr int32_t kLatticeType = 3013;
constexpr int32_t kLatticeListMax = 20;
struct LatticeRecord {
  double origin[2];
  double angle;                     // radians against the view's x axis
  double spacing[2];                // regular spacings (x, y)
  int32_t count[2];                 // spacing list lengths; 0 regular
  double list[2][kLatticeListMax];  // spacing lists (x, y)
  double area[4];                   // corners (x0, y0, x1, y1); all 0: no area
  int32_t subdivision;              // 1 to 10
  int32_t display;                  // 1 shown
  int32_t second;                   // the second switch
  int32_t reserved;
  double extent[4];                 // lattice-line bounds of the area (lattice terms)
};
// Mode 1 reads the current view's lattice, 2 writes the record as it is,
// 4 computes its extent first (C_meqry_ltcext) and writes it; a write
// makes the element when the view has none.  status 0, 1 none (read) or
// no view, 100 the model is full.
int32_t C_meqry_ltcrec(int32_t mode, LatticeRecord* record, int32_t* status);
// A default lattice for the current view (origin 0, angle 0, the given
// spacings, no area, subdivision 1, shown, second switch off), stored;
// status as above, 2 when the view has one already.
int32_t C_mecrt_ltcdef(double spacing_x, double spacing_y, LatticeRecord* record, int32_t* status);
// The extent of the area: its corners ordered and widened to the lattice
// lines around them; all 0 without an area.
int32_t C_meqry_ltcext(LatticeRecord* record);
// The grid query (mode 1): the current view's lattice element, result
// words (word 1: 1 when there is one; words 3 and 4: the two table
// counts), the definition record (model, element word, subdivision,
// spacing mode), the two spacing tables (20 doubles each; a regular
// spacing is a table of one); status 0 found, 1 none.
int32_t C_meqry_grid(int32_t mode, ElemPtr* grid, int32_t* result, int32_t* definition, double* table_x,
                     double* table_y, int32_t* status);
// Grid mapping of a model point: modes 1 and 3 give the cell indices of
// the lattice node nearest the point, 2 and 4 the point of given indices;
// 3 and 4 take the lines of the subdivided spacings.  0, 1 for a bad mode,
// definition or table.
int32_t C_geom_gridmap(int32_t mode, double* point, int32_t* i, int32_t* j, const int32_t* definition,
                       const double* table_x, const double* table_y, int32_t count_x, int32_t count_y);
// The magnitude of value with the sign of source (+ for 0).
double C_func1_sign(double value, double source);
// Lifts a part limit of walks (C_meqry_stnexte) before a walk of the view.
int32_t C_mgqry_walkrst(void);
// Redraws the current view in its normal look (mode 1): every highlight
// drops except where the brightness mark (C_mgrpl_setbrtb) keeps it.
int32_t C_disp_redrvw(int32_t mode);
// Takes an element out of the sets that hold it before it is erased
// (followed by C_mgers_releas (0, element)); 0, 1 for no element.
int32_t C_mgers_unlnk(const ElemPtr* element);
// Drops a polyline's last point (a point count of 1 stays); status 0, 1
// no polyline or a single point.
int32_t C_mgers_pllast(const ElemPtr* element, int32_t* status);
// The kind of a line: its line style (attribute word 3); 0 for another
// element.
int32_t C_mgqry_lnkind(const ElemPtr* element);

// --- Current set (current_set.cpp) -------------------------------------------
// The model's current set: the elements taken for the pending erase, in
// the order taken, each with a member flag (1 taken, 0 given back but still
// listed).  An erased element leaves it of itself.  Element state: 0 may be
// erased; 1 erase protected (the erase-protect bit, as constraint geometry
// carries it, and a view's axis element, type 2000); 2 held: a member of a
// compound set, or an element the first or third marking call marked (the
// erase may not break it); 3 no element.
int32_t C_mgcur_qrycur(void);  // set-present: 1 when a refresh made a non-empty set the model's current set
int32_t C_mgcur_qrystt(int32_t* state);  // 1 a member with flag 1, 2 members but none with flag 1, 0 empty
int32_t C_mgcur_refrsh(void);  // drop erased members and make the set the model's current set
int32_t C_mgcur_releas(void);  // empty the set and every mark
int32_t C_mgcur_nextcs(const ElemPtr* cursor, ElemPtr* next);  // the set walk (0/0 first; 0/0 and 1 at the end)
int32_t C_mgcur_nextvw(const ElemPtr* cursor, ElemPtr* next);  // the view walk: the set walk over the current instance's members
int32_t C_mgcur_memflg(const ElemPtr* element);  // member flag, 0 when not listed
int32_t C_mgcur_elmstt(const ElemPtr* element);  // element state (above)
// The removal call: a compound (type above 3011) with FKCMC2 68 = 0 erases
// its members that lie in no other set, with 68 = 1 the compound itself;
// any other element is taken out of the set (the erase follows, or an
// erase-protected element stays).  0, 1 no element.
int32_t C_mgcur_remove(const ElemPtr* element);
int32_t C_mgcur_remcrv(const ElemPtr* element, int32_t* status);  // erase a split piece from its root; status 1 (it stays) for any other element
int32_t C_mgcur_mrkout(const ElemPtr* element);  // first marking call: flag 0 and held
int32_t C_mgcur_mrkin(const ElemPtr* element);   // second marking call: taken (flag 1), no longer held
int32_t C_mgcur_mrkpnd(const ElemPtr* element);  // third marking call: held and marked for the pending operation
int32_t C_mgcur_mrkbeg(int32_t mode);  // start of marking: 0 and 1 drop the marks
int32_t C_mgcur_mrkend(int32_t mode);  // end of marking: 1 drops the marks
int32_t C_mgcur_clrmrk(void);          // forget the marked elements (held stays)
int32_t C_mgcur_nextmk(const ElemPtr* cursor, ElemPtr* next);  // the marked walk
int32_t C_mgcur_cntmk(int32_t* words);  // words[0] the marked elements, words[1] 1 when there are any
int32_t C_mgcur_toggle(const ElemPtr* element);  // membership toggle: 0 now taken, 1 now out
int32_t C_mgcur_take(int32_t mode, const ElemPtr* element, int32_t type);  // the take call: taken (flag 1)
int32_t C_mgcur_getset(int32_t* value);              // the erase setting
int32_t C_mgcur_putset(int32_t value, int32_t second);  // set it, with its second word
int32_t C_mgcur_exclud(const ElemPtr* element, int32_t* first, int32_t* second);  // second 1: hidden or temporary, leave alone
int32_t C_mgcur_purgeq(void);  // 1 when the model clean-up has work: groups (3012) without members
int32_t C_mgcur_purge(void);   // the model clean-up: erases those groups
// The restore: status 0 when the running step holds changes, 20 when it
// holds none; begin checks the instance; bring (5, instance) takes back
// every change of the running step (the erases brought back); end empties
// the current set.
int32_t C_mgrst_status(int32_t* status);
int32_t C_mgrst_begin(int32_t instance);
int32_t C_mgrst_bring(int32_t mode, int32_t instance);
int32_t C_mgrst_end(void);
// Element sets: create gives a handle (from 1), insert count elements,
// member test 1 when in the set, destroy 0 or 1 for no such set.
int32_t C_elset_create(void);
int32_t C_elset_insert(int32_t handle, int32_t count, const ElemPtr* elements);
int32_t C_elset_member(int32_t handle, const ElemPtr* element);
int32_t C_elset_destroy(int32_t handle);
int32_t C_meqry_getnam(const ElemPtr* set, char* name, int32_t* status);  // a set's 20-character name; status 1 none
// Named sets (set_numbers.cpp).  The set of the current model with a name
// (blank-padded to 20 characters): 0 and the set, 1 none.  The set
// numbers: kind 3 answers the highest number in use in the current model
// and the database's maximum (1 for another kind); the write gives a set
// its number (1 to the maximum; 1 refused).  The member flag of an element
// put into a set (1 on, 0 off) and its query.  The removal of an element
// from every set that holds it (0, 1 none).  The display of a set's
// members: 16 draws them, 17 blanks them (0, 1 no set or another mode).
int32_t C_meqry_fndset(const char* name, ElemPtr* set);
int32_t C_meqry_setnum(int32_t kind, int32_t* highest, int32_t* maximum);
int32_t C_merpl_setnum(const ElemPtr* set, int32_t number);
int32_t C_merpl_setmbf(int32_t flag, const ElemPtr* element);
int32_t C_mgqry_getmbf(const ElemPtr* element);
int32_t C_meers_setlnk(const ElemPtr* element);
int32_t C_mgrpl_setdsp(int32_t mode, const ElemPtr* set);
// The count of a curve's defining points: a curve (type 15) that passes
// through point elements keeps, as its last two data words, their count
// and a list element whose data words are the points' element words (in
// the curve's model).  0 for another element or a curve without the list.
int32_t C_mgcur_crvdpc(const ElemPtr* curve);
// The display list: the query answers 1 while the display keeps one (a
// host setting, coreutil_host::keep_display_list); the first call opens a
// change of many elements' display under it, which ssrlib's walk call
// (7, 0) then draws, and keeps the marks (as the end of marking with -1);
// 1 without a display list.
int32_t C_mgcur_qrydls(void);
int32_t C_mgcur_dlsbeg(void);

// --- Views in space, model tables, the relation of two elements -----------
// A view's definition record: where its plane lies in space, 12 doubles
// (the x, y and z axis vectors, then the origin; the analysis listing reads
// the first nine as the rows of its space matrix); the identity for a view
// without one.  Read and written (view_family.cpp); 1 for no view.
int32_t C_meqry_vwdef(const ElemPtr* view, double* definition);
int32_t C_meoper_vwdef(const ElemPtr* view, const double* definition);
int32_t C_meqry_elmvw(const ElemPtr* element, ElemPtr* view);  // the view (3005) holding an element, itself for a view; 1 none
int32_t C_meqry_vwaxis(const ElemPtr* element, double* axis);  // axis record of the element's view (the current view's without one)
int32_t C_meqry_plnaxis(const ElemPtr* element, double* axis);  // axis record of its drawing plane: model coordinates are plane coordinates
int32_t C_meqry_spcmtx(const ElemPtr* element, double* matrix);  // definition record of its view (the current view's, else the identity)
int32_t C_geom_t3dpt(int32_t mode, const double* matrix, const double* in, double* out);  // mode 3: row i of the matrix times the point plus translation i
// The words of the current model's table element of a type (3003, 3004):
// at most max_words copied, *nwords its length.  1 for no such table.
int32_t C_meqry_mdltbl(int32_t type, int32_t max_words, int32_t* words, int32_t* nwords);
// The relation of two elements near their pick positions: status 1 two
// lines (or polyline segments) whose carriers meet at p (= q); status 0
// apart or touching otherwise, p on a and q on b nearest each other, their
// distance; status 2 an element whose shape is not known here (points,
// lines, polylines, circles, arcs and curves are), 3 a missing element.
// 0, or 1 with status 2 or 3.
int32_t C_meqry_elrel(const ElemPtr* a, const ElemPtr* b, const double* pa, const double* pb, double* distance,
                      double* p, double* q, int32_t* status);
int32_t C_meoper_exchg(ElemPtr* a, ElemPtr* b);  // exchanges two element pointers
int32_t C_func1_angrng(double* first, double* second);  // a pair of angles in degrees, each into [0, 360)
// A display view of its own on a pop-up window's drawing area: a scratch
// model (a model header and one view of the axis) bound to the area
// (coreutil_host::area_drawing), the current instance left current.  0 and
// its instance, or 1 for no free instance or a window or area below 1.
// Closing drops the model and the binding; 1 when the area has none.
int32_t C_dwgut_areaview_open(int32_t window, int32_t area, const double* axis, int32_t* instance);
int32_t C_dwgut_areaview_close(int32_t window, int32_t area);
// The drawing scale: the current view's scale.  0, or 1 without one.
int32_t C_meqry_dwgscl(double* scale);
// Opens the sample drawing `name` of the drive with the letter `drive` (the
// samples lie on the system drive, C) as a scratch instance
// and binds it to the drawing area of the window, the current instance
// left current.  The record (kSampleRecordBytes) receives the instance in
// word 0 and the drawing's limits, low and high corner as doubles, from
// word 2.  The other words are the display's (kind, flags and the like) and
// are not looked at here.  0, or 1 for a sample that is not there.
// C_dwgut_areaview_close (window, area) releases it.
constexpr int kSampleRecordBytes = 280;
int32_t C_dwgut_smpdraw(int32_t a, int32_t flags, int32_t kind, int32_t window, int32_t area, int32_t b, int32_t c,
                        char drive, const char* name, int32_t* record);

// --- The view family's calls (view_family.cpp) ------------------------------
// The active view: state 0 and the view, 1 (and 0/0) when the current
// model has none current (a detail, or no view).
int32_t C_meqry_actvw(int32_t* state, ElemPtr* view);
// View names of two blank-padded characters: mode 1 looks the name up in
// the instance of *view (the current one for 0) into *view, mode 2 gives a
// view's name (3 bytes); error 0 found, 1 none.
int32_t C_meqry_vwname(int32_t mode, char* name, ElemPtr* view, int32_t* error);
// Makes a view of the parent's instance with a name, a definition record
// and an axis record; mode 0 makes it the active view, 1 leaves the active
// one.  0; 1 a blank or used name, 2 no parent view, 100 the model is full.
int32_t C_mecrt_view(int32_t mode, const ElemPtr* parent, const char* name, const double* definition,
                     const double* axis, ElemPtr* view);
int32_t C_mltmi_mitest(int32_t kind, int32_t instance);  // 1 holds: kind 1 a reference instance, 2 a protected one
int32_t C_mecrt_crtest(int32_t code, int32_t flag);      // (129, 1): 1 when the model takes no new view
int32_t C_meqry_mkind(void);                             // the kind behind a refusing creation test
int32_t C_meoper_ovlchk(const ElemPtr* view);            // 0 when the view may be worked on in overlay mode
int32_t C_mgoper_psrst(void);                            // a command pass starts
int32_t C_mgoper_chgend(void);                           // a change of views ends
int32_t C_mgoper_psend(void);                            // a command pass ends
int32_t C_mgoper_cmdext(void);                           // a command is left for a menu pick
int32_t C_mgoper_cmdrst(void);                           // an analysis command restarts (new start, cycle end, leaving)
int32_t C_mgoper_cmdini(void);                           // an analysis command's second start call
int32_t C_bnd_hlrels(int32_t mode, int32_t flag);        // release the picks the boundary builder highlighted (1, 0)
int32_t C_meoper_curelm(int32_t code, ElemPtr* element); // the current-element pointer: 1 read, 3 set; 4 the view element
// The view marker: the current view's axis element, the current element,
// and flag 1 when the current element is another view's axis element.
int32_t C_meqry_vwmark(ElemPtr* marker, ElemPtr* current, int32_t* flag);
// A line's (or a polyline's first segment's) record: its unit direction
// and the product u.x p.y - u.y p.x of the direction with its points.
int32_t C_meqry_lnrec(const ElemPtr* element, double* line);
int32_t C_mgoper_pckflt(const int32_t* classes, int32_t a, int32_t b);  // the pick filter: classes (zeros end), all empty to clear
int32_t C_meqry_edgend(const ElemPtr* element, double* first, double* second);  // a line's or polyline's ends
// The space forms of the view transforms on a definition record: code 3
// view coordinates to model space, 2 model space to view coordinates;
// points, and directions (no origin).
int32_t C_geom_vwspt(int32_t code, const double* definition, const double* in, double* out);
int32_t C_geom_vwsvc(int32_t code, const double* definition, const double* in, double* out);
int32_t C_geom_frmang(const double* angles, const double* origin, double* definition);  // a frame of three angles
// The view-to-view point transfer (code 3): a point of a source view's
// sheet, given its depth by the plane (a, b, c, d) of that view (z = (d -
// a x - b y) / c), carried through model space onto another view's sheet.
// 0, or 1 for another code or a plane seen edge-on (c = 0).
int32_t C_geom_vwtrpt(int32_t code, const double* in, const double* source_axis, const double* source_space,
                      const double* axis, const double* space, const double* plane, double* out);
int32_t C_meoper_vwaxis(const ElemPtr* view, const double* axis);  // a view's axis record, with its axis element
int32_t C_meoper_vwname(const ElemPtr* view, const char* name);   // renames a view (two characters)
int32_t C_meers_vwrmv(int32_t mode, int32_t view_word, int32_t* scratch);  // (1): an erased view leaves the ring
int32_t C_mltmi_scmode(int32_t op, int32_t* mode);  // the instance scale mode: 1 read, 2 set

// --- Named-entry table (named_entries.cpp) ----------------------------------
// Entries numbered from 0 in the order stored; a key of at most 6
// characters, a value text and a comment of at most 30, and the value.
constexpr int32_t kNamedEntryKey = 6, kNamedEntryText = 30, kNamedEntryMax = 1000, kNamedEntryNumMax = 40;
void C_nament_clear();
int32_t C_nament_chkpath(int32_t mode, const char* path);  // mode 0: 0 when the file can be read
// Answers the entry's number, or -1 refused (table full, empty key); an
// entry of the same key is replaced in place.
int32_t C_nament_store(const char* key, const char* text, const char* comment, double value);
int32_t C_nament_get(int32_t n, char* key, char* text, char* comment, double* value);  // 1 no entry n
int32_t C_nament_count();
// The value of an arithmetic text whose names are entries' keys; 1 (value
// 0) when the text cannot be evaluated.
int32_t C_nament_eval(const char* text, double* value);
int32_t C_nament_convert(char* text, int32_t length, int32_t* status);  // in place, to upper case
// `width` characters (at most 40; out holds 49): fixed with `decimals`, or
// rounded to 10^-decimals when negative; exponent form when it will not fit.
void C_nament_fmtnum(double value, int32_t width, int32_t decimals, char* out);

// --- Reference part headers, text conversion (part_header_query.cpp) ------
// The header query of a part element whose part refers to another drawing
// (kind 30): the four-character group at byte 0 of the record, the
// six-character user at byte 4 and the 40-character drawing at byte 12
// (blank-padded; the record is 52 bytes).  0, or 1 (the record blank) for
// no such part.
int32_t C_meqry_rphdrq(const ElemPtr* part_element, char* record);
// Text conversion into out (room for out_size bytes, always terminated):
// mode 1 a fixed-width name (in_length bytes, blank-padded or terminated)
// as its visible characters; mode 4 a text's lines joined into one line
// by blanks.  The length written; 0 (and an empty out) for another mode.
int32_t C_cptxt_txtcnv(int32_t mode, const char* in, int32_t in_length, char* out, int32_t out_size);

}  // extern "C"

#endif
