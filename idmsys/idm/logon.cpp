// The current logon and the questions put to the privilege registry with it.
#include "idmsys/idm/logon.h"

#include <string.h>

#include <cstdio>
#include <cstring>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/privilege_volume.h"
#include "idmsys/idm/service_error_map.h"
#include "idmsys/idm/volume_table.h"

namespace {

// Holds one logon in memory and puts questions about it to the privilege registry. The calls that
// reach the registry share an order: find the privilege volume, pass the socket manager, look up
// host and directory, ask, then translate the registry's code. The exported functions answer 1, or
// 0 after logon_fail has recorded the code, while idm_system_current_logon returns the code itself
// so that they can build on it.
idm::KeptLogon g_logon;

// A logon of no one: both texts empty.
const IdmPrivilegeId kNoLogon{};

bool empty_text(const char* s) {
  // Blanks count as empty because padding turns an empty field into eight of them; the bound of 8
  // also ends the scan of a full field.
  for (int i = 0; i < 8 && s[i]; ++i)
    if (s[i] != ' ') return false;
  return true;
}

int logon_fail(int code) {
  idm_set_error(code);
  return 0;
}

// The privilege volume with its host and directory: 0 or 188.
int privilege_place(int* vol, const char** host, const char** dir) {
  int mode = 0;
  if (!IDM_idm_qvpriv_get(vol, &mode)) return IDM_SYSVOL_NO_EXIST;
  *host = IDM_idm_vvtbl_vvname(*vol, 1);
  *dir = IDM_idm_vvtbl_vvname(*vol, 2);
  return *host && *dir ? 0 : IDM_SYSVOL_NO_EXIST;
}

}  // namespace

namespace idm {

KeptLogon::~KeptLogon() { explicit_bzero(&id, sizeof id); }

void KeptLogon::replace(const IdmPrivilegeId& with) {
  // The argument must not be this object's own id, which is wiped before the copy.
  explicit_bzero(&id, sizeof id);
  std::memcpy(&id, &with, sizeof id);
}

void forget_logon() { g_logon.replace(kNoLogon); }

void pad_logon_field(char field[9]) {
  // strnlen looks at 8 characters at most, so a field without a terminator is fine; "AB" gets six
  // blanks, a full field none.
  size_t n = strnlen(field, 8);
  std::memset(field + n, ' ', 8 - n);
  field[8] = '\0';
}

}  // namespace idm

extern "C" {

int idm_system_current_logon(IdmPrivilegeId* out) {
  if (empty_text(g_logon.id.user_id)) return IDM_INVALID_USER_ID;
  if (empty_text(g_logon.id.password)) return IDM_INVALID_PASSWORD;
  if (out) std::memcpy(out, &g_logon.id, sizeof *out);
  if (IDM_idm_idmerr_query_debug() & DEBUG_PRIV) {
    std::printf("Logon user <%.8s>\n", g_logon.id.user_id);
    std::fflush(stdout);
  }
  return 0;
}

int IDM_idm_system_setprivilege(const IdmPrivilegeId* logon) {
  idm_clear_error();
  int vol = 0, mode = 0;
  if (!IDM_idm_qvpriv_get(&vol, &mode)) return logon_fail(IDM_SYSVOL_NO_EXIST);
  // Padding works on a copy, so the caller's logon stays as it was; a null logon becomes two blank
  // fields.
  IdmPrivilegeId padded{};
  if (logon) std::memcpy(&padded, logon, sizeof padded);
  idm::pad_logon_field(padded.user_id);
  idm::pad_logon_field(padded.password);
  int code = 0;
  const char *host = nullptr, *dir = nullptr;
  // A refusal must leave a non-zero code, since the steps below judge success by code alone.
  if (!IDM_idm_qvsocket_manager(vol, &padded, &code)) {
  } else if ((code = privilege_place(&vol, &host, &dir)) == 0) {
    int user_class = 0;
    int rc = C_rpr_fnuid(host, dir, padded.user_id, padded.password, &user_class);
    if (rc != 0) code = idm_svcerr_registry(rc);
  }
  if (code == 0) g_logon.replace(padded);
  explicit_bzero(&padded, sizeof padded);
  return code == 0 ? 1 : logon_fail(code);
}

int IDM_idm_system_getprivilege(IdmPrivilegeId* out) {
  idm_clear_error();
  int code = idm_system_current_logon(out);
  return code == 0 ? 1 : logon_fail(code);
}

int IDM_idm_system_chkprivilege(int* flag) {
  idm_clear_error();
  int vol = 0, mode = 0, code = 0;
  const char *host = nullptr, *dir = nullptr;
  if (!IDM_idm_qvpriv_get(&vol, &mode)) return logon_fail(IDM_SYSVOL_NO_EXIST);
  if (!IDM_idm_qvsocket_manager(vol, &kNoLogon, &code)) return logon_fail(code);
  if ((code = privilege_place(&vol, &host, &dir)) != 0) return logon_fail(code);
  char head[8] = {};
  char out1[64], out2[64];
  int rc = C_rpr_ckhed(host, dir, head, out1, out2);
  if (rc != 0) return logon_fail(idm_svcerr_registry(rc));
  // Only the first character of the answer decides: anything but '1' means a logon is required,
  // and the current one is left alone.
  if (head[0] != '1') {
    if (flag) *flag = 1;
    return 1;
  }
  // No logon is required: the registry's default logon becomes the current
  // one, written straight into it.
  IdmPrivilegeId fresh{};
  char out[64];
  rc = C_rpr_gtuid(host, dir, 0, fresh.user_id, fresh.password, out);
  g_logon.replace(fresh);
  explicit_bzero(&fresh, sizeof fresh);
  if (rc != 0) return logon_fail(idm_svcerr_registry(rc));
  if (flag) *flag = 0;
  return 1;
}

int IDM_idm_system_getprivmode(int* flag) {
  idm_clear_error();
  int vol = 0, mode = 0, code = 0;
  const char *host = nullptr, *dir = nullptr;
  if (!IDM_idm_qvpriv_get(&vol, &mode)) return logon_fail(IDM_SYSVOL_NO_EXIST);
  IdmPrivilegeId logon{};
  // This return needs no wipe, because a failed check copies nothing into logon.
  if ((code = idm_system_current_logon(&logon)) != 0) return logon_fail(code);
  if (IDM_idm_qvsocket_manager(vol, &logon, &code) && (code = privilege_place(&vol, &host, &dir)) == 0) {
    int user_class = 0;
    int rc = C_rpr_fnuid(host, dir, logon.user_id, logon.password, &user_class);
    // Only the low byte holds the class here: 0x2041 masks to 0x41, which is 'A', and gives 1.
    if (rc != 0) code = idm_svcerr_registry(rc);
    else if (flag) *flag = (user_class & 0xFF) == 'A' ? 1 : 0;
  }
  explicit_bzero(&logon, sizeof logon);
  return code == 0 ? 1 : logon_fail(code);
}

}  // extern "C"
