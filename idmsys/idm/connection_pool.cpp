// The connection pool and the handshake of a new connection.
#include "idmsys/idm/connection_pool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/system_settings.h"
#include "idmsys/idm/volume_table.h"

namespace {

// Keeps a table of the hosts that are connected and opens a connection when a volume's host is not
// among them. IDM_idm_qvsocket_manager searches the slots, frees the one at g_connect_point if it
// is taken, runs the handshake and enters the host's name. g_connect_point moves round the table
// after each success, so it points at the oldest connection once the slots are full. The slots
// hold names only; the transport finds the connection by host name.
constexpr int kSlotsMax = 20;
constexpr int kHostWidth = 32;

// Interface version that the client announces.
constexpr int kClientMajor = 4;
constexpr int kClientMinor = 10;

// An empty string marks a free slot. Names keep the spelling of the volume table, and only the
// search compares them upper-cased.
char g_slots[kSlotsMax][kHostWidth + 1];
// Goes up with each successful handshake and down with each slot emptied; 0 lets the manager read
// the pool size again.
int g_connected = 0;
int g_pool_size = 3;
int g_connect_point = 0;

bool pool_trace() { return (IDM_idm_idmerr_query_debug() & DEBUG_CONNECT) != 0; }

std::string upper(const char* text) {
  std::string s = text ? text : "";
  IDM_idm1_idmstr_strupr(s.data());
  return s;
}

// The connection state of every volume of the host.
void set_host_state(const char* host, int state) {
  for (int v = IDM_idm_vvtbl_vvnext(0); v != 0; v = IDM_idm_vvtbl_vvnext(v)) {
    const char* h = IDM_idm_vvtbl_vvname(v, 1);
    if (h && std::strcmp(h, host) == 0) {
      IDM_idm_vvtbl_vvset(v, 1, state);
      return;  // the state belongs to the host entry that its volumes share
    }
  }
}

// The pool size from IDMCONNECT when it holds 4 to 20.
void read_pool_size() {
  const char* v = std::getenv("IDMCONNECT");
  if (!v || !*v) return;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  // The whole text must be a number in range: "12" sets 12, while "12x", "3" or "25" leave the
  // size as it was.
  if (*end == '\0' && n >= 4 && n <= kSlotsMax) g_pool_size = static_cast<int>(n);
}

// A failed handshake step: the host is closed, the step named on the
// trace.  The error of a service code.
int step_failed(const char* host, const char* step, int code, bool logon_step) {
  C_dwg_socketct(host);
  if (IDM_idm_idmerr_query_debug() & DEBUG_FUNC) {
    std::printf("Error %s\n", step);
    std::fflush(stdout);
  }
  if (code == 60) return IDM_NETWORK_ERROR;
  if (code == 95) return IDM_QVSERVER_VER_ERROR;
  // Only the C_dwg_idset step passes logon_step, so 61 from any other step ends as the general
  // execution error.
  if (logon_step && code == 61) return 221;
  return IDM_QVSERVER_EXEC_ERROR;
}

// The handshake: 0, or the error of the step that failed.
int handshake(const char* host, const IdmPrivilegeId* logon) {
  int code = C_dwg_cltver(host, kClientMajor, kClientMinor);
  if (code != 0) return step_failed(host, "C_dwg_cltver", code, false);
  code = C_dwg_idchg_r(host, "01h");
  if (code != 0) return step_failed(host, "C_dwg_idchg_r", code, false);
  // Without a logon, empty texts are sent and the handshake goes on; a refusal shows in the code
  // of a step.
  code = C_rpr_infuid(host, logon ? logon->user_id : "", logon ? logon->password : "");
  if (code != 0) return step_failed(host, "C_rpr_infuid", code, false);
  IdmSystemMask mask;
  IDM_idm_system_getmask(&mask);
  code = C_dwg_idset(host, mask.user_id, mask.group_id, mask.control);
  if (code != 0) return step_failed(host, "C_dwg_idset", code, true);
  int api_major = 0, api_minor = 0;
  code = C_dwg_apiver(&api_major, &api_minor);
  if (code != 0) return step_failed(host, "C_dwg_apiver", code, false);
  int type = 0, major = 0, minor = 0;
  code = C_dwg_getsvtp2(host, &type, &major, &minor);
  if (code != 0) return step_failed(host, "C_dwg_getsvtp2", code, false);
  // This failure has no service code to map, so the host is closed here instead of through
  // step_failed.
  if (!idm_server_accepted(type, major, minor, api_major, api_minor)) {
    C_dwg_socketct(host);
    return IDM_QVSERVER_VER_ERROR;
  }
  return 0;
}

}  // namespace

extern "C" {

int idm_server_accepted(int type, int major, int minor, int api_major, int api_minor) {
  bool known = type == 11 || type == 13 || type == 21 || type == 22 || type == 23;
  // Only the tens of the minor version count. For an interface 4.10, a server 4.19 or 5.0 is
  // recent enough, while 4.9 is not, because 9 / 10 is 0.
  bool recent = major > api_major || (major == api_major && minor / 10 >= api_minor / 10);
  return known && recent ? 1 : 0;
}

int IDM_idm_qvsocket_manager(int vol, const IdmPrivilegeId* logon, int* error) {
  int dummy = 0;
  int& err = error ? *error : dummy;
  err = 0;
  // The size changes only while nothing is connected; a smaller size would otherwise put occupied
  // slots beyond the reach of the search.
  if (g_connected == 0) {
    g_connect_point = 0;
    read_pool_size();
  }
  const char* host = IDM_idm_vvtbl_vvname(vol & 0xFF, 1);
  if (!host || IDM_idm_vvtbl_vvtype(vol & 0xFF, 0) == 0) {
    err = IDM_VOL_NO_EXIST;
    return 0;
  }
  std::string wanted = upper(host);
  for (int i = 0; i < g_pool_size; ++i)
    if (g_slots[i][0] != '\0' && upper(g_slots[i]) == wanted) return 1;

  // The old connection is given up before the new handshake. If that fails, the slot stays empty
  // and g_connect_point stays put, so the next attempt uses the same slot.
  char* slot = g_slots[g_connect_point];
  if (slot[0] != '\0') {
    C_dwg_socketct(slot);
    --g_connected;
    set_host_state(slot, 2);
    if (pool_trace()) {
      std::printf("Disconnects Network  <%s>.  Connect Point %ld  Connect count %ld\n", slot,
                  static_cast<long>(g_connect_point), static_cast<long>(g_connected));
      std::fflush(stdout);
    }
    slot[0] = '\0';
  }
  if (pool_trace()) {
    std::printf("Start connection to <%s>\n", host);
    std::fflush(stdout);
  }
  err = handshake(host, logon);
  if (err != 0) return 0;

  ++g_connected;
  if (pool_trace()) {
    std::printf("Connects Network     <%s>.  Connect Point %ld  Connected count %ld\n", host,
                static_cast<long>(g_connect_point), static_cast<long>(g_connected));
    std::fflush(stdout);
  }
  std::snprintf(slot, kHostWidth + 1, "%s", host);
  // With a pool of 3 the point runs 0, 1, 2, 0.
  g_connect_point = g_connect_point == g_pool_size - 1 ? 0 : g_connect_point + 1;
  IDM_idm_vvtbl_vvset(vol & 0xFF, 1, 1);
  return 1;
}

int idm_socket_disconnect_all(void) {
  for (int i = 0; i < g_pool_size; ++i) {
    if (g_slots[i][0] == '\0') continue;
    C_dwg_socketct(g_slots[i]);
    --g_connected;
    if (pool_trace())
      std::printf("Disconnects Network  <%s>.  Connected count %ld\n", g_slots[i], static_cast<long>(g_connected));
    g_slots[i][0] = '\0';
  }
  return 1;
}

}  // extern "C"

namespace idm {

void reset_connection_pool() {
  // Must come before the size is reset: the loop covers g_pool_size slots, and with 3 it would
  // skip the later slots of a larger pool.
  idm_socket_disconnect_all();
  g_connected = 0;
  g_connect_point = 0;
  g_pool_size = 3;
}

}  // namespace idm
