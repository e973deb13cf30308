// Archive files, read and written either as local files (first argument
// 1: a path of this workstation, through the drive table) or as general
// files of a server host (0).  Results are 0 or an IdmErrorCode unless said
// otherwise; none touches the last error.  With debug bit 2 opens and
// closes are counted and traced.
#ifndef TARVEX_IDMSYS_IDM_ARCHIVE_FILES_H
#define TARVEX_IDMSYS_IDM_ARCHIVE_FILES_H

extern "C" {

// Modes: 1 create (read-write, created or emptied), 2 read, 3 update (an
// existing file, read-write).  Local: the directory of a file to create
// must exist (106 without permission, else 100), a file to read must be
// readable, one to update readable and writable (107 without permission,
// else 101); a failed open 102 (create) or 101.  Server: the general-file
// map for opening.
int idm_arcfile_open(int local, const char* host, const char* path, int mode, int* handle);
int idm_arcfile_close(int local, int handle);
// 1 when all `size` bytes were read, -1 for a short read or the end, else
// the general-file map for reading.
int idm_arcfile_read(int local, int handle, int size, void* buffer, int* count);
// 0, or 104 (local) / the general-file map for writing.
int idm_arcfile_write(int local, int handle, int size, const void* buffer, int* count);
// whence 0 start, 1 current, 2 end: 0 and the position, 222 for a negative
// local position, else the general-file map for reading.
int idm_arcfile_seek(int local, int handle, int whence, int offset, int* position);

}  // extern "C"

#endif
