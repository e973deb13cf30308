// Where the registry of a volume is asked, and with which logon: a GX
// volume's own host with the logon stored for it (its host marked
// connected), or the host and directory of the volume's privilege registry
// with the current logon (connected through the pool).  Shared by the group
// and user lists and the part-number fields.
#ifndef TARVEX_IDMSYS_IDM_REGISTRY_PLACE_H
#define TARVEX_IDMSYS_IDM_REGISTRY_PLACE_H

#include <string>

#include "idmsys/idm/connection_pool.h"

namespace idm {

struct RegistryPlace {
  int vol = 0;
  bool gx = false;
  std::string host, directory;
  IdmPrivilegeId logon{};
  ~RegistryPlace();  // wipes the logon
};

// 0, or the error: 187, 182, 183, 200 for a GX volume without logon, user
// id, password or host; the current logon's, 200, the pool's otherwise.
int enter_registry(int vol, RegistryPlace& place);
// Disconnects a GX host again.
void leave_registry(const RegistryPlace& place);

}  // namespace idm

#endif
