/*
 * Keeps the state the dialogs share and opens and closes the dialogs that work through a
 * selection. One FrameState holds the resource handle, the table of registered windows with their
 * parents, and the parent stack. A dialog reads the top of the stack as its parent, registers its
 * window under it and pushes the window, so a dialog opened from it finds the right parent; when
 * it ends, the push has to be matched by a pop. open_operating and run_operating do this for an
 * operating dialog, together with the report, the iterator and the selection cursor.
 */
#include "idmsys/mqvd/dialog_frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/selection.h"
#include "platform/envlib/envlib.h"
#include "platform/envlib/product_info.h"

namespace {

constexpr int kRegistrySize = 30;
constexpr int kStackDepth = 10;
constexpr int kHelpTextMax = 255;

struct RegistryEntry {
  int number;  // 0: free
  UiObject* parent;
  UiObject* window;
};

struct FrameState {
  int resource = 0;
  RegistryEntry registry[kRegistrySize] = {};
  UiObject* stack[kStackDepth] = {};
  int depth = 0;
  bool help_first = true;
  std::string help_path, help_language;
};

// The state is built on first use and lives until the program ends, so the functions below share
// the same one.
FrameState& frame() {
  static FrameState s;
  return s;
}

// QVRESOURCE and QVLANG as the configuration flavour keeps them.
void frame_read_resource_settings(std::string* path, std::string* language) {
  bool module = CFU_init_KWTorZE() != 0;
  const char* p = module ? C_regist_GetModuleKey("VOVOV", "QVRESOURCE") : C_regist_GetKey("QVRESOURCE");
  path->assign(p ? p : "");
  const char* l = module ? C_regist_GetModuleKey("VOVOV", "QVLANG") : C_regist_GetKey("QVLANG");
  language->assign(l ? l : "");
  if (path->size() > kHelpTextMax) path->resize(kHelpTextMax);
  if (language->size() > kHelpTextMax) language->resize(kHelpTextMax);
}

// The four values are x, y, width and height; false for a null object or when the toolkit cannot
// give them.
bool frame_geometry(UiObject* o, int g[4]) { return o != nullptr && UI_uiapi_VaGetValues(o, UI_ATTR_GEOMETRY, g, 0) == 0; }

void frame_set_geometry(UiObject* o, const int g[4]) {
  UI_uiapi_VaSetValues(o, UI_ATTR_GEOMETRY, g[0], g[1], g[2], g[3], 0);
}

}  // namespace

extern "C" {

int MQVD_mqvd_init(void) { return MQVD_mqvd_resource_load(); }

int MQVD_mqvd_resource_load(void) {
  FrameState& f = frame();
  // A positive handle means the file is loaded and is not loaded again. A failure stores 0 and
  // returns before the registry is cleared, so the next call tries again.
  if (f.resource <= 0) {
    std::string path, language;
    frame_read_resource_settings(&path, &language);
    if (!path.empty() && !language.empty()) UI_uiapi_SetResourceSearchPath(path.c_str(), language.c_str());
    char name[16];
    CFU_init_setverstr("mqvd???", name);
    f.resource = UI_uiapi_LoadResourceFile(name);
    if (f.resource <= 0) {
      f.resource = 0;
      return 0;
    }
  }
  // Only the number and the parent are cleared. Every entry then counts as free, and a dialog
  // opened later is initialised and placed as new.
  for (RegistryEntry& e : f.registry) e.number = 0, e.parent = nullptr;
  return 1;
}

int MQVD_mqvd_resource_unload(void) {
  for (RegistryEntry& e : frame().registry) {
    if (e.number == 0) break;
    UI_uiapi_UninitWindow(e.window);
  }
  return 1;
}

int mqvd_resource_handle(void) { return frame().resource; }

int mqvd_win_register(int number, UiObject* parent, UiObject* window, int* already) {
  FrameState& f = frame();
  RegistryEntry* found = nullptr;
  for (RegistryEntry& e : f.registry)
    if (e.number == number) found = &e;
  // The same number under the same parent is already set up, so the window is neither initialised
  // nor, by the callers, placed again.
  if (found && found->parent == parent) {
    if (already) *already = 1;
    return 1;
  }
  // Under a different parent the window is taken down first, together with a window registered
  // below it, and pending events are served before it is set up again.
  if (found) {
    mqvd_win_uninit(found->window);
    UI_uiapi_EventUpdate();
  }
  UI_uiapi_WinSetParent(parent, window);
  UI_uiapi_InitWindow(window);
  for (RegistryEntry& e : f.registry)
    if (e.number == 0) {
      e = RegistryEntry{number, parent, window};
      break;
    }
  if (already) *already = 0;
  return 1;
}

void mqvd_win_uninit(UiObject* window) {
  if (window == nullptr) return;
  FrameState& f = frame();
  // A window registered below this one goes first, so that no child outlives its parent. The
  // recursion follows the chain downwards, and the test against window itself stops a window that
  // is its own parent from recursing for ever.
  for (RegistryEntry& e : f.registry)
    if (e.parent == window && e.window != nullptr && e.window != window) {
      mqvd_win_uninit(e.window);
      break;
    }
  for (RegistryEntry& e : f.registry)
    if (e.window == window && e.number != 0) {
      UI_uiapi_UninitWindow(window);
      e = RegistryEntry{};
      return;
    }
}

int MQVD_mqvd_parwin_push(UiObject* window) {
  FrameState& f = frame();
  if (f.depth >= kStackDepth) return 0;
  f.stack[f.depth++] = window;
  return 1;
}

int MQVD_mqvd_parwin_pop(void) {
  FrameState& f = frame();
  if (f.depth == 0) return 0;
  f.stack[--f.depth] = nullptr;
  return 1;
}

int MQVD_mqvd_parwin_get(UiObject** window) {
  FrameState& f = frame();
  if (f.depth == 0) {
    if (window) *window = nullptr;
    return 0;
  }
  if (window) *window = f.stack[f.depth - 1];
  return 1;
}

UiObject* mqvd_win_open(int number, UiObject* window, bool sized) {
  UiObject* parent = nullptr;
  // The parent is read before the push; afterwards the window itself would be on top. The push is
  // not undone here, so the caller has to pop when the dialog ends.
  MQVD_mqvd_parwin_get(&parent);
  int already = 0;
  mqvd_win_register(number, parent, window, &already);
  MQVD_mqvd_parwin_push(window);
  if (!already && parent != nullptr) {
    // Sizing comes before placing, because mqvd_win_place centres with the width and height it
    // reads back from the window.
    if (sized) mqvd_scale_child(parent, window, 10, 10, 8, 7);
    mqvd_win_place(parent, window);
  }
  return parent;
}

void mqvd_win_place(UiObject* parent, UiObject* window) {
  // MQVD_SCREEN is a marker and not a real object, so it must be caught before anything reads its
  // geometry.
  if (parent == MQVD_SCREEN) {
    MQVD_mqvd1_window_center(window);
    return;
  }
  int p[4], w[4];
  if (!frame_geometry(parent, p) || !frame_geometry(window, w)) return;
  // Matches the two centres: a parent at x 100 that is 600 wide and a window 200 wide give 100 +
  // 300 - 100 = 300.
  w[0] = p[0] + p[2] / 2 - w[2] / 2;
  w[1] = p[1] + p[3] / 2 - w[3] / 2;
  int32_t info[4] = {};
  // Pushes a window that would stick out back to the edge: x 900 with width 200 on a screen 1024
  // wide becomes 824. If the device cannot be queried, the plain centred position is used.
  if (UI_uidsp_GetDeviceInfo(parent, info) == 0) {
    int screen_w = info[0] & 0xFFFF, screen_h = info[1] & 0xFFFF;
    if (w[0] < 0) w[0] = 0;
    if (w[0] + w[2] > screen_w) w[0] = screen_w - w[2];
    if (w[1] < 0) w[1] = 0;
    if (w[1] + w[3] > screen_h) w[1] = screen_h - w[3];
  }
  frame_set_geometry(window, w);
}

void mqvd_win_notice(UiObject*, UiEvent* event, void*) {
  if (event != nullptr && event->detail == 2) event->kind = 128;
}

int MQVD_mqvd1_window_center(UiObject* window) {
  int32_t info[4] = {};
  if (int rc = UI_uidsp_GetDeviceInfo(window, info); rc != 0) return rc;
  int w[4];
  if (!frame_geometry(window, w)) return 1;
  w[0] = ((info[0] & 0xFFFF) - w[2]) / 2;
  w[1] = ((info[1] & 0xFFFF) - w[3]) / 2;
  return UI_uiapi_VaSetValues(window, UI_ATTR_GEOMETRY, w[0], w[1], w[2], w[3], 0);
}

void mqvd_scale_child(UiObject* reference, UiObject* child, int x_divisor, int y_divisor, int x_multiplier,
                      int y_multiplier) {
  int r[4], c[4], minimum[2] = {0, 0};
  if (!frame_geometry(reference, r) || !frame_geometry(child, c) || x_divisor == 0 || y_divisor == 0) return;
  UI_uiapi_VaGetValues(child, UI_ATTR_MIN_SIZE, minimum, 0);
  // The product is formed in 64 bits so that it cannot overflow before the division. With the 10,
  // 10, 8, 7 of mqvd_win_open, a reference of 800 by 600 gives 640 by 420.
  int width = static_cast<int>(static_cast<int64_t>(r[2]) * x_multiplier / x_divisor);
  int height = static_cast<int>(static_cast<int64_t>(r[3]) * y_multiplier / y_divisor);
  // A result not above the minimum leaves that side at the child's present size; width and height
  // are decided separately.
  if (width > minimum[0]) c[2] = width;
  if (height > minimum[1]) c[3] = height;
  frame_set_geometry(child, c);
}

void MQVD_mqvd1_HelpCallback(UiObject* object, UiEvent* event, void* client) {
  FrameState& f = frame();
  // The settings are read from the configuration once and kept, but the search path is set again
  // on each call.
  if (f.help_first) {
    frame_read_resource_settings(&f.help_path, &f.help_language);
    f.help_first = false;
  }
  if (!f.help_path.empty() && !f.help_language.empty())
    UI_uiapi_SetResourceSearchPath(f.help_path.c_str(), f.help_language.c_str());
  int item = event ? event->help_item : 0;
  if (item < 0 || item > 8) return;
  int help_value = 0;
  UI_uiapi_VaGetValues(object, UI_ATTR_HELP, &help_value, 0);
  bool button = reinterpret_cast<intptr_t>(client) == 1;
  UI_uiapi_HelpControl(help_value, "qvmqvd.hlp", button ? 3 : 8, 0);
}

int MQVD_mqvd1_HelpValidateCallback(UiObject* window, UiEvent* event, int mode) {
  (void)window;
  return event != nullptr && event->kind == 4 && mode == 3 && event->detail == 51 ? 0 : -1;
}

void mqvd_busy_cursor(int mode) {
  if (mode != 0 && mode != 1) return;
  for (UiObject* w = UI_uiapi_GetNextWin(nullptr); w != nullptr; w = UI_uiapi_GetNextWin(w))
    UI_uiapi_SetCursor(w, mode == 1 ? "Curs.HourGlass" : "Curs.DefArrow");
}

int mqvd_listinfo_free(UiListInfo* info) {
  if (info == nullptr) return 1;
  // The texts are released with free, so they must come from malloc. Zeroing the record afterwards
  // makes a second call harmless.
  for (char*& t : info->texts) std::free(t);
  *info = UiListInfo{};
  return 1;
}

int mqvd_list_rows(UiObject* list) {
  UiListInfo info{};
  // The counts belong to the list as a whole, so asking about row 1 is enough; a failed query
  // counts as no rows.
  const int rows = UI_uiapi_ListGetInfo(list, 1, 1, &info) == 0 ? info.words[3] : 0;
  mqvd_listinfo_free(&info);
  return rows;
}

int mqvd_list_first_shown(UiObject* list) {
  UiListInfo info{};
  const int first = UI_uiapi_ListGetInfo(list, 1, 1, &info) == 0 ? info.words[5] : 1;
  mqvd_listinfo_free(&info);
  return std::max(first, 1);
}

void mqvd_list_deselect(UiObject* list) {
  const int rows = mqvd_list_rows(list);
  for (int r = 1; r <= rows; ++r) UI_uiapi_ListSelectItems(list, &r, 1, 0);
}

}  // extern "C"

namespace mqvd {

bool open_operating(OperatingContext* ctx, int window_number, const ButtonHandler* buttons, int count,
                    int help_object, int label_object, IdmMem* selection, const char* report, int record_type,
                    int name_field_object, int (*show)(UiObject*, UiObject*, IdmMemArray*)) {
  UiObject* parent = nullptr;
  MQVD_mqvd_parwin_get(&parent);
  // A report that cannot be opened is told once; the command goes on, and
  // the writers write nothing.
  if (MQVD_mqvd1_output_init(report) != 0) mqvd_msg_show(102, parent);
  *ctx = OperatingContext{};
  ctx->resource = mqvd_resource_handle();
  ctx->window = UI_uiapi_FindWinById(ctx->resource, window_number);
  if (ctx->window == nullptr) {
    MQVD_mqvd1_output_term();
    return false;
  }
  // The handlers receive ctx as their client value, so the context must stay valid for as long as
  // the window can send events.
  for (int i = 0; i < count; ++i)
    UI_uiapi_RegisterEventHandler(UI_uiapi_FindObjectByWin(ctx->window, buttons[i].object), UI_EV_ACTIVATE,
                                  buttons[i].handler, ctx);
  attach_help(ctx->window, UI_uiapi_FindObjectByWin(ctx->window, help_object));
  int already = 0;
  mqvd_win_register(window_number, parent, ctx->window, &already);
  MQVD_mqvd_parwin_push(ctx->window);
  if (!already) mqvd_win_place(parent, ctx->window);
  ctx->label = UI_uiapi_FindObjectByWin(ctx->window, label_object);
  if (name_field_object != 0) ctx->name_field = UI_uiapi_FindObjectByWin(ctx->window, name_field_object);
  ctx->selection = IDM_idm_memarray_open(selection);
  ctx->report = report;
  ctx->result = 0;
  ctx->show = show;
  ctx->record_type = record_type;
  // The steps depend on each other: without a cursor the iterator is not opened, and without the
  // iterator no model is shown. The first failure skips the rest and leads to the cleanup below.
  bool ok = ctx->selection != nullptr;
  if (ok && mqvd_sel_open(record_type) != 0) {
    // Without the iterator's buffers there is nothing to walk.
    mqvd_msg_show(140, ctx->window);
    ok = false;
  } else if (ok && !(show ? show : mqvd_sel_show_rename)(ctx->label, ctx->name_field, ctx->selection)) {
    ok = false;
  }
  // Undoes what run_operating would otherwise undo after the dialog, since a caller that gets
  // false does not map the window. The result stays 0.
  if (!ok) {
    MQVD_mqvd_parwin_pop();
    MQVD_mqvd1_output_term();
    mqvd_sel_close();
    if (ctx->selection) IDM_idm_memarray_close(ctx->selection);
    ctx->selection = nullptr;
  }
  return ok;
}

int run_operating(OperatingContext* ctx) {
  // The call comes back when the dialog has been unmapped; until then the button handlers do the
  // work and set ctx->result.
  UI_uiapi_MapObject(ctx->window);
  MQVD_mqvd_parwin_pop();
  MQVD_mqvd1_output_term();
  mqvd_sel_close();
  if (ctx->selection) IDM_idm_memarray_close(ctx->selection);
  ctx->selection = nullptr;
  return ctx->result;
}

void attach_help(UiObject* window, UiObject* help_object) {
  UI_uiapi_RegisterEventHandler(help_object, UI_EV_ACTIVATE, MQVD_mqvd1_HelpCallback,
                                reinterpret_cast<void*>(intptr_t{1}));
  UI_uiapi_RegisterEventHandler(window, UI_EV_HELP, MQVD_mqvd1_HelpCallback, nullptr);
  UI_uiapi_SetHelpValidateCallback(3, MQVD_mqvd1_HelpValidateCallback);
}

// Only the records are dropped; windows still registered are not uninitialised.
void reset_frame() { frame() = FrameState{}; }

}  // namespace mqvd
