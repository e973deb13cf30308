// Copies and removals of compound elements with their members (inner to
// the model database stand-in).
#ifndef TARVEX_PLATFORM_COREUTIL_COMPOUND_EDITS_H
#define TARVEX_PLATFORM_COREUTIL_COMPOUND_EDITS_H

#include <cstdint>

#include "common/elem.h"

namespace cu {

// Gives the copy of a set (made by C_mgrpl_trelem mode 11) the set's name
// and copies of its members, moved between the frames like the set; the
// status of the first copy that failed, else 0.
int32_t copy_compound_members(const ElemPtr& source, const ElemPtr& copy, const double* old_axis,
                              const double* new_axis);

// Erases an element with its members (each with its own members) that no
// other set holds, whatever their erase protection: 0, 1 for no element.
int32_t remove_with_members(const ElemPtr& element);

}  // namespace cu

#endif
