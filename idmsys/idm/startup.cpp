// The start-up defaults.
#include "idmsys/idm/startup.h"

#include <string.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/privilege_volume.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/server_lists.h"
#include "idmsys/idm/volume_build.h"
#include "idmsys/idm/volume_paths.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/path_utils.h"
#include "idmsys/sys/system_files.h"

namespace {

constexpr char kDefaultGroup[] = "CAD";
constexpr char kDefaultUser[] = "TRAIN";

// Separate flags, so that either set of defaults can be chosen without the other.
bool g_startup_pending = true;
bool g_startup_os_pending = true;

// The first record of a list (group or user at `at`) into out; false for
// a failed or empty list.
bool first_of_list(bool users, int vol, const char* group, size_t at, size_t width, std::string& out) {
  IdmModelS where{};
  where.vol = static_cast<uint8_t>(vol);
  std::snprintf(where.group, sizeof where.group, "%s", group ? group : "");
  IdmMem list;
  IDM_idm_idmmem_init(&list, IDM_REC_S);
  int ok = users ? IDM_idm_user_list(&where, nullptr, &list) : IDM_idm_group_list(&where, nullptr, &list);
  if (ok && list.used > 0) {
    // strnlen bounds the copy for a field that fills its width without a NUL: 4 bytes from byte 1
    // for a group, 6 from byte 6 for a user. The copy must be made before the list's storage is
    // freed below.
    const char* rec = static_cast<const char*>(list.storage);
    out.assign(rec + at, strnlen(rec + at, width));
  }
  bool found = ok && list.used > 0;
  IDM_idm_idmmem_free(&list);
  return found;
}

// Settles volume, group and user in falling order of preference; each way out leaves all three set
// in the configuration.
void choose_startup() {
  char text[IDMINI_BUFFER_TEXT_SIZE];
  IDMINI_idm_buffer_getdrwvol(text);
  char volume[2], group[5], user[7];
  int vol = 0;
  if (IDMINI_idm_grpusr(text, volume, group, user) == 1 && (vol = IDM_idm_vvtbl_vvfind(volume)) != 0) {
    // Stored before the check: when the volume is usable and only the group and user are refused,
    // it stays current and the lists below are read from it.
    IDMINI_idm_cfinfo_cfsvol(vol);
    if (idm_startup_check_grpusr(vol, group, user)) {
      IDMINI_idm_cfinfo_cfsgrp(group);
      IDMINI_idm_cfinfo_cfssgp(user);
      return;
    }
  }
  if (vol == 0 || !idm_volume_usable(1, vol)) {
    char svol[8] = {};
    CFU_init_GetSvol(svol);
    IDMINI_idm_cfinfo_cfsvol(IDM_idm_vvtbl_vvfind(svol));
  }
  int current = IDMINI_idm_cfinfo_cfgvol();
  std::string first_group, first_user;
  if (!first_of_list(false, current, "", 1, 4, first_group)) {
    IDMINI_idm_cfinfo_cfsgrp(kDefaultGroup);
    IDMINI_idm_cfinfo_cfssgp(kDefaultUser);
    return;
  }
  IDMINI_idm_cfinfo_cfsgrp(first_group.c_str());
  // A group without listed users is kept and gets only the default user.
  bool listed = first_of_list(true, current, first_group.c_str(), 6, 6, first_user);
  IDMINI_idm_cfinfo_cfssgp(listed ? first_user.c_str() : kDefaultUser);
}

void take_os(int vol, const std::string& dir) {
  IDMINI_idm_cfinfo_cfsvol_os(vol);
  IDMINI_idm_cfinfo_cfsdir_os(dir.c_str());
}

// Tries the configured directory, then that volume's own directory, then searches the other
// volumes. Each way out ends in take_os, which replaces the volume stored early for the checks.
void choose_startup_os() {
  char text[IDMINI_BUFFER_TEXT_SIZE];
  IDMINI_idm_buffer_getdrwhst(text);
  std::string host(std::strlen(text) + 2, '\0'), dir(std::strlen(text) + 2, '\0');
  if (IDMINI_idm_hstdir(text, host.data(), dir.data()) == 1) {
    std::string clean(dir.size() + 2, '\0');
    if (CFU_osut_clndir(dir.c_str(), clean.data()) == 0) dir = clean;
    // Both buffers are longer than their text; without this cut the padding NULs would stay part
    // of the string.
    dir.resize(std::strlen(dir.c_str()));
    int vol = CFU_osut_getdrv(host.c_str());
    if (vol != 0) {
      IDMINI_idm_cfinfo_cfsvol_os(vol);
      if (idm_startup_check_osdir(vol, dir.c_str())) return take_os(vol, dir);
      if (idm_volume_usable(2, vol)) {
        const char* own = IDM_idm_vvtbl_vvname(vol, 2);
        std::string own_dir = own ? own : "";
        if (idm_startup_check_osdir(vol, own_dir.c_str())) return take_os(vol, own_dir);
      }
    }
  }
  // The system volume first, then the volume chain.  Once a drive volume
  // that was added by itself proves unusable, the other drive volumes are
  // passed over.
  int candidate = IDMINI_idm_cfinfo_cfgsvol();
  bool skip_drives = false;
  int walked = 0;  // where the walk along the chain stopped
  for (;;) {
    if (candidate != 0 && IDM_idm_vvtbl_vvtype(candidate, 4) == 4) {
      if (idm_volume_usable(2, candidate)) break;
      if (IDM_idm_vvtbl_vvtype(candidate, 2) == 2) skip_drives = true;
    }
    // Moves on at least once, so the walk cannot stall on a volume that just failed. It starts
    // from 0, apart from the system volume tried first, and passes over volumes whose index kind
    // is not 4.
    do {
      walked = IDM_idm_vvtbl_vvnext(walked);
    } while (walked != 0 && (IDM_idm_vvtbl_vvtype(walked, 4) != 4 ||
                             (skip_drives && IDM_idm_vvtbl_vvtype(walked, 2) == 2)));
    if (walked == 0) {
      // The chain is used up, so the local host's volume is taken as it is; if that is 0, the
      // directory below becomes empty.
      candidate = CFU_osut_getdrv(CFU_LOCAL_HOST);
      break;
    }
    candidate = walked;
  }
  const char* own = candidate ? IDM_idm_vvtbl_vvname(candidate, 2) : nullptr;
  take_os(candidate, own ? own : "");
}

}  // namespace

namespace idm {

void reset_startup() {
  g_startup_pending = true;
  g_startup_os_pending = true;
}

}  // namespace idm

extern "C" {

int idm_volume_usable(int mode, int vol) {
  int kind = IDM_idm_vvtbl_vvtype(vol, 0);
  // The conditional chooses between two whole tests: mode 1 refuses the kinds IDM_HOST_GXS and
  // IDM_HOST_WDS, another mode refuses an index kind other than 4.
  if (mode == 1 ? kind == IDM_HOST_GXS || kind == IDM_HOST_WDS : IDM_idm_vvtbl_vvtype(vol, 4) != 4) return 0;
  IdmPrivilegeId logon{};
  idm_system_current_logon(&logon);  // an empty logon reaches hosts without one
  int error = 0;
  int ok = IDM_idm_qvsocket_manager(vol, &logon, &error);
  // The record holds a password, and a compiler may drop a plain memset of a variable that is not
  // read again.
  explicit_bzero(&logon, sizeof logon);
  return ok;
}

int idm_startup_check_grpusr(int vol, const char* group, const char* user) {
  if (!idm_volume_usable(1, vol)) return 0;
  int priv = 0, mode = 0;
  if (!IDM_idm_qvpriv_get(&priv, &mode)) return 0;
  // In mode 1 the volume's own host is asked about the privilege, with an empty directory;
  // otherwise the privilege volume is asked, with its directory.
  if (mode == 1) priv = vol;
  if (!idm_volume_usable(1, priv)) return 0;
  const char* host = IDM_idm_vvtbl_vvname(priv, 1);
  const char* dir = mode == 1 ? "" : IDM_idm_vvtbl_vvname(priv, 2);
  IdmPrivilegeId logon{};
  idm_system_current_logon(&logon);
  char g[5], u[7];
  // Blank-pads and cuts to the exact field width: "AB" gains two blanks and "ABCDE" becomes
  // "ABCD". The user is treated alike at 6 characters.
  std::snprintf(g, sizeof g, "%-4.4s", group ? group : "");
  std::snprintf(u, sizeof u, "%-6.6s", user ? user : "");
  int rc = C_rpr_ckprv(host, dir ? dir : "", logon.user_id, logon.password, 1, g, u);
  explicit_bzero(&logon, sizeof logon);
  return rc == 0 ? 1 : 0;
}

int idm_startup_check_osdir(int vol, const char* directory) {
  if (!idm_volume_usable(2, vol)) return 0;
  return C_gfl_ckdir(IDM_idm_vvtbl_vvname(vol, 1), directory) == 0 ? 1 : 0;
}

int IDM_idm_startup(IdmModelS* out) {
  if (g_startup_pending) {
    choose_startup();
    // Cleared whatever was chosen, so even a fallback stays in force until reset_startup.
    g_startup_pending = false;
  }
  if (!out) return 1;
  out->vol = static_cast<uint8_t>(IDMINI_idm_cfinfo_cfgvol());
  std::snprintf(out->group, sizeof out->group, "%s", IDMINI_idm_cfinfo_cfggrp());
  std::snprintf(out->user, sizeof out->user, "%s", IDMINI_idm_cfinfo_cfgsgp());
  return 1;
}

int IDM_idm_startup_os(IdmModelSC* out) {
  if (g_startup_os_pending) {
    choose_startup_os();
    g_startup_os_pending = false;
  }
  if (!out) return 1;
  out->vol = static_cast<uint8_t>(IDMINI_idm_cfinfo_cfgvol_os());
  std::snprintf(out->path, sizeof out->path, "%s", IDMINI_idm_cfinfo_cfgdir_os());
  return 1;
}

}  // extern "C"
