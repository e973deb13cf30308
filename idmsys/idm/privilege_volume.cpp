// The privilege volume and its mode.
#include "idmsys/idm/privilege_volume.h"

#include "idmsys/idm/volume_table.h"

namespace {

int g_priv_volume = -1;  // all ones: none set
int g_priv_mode = 0;

}  // namespace

extern "C" {

// Only the low byte of vol counts: 0x105 is stored as 5, while 256 becomes 0 and is refused.
int IDM_idm_qvpriv_set(int vol, int mode) {
  int id = vol & 0xFF;
  if (id == 0 || (mode != 0 && mode != 1)) return 0;
  if (IDM_idm_vvtbl_vvtype(id, 0) == 0) return 0;  // not in the table
  g_priv_volume = id;
  g_priv_mode = mode;
  return 1;
}

int IDM_idm_qvpriv_get(int* vol, int* mode) {
  if (g_priv_volume < 1 || g_priv_volume > 255) return 0;
  // The table is asked again on each call, because the volume may have left it since it was set.
  if (IDM_idm_vvtbl_vvtype(g_priv_volume, 0) == 0) return 0;
  if (vol) *vol = g_priv_volume;
  if (mode) *mode = g_priv_mode;
  return 1;
}

const char* IDM_idm_qvpriv_name(int vol, int what) {
  int priv = 0, mode = 0;
  if ((what != 1 && what != 2) || !IDM_idm_qvpriv_get(&priv, &mode)) return nullptr;
  // Mode 1 does not use priv, yet the call above must still have succeeded.
  if (mode == 1) return what == 1 ? IDM_idm_vvtbl_vvname(vol, 1) : "";
  return IDM_idm_vvtbl_vvname(priv, what);
}

}  // extern "C"
