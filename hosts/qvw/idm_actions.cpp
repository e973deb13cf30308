/*
 * Carries out the session script's data manager actions and starts the data manager for the
 * session. idm_host_action sorts by the action's word; idm_action then offers an idm action first
 * to the model queries, then to the walks, and takes the remaining lists itself. Each stage tells
 * through *handled whether the action was its own, so a false return with *handled set ends the
 * search with a reason. Outcomes land in g_last_code and g_last_listed, which later expect actions
 * compare, so a failing library call is recorded and does not fail its action. idm_session_start
 * comes first, as it installs the drawing manager hooks.
 */
#include "hosts/qvw/idm_actions.h"

#include <dlfcn.h>
#include <string.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/qvw/data_manager_drawings.h"
#include "hosts/qvw/idm_walks.h"
#include "idmsys/idm/client_lists.h"
#include "idmsys/idm/cmodel_lists.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/model_info.h"
#include "idmsys/idm/model_lists.h"
#include "idmsys/idm/overlay_list.h"
#include "idmsys/idm/pn_fields.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/server_lists.h"
#include "idmsys/idm/startup.h"
#include "idmsys/idm/system_index.h"
#include "idmsys/idm/system_settings.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/privilege_memory.h"
#include "idmsys/idm/privilege_volume.h"
#include "idmsys/idm/service_calls.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_manager.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/envlib/envlib.h"

namespace qvw {

namespace {

// What the checks look at: the code of the last logon or idm action and
// the records of the last list.
int g_last_code = 0;
// Changed by list actions and by idm_record_outcome with a count of zero or more; actions that
// note only a result, such as count or index, leave the former list's number standing.
int g_last_listed = 0;

// The library keeps one current error that later calls can replace, the freeing of a buffer among
// them, so read it before any clean-up.
int last_error() { return IDM_idm_idmerr_get_error(nullptr); }

// The action's line: its text, result and last error.
void note_result(const dlgmgr_host::Action& a, int result, const std::string& more = "") {
  // A nonzero result records 0 whatever the library's error says: result 1 with error 5 passes
  // "expect idm 0", though the transcript line still prints error 5.
  g_last_code = result ? 0 : last_error();
  // Leading blanks are cut from the script line. The line must hold some other character, because
  // substr throws when find_first_not_of finds none.
  dlgmgr_host::note(a.source.substr(a.source.find_first_not_of(" \t")) + ": result " + std::to_string(result) +
                    ", error " + std::to_string(last_error()) + more);
}

// A list buffer, freed at the end of the action.
struct Records {
  // Owned by this object: pointers got from at() are dead once it goes out of scope, so the
  // callers copy what they need into strings first.
  IdmMem mem;
  explicit Records(int type) { IDM_idm_idmmem_init(&mem, type); }
  ~Records() { IDM_idm_idmmem_free(&mem); }
  const char* at(uint32_t i) const {
    // The step is the record size of the buffer's type, not a C++ type's size, so one accessor
    // serves every record kind. The index is not checked; callers keep it below mem.used.
    return static_cast<const char*>(mem.storage) + static_cast<size_t>(i) * idm_mem_record_size(static_cast<int>(mem.type));
  }
};

// A location "V:GROUP,USER" as a type-1 record; false when the form or
// the volume is not one.
bool location(const std::string& text, IdmModelS* rec, std::string* why) {
  // The zeroed buffers and the zeroed record keep all the parts terminated. Clearing *rec also
  // wipes a model name, so a name must be filled in after this call.
  char vol[8] = {}, group[8] = {}, user[8] = {};
  *rec = IdmModelS{};
  // A form that parses but names no volume is refused as well. An empty group or user is let
  // through here, which "idm users" relies on, as it gives no user.
  if (!IDMINI_idm_grpusr(text.c_str(), vol, group, user) || !vol[0]) {
    *why = "no volume location " + text;
    return false;
  }
  rec->vol = static_cast<uint8_t>(IDM_idm_vvtbl_vvfind(vol));
  // One byte less than the field is copied, so the zero left by the clearing above stays as
  // terminator.
  std::memcpy(rec->group, group, sizeof rec->group - 1);
  std::memcpy(rec->user, user, sizeof rec->user - 1);
  return true;
}

// A list's line and one line per record.
void note_list(const dlgmgr_host::Action& a, int result, const std::vector<std::string>& lines) {
  // The count is that of the lines gathered, also when the result is 0, so a list that broke off
  // part way still sets what "expect listed" sees.
  g_last_listed = static_cast<int>(lines.size());
  note_result(a, result, ", " + std::to_string(lines.size()) + " listed");
  for (const std::string& l : lines) dlgmgr_host::note("  " + l);
}

// Falls back to the number in parentheses when the table has no name or an empty one: volume 3
// then shows as "(3)".
std::string volume_name(int vol) {
  const char* n = IDM_idm_vvtbl_vvname(vol, 0);
  return n && *n ? n : "(" + std::to_string(vol) + ")";
}

// Returns true even when the logon is refused; the script learns of that through "expect idm".
bool logon(const dlgmgr_host::Action& a) {
  note_result(a, data_manager_logon(a.args[0].c_str()));
  return true;
}

// "V:GROUP,USER/MODEL": the location and the model name; false when there
// is no name.
bool model_location(const std::string& text, IdmModelS* rec, std::string* why) {
  // Splits at the first slash and takes a name of 1 to 20 characters. In "3:GRP,USR/PART-1" the
  // slash is at 9 and the length 16, so the name has 16 - 9 - 1 = 6 characters.
  size_t slash = text.find('/');
  if (slash == std::string::npos || slash + 1 == text.size() || text.size() - slash - 1 > 20) {
    *why = "no model location " + text;
    return false;
  }
  if (!location(text.substr(0, slash), rec, why)) return false;
  // Written only now because location() clears the whole record.
  std::snprintf(rec->name, sizeof rec->name, "%s", text.c_str() + slash + 1);
  return true;
}

// The fields of a listed model after its name: read status, kind,
// version, size, update and creation date and time, and its creator and
// updater ("-" for none).
std::string model_facts(const IdmModelExt& x) {
  static const char* const kStatus[] = {"--", "FR", "PW", "RO", "LK", "BD", "GX"};
  static const struct { int kind; const char* name; } kKinds[] = {
      {1, "W2S"}, {2, "W2D"}, {4, "W23"}, {8, "W3"}, {16, "LD"}, {32, "MX"}, {64, "NB"}, {128, "TRK"}, {256, "GX"}, {512, "WPD"}};
  // Kinds are compared for equality, not as bits: a dwgtype of 3 matches neither 1 nor 2 and stays
  // "--".
  const char* kind = "--";
  for (const auto& k : kKinds)
    if (k.kind == x.dwgtype) kind = k.name;
  // An id may fill its 8 bytes without a terminator, so strnlen bounds the read. Trailing blanks
  // are dropped, and an id of blanks alone becomes "-".
  auto who = [](const char* id) {
    std::string s(id, strnlen(id, 8));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s.empty() ? std::string("-") : s;
  };
  char line[200];
  // The strings that who() returns live until the end of this statement, so their c_str() pointers
  // hold for the call. A line longer than the buffer is cut, not overrun.
  std::snprintf(line, sizeof line, "%s %-3s %-2.2s size %d updated %07d %04d created %07d %04d by %s/%s",
                x.read_status >= 0 && x.read_status <= 6 ? kStatus[x.read_status] : "??", kind,
                x.dwgver[0] ? x.dwgver : "--", x.dwgsize, x.update.date, x.update.time, x.create.date, x.create.time,
                who(x.cuserid).c_str(), who(x.uuserid).c_str());
  return line;
}

// The report line of a server model record: the message prefix (volume,
// group, user, name) and its facts.
std::string model_line(IdmModelX* x) {
  char prefix[48] = {};
  IDM_idm1_idmstr_msgformat(IDM_REC_X, x, prefix);
  return prefix + model_facts(x->x);
}

// Every model of a place that meets the criteria, page after page as the
// model dialogs read them (120 a page): the list's result.
int list_models(const IdmModelS& place, const IdmSearchCriteria& criteria, std::vector<std::string>* lines) {
  // listm sets up the listing and gives its size, listg reads it by position, and listc ends it.
  // When listm fails there is nothing to page through and the function leaves at once.
  int32_t count = 0;
  if (!IDM_idm_model_listm(&place, &criteria, &count)) return 0;
  int result = 1;
  // Positions count from 1: with 250 models the pages start at 1, 121 and 241, and a count of 0
  // reads no page.
  for (int32_t first = 1; first <= count; first += 120) {
    Records page(IDM_REC_X);
    IdmListPos pos{first, 0, 120};
    // The list mode is global to the library, so it is on just for this one read and put back
    // before anything can leave the loop.
    idm_model_set_listmode(1);
    int ok = IDM_idm_model_listg(&place, &pos, &page.mem);
    idm_model_set_listmode(0);
    // The records are taken before the result is looked at, so a page that ends in an error still
    // contributes what it holds.
    for (uint32_t i = 0; i < page.mem.used; ++i)
      lines->push_back(model_line(reinterpret_cast<IdmModelX*>(const_cast<char*>(page.at(i)))));
    // Running past the end of the data is the normal end of a list and counts as success; another
    // error makes the whole list fail. Either way no further page is read.
    if (!ok) {
      result = last_error() == IDM_EXCEED_DATA ? 1 : 0;
      break;
    }
  }
  int code = last_error();
  // Every path after a successful listm passes here, the early break included.
  IDM_idm_model_listc();
  if (!result) idm_set_error(code);
  return result;
}

// Takes the queries on models. An action with a known word but the wrong number of arguments
// matches no branch, so it leaves with *handled false and ends at idm_action's usage text.
bool idm_model_action(const dlgmgr_host::Action& a, bool* handled, std::string* why) {
  const std::vector<std::string>& v = a.args;
  const std::string& what = v[0];
  std::vector<std::string> lines;
  IdmModelS rec{};
  *handled = true;
  // "idm list LOCATION [PATTERN]" and "idm search LOCATION updater ID":
  // the models of a name pattern, or those that the account updated last.
  const bool search = what == "search" && v.size() == 4 && v[2] == "updater";
  if ((what == "list" && (v.size() == 2 || v.size() == 3)) || search) {
    if (!location(v[1], &rec, why)) return false;
    // Left zeroed except for short_text when no pattern is given, so no name or user condition is
    // set.
    IdmSearchCriteria criteria{};
    criteria.short_text = 1;
    if (search) {
      criteria.options = IDM_SEARCH_USER;
      std::snprintf(criteria.user_id, sizeof criteria.user_id, "%s", v[3].c_str());
    } else if (v.size() == 3) {
      criteria.options = IDM_SEARCH_NAME;
      std::snprintf(criteria.name, sizeof criteria.name, "%s", v[2].c_str());
    }
    int result = list_models(rec, criteria, &lines);
    note_list(a, result, lines);
    return true;
  }
  if (what == "count" && v.size() == 2) {
    if (!location(v[1], &rec, why)) return false;
    // Starts at 0 so that the line has a defined number to print if the call fails without writing
    // one.
    int32_t count = 0;
    int result = IDM_idm_model_querycount(&rec, &count);
    note_result(a, result, "; count " + std::to_string(count));
    return true;
  }
  if (what == "clist" && (v.size() == 3 || v.size() == 4)) {
    IdmModelSC where{};
    where.vol = static_cast<uint8_t>(IDM_idm_vvtbl_vvfind(v[1].c_str()));
    std::snprintf(where.path, sizeof where.path, "%s", v[2].c_str());
    IdmSearchCriteria criteria{};
    criteria.short_text = 1;
    if (v.size() == 4) {
      criteria.options = 1;
      std::snprintf(criteria.name, sizeof criteria.name, "%s", v[3].c_str());
    }
    int32_t count = 0;
    int result = IDM_idm_cmodel_listm(&where, &criteria, &count);
    if (result) {
      Records list(IDM_REC_XC);
      // The first position is 1 and the length 0, where list_models asks for 120: the whole list
      // is asked for in one read, without a page loop.
      IdmListPos all{1, 0, 0};
      idm_cmodel_set_listmode(1);
      result = IDM_idm_cmodel_listg(&where, &all, &list.mem);
      idm_cmodel_set_listmode(0);
      for (uint32_t i = 0; i < list.mem.used; ++i) {
        const auto* xc = reinterpret_cast<const IdmModelXC*>(list.at(i));
        char name[48];
        // The name is padded or cut to 24 characters and followed by two blanks, 26 in all, so the
        // facts line up in a column.
        std::snprintf(name, sizeof name, "%-24.24s  ", xc->sc.name);
        lines.push_back(name + model_facts(xc->x));
      }
      int code = last_error();
      IDM_idm_cmodel_listc();
      idm_set_error(code);
    }
    note_list(a, result, lines);
    return true;
  }
  if (what == "info" && v.size() == 2) {
    if (!model_location(v[1], &rec, why)) return false;
    IdmModelX x{};
    int result = IDM_idm_model_info(&rec, &x);
    if (result) {
      // One place per flag keeps the field three wide: plot and raster without overlay gives
      // "P-R".
      std::string flags = std::string(x.x.flags & IDM_FLAG_PLOT ? "P" : "-") + (x.x.flags & IDM_FLAG_OVERLAY ? "O" : "-") +
                          (x.x.flags & IDM_FLAG_RASTER ? "R" : "-");
      char more[64];
      std::snprintf(more, sizeof more, " flags %s tables %d", flags.c_str(), x.x.compressed);
      lines.push_back(model_line(&x) + more + " text " + x.x.text);
    }
    note_list(a, result, lines);
    return true;
  }
  if (what == "overlays" && v.size() == 2) {
    if (!model_location(v[1], &rec, why)) return false;
    Records list(IDM_REC_S);
    int result = IDM_idm_overlay_list(&rec, &list.mem);
    for (uint32_t i = 0; i < list.mem.used; ++i) {
      std::string name = reinterpret_cast<const IdmModelS*>(list.at(i))->name;
      while (!name.empty() && name.back() == ' ') name.pop_back();
      lines.push_back("overlay " + name);
    }
    note_list(a, result, lines);
    return true;
  }
  *handled = false;
  return true;
}

// "open model LOCATION/MODEL" and "save model LOCATION/MODEL": the managed
// drawing called into a new instance, or the active instance filed.  The
// line gives the service code, which expect idm checks.
bool managed_drawing(const dlgmgr_host::Action& a, std::string* why) {
  // Both words return true once the location is understood, even when the service fails; the
  // service code is what "expect idm" then compares. The listed count is left alone.
  IdmModelS rec{};
  if (!model_location(a.args[1], &rec, why)) return false;
  int code;
  std::string more;
  if (a.word == "open") {
    int32_t k = 0, work = 0;
    code = C_dwgut_dwgcall(0, rec.vol, rec.group, rec.user, rec.name, 2048, nullptr, &k, &work);
    if (code == 0) {
      C_drm_volcut(rec.vol);
      // Done before the instance is exposed, and with the drawing's own volume, so that the
      // drawings it refers to are looked for where it came from itself.
      rebuild_reference_parts(k, rec.vol);
      SSR_mlsr_ModelExpose(k, 1);
      more = ", instance " + std::to_string(k);
    }
  } else {
    // The active instance is preferred and the current one stands in for it. With neither, nothing
    // is filed and the code is 31.
    int32_t k = MD.active_instance ? MD.active_instance : MD.current_instance;
    int32_t size = 0;
    // The filing's size phase: the size is recorded, the drawing written.
    static int32_t recorded = 0;
    // Static, since a lambda passed as a plain function pointer cannot capture a local. It is
    // reset on each save, or a failed filing would report the size of the one before.
    recorded = 0;
    // Phase 0 alone stores the byte count and answers 1; later phases answer 0 and cannot
    // overwrite the size.
    auto progress = [](int32_t phase, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t bytes) -> int32_t {
      if (phase != 0) return 0;
      recorded = bytes;
      return 1;
    };
    code = k ? C_drm_flfile(k, rec.vol, rec.group, rec.user, rec.name, 0x8003E, progress) : 31;
    size = recorded;
    if (code == 0) C_drm_volcut(rec.vol);
    more = ", size " + std::to_string(size);
  }
  // The service code goes in directly rather than through note_result, which would read a nonzero
  // value as success.
  g_last_code = code;
  dlgmgr_host::note(a.source.substr(a.source.find_first_not_of(" \t")) + ": service code " + std::to_string(code) + more);
  return true;
}

// The order of the stages matters only for who answers; a stage that claims the action has the
// last word, and its reason in *why is kept. The usage text is set when none of them matched.
bool idm_action(const dlgmgr_host::Action& a, std::string* why) {
  const std::vector<std::string>& v = a.args;
  const std::string& what = v[0];
  std::vector<std::string> lines;
  IdmModelS rec{};
  bool handled = false;
  bool done = idm_model_action(a, &handled, why);
  if (handled) return done;
  int result = 0;
  done = idm_walk_action(a, &handled, &result, &lines, why);
  if (handled) {
    // A walk refused for its arguments records nothing, so the outcome of the action before it
    // stays for the expect checks.
    if (done) note_list(a, result, lines);
    return done;
  }
  if (what == "startup" && v.size() == 1) {
    IdmModelS s{};
    IdmModelSC os{};
    int result = qvw::data_manager_startup(&s, &os);
    note_result(a, result,
                "; volume " + volume_name(s.vol) + " group " + s.group + " user " + s.user + ", OS volume " +
                    volume_name(os.vol) + " directory " + os.path);
    return true;
  }
  if (what == "groups" && v.size() == 2) {
    rec.vol = static_cast<uint8_t>(IDM_idm_vvtbl_vvfind(v[1].c_str()));
    Records list(IDM_REC_S);
    int result = IDM_idm_group_list(&rec, nullptr, &list.mem);
    // A record starts with one volume byte, so the group's text begins at offset 1.
    for (uint32_t i = 0; i < list.mem.used; ++i) lines.push_back(std::string("group ") + (list.at(i) + 1));
    note_list(a, result, lines);
    return true;
  }
  if (what == "users" && v.size() == 2) {
    if (!location(v[1], &rec, why)) return false;
    Records list(IDM_REC_S);
    int result = IDM_idm_user_list(&rec, nullptr, &list.mem);
    // The user's text follows the volume byte and five bytes of group: 1 + 5 = 6.
    for (uint32_t i = 0; i < list.mem.used; ++i) lines.push_back(std::string("user ") + (list.at(i) + 6));
    note_list(a, result, lines);
    return true;
  }
  if (what == "volumes" && v.size() == 1) {
    int result = 1;
    for (int type : {IDM_REC_S, IDM_REC_SC}) {
      Records list(type);
      // The call stands before the && on purpose: the directory volumes are listed even when the
      // first list failed, and the result is 1 only when both succeeded.
      result = IDM_idm_vol_list(&list.mem) && result;
      for (uint32_t i = 0; i < list.mem.used; ++i) {
        // The cast keeps volumes above 127 positive where char is signed: byte 200 would otherwise
        // read as -56.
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
    // The table has room for 8 fields and ends early at the first of width 0; after a failed call
    // none is read.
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
  *why = "idm takes copy, move, delete, rename, flags, compress, answer, startup, groups VOL, users VOL:GROUP, volumes, drives VOL, dirs VOL DIRECTORY, "
         "pnfields VOL:GROUP, index VOL:GROUP,USER, list VOL:GROUP,USER [PATTERN], count VOL:GROUP,USER, "
         "clist VOL PATH [PATTERN], info VOL:GROUP,USER/MODEL or overlays VOL:GROUP,USER/MODEL";
  return false;
}

}  // namespace

// Lets the walks build their selections by the same parsing rules, as model_location itself is
// local to this file.
bool idm_model_location(const std::string& text, IdmModelS* rec, std::string* why) {
  return model_location(text, rec, why);
}

namespace {

// A drawing stored on the drawing server gets the parts list of the model
// it was made from in its application data, as the CAD main program asks
// the parts module to write it, so that the part windows can read a
// drawing's parts without calling it.  Without the parts module loaded the
// drawing is stored alone.  The filed model is the active one; the list is
// written from it made current for the while.
int store_with_parts_list(int32_t volume, const char* group, const char* user, const char* name,
                          const char* host_path) {
  // The drawing is stored first, and its code is what the caller gets; the parts list is an extra
  // whose own result is not passed on.
  int code = data_manager_drawings().store(volume, group, user, name, host_path);
  using AplGen = int32_t (*)(int32_t, int32_t, const char*, const char*, const char*, int32_t*);
  // Looked up at run time among the loaded modules, so there is no link dependency. The cast is
  // unchecked: the function type above must match the module's function exactly.
  auto aplgen = reinterpret_cast<AplGen>(dlsym(RTLD_DEFAULT, "C_parts_aplgen"));
  if (code != 0 || !aplgen || MD.active_instance == 0) return code;
  char drawing[21];
  // The name is blank-padded to exactly 20 characters: "PART1" gets 15 blanks, and the 21st byte
  // is the terminator.
  std::snprintf(drawing, sizeof drawing, "%-20.20s", name);
  int32_t was = MD.current_instance, length = 0;
  C_mltmi_micrnt(MD.active_instance);
  aplgen(0, volume, group, user, drawing, &length);
  // Skipped when no instance was current before; the active one then stays current.
  if (was != 0) C_mltmi_micrnt(was);
  return code;
}

}  // namespace

void rebuild_reference_parts(int32_t k, int32_t volume) {
  using Rebuild = int32_t (*)(int32_t, int32_t, int32_t);
  // Looked up on each call, so a parts module loaded later in the session is found; without it, or
  // with instance 0, nothing happens.
  auto rebuild = reinterpret_cast<Rebuild>(dlsym(RTLD_DEFAULT, "C_parts_rebuldrp"));
  if (rebuild && k != 0) rebuild(2, k, volume);
}

bool idm_session_start(std::string* why) {
  // Static because the hook keeps a pointer to it. It is a copy, so replacing its store leaves
  // data_manager_drawings().store as it was, and store_with_parts_list can call that one without
  // calling itself.
  static coreutil_host::DrawingManager drawings = data_manager_drawings();
  drawings.store = store_with_parts_list;
  coreutil_host::set_drawing_manager(&drawings);
  coreutil_host::set_appdata_store(&data_manager_appdata());
  IDM_idm_idmdebug_set();  // the trace lines that IDMDEBUG asks for
  C_regist_SetupSuite("OstrandSystems\\TARVEX");
  const char* setting = C_regist_GetModuleKey("COMMON", "QVVOL");
  std::string svol = setting ? setting : "";  // the settings' buffer is reused
  // Without a system volume the session goes on with the hooks installed but the data manager not
  // started; that is no error.
  if (svol.empty()) return true;
  if (!IDMINI_idm_initial()) {
    *why = "the data manager's start-up failed with error " + std::to_string(last_error());
    return false;
  }
  // A transport that does not start is only noted, unlike a failed start-up above, which stops the
  // session.
  int started = IDM_idm_system_qvsocket(1);
  dlgmgr_host::note("data manager started on system volume " + svol + ", transport " +
                    (started ? "started" : "not started"));
  return true;
}

// Sorts by word, and for open, save and expect by the first argument too: an "open" without
// "model" is left to others with *handled false. The words logon, idm and expect must come with at
// least one argument, as it is read without a test.
bool idm_host_action(const dlgmgr_host::Action& a, bool* handled, std::string* why) {
  *handled = true;
  if (a.word == "logon") return logon(a);
  if (a.word == "idm") return idm_action(a, why);
  if ((a.word == "open" || a.word == "save") && a.args.size() == 2 && a.args[0] == "model") return managed_drawing(a, why);
  if (a.word == "expect" && a.args[0] == "idm") {
    if (g_last_code == a.item) return true;
    *why = "the last data manager action recorded " + std::to_string(g_last_code) + ", not " + std::to_string(a.item);
    return false;
  }
  if (a.word == "expect" && a.args[0] == "report") return idm_expect_report(a, why);
  if (a.word == "expect" && a.args[0] == "listed") {
    if (g_last_listed == a.item) return true;
    *why = "the last list gave " + std::to_string(g_last_listed) + " records, not " + std::to_string(a.item);
    return false;
  }
  *handled = false;
  return true;
}

bool idm_location(const std::string& text, IdmModelS* rec, std::string* why) { return location(text, rec, why); }

// A negative count means that the action listed nothing, and leaves the number of the last list in
// place.
void idm_record_outcome(int code, int listed) {
  g_last_code = code;
  if (listed >= 0) g_last_listed = listed;
}

}  // namespace qvw
