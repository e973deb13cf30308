// Directories, drives, file properties and work-file names.  Paths are in
// the system's form (drive letter, colon, backslashes) or host paths, and
// reach the host through the drive table (common/drive_table.h).  Every operation
// clears the module-wide error first (SYS_file_error) and sets it when it
// fails.
#ifndef TARVEX_IDMSYS_SYS_FILE_SYSTEM_H
#define TARVEX_IDMSYS_SYS_FILE_SYSTEM_H

extern "C" {

// Room for a path or an entry name, terminating NUL included.
enum { SYS_PATH_SIZE = 260 };

// A directory listing, from SYS_file_opendir to SYS_file_closedir.
typedef struct SysDir SysDir;

// Opens a listing of a directory's entries: a handle, or null (error as
// from SYS_file_chkdir; -3 when no memory is left).
SysDir* SYS_file_opendir(const char* path, int spare);
// Copies the next entry's name (at most 259 characters, "." and ".." and
// hidden entries included, in the host's order) into a buffer of
// SYS_PATH_SIZE bytes: 0, or 1 at the end (error -101), on an error or for
// a null handle (-5).
int SYS_file_readdir(SysDir* dir, char* name);
// Ends a listing and frees the handle; null is ignored.
void SYS_file_closedir(SysDir* dir);

// 0 when the directory was made / removed, else 1.
int SYS_file_mkdir(const char* path);
int SYS_file_rmdir(const char* path);

// 0 when the path is an existing directory / regular file; else 1 with
// -107 when it exists as something else.
int SYS_file_chkdir(const char* path);
int SYS_file_chkfile(const char* path);

// 1 for a regular file, 2 for a directory, 0 for anything else or when the
// path cannot be examined.  flags (may be null) gets readable, writable,
// executable (1 or 0, as the process may use the path) and hidden (the
// name begins with a dot, "." and ".." excepted).
int SYS_file_stat(const char* path, int spare, int flags[4]);

// Local date and time of the last write: year, month, day (mode 1: day of
// the year), hour, minute, second (even: two-second steps).  The year is 0
// when the file cannot be examined.  The result carries nothing (0).
int SYS_file_cdate(const char* path, int spare, int mode, int fields[6]);

// The current directory in system form when it lies on a drive, drive
// letter in upper case, at most 259 characters; returns buf (SYS_PATH_SIZE
// bytes).
char* SYS_file_getcwd(char* buf);
// The system directory (the host's configuration directory, /etc), in
// system form, always ending in a backslash; returns buf.
char* SYS_file_getsyswd(char* buf);
// Finds the directory that holds a file: the current directory first, then
// the entries of PATH in order (separated by ";", or by ":" other than a
// drive's colon).  0 with the directory (system form when on a drive, at
// most 259 characters) in dir, or 1 (-102 not found, -5 too long).
int SYS_file_getpath(const char* file, char* dir);
// 0: the file-creation mask is not the caller's business here.
int SYS_file_mask(void);

// Free space of the drive named by the first character, in kilobytes;
// -1.0 on error.
double SYS_file_dspace(const char* drive);
// Drive tests on a drive letter (either case).
int SYS_file_isrmvbl(int letter);   // 1 removable or CD-ROM, 0 fixed or remote, -1 other
int SYS_file_isremote(int letter);  // 1 remote
int SYS_file_isnrdy(int letter);    // 1 when it cannot be trusted to be ready
int SYS_file_isexist(int letter);   // 1 when the drive exists
// 0 undetermined, 1 remote, 2 removable or CD-ROM, 3 FAT, 4 other fixed-disk
// file system, 5 HPFS.
int SYS_file_fstype(int letter);
// Probes a drive by creating a scratch file in its root: 0 usable, 1 not
// ready or other failure, 2 not found / access denied / write protected,
// 3 not formatted for this system.
int SYS_file_chkfloppy(int letter);

// Makes and reserves a work file: <dir>\<abc><NNNNN><ext> (no backslash for
// an empty dir), the three letters stepping through a process-wide counter
// of 17,576 values and NNNNN the process id modulo 100,000.  The file is
// created empty and exclusively (mode 0600, never through an existing name
// or link), so the name is the caller's alone; the caller removes it.  0
// with the name in name (SYS_PATH_SIZE bytes), or 1: -5 when dir has 247
// characters or more or the name would not fit, -101 when every name is
// taken, the host's error when the directory cannot take the file.
int SYS_file_wfname(const char* dir, const char* ext, int spare, char* name);

}  // extern "C"

namespace sys {

// Day of the year of a date: the days of the earlier months plus the day,
// plus 1 in a leap year from March on.
int day_of_year(int year, int month, int day);

}  // namespace sys

#endif
