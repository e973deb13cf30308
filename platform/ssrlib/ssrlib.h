// ssrlib: the display of the CAD system.
//
// Here the display is a record: per view, the elements drawn on it and not
// taken off again; an element is highlighted while its header carries the
// highlight bit (0x800) of the model database.  ssrlib_host.h reads the
// record and draws a view as SVG.
#ifndef TARVEX_PLATFORM_SSRLIB_SSRLIB_H
#define TARVEX_PLATFORM_SSRLIB_SSRLIB_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// (5, 0, element) draws an element on its view; (5, 1, element) takes it
// off; (1, 0) redraws the view, (3, 0) updates the display, (7, 0) follows
// a walk that changed many elements: these answer status 1 (drawn).
// `what` is an ElemPtr for mode 5 and is not read otherwise.  0, or 1 for
// a mode 5 call on no element.
int32_t SSR_ssr_ssr(int32_t mode, int32_t flag, const void* what, int32_t* status);
int32_t SSR_ssr_TraverseSSR(int32_t a, int32_t b, const ElemPtr* element);  // prepares the element's drawing (noted); 1 for no element
int32_t SSR_mlsr_ModelExpose(int32_t instance, int32_t code);  // draws every element of an instance again
int32_t SSR_mlsr_AllExpose(int32_t code);                     // the same for every drawing instance
int32_t SSR_ssr_ClearWindow();                                // takes everything off the display
double SSR_qval_MMPixel();                                    // model length of one display pixel
int32_t SSR_ssr_inst(int32_t a, int32_t b, int32_t instance);  // (0, 1, k): instance k shows what changed; noted
// The drawn length of a text, left in UTLTY (with its height): each
// character counts the text's character width, and the gaps between
// them its character gap (TextParams floats 1 and 2).  0, or 1 for no
// text (UTLTY untouched).
int32_t SSR_ssr_GetNoteInfo(const ElemPtr* text);
int32_t SSR_qcnt_PartsColor();                                // part-colour display switch
int32_t SSR_scnt_PartsColor(int32_t value);
// The switch that shows texts with their display flag set in their own
// way (1) or like any other text (0); set answers the old value.
int32_t SSR_qcnt_TextFlagDisp();
int32_t SSR_scnt_TextFlagDisp(int32_t value);
// The reference lattice of the current view, drawn for an instance (1
// drawn, 0 nothing: no lattice, or one too fine to draw) or taken off (0).
int32_t SSR_ltc_draw(int32_t instance);
int32_t SSR_ltc_erase(int32_t instance);

}  // extern "C"

#endif
