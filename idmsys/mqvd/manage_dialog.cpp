#include "idmsys/mqvd/manage_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/mem_array.h"
#include "idmsys/mqvd/copy_move_dialog.h"
#include "idmsys/mqvd/delete_dialog.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/flags_dialog.h"
#include "idmsys/mqvd/list_controllers.h"
#include "idmsys/mqvd/model_list.h"
#include "idmsys/mqvd/model_preview_dialog.h"
#include "idmsys/mqvd/password_dialog.h"
#include "idmsys/mqvd/rename_dialog.h"
#include "idmsys/mqvd/report_file.h"

namespace {

// The longest report line the viewer shows in one row.
constexpr int kViewerLine = 255;
// The hub's restriction: no locked model is copied, moved or unlocked.
constexpr int32_t kHubRestriction = 2;

struct HubState {
  UiObject* window = nullptr;
  UiObject* list = nullptr;
  MqvdModelSelOptions options{};
  IdmSearchCriteria criteria{};
  IdmModelS location{};
  int32_t mode = 0;
  const char* report = nullptr;
  int result = 0;
  // The hub list: records of type 1 beside the rows of the list object.
  IdmMem records{};
  IdmMemArray* cursor = nullptr;
};

HubState g_hub;

// What the commands remember from one run to the next, for the process.
struct HubCommands {
  MqvdCopyMoveOptions copy{1, 1, 1, 1, 1, kHubRestriction};
  IdmModelS copy_to{};
  MqvdCopyMoveOptions move{2, 1, 1, 1, 1, kHubRestriction};
  IdmModelS move_to{};
  MqvdFlagsOptions flags{1, kHubRestriction};
  int32_t password = 1;  // set a password
};

HubCommands g_commands;

struct Viewer {
  UiObject* window = nullptr;
  bool open = false;
};

Viewer g_viewer;

UiObject* hub_object(int number) { return UI_uiapi_FindObjectByWin(g_hub.window, number); }

void hub_enable(int number, int on) { UI_uiapi_VaSetValues(hub_object(number), UI_ATTR_ENABLED, on, 0); }

void hub_list_open() { g_hub.cursor = mqvd_mlist_open(IDM_REC_S, &g_hub.records); }

void hub_list_close() {
  mqvd_selrow_clear(g_hub.list);
  if (g_hub.cursor != nullptr) mqvd_mlist_close(g_hub.cursor, &g_hub.records);
  g_hub.cursor = nullptr;
}

int hub_count() {
  int n = 0;
  return g_hub.cursor != nullptr && mqvd_mlist_count(g_hub.cursor, &n) ? n : 0;
}

// The record at the end and its row; a record whose row cannot be added
// is taken out again.
void hub_append(const IdmModelS& record) {
  const int n = hub_count();
  if (g_hub.cursor == nullptr || !mqvd_mlist_insert(g_hub.cursor, n, &record)) return;
  if (!mqvd_selrow_insert(g_hub.list, n + 1, IDM_REC_S, &record)) mqvd_mlist_remove(g_hub.cursor, n);
}

void hub_remove_button() { hub_enable(MQVD_MANAGE_REMOVE, UI_uiapi_LBoxGetSelCount(g_hub.list) > 0 ? 1 : 0); }

// The count label, and the command buttons and Clear usable only while
// the list holds models.
void hub_show_count() {
  const int n = hub_count();
  UI_uiapi_VaSetValues(hub_object(MQVD_MANAGE_COUNT), UI_ATTR_LABEL, std::to_string(n).c_str(), 0);
  for (int b : {MQVD_MANAGE_COPY, MQVD_MANAGE_MOVE, MQVD_MANAGE_DELETE, MQVD_MANAGE_RENAME, MQVD_MANAGE_FLAGS,
                MQVD_MANAGE_PASSWORD, MQVD_MANAGE_CLEAR})
    hub_enable(b, n > 0 ? 1 : 0);
}

void hub_select(UiObject*, UiEvent*, void*) {
  HubState& s = g_hub;
  IdmMem buffer{};
  if (IDM_idm_idmmem_init(&buffer, IDM_REC_S) && IDM_idm_idmmem_allocate(&buffer, 1)) {
    const int picked = s.mode == 1 ? MQVD_mqvd_mdlselpv(&s.options, &s.location, &s.criteria, nullptr, &buffer)
                                   : MQVD_mqvd_mdlsel(&s.options, &s.location, &s.criteria, nullptr, &buffer);
    // The same model may come twice; the hub keeps both.
    if (picked == 1)
      for (uint32_t i = 0; i < buffer.used; ++i) hub_append(static_cast<const IdmModelS*>(buffer.storage)[i]);
  }
  IDM_idm_idmmem_free(&buffer);
  hub_show_count();
  hub_remove_button();
}

void hub_remove(UiObject*, UiEvent*, void*) {
  HubState& s = g_hub;
  int last = 0;
  for (int row = UI_uiapi_LBoxGoSelFirst(s.list); row > 0; row = UI_uiapi_LBoxGoSelFirst(s.list)) {
    mqvd_selrow_delete(s.list, row);
    mqvd_mlist_remove(s.cursor, row - 1);
    last = row;
  }
  hub_show_count();
  if (const int n = hub_count(); n > 0 && last > 0) {
    const int row = last < n ? last : n;
    UI_uiapi_ListSelectItems(s.list, &row, 1, 2);
    UI_uiapi_ListSetPosition(s.list, row);
  }
  hub_remove_button();
}

void hub_clear(UiObject*, UiEvent*, void*) {
  hub_list_close();
  hub_list_open();
  hub_show_count();
  hub_enable(MQVD_MANAGE_REMOVE, 0);
}

void hub_list_event(UiObject*, UiEvent*, void*) { hub_remove_button(); }

void hub_close(UiObject*, UiEvent*, void*) { UI_uiapi_UnmapObject(g_hub.window); }

void hub_notice(UiObject*, UiEvent*, void*) {}

void viewer_notice(UiObject*, UiEvent*, void*) { g_viewer.open = false; }

// Close unmaps and releases the viewer.  The release is what tells the
// toolkit's window notice that the viewer is gone, so the open flag goes
// with it here: the next successful command opens the viewer again.
void viewer_close(UiObject*, UiEvent*, void*) {
  UI_uiapi_UnmapObject(g_viewer.window);
  UI_uiapi_UninitWindow(g_viewer.window);
  g_viewer.open = false;
}

void viewer_open() {
  if (g_viewer.open) return;
  UiObject* window = UI_uiapi_FindWinById(mqvd_resource_handle(), MQVD_VIEWER_WINDOW);
  if (window == nullptr) return;
  g_viewer.window = window;
  UI_uiapi_RegisterEventHandler(window, UI_EV_WIN_NOTICE2, viewer_notice, nullptr);
  UI_uiapi_RegisterEventHandler(UI_uiapi_FindObjectByWin(window, MQVD_VIEWER_CLOSE), UI_EV_ACTIVATE, viewer_close,
                                nullptr);
  UI_uiapi_RegisterEventHandler(window, UI_EV_HELP, MQVD_mqvd1_HelpCallback, nullptr);
  UI_uiapi_RegisterEventHandler(UI_uiapi_FindObjectByWin(window, MQVD_VIEWER_HELP), UI_EV_ACTIVATE,
                                MQVD_mqvd1_HelpCallback, reinterpret_cast<void*>(intptr_t{1}));
  UI_uiapi_WinSetParent(g_hub.window, window);
  UI_uiapi_InitWindow(window);
  mqvd_win_place(g_hub.window, window);
  // Modeless: mapping returns at once and the hub goes on.
  UI_uiapi_MapObject(window);
  g_viewer.open = true;
}

// The report's lines from the position on, each inserted as the next row
// of this listing.
void viewer_list(long position) {
  UiObject* lines = UI_uiapi_FindObjectByWin(g_viewer.window, MQVD_VIEWER_LINES);
  if (lines == nullptr || !MQVD_mqvd1_log_open(g_hub.report)) return;
  MQVD_mqvd1_log_seek(position, SEEK_SET);
  char line[kViewerLine + 1];
  for (int n = 1; MQVD_mqvd1_log_read(line, sizeof line) != nullptr; ++n) {
    const size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
    char shown[kViewerLine + 1];
    const char* texts[] = {IDM_idm1_idmstr_sjtoeuc(shown, line)};
    UI_uiapi_ListAddItems(lines, texts, 1, 0, 0, n, 1);
  }
  MQVD_mqvd1_log_close();
}

// Runs a command on the hub list and shows what it appended to the report
// when it answers 1.  A report that cannot be opened to take the position
// is listed whole.
void hub_run(int (*command)(IdmMem* models)) {
  long position = 0;
  if (MQVD_mqvd1_log_open(g_hub.report)) {
    MQVD_mqvd1_log_seek(0, SEEK_END);
    position = MQVD_mqvd1_log_tell();
    if (position < 0) position = 0;
    MQVD_mqvd1_log_close();
  }
  if (command(&g_hub.records) != 1) return;
  viewer_open();
  viewer_list(position);
}

void hub_copy(UiObject*, UiEvent*, void*) {
  hub_run([](IdmMem* m) { return MQVD_mqvd_copymove(&g_commands.copy, &g_commands.copy_to, m, g_hub.report); });
}
void hub_move(UiObject*, UiEvent*, void*) {
  hub_run([](IdmMem* m) { return MQVD_mqvd_copymove(&g_commands.move, &g_commands.move_to, m, g_hub.report); });
}
void hub_delete(UiObject*, UiEvent*, void*) {
  hub_run([](IdmMem* m) { return MQVD_mqvd_delete(m, g_hub.report); });
}
void hub_rename(UiObject*, UiEvent*, void*) {
  hub_run([](IdmMem* m) { return MQVD_mqvd_rename(m, g_hub.report); });
}
void hub_flags(UiObject*, UiEvent*, void*) {
  hub_run([](IdmMem* m) { return MQVD_mqvd_flags(&g_commands.flags, m, g_hub.report); });
}
void hub_password(UiObject*, UiEvent*, void*) {
  hub_run([](IdmMem* m) { return MQVD_mqvd_password(&g_commands.password, m, g_hub.report); });
}

}  // namespace

namespace mqvd {

void reset_manage() {
  g_commands = HubCommands{};
  g_viewer = Viewer{};
}

}  // namespace mqvd

extern "C" {

int MQVD_mqvd_manage(int32_t mode, MqvdModelSelOptions* options, const IdmModelS* location,
                     IdmSearchCriteria* criteria, const char* report) {
  HubState& s = g_hub;
  s = HubState{};
  s.window = UI_uiapi_FindWinById(mqvd_resource_handle(), MQVD_MANAGE_WINDOW);
  if (s.window == nullptr) return 0;
  s.list = hub_object(MQVD_MANAGE_LIST);
  const mqvd::ButtonHandler handlers[] = {
      {MQVD_MANAGE_COPY, hub_copy},     {MQVD_MANAGE_MOVE, hub_move},         {MQVD_MANAGE_DELETE, hub_delete},
      {MQVD_MANAGE_RENAME, hub_rename}, {MQVD_MANAGE_FLAGS, hub_flags},       {MQVD_MANAGE_PASSWORD, hub_password},
      {MQVD_MANAGE_SELECT, hub_select}, {MQVD_MANAGE_REMOVE, hub_remove},     {MQVD_MANAGE_CLEAR, hub_clear},
      {MQVD_MANAGE_CLOSE, hub_close},   {MQVD_MANAGE_LIST, hub_list_event},
  };
  for (const auto& h : handlers) UI_uiapi_RegisterEventHandler(hub_object(h.object), UI_EV_ACTIVATE, h.handler, nullptr);
  // The toolkit reports a changed selection as its own event as well.
  UI_uiapi_RegisterEventHandler(s.list, UI_EV_LIST_SELECT, hub_list_event, nullptr);
  UI_uiapi_RegisterEventHandler(s.window, UI_EV_WIN_NOTICE, hub_notice, nullptr);
  mqvd::attach_help(s.window, hub_object(MQVD_MANAGE_HELP));
  for (int b : {MQVD_MANAGE_COPY, MQVD_MANAGE_MOVE, MQVD_MANAGE_DELETE, MQVD_MANAGE_RENAME, MQVD_MANAGE_FLAGS,
                MQVD_MANAGE_PASSWORD, MQVD_MANAGE_REMOVE, MQVD_MANAGE_CLEAR})
    hub_enable(b, 0);
  UI_uiapi_VaSetValues(hub_object(MQVD_MANAGE_COUNT), UI_ATTR_LABEL, "0", 0);

  mqvd_win_open(MQVD_MANAGE_WINDOW, s.window);

  if (options != nullptr) s.options = *options;
  if (criteria != nullptr) s.criteria = *criteria;
  if (location != nullptr) s.location = *location;
  s.mode = mode;
  s.report = report != nullptr ? report : "";

  hub_list_open();
  UI_uiapi_MapObject(s.window);
  hub_list_close();
  MQVD_mqvd_parwin_pop();
  if (options != nullptr) *options = s.options;
  if (criteria != nullptr) *criteria = s.criteria;
  return s.result;
}

}  // extern "C"
