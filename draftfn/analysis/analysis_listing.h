// The element data listing of the analysis family: its window (number 136:
// rows of a label and a value, a text preview, the relation, next and close
// buttons), the rows of each element type, and the transforms a listing
// takes from the pick's view.
#ifndef TARVEX_DRAFTFN_ANALYSIS_ANALYSIS_LISTING_H
#define TARVEX_DRAFTFN_ANALYSIS_ANALYSIS_LISTING_H

#include <cstdint>

#include "draftfn/frame/drafting_calls.h"

namespace draftfn_analysis __attribute__((visibility("hidden"))) {

constexpr int32_t kAnalysisWindow = 136;
constexpr int32_t kTextBlock = 12;
// Objects of the window.
constexpr int32_t kObjTitle = 2, kObjRows = 3, kObjPreviewTitle = 4, kObjArea = 5, kObjScroll = 6, kObjKeyin = 7,
                  kObjRelation = 8, kObjNext = 9, kObjClose = 10, kObjTypeName = 11;

// The three transforms of a pick's view: the view axis and the plane axis
// (axis records: origin x, y, cos, sin, scale) and the space matrix (three
// rows of three, then the translation).
struct ViewTransforms {
  double view[5];
  double plane[5];
  double space[12];
};

// --- The window -------------------------------------------------------------
int32_t fkan_winopen(int32_t relation_possible, int32_t* window);  // 0, or the error (nothing stays open)
int32_t fkan_winshow();                                            // shows a made window once; 0 or the error (closed then)
void fkan_winclose();
void fkan_winclear(int32_t mode);  // 0 everything, 1 the rows, 2 the preview
void fkan_addrow(int32_t row, const char* label, const char* value, int32_t skip_blanks);
void fkan_setfile(const char* name);
void fkan_settype(const ElemPtr& element);
int32_t fkan_txtdraw(int32_t label, const ElemPtr* text, int32_t convert);  // 0, or 1 when the text cannot be read
void fkan_prvscrl(int32_t mode);
void fkan_prvfit();
int32_t fkan_winevt();  // 0 the event is handled, 1 the caller sees result 10
int32_t window_state();  // 0 closed, 1 made, 2 shown
int32_t preview_lines();  // line count of the preview (0 without one)

// --- The rows -----------------------------------------------------------------
int32_t fkan_typetxt(const ElemPtr& element);
// The listing of one element by its type (rows written after the caller
// cleared the window): the listing's result.
int32_t fkan_lstelm(const ElemPtr& pick, const ElemPtr& component, ElemPtr* previous, const ElemPtr& element,
                    const ViewTransforms& t, const double* pick_position, double* previous_position);
int32_t fkan_txtprv(const ElemPtr& element);  // 0, or -1 after a message
// The angle of a placed element (five doubles: origin, direction, scale)
// in the view, in radians: its direction, turned further by the point that
// word 25 of the element its word 11 names refers to, when there is one.
double fkan_plcangle(const double* placed, int32_t referred_word, const ViewTransforms& t);
// The listing's wait: the window shown, `offered` the default of the next
// pick, the window's own events handled; the attention result.
int32_t fkan_waitpk(int32_t mask, const ElemPtr& offered);

// --- Stepping listings ----------------------------------------------------------
// The temporary marker on a vertex (or a text's place) while a listing
// steps: put on the point or moved there; 0, or 100 when it cannot be
// stored.  Taken away at the end of the stepping.
int32_t fkan_vtxmark(ElemPtr* marker, const double* point);
void fkan_vtxdrop(ElemPtr* marker);
// A temporary element that could not be stored: message 8 and the
// acknowledgement wait, whose result ends the stepping.
int32_t fkan_storefail();
// Point chains (types 25 and 21) vertex by vertex with the next button;
// the attention result that ended the stepping.
int32_t fkan_lstp25(const ElemPtr& chain, const ViewTransforms& t);
int32_t fkan_lstp21(const ElemPtr& chain, const ViewTransforms& t);
// The texts of a compound (3018, sub-type 5) one by one; an attention
// result, -1 without a text.
int32_t fkan_txtstep(const ElemPtr& compound);
// A part element's rows, and the part window when the switch asks for it:
// 0, or 1, 5, 6 or 10 from the part window.
int32_t fkan_lst2003(const ElemPtr& element, const ViewTransforms& t);
int32_t fkan_partcb(int32_t result);
// The curve measuring tool on a curve (type 15, not an ellipse): another
// element picked becomes the caller's previous pick; the attention result
// that ended it, or 20 when the relation button follows such a pick.
int32_t fkan_lstcrv(const ElemPtr& curve, const double* pick_position, ElemPtr* previous,
                    double* previous_position, const ViewTransforms& t);
// The relation rows of two elements (their distance, or the angle where
// they meet) with temporary markers; a marker that cannot be stored ends
// through fkan_relfail, whose acknowledged attention is the result.
int32_t fkan_relate(const ElemPtr& first, const ElemPtr& second, const double* first_position,
                    const double* second_position, const double* view);
int32_t fkan_relfail(const ElemPtr& first, const ElemPtr& second);

}  // namespace draftfn_analysis

#endif
