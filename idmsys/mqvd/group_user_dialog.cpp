/*
 * Lets the user pick a volume, a group and a user from three lists, and can make that pick the
 * configuration's current location. One file-wide state record holds the window objects, the
 * options and the working location, so one selection can run at a time. Selection events drive the
 * work: filling the volumes selects a row, whose handler connects and fills the groups; that
 * selects a group cell, whose handler fills the users. The closing handlers store a result and
 * unmap the window, after which MQVD_mqvd_grpsel copies the working location to the caller.
 */
#include "idmsys/mqvd/group_user_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/gx_transfer.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/pn_fields.h"
#include "idmsys/idm/privilege_volume.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/server_lists.h"
#include "idmsys/idm/service_calls.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"

namespace mqvd {

bool volume_is_gx(int vol) { return (IDM_idm_vvtbl_vvtype(vol, 0) & (IDM_HOST_GXS | IDM_HOST_WDS)) != 0; }

}  // namespace mqvd

namespace {

constexpr int kGroupsPerRow = 4;
constexpr int kUsersPerRow = 3;
// The drawing service checks the users of a group for drawings in lists
// of at most this many eight-byte entries; longer lists go in turns.
constexpr size_t kMarkBatch = 192;
constexpr size_t kMarkEntry = 8;

// Rebuilt with defaults at the start of a selection, so nothing of an earlier run carries over.
// `work` is the location the fills and handlers share; the caller's record stays untouched until
// the window has closed with result 1. `counts` is indexed by level: 0 volumes, 1 groups, 2 users.
struct GrpselState {
  UiObject* window = nullptr;
  UiObject* volumes = nullptr;
  UiObject* groups = nullptr;
  UiObject* users = nullptr;
  UiObject* ok = nullptr;
  UiObject* counts[3] = {};
  IdmModelS work{};
  MqvdGrpselOptions options{};
  int result = 0;
  // The volume id of each volume row: a row shows at most four characters
  // of the name, so the id is never read back from the text.
  std::vector<int> volume_ids;
};

GrpselState g_grpsel;
// True from the reset after a failed step until the next volume pick, a successful fill of the
// users, a second failure in the group handler or the close of the window. The volume handler uses
// it to keep OK off, the group handler to avoid a second message.
bool g_grpsel_reset = false;

// A record buffer of server records for one list call.
struct GrpselBuffer {
  IdmMem mem{};
  GrpselBuffer() { IDM_idm_idmmem_init(&mem, IDM_REC_S); }
  ~GrpselBuffer() { IDM_idm_idmmem_free(&mem); }
  GrpselBuffer(const GrpselBuffer&) = delete;
  GrpselBuffer& operator=(const GrpselBuffer&) = delete;
  // Copies the records out, so the cursor is closed before the caller starts on them. An unfilled
  // buffer, or one that cannot be opened, gives an empty vector, which the fills turn into their
  // own "does not exist" code.
  std::vector<IdmModelS> records() {
    std::vector<IdmModelS> out;
    if (mem.storage == nullptr || mem.used == 0) return out;
    IdmMemArray* cursor = IDM_idm_memarray_open(&mem);
    if (cursor == nullptr) return out;
    for (const IdmModelS* r = IDM_idm_memarray_readsp(cursor); r != nullptr; r = IDM_idm_memarray_readsp(cursor))
      out.push_back(*r);
    IDM_idm_memarray_close(cursor);
    return out;
  }
};

const char* grpsel_text(const char* t) { return t ? t : ""; }

// The first `width` characters of a field, blanks removed at the end.
std::string grpsel_field(const char* text, size_t width) {
  std::string s(text, strnlen(text, width));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Zero-fills first and copies at most size - 1 bytes, so the field stays terminated and keeps
// nothing of a longer earlier value; an empty value clears it.
void grpsel_put(char* field, size_t size, const std::string& value) {
  std::memset(field, 0, size);
  std::memcpy(field, value.data(), std::min(value.size(), size - 1));
}

void grpsel_count(int level, int n) {
  UI_uiapi_VaSetValues(g_grpsel.counts[level], UI_ATTR_LABEL, std::to_string(n).c_str(), 0);
}

void grpsel_empty(UiObject* list) {
  UiListInfo info{};
  if (UI_uiapi_ListGetInfo(list, 1, 1, &info) == 0) UI_uiapi_ListDeleteItems(list, 1, 0);
  mqvd_listinfo_free(&info);
}

void grpsel_enable_ok(int on) { UI_uiapi_VaSetValues(g_grpsel.ok, UI_ATTR_ENABLED, on, 0); }

// The selected item of a list: its row and column and its text without
// trailing blanks; false without a selected row.
bool grpsel_selected(UiObject* list, int* row, int* column, std::string* text) {
  *row = UI_uiapi_LBoxGoSelFirst(list);
  if (*row == 0) return false;
  *column = 0;
  text->clear();
  UiListInfo info{};
  for (int c = 1; UI_uiapi_ListGetInfo(list, *row, c, &info) == 0 && c <= info.words[4]; ++c) {
    bool hit = info.words[2] != 0;
    if (hit) {
      *column = c;
      char* t = info.texts[0];
      // A text that is still nothing but blanks after the stripping becomes empty, which the
      // volume and group handlers treat as no choice.
      if (t != nullptr && IDM_idm1_strblnks_Strip_BlanksB(t) == 0 && std::strspn(t, " ") == std::strlen(t)) t[0] = 0;
      text->assign(grpsel_text(t));
    }
    mqvd_listinfo_free(&info);
    if (hit) break;
  }
  mqvd_listinfo_free(&info);
  return *column != 0;
}

// The volume of the volume list's selected row, or 0.
int grpsel_selected_volume() {
  int row = 0, column = 0;
  std::string text;
  if (!grpsel_selected(g_grpsel.volumes, &row, &column, &text) || text.empty()) return 0;
  return row <= static_cast<int>(g_grpsel.volume_ids.size()) ? g_grpsel.volume_ids[static_cast<size_t>(row - 1)] : 0;
}

// A user row less its mark.
std::string grpsel_user_of(const std::string& row) { return row.size() > 1 ? row.substr(1) : std::string(); }

// Adds the items n to a row from row 1, column 1; selects the item at
// `chosen` (its cell, raising event 20).
void grpsel_add_cells(UiObject* list, const std::vector<std::string>& items, int per_row, size_t chosen) {
  UI_uiapi_ListSetDisplay(list, 1);
  for (size_t i = 0; i < items.size(); ++i) {
    const char* text[] = {items[i].c_str()};
    // The index runs through the cells row by row: with four groups a row, index 5 goes to row 5 /
    // 4 + 1 = 2 and column 5 % 4 + 1 = 2.
    UI_uiapi_ListAddItems(list, text, 1, 0, 3, static_cast<int>(i) / per_row + 1, static_cast<int>(i) % per_row + 1);
  }
  UI_uiapi_ListSetDisplay(list, 0);
  // `chosen` must be an index of `items`: both fills replace a missing match by 0 and return early
  // when there are no items. The selection comes after the cells exist, because in the group list
  // its event starts the handler that reads the cell back.
  const int row = static_cast<int>(chosen) / per_row + 1;
  UI_uiapi_ListSelectItems(list, &row, 1, 2, static_cast<int>(chosen) % per_row + 1);
}

bool grpsel_required_empty() {
  const MqvdGrpselOptions& o = g_grpsel.options;
  const IdmModelS& w = g_grpsel.work;
  return (o.volume_mode == MQVD_GRPSEL_REQUIRED && w.vol == 0) ||
         (o.group_mode == MQVD_GRPSEL_REQUIRED && w.group[0] == '\0') ||
         (o.user_mode == MQVD_GRPSEL_REQUIRED && w.user[0] == '\0');
}

// Takes the dialog back to the point before a group was chosen. The groups stay listed but
// deselected, so another can be picked at once; the users are removed. Required levels are also
// cleared in the working location, since grpsel_required_empty would otherwise still count the old
// values as chosen.
void grpsel_reset_lists() {
  for (UiObject* list : {g_grpsel.groups, g_grpsel.users}) {
    std::vector<int> rows;
    UiListInfo info{};
    for (int r = 1; UI_uiapi_ListGetInfo(list, r, 1, &info) == 0; ++r) {
      rows.push_back(r);
      mqvd_listinfo_free(&info);
    }
    if (!rows.empty()) UI_uiapi_ListSelectItems(list, rows.data(), static_cast<int>(rows.size()), 0);
  }
  grpsel_empty(g_grpsel.users);
  grpsel_count(2, 0);
  if (g_grpsel.options.group_mode == MQVD_GRPSEL_REQUIRED) grpsel_put(g_grpsel.work.group, sizeof g_grpsel.work.group, "");
  if (g_grpsel.options.user_mode == MQVD_GRPSEL_REQUIRED) grpsel_put(g_grpsel.work.user, sizeof g_grpsel.work.user, "");
  grpsel_enable_ok(0);
  g_grpsel_reset = true;
}

void grpsel_fail(int code) {
  grpsel_reset_lists();
  UI_uiapi_EventUpdate();
  mqvd_msg_show(mqvd_msg_from_idm(code), g_grpsel.window);
}

const char* grpsel_host_label(int kind) {
  switch (kind) {
    case IDM_HOST_QVX: return "QVX";
    case IDM_HOST_QV2: return "QV2";
    case IDM_HOST_QVW: return "QVW";
    case IDM_HOST_GXS: return "GXS";
    case IDM_HOST_WDS: return "WDS";
    default: return "";
  }
}

// A volume row: a GX volume of the whole list in four columns, any other
// (and a GX volume shown alone) in five.
std::string grpsel_volume_row(int vol, bool alone) {
  // Both layouts come to 33 characters, 4+1+2+1+4+1+20 and 4+1+2+1+4+1+15+1+4, well within the
  // buffer; the precisions cut longer names.
  char row[96];
  const char* name = grpsel_text(IDM_idm_vvtbl_vvname(vol, 0));
  const char* host = grpsel_text(IDM_idm_vvtbl_vvname(vol, 1));
  const char* label = grpsel_host_label(IDM_idm_vvtbl_vvtype(vol, 0));
  if (mqvd::volume_is_gx(vol) && !alone) {
    std::snprintf(row, sizeof row, "%-4.4s %-2.2s %-4.4s %-20.20s", name, "", label, host);
  } else {
    const char* mark = IDM_idm_vvtbl_vvtype(vol, 4) == 1 ? "2X" : "";
    const char* dir = mqvd::volume_is_gx(vol) ? "" : grpsel_text(IDM_idm_vvtbl_vvname(vol, 2));
    std::snprintf(row, sizeof row, "%-4.4s %-2.2s %-4.4s %-15.15s %-4.4s", name, mark, label, host, dir);
  }
  return row;
}

// Decides by host kind first, then by the volume's state, 2 for local and 1 for server. With
// filter 3 (local and server) both states pass and GX volumes do not; an unknown kind or another
// state is refused whatever the filter.
bool grpsel_passes(int vol, int filter) {
  int kind = IDM_idm_vvtbl_vvtype(vol, 0);
  if (kind == IDM_HOST_GXS || kind == IDM_HOST_WDS) return (filter & MQVD_GRPSEL_GX) != 0;
  if (kind != IDM_HOST_QVX && kind != IDM_HOST_QV2 && kind != IDM_HOST_QVW) return false;
  int state = IDM_idm_vvtbl_vvtype(vol, 2);
  return (state == 2 && (filter & MQVD_GRPSEL_LOCAL) != 0) || (state == 1 && (filter & MQVD_GRPSEL_SERVER) != 0);
}

// 0, or the code of the failed fill.
int grpsel_fill_volumes(int* count) {
  UiObject* list = g_grpsel.volumes;
  *count = 0;
  mqvd_busy_cursor(1);
  grpsel_empty(list);
  g_grpsel.volume_ids.clear();
  GrpselBuffer buffer;
  if (!IDM_idm_vol_list(&buffer.mem)) {
    mqvd_busy_cursor(0);
    return IDM_idm_idmerr_get_error(nullptr);
  }
  const int given = g_grpsel.work.vol;
  std::vector<std::string> rows;
  size_t chosen = 0;
  for (const IdmModelS& r : buffer.records()) {
    if (g_grpsel.options.volume_mode == MQVD_GRPSEL_FIXED ? r.vol != given
                                                          : !grpsel_passes(r.vol, g_grpsel.options.filter))
      continue;
    if (r.vol == given) chosen = rows.size();
    rows.push_back(grpsel_volume_row(r.vol, g_grpsel.options.volume_mode == MQVD_GRPSEL_FIXED));
    // Pushed together with the row, because grpsel_selected_volume finds the id by row number: row
    // r belongs to volume_ids[r - 1].
    g_grpsel.volume_ids.push_back(r.vol);
    if (g_grpsel.options.volume_mode == MQVD_GRPSEL_FIXED) break;
  }
  mqvd_busy_cursor(0);
  if (rows.empty()) return IDM_VOL_NO_EXIST;
  std::vector<const char*> texts;
  for (const std::string& r : rows) texts.push_back(r.c_str());
  UI_uiapi_ListAddItems(list, texts.data(), static_cast<int>(texts.size()), 0, 0, 0, 0);
  *count = static_cast<int>(rows.size());
  // Without a match `chosen` is still 0, so row 1 is taken. Selecting it raises the event that
  // starts the volume handler, and with it the connection and the group fill.
  const int row = static_cast<int>(chosen) + 1;
  UI_uiapi_ListSelectItems(list, &row, 1, 2);
  return 0;
}

// 0, or the code of the failed fill.
int grpsel_fill_groups(int* count) {
  *count = 0;
  if (g_grpsel.options.group_mode == MQVD_GRPSEL_UNUSED) return 0;
  UiObject* list = g_grpsel.groups;
  mqvd_busy_cursor(1);
  grpsel_empty(list);
  GrpselBuffer buffer;
  IdmModelS where{};
  where.vol = g_grpsel.work.vol;
  bool listed = IDM_idm_group_list(&where, nullptr, &buffer.mem) != 0;
  mqvd_busy_cursor(0);
  if (!listed) return IDM_idm_idmerr_get_error(nullptr);
  const std::string given = grpsel_field(g_grpsel.work.group, 4);
  std::vector<std::string> groups;
  // SIZE_MAX stands for no match yet, so index 0 can be a real match and a repeated name keeps its
  // first position.
  size_t chosen = SIZE_MAX;
  for (const IdmModelS& r : buffer.records()) {
    std::string name = grpsel_field(r.group, 4);
    if (g_grpsel.options.group_mode == MQVD_GRPSEL_FIXED && name != given) continue;
    if (name == given && chosen == SIZE_MAX) chosen = groups.size();
    groups.push_back(name);
  }
  if (groups.empty()) return IDM_GROUP_NO_EXIST;
  // A given group that is not in the list is replaced by the first one, in the working location
  // too, so that location and selected cell agree.
  if (chosen == SIZE_MAX) {
    chosen = 0;
    grpsel_put(g_grpsel.work.group, sizeof g_grpsel.work.group, groups[0]);
  }
  *count = static_cast<int>(groups.size());
  grpsel_add_cells(list, groups, kGroupsPerRow, chosen);
  return 0;
}

// The drawing marks of the users: "*" for one with drawings in the group.
std::vector<char> grpsel_marks(int vol, const char* host, const char* dir, const std::string& group,
                               const std::vector<std::string>& users) {
  // Users start out blank, and a batch whose query fails leaves its users that way while the loop
  // goes on. 400 users go in turns of 192, 192 and 16.
  std::vector<char> marks(users.size(), ' ');
  const int option = IDMINI_idm_mminfo_mmgusrlst();
  const char tail = option == 1 ? ':' : option == 2 ? ';' : '\0';
  const bool gx = mqvd::volume_is_gx(vol);
  int error = 0;
  if (gx) IDM_idm_gxsocket_connect(vol, &error);
  for (size_t first = 0; first < users.size(); first += kMarkBatch) {
    const size_t n = std::min(kMarkBatch, users.size() - first);
    // Six-byte names, a zero byte and the option's mark; a zero entry
    // after the last.
    std::vector<char> names(kMarkBatch * kMarkEntry, '\0');
    std::vector<int32_t> counts(kMarkBatch, 0);
    for (size_t i = 0; i < n; ++i) {
      const std::string& u = users[first + i];
      std::memcpy(&names[i * kMarkEntry], u.data(), std::min<size_t>(u.size(), 6));
      names[i * kMarkEntry + 7] = tail;
    }
    if (!idm_dwg_exists2(host, dir, group.c_str(), names.data(), counts.data())) continue;
    for (size_t i = 0; i < n; ++i)
      if (counts[i] > 0) marks[first + i] = '*';
  }
  if (gx) IDM_idm_gxsocket_disconnect(vol, &error);
  return marks;
}

// 0, or the code of the failed fill.
int grpsel_fill_users(int* count) {
  *count = 0;
  if (g_grpsel.options.user_mode == MQVD_GRPSEL_UNUSED) return 0;
  UiObject* list = g_grpsel.users;
  grpsel_empty(list);
  const int vol = g_grpsel.work.vol;
  const char* vol_name = IDM_idm_vvtbl_vvname(vol, 0);
  if (vol_name == nullptr || vol_name[0] == '\0') return IDM_VOL_NO_EXIST;
  if (g_grpsel.work.group[0] == '\0' || g_grpsel.work.group[0] == ' ') return IDM_GROUP_NO_EXIST;
  mqvd_busy_cursor(1);
  GrpselBuffer buffer;
  IdmModelS where{};
  where.vol = g_grpsel.work.vol;
  std::memcpy(where.group, g_grpsel.work.group, sizeof where.group);
  if (!IDM_idm_user_list(&where, nullptr, &buffer.mem)) {
    mqvd_busy_cursor(0);
    return IDM_idm_idmerr_get_error(nullptr);
  }
  const bool gx = mqvd::volume_is_gx(vol);
  const char* host = grpsel_text(IDM_idm_vvtbl_vvname(vol, 1));
  const char* dir = gx ? vol_name : grpsel_text(IDM_idm_vvtbl_vvname(vol, 2));
  if (!gx) {
    int error = 0;
    idm_notify_filetype(host, dir, IDM_idm_vvtbl_vvtype(vol, 4), &error);
  }
  const std::string group = grpsel_field(g_grpsel.work.group, 4);
  const std::string given = grpsel_field(g_grpsel.work.user, 6);
  std::vector<std::string> users;
  for (const IdmModelS& r : buffer.records()) {
    std::string name = grpsel_field(r.user, 6);
    if (g_grpsel.options.user_mode == MQVD_GRPSEL_FIXED && name != given) continue;
    users.push_back(name);
  }
  if (users.empty()) {
    mqvd_busy_cursor(0);
    return IDM_USER_NO_EXIST;
  }
  std::vector<char> marks;
  if (g_grpsel.options.user_mode == MQVD_GRPSEL_FIXED)
    marks.assign(1, idm_dwg_exists(host, dir, group.c_str(), users[0].c_str()) ? '*' : ' ');
  else
    marks = grpsel_marks(vol, host, dir, group, users);
  mqvd_busy_cursor(0);
  size_t chosen = SIZE_MAX;
  std::vector<std::string> rows;
  for (size_t i = 0; i < users.size(); ++i) {
    if (users[i] == given && chosen == SIZE_MAX) chosen = i;
    // The mark is put before the name for the list alone: "*" and "USR1" make "*USR1", and
    // grpsel_user_of takes the first character off again. The working location keeps the bare
    // name.
    rows.push_back(marks[i] + users[i]);
  }
  if (chosen == SIZE_MAX) {
    chosen = 0;
    grpsel_put(g_grpsel.work.user, sizeof g_grpsel.work.user, users[0]);
  }
  *count = static_cast<int>(users.size());
  grpsel_add_cells(list, rows, kUsersPerRow, chosen);
  return 0;
}

// Opens what a list of the volume needs: the GX volume's connection (none
// when only GX volumes are listed and no group or user is wanted), or the
// server connection with the current logon.  0 or the code.
int grpsel_connect(int vol) {
  IdmPrivilegeId logon{};
  IDM_idm_system_getprivilege(&logon);
  int error = 0;
  mqvd_busy_cursor(1);
  // On success the GX connection is left open for grpsel_volume_selected, which needs it for the
  // group list and closes it afterwards.
  if (mqvd::volume_is_gx(vol)) {
    const MqvdGrpselOptions& o = g_grpsel.options;
    if (!(o.filter == MQVD_GRPSEL_GX && o.group_mode == MQVD_GRPSEL_UNUSED && o.user_mode == MQVD_GRPSEL_UNUSED) &&
        !IDM_idm_gxsocket_connect(vol, &error)) {
      // A variable of its own keeps the clean-up from overwriting the code of the failed
      // connection, which is what gets returned.
      int ignored = 0;
      IDM_idm_gxsocket_disconnect(vol, &ignored);
    }
  } else {
    IDM_idm_qvsocket_manager(vol, &logon, &error);
  }
  mqvd_busy_cursor(0);
  return error;
}

// Runs for the selection made by grpsel_fill_volumes as well as for one made by hand. The order
// matters: the working location takes the new volume, the connection is made, and then the groups
// are filled from both.
void grpsel_volume_selected(UiObject*, UiEvent*, void*) {
  const int vol = grpsel_selected_volume();
  if (vol == 0) return;
  g_grpsel.work.vol = static_cast<uint8_t>(vol);
  if (int code = grpsel_connect(vol); code != 0) {
    grpsel_fail(code);
    return;
  }
  // Lowered before the fill, because the group handler that the fill sets off may raise it again.
  g_grpsel_reset = false;
  int count = 0;
  int code = grpsel_fill_groups(&count);
  int error = 0;
  if (mqvd::volume_is_gx(vol)) IDM_idm_gxsocket_disconnect(vol, &error);
  grpsel_count(1, count);
  if (code != 0) {
    grpsel_fail(code);
    return;
  }
  // The group fill can succeed while the users of the selected group fail; the flag raised by that
  // failure then keeps OK off.
  if (!grpsel_required_empty() && !g_grpsel_reset) grpsel_enable_ok(1);
}

// Stores the group before the fill, since grpsel_fill_users reads it from the working location.
// The user list has no such selection handler; a user picked there is read from the list when the
// dialog is confirmed.
void grpsel_group_selected(UiObject*, UiEvent*, void*) {
  int row = 0, column = 0;
  std::string group;
  if (!grpsel_selected(g_grpsel.groups, &row, &column, &group) || group.empty()) return;
  grpsel_put(g_grpsel.work.group, sizeof g_grpsel.work.group, group);
  int count = 0;
  int code = grpsel_fill_users(&count);
  UI_uiapi_ObjectGainFocus(g_grpsel.volumes);
  if (code == 0) {
    g_grpsel_reset = false;
    grpsel_count(2, count);
    if (!grpsel_required_empty()) grpsel_enable_ok(1);
  } else if (!g_grpsel_reset) {
    grpsel_fail(code);
  } else {
    // A second failure after a reset stays quiet.
    UI_uiapi_ListSelectItems(g_grpsel.groups, &row, 1, 0);
    grpsel_enable_ok(0);
    // With the flag down again, the next failure is reported, so failing group picks in a row are
    // shown and kept quiet in turn.
    g_grpsel_reset = false;
  }
}

void grpsel_close(int result) {
  // Stored before the unmap, because MQVD_mqvd_grpsel reads it once its map call returns.
  g_grpsel.result = result;
  g_grpsel_reset = false;
  UI_uiapi_UnmapObject(g_grpsel.window);
}

// Takes the choice from the lists, as the working location knows nothing of a user picked after
// the last fill. A needed group or user without a selected cell makes it return with the window
// still open. An unused group level clears the user too, whatever the user mode, since users are
// listed under a group.
void grpsel_ok(UiObject*, UiEvent*, void*) {
  IdmModelS& w = g_grpsel.work;
  int vol = grpsel_selected_volume();
  if (vol == 0) return;
  w.vol = static_cast<uint8_t>(vol);
  int row = 0, column = 0;
  std::string text;
  if (g_grpsel.options.group_mode == MQVD_GRPSEL_UNUSED) {
    grpsel_put(w.group, sizeof w.group, "");
    grpsel_put(w.user, sizeof w.user, "");
  } else {
    if (!grpsel_selected(g_grpsel.groups, &row, &column, &text)) return;
    grpsel_put(w.group, sizeof w.group, text);
    if (g_grpsel.options.user_mode == MQVD_GRPSEL_UNUSED) {
      grpsel_put(w.user, sizeof w.user, "");
    } else {
      if (!grpsel_selected(g_grpsel.users, &row, &column, &text)) return;
      grpsel_put(w.user, sizeof w.user, grpsel_user_of(text));
    }
  }
  if (w.group[0] != '\0') IDM_idm_system_setpnfield(&w);
  grpsel_close(1);
}

void grpsel_cancel(UiObject*, UiEvent*, void*) { grpsel_close(0); }

// The list's selected item is the one activated.
bool grpsel_activated_selected(UiObject* list, const UiEvent* event, std::string* text) {
  int row = 0, column = 0;
  return grpsel_selected(list, &row, &column, text) && row == event->row && column == event->column;
}

// Ends the dialog at the level activated: a volume row gives empty group and user, a group cell an
// empty user, a user cell all three values. The empty ones do reach the caller, because this path
// needs choose 1 and MQVD_mqvd_grpsel copies empty fields when choose is not 0.
void grpsel_activated(UiObject* list, UiEvent* event, void*) {
  if (g_grpsel.options.choose != 1 || event == nullptr || event->detail != 4) return;
  IdmModelS& w = g_grpsel.work;
  int vol = grpsel_selected_volume();
  if (vol == 0) return;
  std::string group, user;
  int row = 0, column = 0;
  if (list == g_grpsel.groups) {
    if (!grpsel_activated_selected(list, event, &group)) return;
  } else if (list == g_grpsel.users) {
    if (!grpsel_selected(g_grpsel.groups, &row, &column, &group) || !grpsel_activated_selected(list, event, &user))
      return;
    user = grpsel_user_of(user);
  }
  w.vol = static_cast<uint8_t>(vol);
  grpsel_put(w.group, sizeof w.group, group);
  grpsel_put(w.user, sizeof w.user, user);
  grpsel_close(1);
}

// The connection check of MQVD_mqvd_grpusr: no GX volume; any other when
// the server connection with the current logon is made.
bool grpusr_connects(int vol) {
  if (vol == 0 || mqvd::volume_is_gx(vol)) return false;
  IdmPrivilegeId logon{};
  IDM_idm_system_getprivilege(&logon);
  int error = 0;
  return IDM_idm_qvsocket_manager(vol, &logon, &error) != 0 && error == 0;
}

// Whether the current logon may use the group and user of the volume, as
// the privilege volume's registry answers.
bool grpusr_location_usable(int vol, const char* group, const char* user) {
  if (!grpusr_connects(vol)) return false;
  int privilege = 0, mode = 0;
  if (!IDM_idm_qvpriv_get(&privilege, &mode)) return false;
  // In mode 1 the volume answers for itself and the directory is passed empty; otherwise the
  // volume named by the privilege call answers, with its own directory. That may be a different
  // volume, hence the second connection check.
  if (mode == 1) privilege = vol;
  if (!grpusr_connects(privilege)) return false;
  IdmPrivilegeId logon{};
  IDM_idm_system_getprivilege(&logon);
  char group4[5], user6[7];
  // Names are padded with blanks to full width: "AB" becomes "AB" and two blanks, which with the
  // terminator fills the five bytes of group4.
  std::snprintf(group4, sizeof group4, "%-4.4s", group);
  std::snprintf(user6, sizeof user6, "%-6.6s", user);
  const char* dir = mode == 1 ? "" : grpsel_text(IDM_idm_vvtbl_vvname(privilege, 2));
  return C_rpr_ckprv(grpsel_text(IDM_idm_vvtbl_vvname(privilege, 1)), dir, logon.user_id, logon.password, 1, group4,
                     user6) == 0;
}

void grpusr_set_current(int vol, const char* group, const char* user) {
  IDMINI_idm_cfinfo_cfsvol(vol);
  IDMINI_idm_cfinfo_cfsgrp(group);
  IDMINI_idm_cfinfo_cfssgp(user);
}

// The first volume to choose on: the system volume, then the table's
// volumes in chain order, index kind 4 passed over, and after a local
// volume that cannot be reached no further local one.  0 when none.
int grpusr_find_volume() {
  // Kept outside the lambda so that it lasts over the whole search: a local system volume that
  // cannot be reached already rules out the local volumes of the chain.
  bool skip_local = false;
  auto usable = [&](int vol) {
    if (vol == 0 || IDM_idm_vvtbl_vvtype(vol, 4) == 4) return false;
    const bool local = IDM_idm_vvtbl_vvtype(vol, 2) == 2;
    if (local && skip_local) return false;
    if (grpusr_connects(vol)) return true;
    if (local) skip_local = true;
    return false;
  };
  const int system = IDMINI_idm_cfinfo_cfgsvol();
  if (usable(system)) return system;
  for (int vol = IDM_idm_vvtbl_vvnext(0); vol != 0; vol = IDM_idm_vvtbl_vvnext(vol))
    if (vol != system && usable(vol)) return vol;
  return 0;
}

}  // namespace

extern "C" {

int MQVD_mqvd_grpsel(const MqvdGrpselOptions* options, IdmModelS* location) {
  if (options == nullptr || location == nullptr) return 0;
  g_grpsel = GrpselState{};
  GrpselState& s = g_grpsel;
  s.window = UI_uiapi_FindWinById(mqvd_resource_handle(), MQVD_GRPSEL_WINDOW);
  if (s.window == nullptr) return 0;
  auto object = [&](int n) { return UI_uiapi_FindObjectByWin(s.window, n); };
  s.volumes = object(MQVD_GRPSEL_VOLUMES);
  s.groups = object(MQVD_GRPSEL_GROUPS);
  s.users = object(MQVD_GRPSEL_USERS);
  s.ok = object(MQVD_GRPSEL_OK);
  s.counts[0] = object(MQVD_GRPSEL_VOLUME_COUNT);
  s.counts[1] = object(MQVD_GRPSEL_GROUP_COUNT);
  s.counts[2] = object(MQVD_GRPSEL_USER_COUNT);
  s.options = *options;
  for (UiObject* list : {s.volumes, s.groups, s.users})
    UI_uiapi_RegisterEventHandler(list, UI_EV_ACTIVATE, grpsel_activated, nullptr);
  // The handlers must be in place before grpsel_fill_volumes runs, because its selection of a row
  // is what sets off the other fills.
  UI_uiapi_RegisterEventHandler(s.volumes, UI_EV_LIST_SELECT, grpsel_volume_selected, nullptr);
  UI_uiapi_RegisterEventHandler(s.groups, UI_EV_LIST_SELECT, grpsel_group_selected, nullptr);
  UI_uiapi_RegisterEventHandler(s.ok, UI_EV_ACTIVATE, grpsel_ok, nullptr);
  UI_uiapi_RegisterEventHandler(object(MQVD_GRPSEL_CANCEL), UI_EV_ACTIVATE, grpsel_cancel, nullptr);
  mqvd::attach_help(s.window, object(MQVD_GRPSEL_HELP));

  mqvd_win_open(MQVD_GRPSEL_WINDOW, s.window);

  grpsel_empty(s.groups);
  grpsel_empty(s.users);
  grpsel_count(1, 0);
  grpsel_count(2, 0);
  // Set before the volumes are filled, because the fills look here for the volume, group and user
  // to select.
  s.work.vol = location->vol;
  if (location->group[0] != '\0') std::memcpy(s.work.group, location->group, sizeof s.work.group);
  if (location->user[0] != '\0') std::memcpy(s.work.user, location->user, sizeof s.work.user);

  int count = 0;
  if (int code = grpsel_fill_volumes(&count); code != 0) grpsel_fail(code);
  grpsel_count(0, count);
  UI_uiapi_ObjectGainFocus(s.ok);
  // The code below relies on a handler having closed the window by the time this returns; result
  // is 1 after OK or an accepted activation.
  UI_uiapi_MapObject(s.window);
  MQVD_mqvd_parwin_pop();
  if (s.result != 1) return 0;
  location->vol = s.work.vol;
  // With choose 0 an empty group leaves the caller's group as it was; otherwise the empty value is
  // copied over it. The user follows the same rule.
  if (s.work.group[0] != '\0' || s.options.choose != 0)
    std::memcpy(location->group, s.work.group, sizeof location->group);
  if (s.work.user[0] != '\0' || s.options.choose != 0)
    std::memcpy(location->user, s.work.user, sizeof location->user);
  return 1;
}

// A saved location that connects and that the logon may use is set without a dialog. One that
// connects but may not be used opens the dialog on its volume. Otherwise grpusr_find_volume
// supplies the starting volume, and when it finds none nothing is set.
int MQVD_mqvd_grpusr(void) {
  char text[IDMINI_BUFFER_TEXT_SIZE] = "";
  char letter[2] = "", group[5] = "", user[7] = "";
  int vol = 0;
  IDMINI_idm_buffer_getdrwvol(text);
  if (IDMINI_idm_grpusr(text, letter, group, user) && (vol = IDM_idm_vvtbl_vvfind(letter)) != 0 &&
      grpusr_connects(vol)) {
    if (grpusr_location_usable(vol, group, user)) {
      grpusr_set_current(vol, group, user);
      return 1;
    }
  } else {
    vol = grpusr_find_volume();
    if (vol == 0) return 0;
  }
  // The filter is 1 | 2 = 3, so GX volumes, which grpusr_connects refuses, are not offered. The
  // location starts without group and user, so the dialog proposes the first of each.
  const MqvdGrpselOptions options{MQVD_GRPSEL_REQUIRED, MQVD_GRPSEL_REQUIRED, MQVD_GRPSEL_REQUIRED, 0,
                                  MQVD_GRPSEL_LOCAL | MQVD_GRPSEL_SERVER};
  IdmModelS location{};
  location.vol = static_cast<uint8_t>(vol);
  if (MQVD_mqvd_grpsel(&options, &location) != 1) return 0;
  grpusr_set_current(location.vol, location.group, location.user);
  return 1;
}

}  // extern "C"
