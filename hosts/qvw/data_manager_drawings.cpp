// The drawing manager that coreutil calls drawings through, over the data
// manager: drawings fetched from and stored to the drawing server under
// the operator's logon, the service check, the volumes and the
// privileges; and the logon itself.
#include "hosts/qvw/data_manager_drawings.h"

#include <string.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/model_info.h"
#include "idmsys/idm/privilege_memory.h"
#include "idmsys/idm/privilege_volume.h"
#include "idmsys/idm/service_calls.h"
#include "idmsys/idm/startup.h"
#include "idmsys/idm/system_settings.h"
#include "idmsys/idm/volume_table.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_manager.h"

namespace qvw {

namespace {

// A data manager code as a drawing manager's service code.
int dm_service_code(int code, int otherwise) {
  switch (code) {
    case 0: return 0;
    case IDM_DWG_NO_EXIST: return 1;
    case IDM_FILE_BUSY: return 20;
    case IDM_NETWORK_ERROR: return 60;
    case IDM_DIR_PERMISSION_ERROR:
    case IDM_FILE_PERMISSION_ERROR:
    case IDM_PRIVILEGE_ERROR:
    case IDM_INVALID_USER_ID:
    case IDM_INVALID_PASSWORD: return 65;
    default: return otherwise;
  }
}

// The host and directory of the volume, connected with the current logon:
// 0 or a data manager code.
int dm_reach(int32_t volume, std::string* host, std::string* dir) {
  IdmPrivilegeId logon{};
  int code = idm_system_current_logon(&logon);
  if (code == 0 && !IDM_idm_qvsocket_manager(volume, &logon, &code) && code == 0) code = IDM_NETWORK_ERROR;
  explicit_bzero(&logon, sizeof logon);
  if (code != 0) return code;
  const char* h = IDM_idm_vvtbl_vvname(volume, 1);
  const char* d = IDM_idm_vvtbl_vvname(volume, 2);
  if (!h || !d) return IDM_VOL_NO_EXIST;
  *host = h;
  *dir = d;
  return 0;
}

int dm_fetch(int32_t volume, const char* group, const char* user, const char* name, const char* host_path) {
  std::string host, dir;
  int code = dm_reach(volume, &host, &dir);
  int handle = 0;
  if (code == 0) code = idm_dwg_open(host.c_str(), dir.c_str(), group, user, name, 2, "          ", 1, 0, &handle);
  if (code != 0) return dm_service_code(code, 40);
  std::string data;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    int count = 0;
    int rc = C_dwg_read(handle, buffer.data(), static_cast<int>(buffer.size()), &count);
    if (rc != 0 && rc < 100) {
      code = 40;
      break;
    }
    if (count <= 0) break;
    data.append(buffer.data(), static_cast<size_t>(std::min<int>(count, static_cast<int>(buffer.size()))));
    if (rc >= 100) break;
  }
  idm_dwg_close(handle);
  if (code != 0) return code;
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return out.good() ? 0 : 40;
}

int dm_store(int32_t volume, const char* group, const char* user, const char* name, const char* host_path) {
  std::ifstream in(host_path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return 31;
  std::string host, dir;
  int code = dm_reach(volume, &host, &dir);
  int handle = 0;
  if (code == 0)
    code = idm_dwg_open(host.c_str(), dir.c_str(), group, user, name, 1, "0000......", 1, static_cast<int>(data.size()),
                        &handle);
  if (code != 0) return dm_service_code(code, 31);
  // The server writes a temporary file, renamed into place when closed.
  int written = 0;
  int rc = C_dwg_write(handle, data.data(), static_cast<int>(data.size()), &written);
  int closed = idm_dwg_close(handle);
  if (rc != 0 || written != static_cast<int>(data.size())) return 31;
  return dm_service_code(closed, 31);
}

int dm_check(int32_t volume, const char* group, const char* user, const char* name, int32_t* flags, char* area) {
  IdmModelS rec{};
  rec.vol = static_cast<uint8_t>(volume);
  std::snprintf(rec.group, sizeof rec.group, "%s", group);
  std::snprintf(rec.user, sizeof rec.user, "%s", user);
  std::snprintf(rec.name, sizeof rec.name, "%s", name);
  IdmModelX x{};
  if (!IDM_idm_model_info(&rec, &x)) return dm_service_code(IDM_idm_idmerr_get_error(nullptr), 1);
  static const char* const kLabels[] = {"", "FR", "PW", "RO", "LK", "BD"};
  std::snprintf(area, 9, "%s", x.x.read_status >= 1 && x.x.read_status <= 5 ? kLabels[x.x.read_status] : "");
  // Only version-3 drawings of a model load, and a password guards its own.
  if (x.x.dwgtype != 8 || x.x.read_status == 2) *flags |= 4;
  return x.x.read_status == 4 ? 20 : 0;
}

int dm_volume_reach(int32_t volume) {
  std::string host, dir;
  return dm_service_code(dm_reach(volume, &host, &dir), 60);
}

void dm_volume_cut(int32_t) {}  // the data manager's pool keeps its connections

int dm_volume_kind(int32_t volume, char* data, char* detail) {
  const char* host = IDM_idm_vvtbl_vvname(volume, 1);
  const char* name = IDM_idm_vvtbl_vvname(volume, 0);
  if (!host || !name || !*name) return -1;
  std::snprintf(data, kDrmVolumeDataBytes, "%s", host);
  std::snprintf(detail, kDrmVolumeDetailBytes, "%s", name);
  if (IDM_idm_vvtbl_vvtype(volume, 4) == 4) return 7;
  // The workstation's own host, and the drawing server running on this
  // workstation when the setting QVOWNHOST names its host.
  const char* own_server = std::getenv("QVOWNHOST");
  bool own = std::strcmp(host, "QVLOCAL") == 0 || (own_server && *own_server && std::strcmp(host, own_server) == 0);
  switch (IDM_idm_vvtbl_vvtype(volume, 0)) {
    case IDM_HOST_QVX: return own ? 2 : 12;
    case IDM_HOST_QV2: return own ? 3 : 13;
    case IDM_HOST_QVW: return own ? 6 : 16;
    case IDM_HOST_GXS: return 4;
    default: return 5;
  }
}

int dm_privilege(int32_t privilege, int32_t volume, const char* group, const char* user) {
  const char* host = IDM_idm_qvpriv_name(volume, 1);
  const char* dir = IDM_idm_qvpriv_name(volume, 2);
  if (!host) return 65;
  return idm_check_privilege(privilege, host, dir ? dir : "", group, user) == 0 ? 0 : 65;
}

// Application data of drawings on server volumes, read and written whole
// through the drawing services (data: the host, detail: the volume, as
// C_drm_dcgethv gives them).  Drawing files of directory volumes are not
// reached this way.
constexpr int kAplUnreachable = 60, kAplPiece = 65536;

int dm_apl_read(int32_t form, const char* data, const char* detail, const char* group, const char* user,
                const char* name, int32_t id, std::string& out) {
  out.clear();
  if (form != 0) return kAplUnreachable;
  std::vector<char> piece(kAplPiece);
  for (;;) {
    int count = 0;
    int code = C_apl_getadt(data, detail, group, user, name, id, static_cast<int>(out.size()), kAplPiece,
                            piece.data(), &count);
    if (code != 0) return code;
    out.append(piece.data(), static_cast<size_t>(std::max(count, 0)));
    if (count < kAplPiece) return 0;
  }
}

int dm_apl_write(int32_t form, const char* data, const char* detail, const char* group, const char* user,
                 const char* name, int32_t id, const std::string& bytes) {
  if (form != 0) return kAplUnreachable;
  return C_apl_putadt(data, detail, group, user, name, id, static_cast<int>(bytes.size()), bytes.data(), 0);
}

int dm_apl_remove(int32_t form, const char* data, const char* detail, const char* group, const char* user,
                  const char* name, int32_t id) {
  if (form != 0) return kAplUnreachable;
  int code = C_apl_deladt(data, detail, group, user, name, id);
  return code == DWG_ERR_NO_DATA ? 0 : code;
}

const coreutil_host::AppDataStore kAppData = {dm_apl_read, dm_apl_write, dm_apl_remove};

const coreutil_host::DrawingManager kDrawings = {dm_fetch,        dm_store,      dm_check,    dm_volume_reach,
                                                            dm_volume_cut, dm_volume_kind, dm_privilege};

}  // namespace

const coreutil_host::DrawingManager& data_manager_drawings() { return kDrawings; }

const coreutil_host::AppDataStore& data_manager_appdata() { return kAppData; }

int data_manager_logon(const char* user_id) {
  IdmPrivilegeId id{};
  std::snprintf(id.user_id, sizeof id.user_id, "%s", user_id);
  const char* password = std::getenv("TARVEX_PASSWORD");
  std::snprintf(id.password, sizeof id.password, "%s", password ? password : "");
  int result = IDM_idm_system_setprivilege(&id);
  // The drawing manager takes the logon that the data manager accepted;
  // the password stays in memory.
  if (result) {
    coreutil_host::set_drm_item(1, user_id);
    coreutil_host::set_drm_item(2, id.password);
  }
  explicit_bzero(&id, sizeof id);
  return result;
}

int data_manager_startup(IdmModelS* drawings, IdmModelSC* workstation) {
  int result = IDM_idm_startup(drawings) && IDM_idm_startup_os(workstation);
  if (result) {
    // The parts module reads the two volumes back as volume ids.
    const char volume[2] = {static_cast<char>(drawings->vol), '\0'};
    const char os_volume[2] = {static_cast<char>(workstation->vol), '\0'};
    coreutil_host::set_drm_item(3, volume);
    coreutil_host::set_drm_item(4, drawings->group);
    coreutil_host::set_drm_item(5, drawings->user);
    coreutil_host::set_drm_item(7, os_volume);
    coreutil_host::set_drm_item(8, workstation->path);
  }
  return result;
}

}  // namespace qvw
