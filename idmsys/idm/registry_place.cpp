/*
 * Fills a RegistryPlace with the host, directory and logon for asking a volume's registry, and
 * connects to it. enter_registry splits on the volume's type: GX and WDS hosts use the logon kept
 * in the volume table, the others the current logon and the privilege volume. leave_registry takes
 * the same place afterwards and undoes the GX connect.
 */
#include "idmsys/idm/registry_place.h"

#include <string.h>

#include <cstdio>

#include "idmsys/idm/gx_transfer.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/privilege_volume.h"
#include "idmsys/idm/volume_table.h"

namespace idm {

RegistryPlace::~RegistryPlace() { explicit_bzero(&logon, sizeof logon); }

int enter_registry(int vol, RegistryPlace& p) {
  p.vol = vol;
  int kind = IDM_idm_vvtbl_vvtype(vol, 0);
  p.gx = kind == IDM_HOST_GXS || kind == IDM_HOST_WDS;
  if (p.gx) {
    if (IDM_idm_vvtbl_vvtype(vol, 5) != 1) return 187;
    const char* id = IDM_idm_vvtbl_vvname(vol, 3);
    const char* password = IDM_idm_vvtbl_vvname(vol, 4);
    const char* host = IDM_idm_vvtbl_vvname(vol, 1);
    if (!id || !*id) return IDM_INVALID_USER_ID;
    if (!password || !*password) return IDM_INVALID_PASSWORD;
    if (!host) return IDM_VOL_NO_EXIST;
    p.host = host;
    p.directory.clear();
    std::snprintf(p.logon.user_id, sizeof p.logon.user_id, "%s", id);
    std::snprintf(p.logon.password, sizeof p.logon.password, "%s", password);
    int ignored = 0;
    IDM_idm_gxsocket_connect(vol, &ignored);  // the list goes on either way
    return 0;
  }
  int code = idm_system_current_logon(&p.logon);
  if (code != 0) return code;
  const char* host = IDM_idm_qvpriv_name(vol, 1);
  const char* dir = IDM_idm_qvpriv_name(vol, 2);
  if (!host) return IDM_VOL_NO_EXIST;
  p.host = host;
  p.directory = dir ? dir : "";
  int priv = 0, mode = 0;
  IDM_idm_qvpriv_get(&priv, &mode);
  // In mode 1 the volume itself is connected, otherwise the privilege volume; a failure's error
  // arrives through code.
  if (!IDM_idm_qvsocket_manager(mode == 1 ? vol : priv, &p.logon, &code)) return code;
  return 0;
}

// Only a GX place is disconnected; a connection made through IDM_idm_qvsocket_manager is left as
// it is.
void leave_registry(const RegistryPlace& p) {
  int ignored = 0;
  if (p.gx) IDM_idm_gxsocket_disconnect(p.vol, &ignored);
}

}  // namespace idm
