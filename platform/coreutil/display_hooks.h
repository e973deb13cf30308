// How the display learns that an element is drawn again: C_disp_bright
// draws an element (normally or highlighted), and the display, which lies
// above this library, hands in what that does to its views when it is
// loaded (null takes it away).
#ifndef TARVEX_PLATFORM_COREUTIL_DISPLAY_HOOKS_H
#define TARVEX_PLATFORM_COREUTIL_DISPLAY_HOOKS_H

#include "common/elem.h"

namespace coreutil_host {

using ElementDrawn = void (*)(const ElemPtr& element);
void set_element_drawn(ElementDrawn drawn);

}  // namespace coreutil_host

namespace cu {

// Tells the display that the element is drawn (nothing without one).
void element_drawn(const ElemPtr& element);

}  // namespace cu

#endif
