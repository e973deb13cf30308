// The two privilege memories and the checks that fill them.
#include "idmsys/idm/privilege_memory.h"

#include <string.h>

#include <cstdio>
#include <string>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/service_error_map.h"

namespace {

// Keeps its own copies of the texts, so a remembered location stays valid after the caller reuses
// its buffers.
struct Location {
  std::string host, directory, group, user;  // the directory is not compared
  bool operator==(const Location& o) const { return host == o.host && group == o.group && user == o.user; }
};

// A null pointer becomes an empty text, because std::string cannot be built from null; a null user
// and "" therefore count as the same user.
Location location(const char* host, const char* directory, const char* group, const char* user) {
  return Location{host ? host : "", directory ? directory : "", group ? group : "", user ? user : ""};
}

// Operation 0 marks an empty memory: both checks return for operation 0 before they compare, so an
// empty memory cannot answer for another operation.
struct Memory {
  int operation = 0;
  Location source, target;
};

Memory g_single;  // the last allowed check of one location
Memory g_double;  // the last allowed check between two locations

// The registry header of the host: 0, or its mapped code.
int read_header(const char* host, const char* directory) {
  // Only the return code is used; flag, out1 and out2 are dropped.
  char flag[8] = {}, out1[64], out2[64];
  int rc = C_rpr_ckhed(host, directory, flag, out1, out2);
  return rc == 0 ? 0 : idm_svcerr_registry(rc);
}

bool tracing() { return (IDM_idm_idmerr_query_debug() & DEBUG_PRIV) != 0; }

}  // namespace

extern "C" {

// Goes through header, memory, logon and registry in that order and stops at the first failure. A
// refusal leaves the memory alone: after group A is allowed and group B refused, group A is still
// answered from memory.
int idm_check_privilege(int operation, const char* host, const char* directory, const char* group,
                        const char* user) {
  Location here = location(host, directory, group, user);
  // Operation 0 empties the memory, whatever the registry answers.
  if (operation == 0) g_single = Memory{0, here, {}};
  int code = read_header(host, directory);
  if (code != 0 || operation == 0) return code;
  if (g_single.operation == operation && g_single.source == here) return 0;
  IdmPrivilegeId logon{};
  if ((code = idm_system_current_logon(&logon)) != 0) return code;
  int rc = C_rpr_ckprv(host, directory, logon.user_id, logon.password, operation, group, user);
  // The password copy is wiped before rc is looked at, so refusal and success both pass through
  // it. explicit_bzero is used because a plain memset of a variable that is not read again may be
  // optimised away.
  explicit_bzero(&logon, sizeof logon);
  if (rc != 0) return idm_svcerr_registry(rc);
  g_single = Memory{operation, here, {}};
  if (tracing()) {
    std::printf("Check privilege  %s  %s  %s  %s\n", here.host.c_str(), here.directory.c_str(),
                here.group.c_str(), here.user.c_str());
    std::fflush(stdout);
  }
  return 0;
}

int idm_check_privilege2(int operation, const char* source_host, const char* source_directory,
                         const char* source_group, const char* source_user, const char* target_host,
                         const char* target_directory, const char* target_group,
                         const char* target_user) {
  Location from = location(source_host, source_directory, source_group, source_user);
  Location to = location(target_host, target_directory, target_group, target_user);
  // Empties the memory of two-location checks only; g_single needs its own operation 0 call to
  // idm_check_privilege.
  if (operation == 0) g_double = Memory{0, from, to};
  // Only the source's header is read; the target first reaches the registry in the C_rpr_ckpr2
  // call.
  int code = read_header(source_host, source_directory);
  if (code != 0 || operation == 0) return code;
  // Both ends must match in their own places, so an allowed copy from A to B does not answer for
  // one from B to A.
  if (g_double.operation == operation && g_double.source == from && g_double.target == to) return 0;
  IdmPrivilegeId logon{};
  if ((code = idm_system_current_logon(&logon)) != 0) return code;
  int rc = C_rpr_ckpr2(source_host, source_directory, logon.user_id, logon.password, operation, source_group,
                       source_user, target_host, target_directory, target_group, target_user);
  explicit_bzero(&logon, sizeof logon);
  if (rc != 0) return idm_svcerr_registry(rc);
  g_double = Memory{operation, from, to};
  if (tracing()) {
    std::printf("Check privilege  source  %s  %s  %s  %s\n", from.host.c_str(), from.directory.c_str(),
                from.group.c_str(), from.user.c_str());
    std::printf("Check privilege  target  %s  %s  %s  %s\n", to.host.c_str(), to.directory.c_str(),
                to.group.c_str(), to.user.c_str());
    std::fflush(stdout);
  }
  return 0;
}

}  // extern "C"
