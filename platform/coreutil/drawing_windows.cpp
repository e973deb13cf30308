// Drawing windows: pop-up windows whose drawing areas show a drawing.  The
// windows are the dialog manager's, which lies above this library; it hands
// in how one is shown.
#include <cmath>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_db.h"

namespace {

// Constant-initialised, so that a display handed in while the libraries are
// loaded is never overwritten by this library's own start.
coreutil_host::WindowDisplay g_window_display = nullptr;
coreutil_host::WindowClear g_window_clear = nullptr;

}  // namespace

namespace coreutil_host {

void set_window_display(WindowDisplay display) { g_window_display = display; }
void set_window_clear(WindowClear clear) { g_window_clear = clear; }

int32_t area_drawing(int32_t window, int32_t area) {
  const auto& bound = cu::db().area_drawings;
  auto it = bound.find({window, area});
  return it != bound.end() && cu::instance(it->second) ? it->second : 0;
}

void set_draw_target(int32_t window, int32_t area) { cu::db().draw_target = {window, area}; }

bool draw_target(int32_t* window, int32_t* area) {
  const auto [w, a] = cu::db().draw_target;
  if (window) *window = w;
  if (area) *area = a;
  return w != 0 || a != 0;
}

}  // namespace coreutil_host

extern "C" {

int32_t C_dwgut_DisplayWindow(int32_t window) {
  if (!g_window_display || window <= 0) return 1;
  return g_window_display(window) == 0 ? 0 : 1;
}

int32_t C_dwgut_allocate_dwg(int32_t, int32_t window, int32_t area, int32_t, int32_t, int32_t instance) {
  if (window < 1 || area < 1 || instance < 1 || !cu::instance(instance)) return 1;
  cu::db().area_drawings[{window, area}] = instance;
  return 0;
}

int32_t C_dwgut_FreeDrawArea(int32_t window, int32_t area) {
  return cu::db().area_drawings.erase({window, area}) == 1 ? 0 : 1;
}

int32_t C_meqry_getupi(double* units_per_inch) {
  cu::Instance* in = cu::instance(MD.current_instance);
  if (!in || !units_per_inch) return 1;
  *units_per_inch = in->units_per_inch;
  return 0;
}

int32_t C_merpl_setupi(double units_per_inch) {
  cu::Instance* in = cu::instance(MD.current_instance);
  if (!in || !(units_per_inch > 0.0) || !std::isfinite(units_per_inch)) return 1;
  in->units_per_inch = units_per_inch;
  return 0;
}

int32_t C_disp_clrwdw() { return g_window_clear && g_window_clear() == 0 ? 0 : 1; }

}  // extern "C"
