/*
 * Opens the way to a volume's group and user in a fixed order, filling the caller's ModelPlace as
 * it goes and stopping at the first step that fails, so its fields are complete only when the
 * answer is 0.
 */
#include "idmsys/idm/model_place.h"

#include <string.h>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/privilege_memory.h"
#include "idmsys/idm/privilege_volume.h"
#include "idmsys/idm/service_calls.h"
#include "idmsys/idm/volume_table.h"

namespace idm {

// The logon is wiped here, so it is also cleared when a step failed halfway.
ModelPlace::~ModelPlace() { explicit_bzero(&logon, sizeof logon); }

int enter_model_place(const IdmModelS& place, bool volume_as_priv, ModelPlace& p) {
  p.vol = place.vol;
  p.group.assign(place.group, strnlen(place.group, sizeof place.group));
  p.user.assign(place.user, strnlen(place.user, sizeof place.user));
  idm_check_privilege(0, "", "", "", "");
  int code = idm_system_current_logon(&p.logon);
  if (code != 0) return code;
  int priv = 0, mode = 0;
  if (!IDM_idm_qvpriv_get(&priv, &mode)) return IDM_VOL_NO_EXIST;
  // From here both connection calls below name the same volume.
  if (volume_as_priv && mode == 1) priv = p.vol;
  const char* phost = IDM_idm_qvpriv_name(p.vol, 1);
  const char* pdir = IDM_idm_qvpriv_name(p.vol, 2);
  const char* host = IDM_idm_vvtbl_vvname(p.vol, 1);
  const char* dir = IDM_idm_vvtbl_vvname(p.vol, 2);
  // Tested before the strings are assigned, as a std::string cannot be made from null; only the
  // privilege directory may be missing, and becomes empty.
  if (!phost || !host || !dir) return IDM_VOL_NO_EXIST;
  p.priv_host = phost;
  p.priv_dir = pdir ? pdir : "";
  p.host = host;
  p.dir = dir;
  if (!IDM_idm_qvsocket_manager(priv, &p.logon, &code)) return code;
  if (!IDM_idm_qvsocket_manager(p.vol, &p.logon, &code)) return code;
  if (!idm_notify_filetype(p.host.c_str(), p.dir.c_str(), IDM_idm_vvtbl_vvtype(p.vol, 4), &code)) return code;
  code = idm_check_privilege(1, p.priv_host.c_str(), p.priv_dir.c_str(), p.group.c_str(), p.user.c_str());
  if (code != 0) return code;
  if (!IDM_idm1_client_devcheck(p.host.c_str(), p.dir.c_str(), &code) && code != 121) return code;
  return 0;
}

}  // namespace idm
