// The configuration start-up and the logon of the stand-in main program,
// and the volumes and application data of the data manager handed to
// coreutil, for the qvparts commands that work against a drawing server.
#include "tools/qvparts/server_session.h"

#include <string.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/qvw/data_manager_drawings.h"
#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/system_settings.h"
#include "idmsys/idm/volume_table.h"
#include "platform/coreutil/appdata_items.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_manager.h"
#include "platform/envlib/envlib.h"
#include "tools/qvparts/messages.h"

namespace qvparts {

namespace {

// Returns whatever refuse gives for the message, so start_session can report and leave in one
// statement.
int session_fail(const std::string& message) { return refuse(message); }

// The item's address.  The writer hands on the volume's texts as coreutil
// gives them (its host and name: the name gives the directory the server
// knows it by); the reader gets host and directory from this program.
bool item_place(const char* data, const char* detail, std::string& host, std::string& dir) {
  // A detail that names a volume in the table takes host and directory from there, and data is
  // then ignored. Otherwise the two texts are used as they came, and an empty one makes the
  // callers return 60 before any server call.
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
  // count starts at the full block size so that the first read happens; a short block ends the
  // loop. An item of 150000 bytes comes as 65536, 65536 and 18928. One of exactly 65536 needs a
  // second read, which brings nothing.
  for (int count = static_cast<int>(block.size()); count == static_cast<int>(block.size());) {
    if ((rc = C_apl_redapd(stream, block.data(), static_cast<int>(block.size()), &count)) != 0) break;
    out.append(block.data(), static_cast<size_t>(count));
  }
  // The stream is closed after a failed read too. The read's code is what the caller gets, and out
  // may then hold only the blocks before the failure.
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
  // Code 47 from the delete counts as success; other codes pass through unchanged.
  return rc == 47 ? 0 : rc;
}

// The order of the entries is read, write, remove. start_session hands out the table's address, so
// it has to have static lifetime.
const coreutil_host::AppDataStore kItems = {item_read, item_write, item_remove};


}  // namespace

// Splits at the first of each separator, so "V:GRP,USR/A/B" gives the name "A/B". The last checks
// run after out is filled, so out is meaningful only when true is returned.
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

// Both texts are fetched before either is assigned, so a failure leaves host and dir as they were.
bool volume_place(int volume, std::string& host, std::string& dir) {
  const char* h = IDM_idm_vvtbl_vvname(volume, 1);
  const char* d = IDM_idm_vvtbl_vvname(volume, 2);
  if (!h || !d) return false;
  host = h;
  dir = d;
  return true;
}

// The drawing manager and item store are registered before start-up and logon, and stay registered
// if a later step fails.
int start_session(const char* user_id) {
  coreutil_host::set_drawing_manager(&qvw::data_manager_drawings());
  coreutil_host::set_appdata_store(&kItems);
  C_regist_SetupSuite("OstrandSystems\\TARVEX");
  if (!IDMINI_idm_initial()) return session_fail("the data manager's start-up failed");
  IDM_idm_system_qvsocket(1);
  int accepted = qvw::data_manager_logon(user_id);
  if (!accepted) return session_fail(std::string("the logon of ") + user_id + " was refused");
  IdmModelS drawings{};
  IdmModelSC workstation{};
  qvw::data_manager_startup(&drawings, &workstation);
  return 0;
}

}  // namespace qvparts
