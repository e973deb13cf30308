// An element's extended attribute: eight words kept beside the element,
// all 0 until written.  A copy of an element does not carry it: whoever
// makes a derived element writes it over.
#ifndef TARVEX_PLATFORM_COREUTIL_EXTENDED_ATTRIBUTES_H
#define TARVEX_PLATFORM_COREUTIL_EXTENDED_ATTRIBUTES_H

#include <cstdint>

#include "common/elem.h"

constexpr int32_t kExtendedAttributeWords = 8;

extern "C" {

// Read: status 0, 1 no element.  Write: status 0, 1 no element, 100 the
// model refused it.  Both answer their status.
int32_t C_mgqry_rdexat(const ElemPtr* element, int32_t* words, int32_t* status);
int32_t C_mgrpl_wrexat(const ElemPtr* element, const int32_t* words, int32_t* status);

}  // extern "C"

namespace coreutil_host {
// Faults: the next n extended-attribute reads answer 1.
void fail_extended_reads(int n);
}  // namespace coreutil_host

#endif
