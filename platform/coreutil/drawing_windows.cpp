// Drawing windows: pop-up windows whose drawing areas show a drawing.  The
// windows are the dialog manager's, which lies above this library; it hands
// in how one is shown.
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

// Constant-initialised, so that a display handed in while the libraries are
// loaded is never overwritten by this library's own start.
coreutil_host::WindowDisplay g_window_display = nullptr;

}  // namespace

namespace coreutil_host {

void set_window_display(WindowDisplay display) { g_window_display = display; }

}  // namespace coreutil_host

extern "C" {

int32_t C_dwgut_DisplayWindow(int32_t window) {
  if (!g_window_display || window <= 0) return 1;
  return g_window_display(window) == 0 ? 0 : 1;
}

}  // extern "C"
