/*
 * Lets the operator choose a directory on a drawing server, and picks the directory a session
 * starts in. MQVD_mqvd_dirsel fills the host, drive and directory lists from the caller's path and
 * maps the window; the handlers then work on the shared g_dirsel, where current is the place that
 * steps through the lists start from. OK and the path field share one handler, which either
 * accepts the typed directory or, for a wildcard, lists the matches and stays open.
 * MQVD_mqvd_hstdir needs no dialog: it tries the saved host and directory, then the other volumes,
 * and stores the first that connects.
 */
#include "idmsys/mqvd/directory_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/server_lists.h"
#include "idmsys/idm/volume_build.h"
#include "idmsys/idm/volume_paths.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/sys/path_utils.h"

namespace {

constexpr int kDirselNoPath = 100;  // the data manager's "path does not exist"
constexpr int kDirselIndexDirectory = 4;
constexpr int kDirselStateLocal = 2;

// How paths are written on a volume's host, which decides the separator and the length of the
// root; kNone stands for a host type that is neither.
enum class DirselForm { kNone, kDos, kUnix };

DirselForm dirsel_form(int vol) {
  switch (IDM_idm_vvtbl_vvtype(vol, 0)) {
    case IDM_HOST_QVX: return DirselForm::kUnix;
    case IDM_HOST_QV2:
    case IDM_HOST_QVW: return DirselForm::kDos;
    default: return DirselForm::kNone;
  }
}
char dirsel_separator(DirselForm f) { return f == DirselForm::kUnix ? '/' : '\\'; }
// The length of the shortest path: 1 for "/", 3 for a drive root such as "C:\".
size_t dirsel_root(DirselForm f) { return f == DirselForm::kUnix ? 1 : 3; }

// A buffer of records of one type, freed with the scope.
struct DirselBuffer {
  IdmMem mem{};
  explicit DirselBuffer(int type) { IDM_idm_idmmem_init(&mem, type); }
  ~DirselBuffer() { IDM_idm_idmmem_free(&mem); }
  // The destructor frees the storage, so a copy would free it a second time.
  DirselBuffer(const DirselBuffer&) = delete;
  DirselBuffer& operator=(const DirselBuffer&) = delete;
  // Valid only for i below mem.used and for a buffer opened with IDM_REC_SC, since the storage is
  // cast without a check.
  const IdmModelSC& at(uint32_t i) const { return static_cast<const IdmModelSC*>(mem.storage)[i]; }
};

// The state of the one open dialog, reset at each opening. The handlers use it instead of their
// client value, so the dialog cannot be opened a second time from within itself.
struct DirselState {
  int resource = 0;
  UiObject* window = nullptr;
  UiObject* dirs = nullptr;
  UiObject* hosts = nullptr;
  UiObject* field = nullptr;
  UiObject* drives = nullptr;
  IdmModelSC current{};
  MqvdDirselOptions options{};
  int result = 0;
};

DirselState g_dirsel;

UiObject* dirsel_obj(int n) { return UI_uiapi_FindObjectByWin(g_dirsel.window, n); }
void dirsel_enable(int n, bool on) { UI_uiapi_VaSetValues(dirsel_obj(n), UI_ATTR_ENABLED, on ? 1 : 0, 0); }

std::string dirsel_upper(std::string text) {
  IDM_idm1_idmstr_strupr(text.data());
  return text;
}

// A row text on its way to the toolkit, and one read back.
void dirsel_add_row(UiObject* list, const std::string& text) {
  std::vector<char> converted(text.size() + 1);
  const char* row = IDM_idm1_idmstr_sjtoeuc(converted.data(), text.c_str());
  UI_uiapi_ListAddItems(list, &row, 1, 0, 0, 0, 0);
}
bool dirsel_row_text(UiObject* list, int row, std::string* out) {
  UiListInfo info{};
  // The list information is freed on success and failure alike, so the text is converted into *out
  // first; on failure *out is left as it was.
  const bool ok = UI_uiapi_ListGetInfo(list, row, 1, &info) == 0 && info.texts[0] != nullptr;
  if (ok) {
    std::vector<char> converted(std::strlen(info.texts[0]) + 1);
    *out = IDM_idm1_idmstr_euctosj(converted.data(), info.texts[0]);
  }
  mqvd_listinfo_free(&info);
  return ok;
}
void dirsel_empty(UiObject* list) {
  if (mqvd_list_rows(list) > 0) UI_uiapi_ListDeleteItems(list, 1, 0);
}

void dirsel_set_field(const char* text) { UI_uiapi_VaSetValues(g_dirsel.field, UI_ATTR_FIELD_TEXT, text, 0); }
void dirsel_set_drive(const char* path) {
  // The first two characters are the drive: "C:\WORK" shows "C:".
  const std::string drive(path, strnlen(path, 2));
  UI_uiapi_VaSetValues(g_dirsel.drives, UI_ATTR_FIELD_TEXT, drive.c_str(), 0);
}

// The limit matches the path buffers of kMqvdDirselPathMax + 1 bytes, leaving room for the
// terminator.
bool dirsel_path_fits(const std::string& path) { return !path.empty() && path.size() <= kMqvdDirselPathMax; }
IdmModelSC dirsel_record(int vol, const std::string& path) {
  IdmModelSC r{};
  r.vol = static_cast<uint8_t>(vol);
  std::memcpy(r.path, path.data(), std::min(path.size(), static_cast<size_t>(kMqvdDirselPathMax)));
  return r;
}

void dirsel_show_error(int code) { mqvd_msg_show(mqvd_msg_from_idm(code), g_dirsel.window); }
int dirsel_last_error() { return IDM_idm_idmerr_get_error(nullptr); }

// Whether the record's directory exists, with the busy cursor.
bool dirsel_check(const IdmModelSC& record) {
  mqvd_busy_cursor(1);
  const bool ok = idm_svdir_check(&record) == 1;
  mqvd_busy_cursor(0);
  return ok;
}

// The directory rows of a path: its volume's own directory, "..", and the
// subdirectories that match the pattern.  A directory without any (the
// data manager answers that the list ends at once) shows the first two
// rows alone; false for any other failure.
bool dirsel_fill_dirs(const IdmModelSC& record, const char* pattern) {
  dirsel_empty(g_dirsel.dirs);
  const char* own = IDM_idm_vvtbl_vvname(record.vol, 2);
  // The row order matters to dirsel_on_dir: row 1 is the volume's own directory, row 2 the parent,
  // and subdirectories start at row 3.
  dirsel_add_row(g_dirsel.dirs, std::string("[") + (own ? own : "") + "]");
  dirsel_add_row(g_dirsel.dirs, "..");
  struct {
    int32_t given;
    char text[kMqvdDirselPathMax + 1];
  } want{};
  // A null pattern or "*" leaves want.given at 0, which asks for every subdirectory. The text
  // buffer is zeroed and one byte longer than the copy, so it stays terminated.
  if (pattern != nullptr && std::strcmp(pattern, "*") != 0) {
    want.given = 1;
    std::strncpy(want.text, pattern, kMqvdDirselPathMax);
  }
  IdmListPos all{1, 0, 0};
  DirselBuffer names(IDM_REC_SC);
  if (IDM_idm_svdir_list(&record, &want, &all, &names.mem) != 1) return dirsel_last_error() == kDirselNoPath;
  for (uint32_t i = 0; i < names.mem.used; ++i) dirsel_add_row(g_dirsel.dirs, names.at(i).path);
  return true;
}

bool dirsel_fill_drives(const IdmModelSC& record) {
  dirsel_empty(g_dirsel.drives);
  IdmListPos all{1, 0, 0};
  DirselBuffer drives(IDM_REC_SC);
  if (IDM_idm_svdrv_list(&record, &all, &drives.mem) != 1) return false;
  for (uint32_t i = 0; i < drives.mem.used; ++i) dirsel_add_row(g_dirsel.drives, drives.at(i).path);
  return true;
}

void dirsel_label(const IdmModelSC& record) {
  const char* host = IDM_idm_vvtbl_vvname(record.vol, 1);
  const std::string text =
      std::string(dirsel_form(record.vol) == DirselForm::kUnix ? "UNIX " : "DOS  ") + (host ? host : "");
  UI_uiapi_VaSetValues(dirsel_obj(MQVD_DIRSEL_LABEL), UI_ATTR_LABEL, text.c_str(), 0);
}

// After a failed check or fill: nothing selected, no directories or
// drives, an empty path and OK disabled; the pending events served and the
// message shown.
void dirsel_reset(int code) {
  // The state's current directory is not touched here, only what the window shows. The message
  // comes last, after the emptied lists have been drawn.
  mqvd_list_deselect(g_dirsel.hosts);
  mqvd_list_deselect(g_dirsel.dirs);
  mqvd_list_deselect(g_dirsel.drives);
  dirsel_empty(g_dirsel.dirs);
  dirsel_empty(g_dirsel.drives);
  dirsel_set_field("");
  dirsel_enable(MQVD_DIRSEL_OK, false);
  UI_uiapi_EventUpdate();
  dirsel_show_error(code);
}

// The first directory volume whose host is the name (upper case).
int dirsel_volume_of_host(const std::string& host) {
  const std::string want = dirsel_upper(host);
  // The volume chain starts after 0 and ends at 0, so 0 can also serve as the answer for no match.
  // Both names are put in upper case, which makes the comparison ignore case.
  for (int v = IDM_idm_vvtbl_vvnext(0); v != 0; v = IDM_idm_vvtbl_vvnext(v)) {
    const char* name = IDM_idm_vvtbl_vvname(v, 1);
    if (IDM_idm_vvtbl_vvtype(v, 4) == kDirselIndexDirectory && name != nullptr && dirsel_upper(name) == want) return v;
  }
  return 0;
}

std::string dirsel_host_row(int vol) {
  const int kind = IDM_idm_vvtbl_vvtype(vol, 0);
  const char* label = kind == IDM_HOST_QVX ? "QVX" : kind == IDM_HOST_QV2 ? "QV2" : kind == IDM_HOST_QVW ? "QVW" : "???";
  const char* host = IDM_idm_vvtbl_vvname(vol, 1);
  const char* dir = IDM_idm_vvtbl_vvname(vol, 2);
  return std::string(label) + " " + (host ? host : "") + ":" + (dir ? dir : "");
}

// The selected host row read back: its volume and directory.
bool dirsel_selected_host(IdmModelSC* out) {
  const int row = UI_uiapi_LBoxGoSelFirst(g_dirsel.hosts);
  std::string text;
  if (row == 0 || !dirsel_row_text(g_dirsel.hosts, row, &text) || text.size() < 4) return false;
  // For "QVW HOSTA:C:\MODELS" this leaves "HOSTA:C:\MODELS". The split is at the first colon,
  // giving HOSTA and C:\MODELS; a later colon belongs to the drive.
  text.erase(0, 4);
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  const int vol = dirsel_volume_of_host(text.substr(0, colon));
  const std::string dir = text.substr(colon + 1);
  // A directory over the limit is refused here, because dirsel_record would cut it short and name
  // a different place.
  if (vol == 0 || dir.size() > kMqvdDirselPathMax) return false;
  *out = dirsel_record(vol, dir);
  return true;
}

void dirsel_fill_hosts(int caller_vol) {
  mqvd_busy_cursor(1);
  dirsel_empty(g_dirsel.hosts);
  DirselBuffer vols(IDM_REC_SC);
  int chosen = 0;
  if (IDM_idm_vol_list(&vols.mem) == 1)
    for (uint32_t i = 0; i < vols.mem.used; ++i) {
      dirsel_add_row(g_dirsel.hosts, dirsel_host_row(vols.at(i).vol));
      // List rows count from 1 and the buffer from 0. The first row with the caller's volume is
      // kept, and 0 means that none was found, in which case row 1 is selected below.
      if (chosen == 0 && vols.at(i).vol == caller_vol) chosen = static_cast<int>(i) + 1;
    }
  mqvd_busy_cursor(0);
  if (vols.mem.used == 0) return;
  const int row = chosen == 0 ? 1 : chosen;
  UI_uiapi_ListSelectItems(g_dirsel.hosts, &row, 1, 1);
  UI_uiapi_ListSetPosition(g_dirsel.hosts, row);
}

// --- handlers --------------------------------------------------------------

void dirsel_on_host(UiObject*, UiEvent*, void*) {
  IdmModelSC chosen{};
  if (!dirsel_selected_host(&chosen)) return;
  // The new host becomes current only after its directory has been checked and listed; a failure
  // empties the window through dirsel_reset and leaves current alone.
  if (!dirsel_check(chosen) || !dirsel_fill_dirs(chosen, "*")) {
    dirsel_reset(dirsel_last_error());
    return;
  }
  dirsel_set_field(chosen.path);
  g_dirsel.current = chosen;
  dirsel_label(chosen);
  // Only DOS-type hosts have drives to list; for other hosts the drive box is disabled.
  if (dirsel_form(chosen.vol) == DirselForm::kDos) {
    dirsel_enable(MQVD_DIRSEL_DRIVES, true);
    if (!dirsel_fill_drives(chosen)) {
      dirsel_reset(dirsel_last_error());
      return;
    }
    dirsel_set_drive(chosen.path);
  } else {
    dirsel_enable(MQVD_DIRSEL_DRIVES, false);
  }
  dirsel_enable(MQVD_DIRSEL_OK, true);
}

void dirsel_on_dir(UiObject*, UiEvent* ev, void*) {
  const int row = UI_uiapi_LBoxGoSelFirst(g_dirsel.dirs);
  if (row == 0) return;
  // The step is worked out on a copy, so a name that does not fit or a directory that fails the
  // check leaves the current place unchanged.
  IdmModelSC next = g_dirsel.current;
  if (row == 1) {
    IdmModelSC host{};
    // Without a selected host row the path stays as it is, and the same directory is listed again.
    if (dirsel_selected_host(&host)) std::memcpy(next.path, host.path, sizeof next.path);
  } else if (row == 2) {
    mqvd_dirsel_up(next.vol, next.path);
  } else {
    std::string name;
    if (!dirsel_row_text(g_dirsel.dirs, row, &name)) return;
    if (!mqvd_dirsel_down(next.vol, next.path, name.c_str())) {
      dirsel_show_error(kDirselNoPath);  // the path would not fit
      return;
    }
  }
  if (ev != nullptr && ev->detail == 4) {
    g_dirsel.current = next;
  } else {
    if (!dirsel_check(next) || !dirsel_fill_dirs(next, "*")) {
      dirsel_reset(kDirselNoPath);
      return;
    }
    dirsel_set_field(next.path);
    g_dirsel.current = next;
    dirsel_set_drive(next.path);
  }
  dirsel_enable(MQVD_DIRSEL_OK, true);
}

void dirsel_on_drive(UiObject* drives, UiEvent* ev, void*) {
  // A drive picked from the box's list is put into its field first.
  std::string picked;
  if (ev != nullptr && ev->row > 0 && dirsel_row_text(drives, ev->row, &picked))
    UI_uiapi_VaSetValues(drives, UI_ATTR_FIELD_TEXT, picked.c_str(), 0);
  const char* text = nullptr;
  UI_uiapi_VaGetValues(drives, UI_ATTR_FIELD_TEXT, &text, 0);
  // At most two characters of the field are used, so "C:" becomes "C:\" and the result, three
  // bytes at most, always fits the path.
  const std::string root = std::string(text ? text : "", text ? strnlen(text, 2) : 0) + "\\";
  std::memset(g_dirsel.current.path, 0, sizeof g_dirsel.current.path);
  std::memcpy(g_dirsel.current.path, root.data(), root.size());
  if (!dirsel_check(g_dirsel.current)) {
    dirsel_show_error(dirsel_last_error());
    return;
  }
  dirsel_set_field(g_dirsel.current.path);
  dirsel_fill_dirs(g_dirsel.current, "*");
}

void dirsel_on_path(UiObject*, UiEvent*, void*) {
  const char* typed = nullptr;
  UI_uiapi_VaGetValues(g_dirsel.field, UI_ATTR_FIELD_TEXT, &typed, 0);
  const std::string entry = typed ? typed : "";
  // This check comes before the split because mqvd_dirsel_split copies into buffers of
  // kMqvdDirselPathMax + 1 bytes; an entry within the limit fits both.
  if (!dirsel_path_fits(entry)) {
    dirsel_show_error(kDirselNoPath);
    return;
  }
  char dir[kMqvdDirselPathMax + 1] = {}, pattern[kMqvdDirselPathMax + 1] = {};
  // On a DOS volume "C:\WORK\A*" gives the directory "C:\WORK" and the pattern "A*". The volume is
  // the current one, since typed text cannot name another host.
  const bool is_pattern = mqvd_dirsel_split(g_dirsel.current.vol, entry.c_str(), dir, pattern) == 1;
  const IdmModelSC record = dirsel_record(g_dirsel.current.vol, dir);
  if (!dirsel_check(record)) {
    dirsel_show_error(dirsel_last_error());
    return;
  }
  // A plain directory that exists is the answer: it becomes current, the result is set and
  // unmapping lets MQVD_mqvd_dirsel continue. A pattern goes on below, and the dialog stays open.
  if (!is_pattern) {
    g_dirsel.current = record;
    g_dirsel.result = 1;
    UI_uiapi_UnmapObject(g_dirsel.window);
    return;
  }
  if (!dirsel_fill_dirs(record, pattern)) dirsel_show_error(dirsel_last_error());
  dirsel_set_drive(entry.c_str());
  dirsel_enable(MQVD_DIRSEL_OK, true);
}

void dirsel_on_cancel(UiObject*, UiEvent*, void*) {
  g_dirsel.result = 0;
  UI_uiapi_UnmapObject(g_dirsel.window);
}

void dirsel_on(int object, UiEventHandler handler, void* client = nullptr) {
  UI_uiapi_RegisterEventHandler(dirsel_obj(object), UI_EV_ACTIVATE, handler, client);
}

// --- the current OS directory at start-up ----------------------------------

bool hstdir_connects(int vol) {
  if (IDM_idm_vvtbl_vvtype(vol, 4) != kDirselIndexDirectory) return false;
  // The stored logon is passed when there is one; otherwise the connection is asked for with a
  // null logon.
  IdmPrivilegeId logon{};
  const bool have = IDM_idm_system_getprivilege(&logon) == 1;
  int error = 0;
  return IDM_idm_qvsocket_manager(vol, have ? &logon : nullptr, &error) == 1;
}

bool hstdir_exists(int vol, const std::string& dir) {
  const char* host = IDM_idm_vvtbl_vvname(vol, 1);
  // An unnamed host or an empty directory counts as missing, and the host is not asked.
  return host != nullptr && !dir.empty() && C_gfl_ckdir(host, dir.c_str()) == 0;
}

int hstdir_take(int vol, const std::string& dir) {
  IDMINI_idm_cfinfo_cfsvol_os(vol);
  IDMINI_idm_cfinfo_cfsdir_os(dir.c_str());
  return 1;
}

}  // namespace

extern "C" {

int mqvd_dirsel_up(int vol, char* path) {
  const DirselForm form = dirsel_form(vol);
  if (form == DirselForm::kNone || path == nullptr) return 0;
  const size_t root = dirsel_root(form);
  const char* last = std::strrchr(path, dirsel_separator(form));
  if (last == nullptr) return 1;
  // The cut never goes into the root. "C:\WORK\A" has its last separator at 7 and becomes
  // "C:\WORK"; "C:\WORK" has it at 2, raised to 3, and becomes "C:\", which stays as it is from
  // then on. On UNIX "/usr" becomes "/".
  const size_t cut = std::max(static_cast<size_t>(last - path), root);
  if (cut < std::strlen(path)) path[cut] = '\0';
  return 1;
}

int mqvd_dirsel_down(int vol, char* path, const char* name) {
  const DirselForm form = dirsel_form(vol);
  if (form == DirselForm::kNone || path == nullptr || name == nullptr) return 0;
  std::string next = path;
  const char sep = dirsel_separator(form);
  // The root already ends in a separator, so "C:\" and "WORK" give "C:\WORK" without a doubled
  // one, while "C:\WORK" and "A" get one added.
  if (next.empty() || next.back() != sep) next += sep;
  next += name;
  // A path over the limit returns 0 before anything is written, so the caller's path is still
  // whole.
  if (next.size() > kMqvdDirselPathMax) return 0;
  std::memcpy(path, next.c_str(), next.size() + 1);
  return 1;
}

// Only the part after the last separator can be a pattern. Both output buffers are written in
// every case, the pattern empty when the result is 0, so neither may be null.
int mqvd_dirsel_split(int vol, const char* entry, char* directory, char* pattern) {
  const std::string text = entry ? entry : "";
  pattern[0] = '\0';
  const DirselForm form = dirsel_form(vol);
  // With an unknown host type either separator ends the directory.
  const size_t cut = form == DirselForm::kNone ? text.find_last_of("\\/") : text.rfind(dirsel_separator(form));
  const std::string last = cut == std::string::npos ? text : text.substr(cut + 1);
  const std::string keep = text.substr(0, std::min(text.size(), static_cast<size_t>(kMqvdDirselPathMax)));
  // Without a wildcard in the last part, or without any separator, the whole entry is the
  // directory: "C:\WORK" stays together, and so does a bare "A*".
  if (last.find_first_of("*?") == std::string::npos || cut == std::string::npos) {
    std::memcpy(directory, keep.c_str(), keep.size() + 1);
    return 0;
  }
  // The root's own separator stays with the directory.
  const std::string dir = text.substr(0, cut + 1 <= dirsel_root(form) ? cut + 1 : cut);
  // For "C:\*.D" the cut is at 2, and 2 + 1 is not above the root length 3, so the directory is
  // "C:\". For "C:\WORK\A*" the cut is at 7 and the separator is dropped.
  std::memcpy(directory, dir.c_str(), dir.size() + 1);
  std::memcpy(pattern, last.c_str(), last.size() + 1);
  return 1;
}

int MQVD_mqvd_dirsel(MqvdDirselOptions* options, IdmModelSC* path) {
  if (options == nullptr || path == nullptr) return 0;
  // Clears what an earlier dialog left behind, including a result of 1 that would otherwise make a
  // cancelled dialog look accepted.
  g_dirsel = DirselState{};
  DirselState& s = g_dirsel;
  s.resource = mqvd_resource_handle();
  s.window = UI_uiapi_FindWinById(s.resource, MQVD_DIRSEL_WINDOW);
  if (s.window == nullptr) return 0;
  s.dirs = dirsel_obj(MQVD_DIRSEL_DIRS);
  s.hosts = dirsel_obj(MQVD_DIRSEL_HOSTS);
  s.field = dirsel_obj(MQVD_DIRSEL_PATH);
  s.drives = dirsel_obj(MQVD_DIRSEL_DRIVES);
  dirsel_on(MQVD_DIRSEL_HOSTS, dirsel_on_host);
  dirsel_on(MQVD_DIRSEL_DIRS, dirsel_on_dir);
  dirsel_on(MQVD_DIRSEL_PATH, dirsel_on_path);
  dirsel_on(MQVD_DIRSEL_OK, dirsel_on_path);
  dirsel_on(MQVD_DIRSEL_CANCEL, dirsel_on_cancel);
  dirsel_on(MQVD_DIRSEL_DRIVES, dirsel_on_drive);
  mqvd::attach_help(s.window, dirsel_obj(MQVD_DIRSEL_HELP));

  UiObject* parent = nullptr;
  // The parent is read before the push, as the window itself is on top afterwards. The
  // missing-window return above comes earlier still, so the stack stays balanced.
  MQVD_mqvd_parwin_get(&parent);
  int already = 0;
  mqvd_win_register(MQVD_DIRSEL_WINDOW, parent, s.window, &already);
  MQVD_mqvd_parwin_push(s.window);
  if (!already) MQVD_mqvd1_window_center(s.window);

  s.options = *options;
  s.current = *path;
  dirsel_fill_hosts(path->vol);
  // Set again after the host list was filled and a row selected, so that the fields and lists
  // below start from the caller's path whatever happened to current in between.
  s.current = *path;
  dirsel_set_field(s.current.path);
  if (dirsel_form(s.current.vol) == DirselForm::kDos) dirsel_fill_drives(s.current);
  else dirsel_empty(s.drives);
  dirsel_fill_dirs(s.current, "*");
  dirsel_set_drive(s.current.path);
  dirsel_label(s.current);
  dirsel_enable(MQVD_DIRSEL_DRIVES, dirsel_form(s.current.vol) == DirselForm::kDos);
  dirsel_enable(MQVD_DIRSEL_OK, true);

  // Comes back when a handler has unmapped the window. Only a result of 1 writes the path and the
  // options back; after Cancel the caller's values are unchanged.
  UI_uiapi_MapObject(s.window);

  if (s.result == 1) {
    *path = s.current;
    *options = s.options;
  }
  MQVD_mqvd_parwin_pop();
  s.window = nullptr;
  return s.result;
}

int MQVD_mqvd_hstdir(void) {
  char saved[IDMINI_BUFFER_TEXT_SIZE] = {};
  IDMINI_idm_buffer_getdrwhst(saved);
  // Neither part of the saved text can be longer than the whole, so each buffer is sized from its
  // full length with some room to spare.
  const size_t room = std::strlen(saved) + 2;
  std::vector<char> host(room), dir(room), clean(room + 2);
  std::string directory;
  int vol = 0;
  if (saved[0] != '\0' && IDMINI_idm_hstdir(saved, host.data(), dir.data()) == 1 &&
      CFU_osut_clndir(dir.data(), clean.data()) == 0) {
    directory = clean.data();
    vol = CFU_osut_getdrv(host.data());
  }
  // The saved volume is used only if it connects. Its saved directory is preferred; if that is
  // gone, the volume's own directory is tried before moving on to other volumes.
  if (vol != 0 && hstdir_connects(vol)) {
    if (hstdir_exists(vol, directory)) return hstdir_take(vol, directory);
    const char* own = IDM_idm_vvtbl_vvname(vol, 2);
    if (own != nullptr && hstdir_exists(vol, own)) return hstdir_take(vol, own);
  }
  // The system volume, then the table in chain order; once a local volume
  // failed to connect, the other local volumes are not tried.
  int taken = 0;
  bool skip_local = false;
  // True when the volume is a directory volume and connects. It also remembers a failed local
  // connection in skip_local, which is why the order of the calls matters: a local system volume
  // that fails rules out the local volumes of the table as well.
  auto tries = [&](int v) {
    if (v == 0 || IDM_idm_vvtbl_vvtype(v, 4) != kDirselIndexDirectory) return false;
    const bool local = IDM_idm_vvtbl_vvtype(v, 2) == kDirselStateLocal;
    if (local && skip_local) return false;
    if (hstdir_connects(v)) return true;
    if (local) skip_local = true;
    return false;
  };
  if (tries(IDMINI_idm_cfinfo_cfgsvol())) taken = IDMINI_idm_cfinfo_cfgsvol();
  // The loop stops at the first volume that connects and does not run at all when the system
  // volume was taken.
  for (int v = IDM_idm_vvtbl_vvnext(0); taken == 0 && v != 0; v = IDM_idm_vvtbl_vvnext(v))
    if (tries(v)) taken = v;
  // With no connection anywhere, the local host's volume is stored regardless, so the function
  // still ends with a choice made and returns 1.
  if (taken == 0) taken = CFU_osut_getdrv(CFU_LOCAL_HOST);
  const char* own = IDM_idm_vvtbl_vvname(taken, 2);
  // A volume without a directory of its own leaves the cleaned saved directory in place, or an
  // empty one when nothing usable was saved.
  if (own != nullptr && own[0] != '\0') directory = own;
  return hstdir_take(taken, directory);
}

}  // extern "C"
