#include "hosts/qvw/idm_actions.h"

#include <string.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "idmsys/idm/client_lists.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/pn_fields.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/server_lists.h"
#include "idmsys/idm/startup.h"
#include "idmsys/idm/system_index.h"
#include "idmsys/idm/system_settings.h"
#include "idmsys/idm/volume_table.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/envlib/envlib.h"

namespace qvw {

namespace {

// What the checks look at: the code of the last logon or idm action and
// the records of the last list.
int g_last_code = 0;
int g_last_listed = 0;

int last_error() { return IDM_idm_idmerr_get_error(nullptr); }

// The action's line: its text, result and last error.
void note_result(const dlgmgr_host::Action& a, int result, const std::string& more = "") {
  g_last_code = result ? 0 : last_error();
  dlgmgr_host::note(a.source.substr(a.source.find_first_not_of(" \t")) + ": result " + std::to_string(result) +
                    ", error " + std::to_string(last_error()) + more);
}

// A list buffer, freed at the end of the action.
struct Records {
  IdmMem mem;
  explicit Records(int type) { IDM_idm_idmmem_init(&mem, type); }
  ~Records() { IDM_idm_idmmem_free(&mem); }
  const char* at(uint32_t i) const {
    return static_cast<const char*>(mem.storage) + static_cast<size_t>(i) * idm_mem_record_size(static_cast<int>(mem.type));
  }
};

// A location "V:GROUP,USER" as a type-1 record; false when the form or
// the volume is not one.
bool location(const std::string& text, IdmModelS* rec, std::string* why) {
  char vol[8] = {}, group[8] = {}, user[8] = {};
  *rec = IdmModelS{};
  if (!IDMINI_idm_grpusr(text.c_str(), vol, group, user) || !vol[0]) {
    *why = "no volume location " + text;
    return false;
  }
  rec->vol = static_cast<uint8_t>(IDM_idm_vvtbl_vvfind(vol));
  std::memcpy(rec->group, group, sizeof rec->group - 1);
  std::memcpy(rec->user, user, sizeof rec->user - 1);
  return true;
}

// A list's line and one line per record.
void note_list(const dlgmgr_host::Action& a, int result, const std::vector<std::string>& lines) {
  g_last_listed = static_cast<int>(lines.size());
  note_result(a, result, ", " + std::to_string(lines.size()) + " listed");
  for (const std::string& l : lines) dlgmgr_host::note("  " + l);
}

std::string volume_name(int vol) {
  const char* n = IDM_idm_vvtbl_vvname(vol, 0);
  return n && *n ? n : "(" + std::to_string(vol) + ")";
}

bool logon(const dlgmgr_host::Action& a) {
  IdmPrivilegeId id{};
  std::snprintf(id.user_id, sizeof id.user_id, "%s", a.args[0].c_str());
  const char* password = std::getenv("TARVEX_PASSWORD");
  std::snprintf(id.password, sizeof id.password, "%s", password ? password : "");
  int result = IDM_idm_system_setprivilege(&id);
  explicit_bzero(&id, sizeof id);
  note_result(a, result);
  return true;
}

bool idm_action(const dlgmgr_host::Action& a, std::string* why) {
  const std::vector<std::string>& v = a.args;
  const std::string& what = v[0];
  std::vector<std::string> lines;
  IdmModelS rec{};
  if (what == "startup" && v.size() == 1) {
    IdmModelS s{};
    IdmModelSC os{};
    int result = IDM_idm_startup(&s) && IDM_idm_startup_os(&os);
    note_result(a, result,
                "; volume " + volume_name(s.vol) + " group " + s.group + " user " + s.user + ", OS volume " +
                    volume_name(os.vol) + " directory " + os.path);
    return true;
  }
  if (what == "groups" && v.size() == 2) {
    rec.vol = static_cast<uint8_t>(IDM_idm_vvtbl_vvfind(v[1].c_str()));
    Records list(IDM_REC_S);
    int result = IDM_idm_group_list(&rec, nullptr, &list.mem);
    for (uint32_t i = 0; i < list.mem.used; ++i) lines.push_back(std::string("group ") + (list.at(i) + 1));
    note_list(a, result, lines);
    return true;
  }
  if (what == "users" && v.size() == 2) {
    if (!location(v[1], &rec, why)) return false;
    Records list(IDM_REC_S);
    int result = IDM_idm_user_list(&rec, nullptr, &list.mem);
    for (uint32_t i = 0; i < list.mem.used; ++i) lines.push_back(std::string("user ") + (list.at(i) + 6));
    note_list(a, result, lines);
    return true;
  }
  if (what == "volumes" && v.size() == 1) {
    int result = 1;
    for (int type : {IDM_REC_S, IDM_REC_SC}) {
      Records list(type);
      result = IDM_idm_vol_list(&list.mem) && result;
      for (uint32_t i = 0; i < list.mem.used; ++i) {
        int vol = static_cast<uint8_t>(list.at(i)[0]);
        const char* host = IDM_idm_vvtbl_vvname(vol, 1);
        lines.push_back(std::string(type == IDM_REC_S ? "volume " : "directory volume ") + volume_name(vol) +
                        " host " + (host ? host : ""));
      }
    }
    note_list(a, result, lines);
    return true;
  }
  if ((what == "drives" && v.size() == 2) || (what == "dirs" && v.size() == 3)) {
    IdmModelSC where{};
    where.vol = static_cast<uint8_t>(IDM_idm_vvtbl_vvfind(v[1].c_str()));
    if (what == "dirs") std::snprintf(where.path, sizeof where.path, "%s", v[2].c_str());
    IdmListPos all{1, 0, 0};
    Records list(IDM_REC_SC);
    int result = what == "drives" ? IDM_idm_svdrv_list(&where, &all, &list.mem)
                                  : IDM_idm_svdir_list(&where, nullptr, &all, &list.mem);
    for (uint32_t i = 0; i < list.mem.used; ++i) lines.push_back(std::string(what == "drives" ? "drive " : "dir ") + (list.at(i) + 1));
    note_list(a, result, lines);
    return true;
  }
  if (what == "pnfields" && v.size() == 2) {
    if (!location(v[1], &rec, why)) return false;
    IdmPnFields fields{};
    int result = IDM_idm_system_pnfields(&rec, &fields);
    for (int i = 0; result && i < 8 && fields.field[i].width != 0; ++i)
      lines.push_back(std::string("field ") + fields.field[i].label + " " + std::to_string(fields.field[i].width));
    note_list(a, result, lines);
    return true;
  }
  if (what == "index" && v.size() == 2) {
    if (!location(v[1], &rec, why)) return false;
    int counts[2] = {0, 0}, error = 0;
    int result = IDM_idm_system_index(&rec, counts, &error);
    note_result(a, result, "; counts " + std::to_string(counts[0]) + " and " + std::to_string(counts[1]));
    return true;
  }
  *why = "idm takes startup, groups VOL, users VOL:GROUP, volumes, drives VOL, dirs VOL DIRECTORY, "
         "pnfields VOL:GROUP or index VOL:GROUP,USER";
  return false;
}

}  // namespace

bool idm_session_start(std::string* why) {
  IDM_idm_idmdebug_set();  // the trace lines that IDMDEBUG asks for
  C_regist_SetupSuite("OstrandSystems\\TARVEX");
  const char* setting = C_regist_GetModuleKey("COMMON", "QVVOL");
  std::string svol = setting ? setting : "";  // the settings' buffer is reused
  if (svol.empty()) return true;
  if (!IDMINI_idm_initial()) {
    *why = "the data manager's start-up failed with error " + std::to_string(last_error());
    return false;
  }
  int started = IDM_idm_system_qvsocket(1);
  dlgmgr_host::note("data manager started on system volume " + svol + ", transport " +
                    (started ? "started" : "not started"));
  return true;
}

bool idm_host_action(const dlgmgr_host::Action& a, bool* handled, std::string* why) {
  *handled = true;
  if (a.word == "logon") return logon(a);
  if (a.word == "idm") return idm_action(a, why);
  if (a.word == "expect" && a.args[0] == "idm") {
    if (g_last_code == a.item) return true;
    *why = "the last data manager action recorded " + std::to_string(g_last_code) + ", not " + std::to_string(a.item);
    return false;
  }
  if (a.word == "expect" && a.args[0] == "listed") {
    if (g_last_listed == a.item) return true;
    *why = "the last list gave " + std::to_string(g_last_listed) + " records, not " + std::to_string(a.item);
    return false;
  }
  *handled = false;
  return true;
}

}  // namespace qvw
