// Style groups of elements: group A (a code and a real; codes of 200 and
// above carry the real) and group B (a code, an integer and a real; code
// 100 marks values of the element itself), and the copy of model-bound
// attributes.  An element without groups reads zeros.
#ifndef TARVEX_PLATFORM_COREUTIL_STYLE_GROUPS_H
#define TARVEX_PLATFORM_COREUTIL_STYLE_GROUPS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// 0, or 1 when there is no such element (writes: 2 when the model refuses).
int32_t C_styl2_rdstya(const ElemPtr* element, int32_t* code, double* real);
int32_t C_styl2_wrstya(const ElemPtr* element, int32_t code, double real);
int32_t C_styl2_rdstyb(const ElemPtr* element, int32_t* code, int32_t* integer, double* real);
int32_t C_styl2_wrstyb(const ElemPtr* element, int32_t code, int32_t integer, double real);
// Copies the model-bound attributes of source to target (same model).
// This stand-in's elements carry none: 0, or 1 for a missing element.
int32_t C_styl2_cpmdat(const ElemPtr* source, const ElemPtr* target);

}  // extern "C"

namespace coreutil_host {
// Makes every style-group write fail (2) while on; reset() turns it off.
void set_style_write_failure(bool on);
// Called by reset(): forgets every element's groups.
void reset_style_groups();
}  // namespace coreutil_host

#endif
