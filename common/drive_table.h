// Drive letters on a host without drives.  Paths above this layer keep the
// system's form (letter, colon, backslashes); each letter maps to a host
// directory named by the environment variable QVDRIVE_<letter>
// (QVDRIVE_C=/srv/c).  Drive C maps to "/" when it is not configured; any
// other unconfigured letter does not exist.  A drive is a fixed disk unless
// QVDRIVETYPE_<letter> names another kind ("removable", "cdrom", "remote",
// "ramdisk", "fixed").
#ifndef TARVEX_COMMON_DRIVE_TABLE_H
#define TARVEX_COMMON_DRIVE_TABLE_H

#include <string>

namespace sys {

// Host directory of a drive letter (either case), or "" when the drive does
// not exist.  The result never ends with '/' unless it is "/" itself.
std::string drive_root(char letter);

// True when the letter names an existing drive.
bool drive_exists(char letter);

// Drive types, numbered as the system numbers the type of a drive's root.
enum DriveType : int {
  kDriveUnknown = 0,    // type undetermined
  kDriveNoRoot = 1,     // no such drive, or its directory is missing
  kDriveRemovable = 2,
  kDriveFixed = 3,
  kDriveRemote = 4,
  kDriveCdrom = 5,
  kDriveRamDisk = 6,
};

// The type of a drive: kDriveNoRoot when the letter is not configured or its
// host directory does not exist; else the kind named by QVDRIVETYPE_<letter>
// (an unknown name gives kDriveUnknown), kDriveFixed when that is not set.
int drive_type(char letter);

// The state of a drive's medium, from QVDRIVESTATE_<letter> ("ready",
// "notready", "unformatted" or "protected"; ready when unset or another
// text), as a removable drive would report it.
enum DriveMedium : int {
  kMediumReady = 1,
  kMediumNotReady = 2,
  kMediumUnformatted = 3,
  kMediumProtected = 4,
};
int drive_medium(char letter);

// Converts a system path to a host path:
//   "C:\A\B"  -> <root of C>/A/B
//   "\A\B"    -> <root of the current drive>/A/B
//   "A\B"     -> A/B (relative to the working directory)
//   "/a/b"    -> /a/b (host paths pass through unchanged)
// "." and ".." components of a drive path are resolved here, as the system
// reads them, and a mapped path never leaves its drive's directory: a ".."
// that would climb above the drive's root ("C:\..\x") refuses the path.
// Returns false (and leaves out empty) for such a path, a drive that does
// not exist or a drive-relative form such as "C:A" that has no meaning here;
// callers answer it as a path that is not found.
bool path_to_host(const char* path, std::string& out);

// Converts a host path back to the system form when it lies under a
// drive's root (the drive with the longest matching root wins); any other
// path is returned unchanged.
std::string path_from_host(const std::string& host);

// The current drive letter (upper case): the drive whose root holds the
// working directory, else 'C'.
char current_drive();

}  // namespace sys

#endif
