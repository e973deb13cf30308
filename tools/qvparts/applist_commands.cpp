// qvparts applist: the configuration start-up and logon of the stand-in
// main program, the volumes and application data of the data manager
// handed to coreutil, and the parts list written and read.
#include "tools/qvparts/applist_commands.h"

#include <string.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/system_settings.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/file_system.h"
#include "idmsys/sys/line_file.h"
#include "partsfn/model/applist.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/appdata_items.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_manager.h"
#include "platform/envlib/envlib.h"

namespace qvparts {

namespace {

int applist_fail(const std::string& message) {
  std::fprintf(stderr, "qvparts: %s\n", message.c_str());
  return 1;
}

struct Location {
  int volume = 0;
  std::string group, user, name;
};

// "V:GROUP,USER/MODEL".
bool parse_location(const std::string& text, Location& out) {
  size_t colon = text.find(':'), comma = text.find(','), slash = text.find('/');
  if (colon == std::string::npos || comma == std::string::npos || slash == std::string::npos || colon > comma ||
      comma > slash || slash + 1 == text.size())
    return false;
  out.volume = IDM_idm_vvtbl_vvfind(text.substr(0, colon).c_str());
  out.group = text.substr(colon + 1, comma - colon - 1);
  out.user = text.substr(comma + 1, slash - comma - 1);
  out.name = text.substr(slash + 1);
  return out.volume != 0 && !out.group.empty() && !out.user.empty() && out.name.size() <= 20;
}

// The host and the volume directory of a volume.
bool volume_place(int volume, std::string& host, std::string& dir) {
  const char* h = IDM_idm_vvtbl_vvname(volume, 1);
  const char* d = IDM_idm_vvtbl_vvname(volume, 2);
  if (!h || !d) return false;
  host = h;
  dir = d;
  return true;
}

// --- What coreutil asks of the data manager ---------------------------------

int dm_reach(int32_t volume) {
  IdmPrivilegeId logon{};
  int code = idm_system_current_logon(&logon);
  if (code == 0 && !IDM_idm_qvsocket_manager(volume, &logon, &code) && code == 0) code = 60;
  explicit_bzero(&logon, sizeof logon);
  return code == 0 ? 0 : 60;
}

int dm_kind(int32_t volume, char* data, char* detail) {
  const char* host = IDM_idm_vvtbl_vvname(volume, 1);
  const char* name = IDM_idm_vvtbl_vvname(volume, 0);
  if (!host || !name || !*name) return -1;
  std::snprintf(data, kDrmVolumeDataBytes, "%s", host);
  std::snprintf(detail, kDrmVolumeDetailBytes, "%s", name);
  if (IDM_idm_vvtbl_vvtype(volume, 4) == 4) return 7;
  bool own = std::strcmp(host, "QVLOCAL") == 0;
  switch (IDM_idm_vvtbl_vvtype(volume, 0)) {
    case IDM_HOST_QVX: return own ? 2 : 12;
    case IDM_HOST_QV2: return own ? 3 : 13;
    case IDM_HOST_QVW: return own ? 6 : 16;
    default: return 5;
  }
}

const coreutil_host::DrawingManager kVolumes = {nullptr, nullptr, nullptr, dm_reach, nullptr, dm_kind, nullptr};

// The item's address.  The writer hands on the volume's texts as coreutil
// gives them (its host and name: the name gives the directory the server
// knows it by); the reader gets host and directory from this program.
bool item_place(const char* data, const char* detail, std::string& host, std::string& dir) {
  if (int volume = IDM_idm_vvtbl_vvfind(detail); volume != 0) return volume_place(volume, host, dir);
  host = data;
  dir = detail;
  return !host.empty() && !dir.empty();
}

int item_read(int32_t, const char* data, const char* detail, const char* group, const char* user, const char* name,
              int32_t id, std::string& out) {
  std::string host, dir;
  if (!item_place(data, detail, host, dir)) return 60;
  int stream = 0;
  int rc = C_apl_opnapd(host.c_str(), dir.c_str(), group, user, name, id, 1, 0, 0, &stream);
  if (rc != 0) return rc;
  std::vector<char> block(1 << 16);
  out.clear();
  for (int count = static_cast<int>(block.size()); count == static_cast<int>(block.size());) {
    if ((rc = C_apl_redapd(stream, block.data(), static_cast<int>(block.size()), &count)) != 0) break;
    out.append(block.data(), static_cast<size_t>(count));
  }
  int status = 0;
  C_apl_clsapd(stream, &status);
  return rc;
}

int item_write(int32_t, const char* data, const char* detail, const char* group, const char* user, const char* name,
               int32_t id, const std::string& bytes) {
  std::string host, dir;
  if (!item_place(data, detail, host, dir)) return 60;
  return C_apl_putadt(host.c_str(), dir.c_str(), group, user, name, id, static_cast<int>(bytes.size()), bytes.data(),
                      0);
}

int item_remove(int32_t, const char* data, const char* detail, const char* group, const char* user, const char* name,
                int32_t id) {
  std::string host, dir;
  if (!item_place(data, detail, host, dir)) return 60;
  int rc = C_apl_deladt(host.c_str(), dir.c_str(), group, user, name, id);
  return rc == 47 ? 0 : rc;
}

const coreutil_host::AppDataStore kItems = {item_read, item_write, item_remove};

// The configuration start-up and the logon (--user, the password from
// TARVEX_PASSWORD).
int start(const char* user_id) {
  coreutil_host::set_drawing_manager(&kVolumes);
  coreutil_host::set_appdata_store(&kItems);
  C_regist_SetupSuite("OstrandSystems\\TARVEX");
  if (!IDMINI_idm_initial()) return applist_fail("the data manager's start-up failed");
  IDM_idm_system_qvsocket(1);
  IdmPrivilegeId id{};
  std::snprintf(id.user_id, sizeof id.user_id, "%s", user_id);
  const char* password = std::getenv("TARVEX_PASSWORD");
  std::snprintf(id.password, sizeof id.password, "%s", password ? password : "");
  int accepted = IDM_idm_system_setprivilege(&id);
  if (accepted) {
    coreutil_host::set_drm_item(1, id.user_id);
    coreutil_host::set_drm_item(2, id.password);
  }
  explicit_bzero(&id, sizeof id);
  if (!accepted) return applist_fail(std::string("the logon of ") + user_id + " was refused");
  return 0;
}

std::string field(const char* p, size_t n) {
  std::string s(p, strnlen(p, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int write_list(const char* drawing, const Location& at) {
  int32_t model = 0;
  int rc = coreutil_host::load_drawing(drawing, &model);
  if (rc != coreutil_host::kDrawingOk)
    return applist_fail(std::string(drawing) + ": " + coreutil_host::drawing_result_text(rc));
  C_mltmi_miactv(model);
  PARTSC3.batch = 1;
  char name[21];
  std::snprintf(name, sizeof name, "%-20s", at.name.c_str());
  int32_t length = 0;
  int32_t result = C_parts_aplgen(0, at.volume, at.group.c_str(), at.user.c_str(), name, &length);
  if (result != PARTS_OK) return applist_fail("writing the parts list failed: parts result " + std::to_string(result));
  std::printf("parts list of %s written: %d bytes\n", drawing, length);
  return 0;
}

int read_list(const Location& at) {
  std::string host, dir;
  if (!volume_place(at.volume, host, dir)) return applist_fail("no such volume");
  int32_t file = 0, count = 0;
  char work[SYS_PATH_SIZE] = {};
  int32_t result = C_parts_aplextrc(0, 0, host.c_str(), dir.c_str(), at.group.c_str(), at.user.c_str(),
                                    at.name.c_str(), &file, work, &count);
  if (result != PARTS_OK) return applist_fail("reading the parts list failed: parts result " + std::to_string(result));
  std::vector<char> record(kAplRecordBytes);
  bool ok = SYS_file_read(file, record.data(), kAplRecordBytes) == kAplRecordBytes;
  for (int32_t i = 1; ok && i <= count; ++i) {
    if (SYS_file_read(file, record.data(), kAplRecordBytes) != kAplRecordBytes) {
      ok = false;
      break;
    }
    int32_t element, level, kind;
    std::memcpy(&element, record.data(), 4);
    std::memcpy(&level, record.data() + 4, 4);
    std::memcpy(&kind, record.data() + 8, 4);
    std::string id = field(record.data() + 12, kPartIdChars), suffix = field(record.data() + 28, kPartSuffixChars);
    std::string text = kind == PART_KIND_REFERENCE ? field(record.data() + 40 + 4, 8) + "/" + field(record.data() + 52, 40)
                                                   : field(record.data() + 40, 60);
    std::string library = field(record.data() + 336, 8);
    std::printf("%*skind %d id %s%s%s element %d%s%s  \"%s\"\n", 2 * (level > 0 ? level - 1 : 0), "", kind,
                id.empty() ? "-" : id.c_str(), suffix.empty() ? "" : "|", suffix.c_str(), element,
                library.empty() ? "" : " library ", library.c_str(), text.c_str());
  }
  SYS_file_close(file);
  SYS_file_delete(work);
  if (!ok) return applist_fail("the work file of the parts list is short");
  std::printf("%d parts\n", count);
  return 0;
}

}  // namespace

int applist(int argc, char** argv) {
  std::vector<std::string> args;
  const char* user_id = nullptr;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--user") == 0 && i + 1 < argc)
      user_id = argv[++i];
    else
      args.emplace_back(argv[i]);
  }
  bool write = args.size() == 3 && args[0] == "write", read = args.size() == 2 && args[0] == "read";
  if (!user_id || (!write && !read))
    return applist_fail("usage: qvparts applist write DRAWING LOCATION --user USERID | read LOCATION --user USERID");
  if (int rc = start(user_id)) return rc;
  Location at;
  const std::string& where = args.back();
  if (!parse_location(where, at)) return applist_fail("no model location " + where);
  return write ? write_list(args[1].c_str(), at) : read_list(at);
}

}  // namespace qvparts
