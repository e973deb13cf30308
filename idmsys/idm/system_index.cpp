/*
 * Asks the drawing service how many models a group and user hold and what their limit is. The
 * entry point clears the last error, zeroes the counts and fetches the current logon, then hands
 * over to a helper that must reach the privilege volume first and the record's volume second. The
 * device check and the file-type notice come before the count itself. Failures from the record's
 * volume onwards go through one function that fills both the caller's error and the last error.
 */
#include "idmsys/idm/system_index.h"

#include <string.h>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/privilege_memory.h"
#include "idmsys/idm/privilege_volume.h"
#include "idmsys/idm/service_calls.h"
#include "idmsys/idm/service_error_map.h"
#include "idmsys/idm/volume_table.h"

namespace {

// Records the error of a step at the record's own volume.
int volume_failed(int code, int* error) {
  if (error) *error = code;
  idm_set_error(code);
  return 0;
}

int counted(const IdmModelS* record, int* counts, int* error, const IdmPrivilegeId& logon) {
  int priv = 0, mode = 0, code = 0;
  if (!IDM_idm_qvpriv_get(&priv, &mode)) {
    idm_set_error(IDM_VOL_NO_EXIST);
    return 0;
  }
  if (!IDM_idm_qvsocket_manager(priv, &logon, &code)) {
    idm_set_error(code);
    return 0;
  }
  // The record is only read; the cast serves accessors called with a non-const pointer.
  auto* rec = const_cast<IdmModelS*>(record);
  int vol = IDM_idm_idmmodel_getVol(IDM_REC_S, rec);
  const char* group = IDM_idm_idmmodel_getGroup(IDM_REC_S, rec);
  const char* user = IDM_idm_idmmodel_getUser(IDM_REC_S, rec);
  if (!IDM_idm_qvsocket_manager(vol, &logon, &code)) return volume_failed(code, error);
  const char* host = IDM_idm_vvtbl_vvname(vol, 1);
  const char* dir = IDM_idm_vvtbl_vvname(vol, 2);
  if (!host || !dir) return volume_failed(IDM_VOL_NO_EXIST, error);
  if (!IDM_idm1_client_devcheck(host, dir, &code)) return volume_failed(code, error);
  if (!idm_notify_filetype(host, dir, IDM_idm_vvtbl_vvtype(vol, 4), &code)) return volume_failed(code, error);
  int pair[2] = {0, 0};
  int rc = C_dwg_dwgcnt(host, dir, group ? group : "", user ? user : "", pair);
  if (rc != 0 && rc != 2) return volume_failed(idm_svcerr(rc), error);
  // The order is swapped: a service pair of 12 and 50 means 12 models with a limit of 50.
  counts[0] = pair[1];
  counts[1] = pair[0];
  return 1;
}

}  // namespace

extern "C" {

int IDM_idm_system_index(const IdmModelS* record, int* counts, int* error) {
  idm_clear_error();
  if (!record || !counts) {
    idm_set_error(IDM_INVALID_ARG);
    return 0;
  }
  counts[0] = counts[1] = 0;
  idm_check_privilege(0, "", "", "", "");
  IdmPrivilegeId logon{};
  int code = idm_system_current_logon(&logon);
  if (code != 0) {
    idm_set_error(code);
    return 0;
  }
  int ok = counted(record, counts, error, logon);
  // The helper has many early returns; wiping the logon here covers them all.
  explicit_bzero(&logon, sizeof logon);
  return ok;
}

}  // extern "C"
