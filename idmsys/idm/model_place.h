// The way to a group and user of a server volume that the model lists, the
// count and the overlay list share: the current logon, the privilege
// volume and where its registry lives, the volume's host and directory,
// both connections, the file-type notice, privilege kind 1 on the group
// and user, and the device check (a device that is not formatted, 121, is
// accepted).
#ifndef TARVEX_IDMSYS_IDM_MODEL_PLACE_H
#define TARVEX_IDMSYS_IDM_MODEL_PLACE_H

#include <string>

#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/model_record.h"

namespace idm {

struct ModelPlace {
  int vol = 0;
  std::string host, dir;            // the volume's host and server directory
  std::string priv_host, priv_dir;  // where its privilege registry lives
  std::string group, user;
  IdmPrivilegeId logon{};
  ModelPlace() = default;
  ModelPlace(const ModelPlace&) = delete;
  ModelPlace& operator=(const ModelPlace&) = delete;
  ~ModelPlace();
};

// 0, or the code of the step that failed.  `volume_as_priv`: a privilege
// volume of mode 1 means the listed volume itself.
int enter_model_place(const IdmModelS& place, bool volume_as_priv, ModelPlace& out);

}  // namespace idm

#endif
