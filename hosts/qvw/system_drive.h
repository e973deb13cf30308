// The system directory the modules read their system files from (the parts
// system file among them): the main program's start-up takes the system
// volume (the setting QVVOL, else the drive of the current directory) and,
// when that drive holds a TARVEX directory, enters it in the volume table
// as a local drive and keeps its volume id in QVFILE as the system drive
// and in DRVCM as the drive of the parts list directory.
#ifndef TARVEX_HOSTS_QVW_SYSTEM_DRIVE_H
#define TARVEX_HOSTS_QVW_SYSTEM_DRIVE_H

namespace qvw {

// Sets QVFILE's system drive as above; the volume id, or 0 (the system
// drive left as it was) when the system volume has no TARVEX directory.
int set_system_drive();

}  // namespace qvw

#endif
