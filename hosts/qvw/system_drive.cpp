#include "hosts/qvw/system_drive.h"

#include "idmsys/idm/volume_build.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/system_files.h"
#include "platform/coredata/coredata.h"

namespace qvw {

int set_system_drive() {
  char name[2] = {};
  if (CFU_init_GetSvol(name) != CFU_SVOL_OK) return 0;
  // The data manager, when it has started, has entered the drive already.
  int id = IDM_idm_vvtbl_vvfind(name);
  if (id == 0) {
    if (IDM_idm_vvtbl_vvnext(0) == 0) IDM_idm_vvtbl_vvinit();
    id = IDM_idm_vvtbl_vvadd(IDM_HOST_QVW, name, CFU_LOCAL_HOST);
    if (id == 0) return 0;
    const char drive[3] = {name[0], ':', '\0'};
    IDM_idm_vvtbl_vvqvdef(id, drive);
  }
  QVFILE.system_drive = static_cast<char>(id);
  // The parts list file goes to the TARVEX directory of the same drive.
  DRVCM.parts_list_drive = static_cast<char>(id);
  return id;
}

}  // namespace qvw
