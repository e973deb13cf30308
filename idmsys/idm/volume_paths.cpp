// OS paths on client volumes: the volume table's side of the path
// utilities of the service layer.
#include "idmsys/idm/volume_paths.h"

#include <cstring>
#include <string>

#include "common/sjis.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/path_utils.h"

namespace {

// A volume that has OS paths: a client volume (index kind 4) whose host
// kind is neither 8 nor 16.
bool has_os_paths(int vol) {
  if ((vol & 0xFF) == 0 || IDM_idm_vvtbl_vvtype(vol, 4) != 4) return false;
  int kind = IDM_idm_vvtbl_vvtype(vol, 0);
  return kind != IDM_HOST_GXS && kind != IDM_HOST_WDS;
}

std::string upper_host_word(const char* host) {
  std::string s = cfu::host_word(host);
  sys::sjis_upper(s.data());
  return s;
}

void copy_out(char* out, const std::string& s) { std::memcpy(out, s.c_str(), s.size() + 1); }

}  // namespace

extern "C" {

int CFU_osut_mkpath(int mode, int vol, const char* dir, const char* file, char* out) {
  if (!has_os_paths(vol)) return 1;
  char sep = IDM_idm_vvtbl_vvtype(vol, 0) == IDM_HOST_QVX ? '/' : '\\';
  std::string s;
  if (mode == 1) s = cfu::host_word(IDM_idm_vvtbl_vvname(vol, 1)) + ":";
  s += dir ? dir : "";
  if (file && *file) {
    if (s.empty() || s.back() != sep) s.push_back(sep);
    s += file;
  }
  copy_out(out, s);
  return 0;
}

int CFU_osut_cvthst(int vol, int n, char* out) {
  out[0] = '\0';
  if (!has_os_paths(vol)) return 1;
  std::string h = cfu::host_word(IDM_idm_vvtbl_vvname(vol, 1));
  size_t max = n > 0 ? static_cast<size_t>(n) : 0;
  int rc = 0;
  if (h.size() > max) {
    h.resize(max);
    rc = 1;
  }
  copy_out(out, h);
  return rc;
}

int CFU_osut_getdrv(const char* host) {
  std::string want = upper_host_word(host);
  for (int v = IDM_idm_vvtbl_vvnext(0); v != 0; v = IDM_idm_vvtbl_vvnext(v)) {
    if (IDM_idm_vvtbl_vvtype(v, 4) != 4) continue;
    const char* h = IDM_idm_vvtbl_vvname(v, 1);
    if (h && upper_host_word(h) == want) return v;
  }
  return 0;
}

}  // extern "C"
