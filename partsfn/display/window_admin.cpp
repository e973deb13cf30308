// Running one list window for an opener.
#include "partsfn/display/window_admin.h"

#include "partsfn/display/messages.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/window_defs.h"
#include "partsfn/display/window_records.h"
#include "partsfn/display/window_run.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/sysfile.h"
#include "partsfn/model/upper_calls.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr int32_t kBusyWindow = 10;

// What the call changes and gives back on every way out: the current
// parts pop-up window and, for the description window, both library
// records.
class AdminRestore {
 public:
  explicit AdminRestore(bool description)
      : window_(PARTSC3.current_window), description_(description) {
    if (description_) {
      current_ = PARTSLIB.current;
      import_ = PARTSLIB.import;
    }
  }
  ~AdminRestore() {
    PARTSC3.current_window = window_;
    if (description_) {
      PARTSLIB.current = current_;
      PARTSLIB.import = import_;
    }
  }
  AdminRestore(const AdminRestore&) = delete;
  AdminRestore& operator=(const AdminRestore&) = delete;

 private:
  int32_t window_;
  bool description_;
  LibRecord current_{}, import_{};
};

// The library record of the part the description window is about becomes
// the current and the import record; for another element the import
// record becomes the current one.
void admin_library_records(const ElemPtr& element) {
  int32_t kind = C_mgqry_getgt(&element) == PARTS_TYPE_ELEMENT ? C_mgqry_getsgt(&element) : 0;
  if (kind == PART_KIND_LIBRARY || kind == PART_KIND_PARAM_LIBRARY) {
    LibRecord found{};
    if (C_parts_srlibdt(&element, &found) == 0) PARTSLIB.current = PARTSLIB.import = found;
    return;
  }
  PARTSLIB.current = PARTSLIB.import;
}

// Window mode 0 or 1 as the request asks; any other request keeps it.
void admin_window_mode(ListWinDef* def, const WinRequest& request) {
  int32_t mode = 0;
  if (DLM_pop_GetWindowMode(def->window, &mode) != 0) mode = 0;
  bool to1 = request.window_mode == 1 && mode == 0;
  bool to0 = request.window_mode == 0 && mode == 1;
  if (!to1 && !to0) {
    parts_pop_modekeep(def);
    return;
  }
  parts_pop_modeswitch(1, def);
  DLM_pop_SetWindowMode(def->window, request.window_mode);
  parts_pop_modeswitch(0, def);
}

}  // namespace

extern "C" {

int32_t C_parts_winadmin(int32_t code, int32_t, int32_t placement, int32_t width, int32_t height,
                         WinRequest* request) {
  if (!request) return PARTS_DSP_WINDOW_FAILED;
  const bool description = (code & PARTS_WIN_DESCRIPTION) != 0;
  AdminRestore restore(description);
  if (description) admin_library_records(request->element);
  parts_pop_setreq(placement, width, height);
  ListWinDef def{};
  int32_t rc = parts_pop_seldef(code, &def);
  if (rc != 0 && rc != POP_DEFAULTS) return PARTS_DSP_WINDOW_FAILED;
  PARTSC3.current_window = def.window;
  admin_window_mode(&def, *request);
  C_parts_busycurs(kBusyWindow, code, 21);
  rc = parts_pop_open(def.window, def.x, def.y, def.width, def.height, def.title, def.flags, def.content, def.event,
                      def.extra, request);
  C_parts_busycurs(kBusyWindow, code, 11);
  if (rc != 0) return rc;
  parts_pop_getrec(def.window, &def);
  int32_t result = parts_pop_run(def.window, def.x, def.y, def.width, def.height, def.title, def.flags,
                                 def.content, def.event, def.extra, request);
  bool busy = result == 0 || result == 4;
  if (busy) C_parts_busycurs(kBusyWindow, code, 21);
  if (parts_pop_close(def.window) != 0 && result == 0) result = PARTS_DSP_WINDOW_FAILED;
  if (busy) C_parts_busycurs(kBusyWindow, code, 11);
  return result;
}

}  // extern "C"
