// The pool of open connections to drawing servers.  Before the data manager
// asks a server anything about a volume it makes sure that the volume's
// host is connected: a host found in the pool (names compared upper-cased)
// is used as it is; else the oldest connection makes room when the pool is
// full, and a new one is opened with the handshake that announces the
// client, logs the user on, sends the system mask and checks that the
// server is of a known type and recent enough.
//
// The pool holds 3 hosts, or 4 to 20 as IDMCONNECT says, read whenever no
// connection is open.  Trace lines (debug bit 4 for the pool, 16 for a
// failing handshake step) name hosts only, never a logon.
#ifndef TARVEX_IDMSYS_IDM_CONNECTION_POOL_H
#define TARVEX_IDMSYS_IDM_CONNECTION_POOL_H

extern "C" {

// A logon of the privilege registry: user id and password of at most 8
// characters each (the logon functions keep them blank padded to 8).
struct IdmPrivilegeId {
  char user_id[9];
  char password[9];
};
static_assert(sizeof(IdmPrivilegeId) == 18, "a logon is 18 bytes");

// 1 when a connection to the host of vol (low byte) is open on return, else
// 0 with *error set: 200 for a volume that is not in the table, 141 when the
// server cannot be reached, 184 for a server of an unknown type or too old
// (or a missing procedure), 221 for a refused logon, 185 otherwise.
// *error is 0 on success.  Neither clears nor records the last error.
int IDM_idm_qvsocket_manager(int vol, const IdmPrivilegeId* logon, int* error);

// 1 when a server of the type and version may serve an interface of the
// given version: type 11, 13, 21, 22 or 23, a major version not below the
// interface's and, when the majors are equal, the minor's tens not below.
int idm_server_accepted(int type, int major, int minor, int api_major, int api_minor);

// Closes every pooled connection (the volume table's connection states stay
// as they are); 1.
int idm_socket_disconnect_all(void);

}  // extern "C"

namespace idm {

// Closes every connection and takes the pool back to its size at load (3),
// as a new process would have it (for tests).
void reset_connection_pool();

}  // namespace idm

#endif
