// The host directory selection (window 15): the operator chooses a host
// among the directory volumes of the volume table and walks its
// directories, or types a path (a last component with "*" or "?" lists the
// matching subdirectories); and the start-up choice of the current OS
// volume and directory.  One dialog runs at a time.
//
// Paths take the form of the volume's host: DOS ("C:\DWG\PARTS", root
// "C:\") on host kinds 2 and 4, UNIX ("/home/dwg", root "/") on kind 1;
// other hosts have none.  A path holds at most 1024 characters.
#ifndef TARVEX_IDMSYS_MQVD_DIRECTORY_DIALOG_H
#define TARVEX_IDMSYS_MQVD_DIRECTORY_DIALOG_H

#include <cstdint>

#include "idmsys/idm/model_record.h"

// The caller's two option words: kept and handed back with result 1.
struct MqvdDirselOptions {
  int32_t words[2];
};

enum MqvdDirselObject : int {
  MQVD_DIRSEL_WINDOW = 15,
  MQVD_DIRSEL_DIRS = 1,
  MQVD_DIRSEL_HOSTS = 2,
  MQVD_DIRSEL_PATH = 3,
  MQVD_DIRSEL_OK = 4,
  MQVD_DIRSEL_CANCEL = 5,
  MQVD_DIRSEL_DRIVES = 9,
  MQVD_DIRSEL_LABEL = 11,
  MQVD_DIRSEL_HELP = 12,
};

enum { kMqvdDirselPathMax = 1024 };

extern "C" {

// Runs the dialog on the path record (volume and directory).  1 after OK
// with the chosen path and the option words written back; 0 after cancel
// with both unchanged.
int MQVD_mqvd_dirsel(MqvdDirselOptions* options, IdmModelSC* path);
// Sets the current OS volume and directory of the run-time configuration:
// the saved drawing buffer's host directory when it exists (or that host's
// volume directory), else the first directory volume whose host connects
// (the system volume first), else the local host's.  Always 1.
int MQVD_mqvd_hstdir(void);

// Path operations on a path of the volume's form; 0 with the path
// unchanged for a volume without a form.  Up one level, never above the
// root.
int mqvd_dirsel_up(int vol, char* path);
// Down into a name (no doubled separator); 0 also when the result would
// not fit kMqvdDirselPathMax characters.
int mqvd_dirsel_down(int vol, char* path, const char* name);
// Splits a typed entry whose last component holds "*" or "?": the
// directory before that component (the root when it follows the root's
// separator) and the component as pattern (both kMqvdDirselPathMax + 1
// bytes).  1 for a pattern entry; 0 (directory = the entry, pattern empty)
// otherwise.
int mqvd_dirsel_split(int vol, const char* entry, char* directory, char* pattern);

}  // extern "C"

#endif
