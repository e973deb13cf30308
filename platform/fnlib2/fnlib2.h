// fnlib2: the function library of the CAD system (details, symbols,
// styles, colours, overlays and contour boundaries).  Results are 0 for
// success unless the line says otherwise.
#ifndef TARVEX_PLATFORM_FNLIB2_FNLIB2_H
#define TARVEX_PLATFORM_FNLIB2_FNLIB2_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// --- Part colours -------------------------------------------------------------
// Mode 0 gives every member of the part element's part (nested parts with
// theirs) the colour; part of the running step.  0, or 1 for no part
// element or another mode.
int32_t C_col_chgpartc(int32_t mode, const ElemPtr* part, int32_t colour);

// --- Overlays -------------------------------------------------------------
// The active overlay: the number (1 to 200) of the overlay slot of FKOVY2
// that holds the active model instance, whose name is OVLY's entry of that
// number; 0 when the drawing worked on is no overlay.
int32_t C_ovut2_getact(void);
int32_t C_ovut2_dspqry(int32_t* record);  // the second display record of a view move (4 words); 0 to refresh it

// --- Contour boundaries ------------------------------------------------------
// A part's contour data element (type 3130) holds contours one after the
// other; each contour is a header word (written by the caller) followed
// by one record a boundary piece, its type in the high 16 bits of its
// first word and its direction word last.  A line or an arc is 12 words:
// the type word (12 in its low half), the line or arc record (five
// doubles, coreutil's layouts) and the direction.  A polyline (type 21)
// is its number of points as a double and its points (4n + 4 words).  A
// polyline curve (type 15, sub-type 3 in the low half) is a length word L
// and L words: the curve's range doubles, its points and the direction.
constexpr int32_t kArfSegmentWords = 12;
// Writes the record of boundary piece i (from 1) of a contour into the
// contour data element at data word *position (for piece 1, *position is
// the contour's header word and the record follows it), growing the
// element to just hold it; *position becomes the word after it.  The
// part element names the part the contour belongs to.  0; 1 for a data
// element, piece or part element that is none, or a piece of another
// type; 100 when the element cannot grow.
int32_t C_arf_bndsto(const ElemPtr* data_element, int32_t* position, const ElemPtr* piece, int32_t i,
                     int32_t direction, const ElemPtr* part_element);

// --- Drawing styles ---------------------------------------------------------
// Mode 2 keeps the current style words (the colour of new elements and
// the modal text word) and sets the model's standard (colour 0, plain
// texts); mode 1 brings the kept words back.  0, or 1 for another mode or
// a mode 1 without a mode 2 before it.
int32_t C_fkty1_rststyl(int32_t mode);

// --- Details and symbols -----------------------------------------------------
// Starts a detail (type 3007, an empty member chain) under the current
// storing element; the result word takes the detail number given.  0 and
// the detail; 100 (also in *result) when the model has no room.
int32_t C_fkdt1_startd(ElemPtr* detail, int32_t* result_word, const int32_t* number, int32_t* result);
// The symbol work after a transfer that set SYDTA; 0.  This stand-in
// counts the calls: fnlib2_symbol_passes(1) those of dtsmtr, (2) of
// dtsmtr2.
int32_t C_fkdt1_dtsmtr(void);
int32_t C_fkdt1_dtsmtr2(void);
int32_t fnlib2_symbol_passes(int32_t which);
// Called after a newly placed part was erased again (the details it
// brought are given back); 0.  fnlib2_dtunget_calls counts the calls.
int32_t C_fkdt1_dtunget(void);
int32_t fnlib2_dtunget_calls(void);
// The detail (3007) of a detail placement (2001, its data word 11) and its
// number, its place in the model's detail table (model header 3003, from
// 1; 0 when it is not listed).  0, or 1 for another element.
int32_t C_fkdt1_getdtl(const ElemPtr* placement, ElemPtr* detail, int32_t* number);
// Non-zero refuses a symbol (2002) as the source of a part.  This
// stand-in answers 0 unless fnlib2_synoint_refuse set an answer (0 clears
// it).
int32_t C_fksy1_synoint(const ElemPtr* symbol);
void fnlib2_synoint_refuse(int32_t answer);

int32_t C_ovut2_redraw(void);  // shows the running step's new elements again after a display update that drew nothing; 0
int32_t C_ovut2_aftsto(void);  // after stores and a display update: 2 when the new elements are not on the display, else 0
void fnlib2_aftsto_answer(int32_t answer);  // the answer of the next checks (0 clears it)

// --- Numbered library items --------------------------------------------------
// Items are numbered from 1; each names an element of the model, a
// reference direction (its first coordinate pair) and a follow flag.
// Names are 10 characters, blank-padded, compared without case.
constexpr int32_t kNmitNameLength = 10;
typedef int32_t (*NmitListCallback)(int32_t number);
int32_t C_nmit_count(void);  // the number of items of the library
// The item's element and name (10 characters, not ended); 0, 1 when there
// is no such item or its element is gone.
int32_t C_nmit_getnum(int32_t number, ElemPtr* element, char* name);
int32_t C_nmit_getname(const char* name, int32_t* number);  // 10 characters; 0, 1 none of that name
int32_t C_nmit_getref(int32_t number, double* reference, int32_t* follow);  // 0, 1 no such item
// The list window: 0 with the chosen number (the callback gets it), 5, 6
// or another code when the operator left it otherwise.
int32_t C_nmit_lstwin(int32_t mode, NmitListCallback callback, int32_t* number);
// 0 when the item's element may be copied while current is the element
// new elements go into; 1 when current lies within the item's element.
int32_t C_nmit_check(const ElemPtr* current, const ElemPtr* item, int32_t mode_word);
// Test and session hooks: define an item (its number back), empty the
// library, and the answer of the next list windows.
int32_t fnlib2_numitem_define(const char* name, const ElemPtr* element, const double* reference, int32_t follow);
void fnlib2_numitem_clear(void);
void fnlib2_numitem_list_answer(int32_t result, int32_t number);

// --- Text settings of the compound-text family ---------------------------------
// The family's text settings FKTXP3: mode 0 loads the standard sizes (the
// model's standard text parameters) and their tenths value, mode 1 keeps
// the settings (they are loaded as with 0 when never set, state word 0).
// 0, or 1 for another mode.
int32_t C_fkct1_txprm(int32_t mode);
// 0 when a compound text (3018) of sub-kind 1 can take text settings: it
// holds a text member; 1 otherwise.
int32_t C_fkct1_txchk(const ElemPtr* text);
// The look of a text becomes FKTXP3's settings (state word 1): kind 1 a
// picked text (1000), kind 2 a compound text (its first text member) or a
// sample text.  0, or 1 for an element of another kind or that cannot be
// read.
int32_t C_fkct1_txtake(int32_t kind, const ElemPtr* text);

}  // extern "C"

#endif
