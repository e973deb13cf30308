#include "platform/coreutil/display_hooks.h"

namespace {

// Constant-initialised, so that a display handed in while the libraries are
// loaded is never overwritten by this library's own start.
coreutil_host::ElementDrawn g_element_drawn = nullptr;

}  // namespace

namespace coreutil_host {

void set_element_drawn(ElementDrawn drawn) { g_element_drawn = drawn; }

}  // namespace coreutil_host

namespace cu {

void element_drawn(const ElemPtr& element) {
  if (g_element_drawn) g_element_drawn(element);
}

}  // namespace cu
