// The privilege volume: the volume whose server holds the registry of
// users, groups and privileges, either one fixed volume (mode 0) or
// whichever volume is in use (mode 1).  Set once from the system file at
// start-up.
#ifndef TARVEX_IDMSYS_IDM_PRIVILEGE_VOLUME_H
#define TARVEX_IDMSYS_IDM_PRIVILEGE_VOLUME_H

extern "C" {

// Stores the volume (a used entry of the volume table, id 1 to 255) and the
// mode (0 or 1); 1, else 0 with nothing stored.  Records no error.
int IDM_idm_qvpriv_set(int vol, int mode);

// 0 when none is set or the stored volume is no longer in the table; else
// the volume id and the mode are stored through the pointers and 1.
int IDM_idm_qvpriv_get(int* vol, int* mode);

// Where the privilege registry of a volume lives: what 1 the host, what 2
// the directory.  Mode 1 (the volume in use): the host of vol and an empty
// text; mode 0: the host and OS directory of the privilege volume (null
// directory for a GX volume).  Null with no privilege volume or another
// what.  The texts belong to the volume table.
const char* IDM_idm_qvpriv_name(int vol, int what);

}  // extern "C"

#endif
