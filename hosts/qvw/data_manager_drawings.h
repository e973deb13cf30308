// The drawing manager of coreutil over the data manager, and the logon it
// takes: shared by the stand-in main program and the tools that call and
// file managed drawings as it does.
#ifndef TARVEX_HOSTS_QVW_DATA_MANAGER_DRAWINGS_H
#define TARVEX_HOSTS_QVW_DATA_MANAGER_DRAWINGS_H

#include "idmsys/idm/model_record.h"
#include "platform/coreutil/appdata_items.h"
#include "platform/coreutil/drawing_manager.h"

namespace qvw {

// Drawings fetched from and stored to the drawing server through the data
// manager under the current logon, the service check, the volumes' reach
// and kinds, and the privileges.
const coreutil_host::DrawingManager& data_manager_drawings();

// The application data of drawings on the drawing server's volumes, read,
// replaced and removed whole through the drawing services.
const coreutil_host::AppDataStore& data_manager_appdata();

// Logs USER_ID on with the password from TARVEX_PASSWORD (never the
// command line); an accepted logon is handed to the drawing manager too.
// The data manager's result: non-zero when accepted.
int data_manager_logon(const char* user_id);

// The data manager's start-up choices (written into the records) handed to
// the drawing manager's configuration: the volume of drawings (item 3) and
// the workstation volume (item 7) each as one byte, its volume id, the
// group (4), the user (5) and the workstation directory (8). The data
// manager's result: non-zero when it gave them.
int data_manager_startup(IdmModelS* drawings, IdmModelSC* workstation);

}  // namespace qvw

#endif
