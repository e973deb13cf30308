// The start-up defaults of the data manager, chosen once per process: the
// current volume, group and user (from the drawing-buffer text DRWVOL when
// the current logon may list it, else the system volume with the first
// group and user of its lists, else "CAD" and "TRAIN"), and the current
// operating-system volume and directory (from DRWHST, else the first usable
// directory volume, else the volume of the local host "QVLOCAL").
#ifndef TARVEX_IDMSYS_IDM_STARTUP_H
#define TARVEX_IDMSYS_IDM_STARTUP_H

#include "idmsys/idm/model_record.h"

extern "C" {

// On the first call chooses the defaults; on every call writes the current
// volume id, group (from byte 1, at most 4 characters and a NUL) and user
// (from byte 6, at most 6 and a NUL) into the record and leaves its other
// bytes alone.  Always 1; does not clear the last error.
int IDM_idm_startup(IdmModelS* out);
// The same for the OS volume id and directory (from byte 1, at most 1024
// characters and a NUL).
int IDM_idm_startup_os(IdmModelSC* out);

// Mode 1 (server use): 0 for a GX volume; another mode (OS use): 0 unless
// the index kind is 4.  Then 1 when the connection pool reaches the
// volume's host with the current logon.
int idm_volume_usable(int mode, int vol);
// 1 when the current logon holds privilege kind 1 on the group and user.
int idm_startup_check_grpusr(int vol, const char* group, const char* user);
// 1 when the directory exists on the host of a usable OS volume.
int idm_startup_check_osdir(int vol, const char* directory);

}  // extern "C"

namespace idm {

// Lets the next calls choose again (for tests).
void reset_startup();

}  // namespace idm

#endif
