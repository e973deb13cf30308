// Builds the volume table once at start-up from the server (QVSERVER) and
// connection (CONNECT) entries of system file 2, the local drives and the
// current directory, and drops the volumes of other hosts when the system
// runs stand-alone.
//
//   QVSERVER=<name>:<kind>_<host>/<place>[,<extra host text>]
//     kind QVX (1), QV2 (2), QVW (4), GXS (8), WDS (16); no place for 8, 16
//   CONNECT=<os>_<host>:<directory>[,<extra host text>]
//     os UNIX (1), OS2 (2), WIN (4); the volume is named *000, *001 ...
//
// Local drives are volumes of the host QVLOCAL named by their letter.  A
// volume of the table is checked as a drive (remote, removable, server,
// holding the directory TARVEX) by CFU_init_chkdrv.
#ifndef TARVEX_IDMSYS_IDM_VOLUME_BUILD_H
#define TARVEX_IDMSYS_IDM_VOLUME_BUILD_H

extern "C" {

// The host name of this machine's volumes.
#define CFU_LOCAL_HOST "QVLOCAL"

// Builds the table when this process has not added volumes yet; 0.
int CFU_init_MakeVVTable(void);

// Stand-alone: removes every volume of a host other than QVLOCAL (a removed
// volume that stood for a local drive is added again as that drive).  The
// number of volumes removed; 0 with a drawing server.
int CFU_init_CheckRemoteHost(void);

// Mode bits of CFU_init_chkdrv.
enum CfuDriveMode {
  CFU_DRV_REMOTE = 1,     // remote drives allowed
  CFU_DRV_REMOVABLE = 2,  // removable drives allowed
  CFU_DRV_SERVER = 4,     // server volumes allowed
  CFU_DRV_TARVEX = 8,     // the drive must hold the directory TARVEX
  CFU_DRV_CREATE = 128,   // ... and it is made when missing
};
// 0 when the volume of the volume table may be used as the mode asks, else
// -1.
int CFU_init_chkdrv(const char* volume, int mode);

}  // extern "C"

namespace cfu {

// Lets the next CFU_init_MakeVVTable build the table again (a new
// configuration, as in tests).
void forget_volume_build();

}  // namespace cfu

#endif
