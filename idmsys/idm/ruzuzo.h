// Archive files: managed drawings carried out to an operating-system file
// (typically on a removable medium) and back in.  An archive is a sequence
// of entries, each a 128-byte entry header followed by the drawing's bytes:
//
//   0   size of the drawing, 32-bit little-endian
//   16  "RUZUZO(V-1.60)" (a version-2 drawing) or "RUZUZO(V-3.00)", NUL
//   32  group of the drawing's origin (at most 4 characters), NUL
//   40  user of the drawing's origin (at most 6 characters), NUL
//
// and zero bytes elsewhere.  An archive comes from outside: every size is
// checked against the prefix the fields are read from and against the end
// of the file, so that no entry moves the reading backwards or past the
// end.  An entry that would end past the end of the file ends the archive
// before it.
#ifndef TARVEX_IDMSYS_IDM_RUZUZO_H
#define TARVEX_IDMSYS_IDM_RUZUZO_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_walk.h"
#include "idmsys/idm/search_criteria.h"

extern "C" {

enum { IDM_RUZUZO_HEADER = 128 };

// 7 for "RUZUZO(V-1.60)", 8 for "RUZUZO(V-3.00)", 0 otherwise (the first
// 14 characters compared).
int idm_ruzuzo_version(const char* text);

// Appends one record (type 1 or 2) per entry the criteria accept;
// application value 1 is the entry's ordinal (from 0, rejected entries
// counted too).  1, or 0 with the last error: 100 no such directory, 101
// no such file, 102 not opened, 120 removable medium not ready, 140 no
// memory, 182 a user id of more than 8 characters (option 8), 222 a
// damaged archive (an empty one included), 103 a failed seek.
int IDM_idm_ruzuzo_filelist(const char* path, IdmSearchCriteria* criteria, IdmMem* buffer);

// Index of an archive open for reading (a SYS_file handle): one record per
// complete entry, application value 1 its byte offset, drawing kind 7 or 8,
// size, group and user when the entry carries them, the 20-character
// drawing name.  0, 140 or 222; 160 for a buffer of another type than 1
// or 2.
int idm_ruzuzo_index(int archive, IdmMem* buffer);

// Appends the selection's drawings (type 1 or 2 records) to the archive,
// or starts a new one when `new_archive` is non-zero; every model reported
// to the callback (IdmModelX with volume, group, user and name).  1, or 0
// with the walk's last error.
int IDM_idm_ruzuzo_tofile(IdmMem* selection, const char* path, int32_t new_archive, IdmModelCallback callback);

// Restores the chosen entries (records as listed, their ordinal in
// application value 1) into the targets (the n-th target for the n-th
// chosen entry; empty group, user or name taken from the entry).  Mode 1:
// an existing model is kept (252); 2: replaced only when free; other:
// replaced.  1, or 0 with the walk's last error.
int IDM_idm_ruzuzo_fromfile(const char* path, IdmMem* chosen, IdmMem* targets, int32_t mode,
                            IdmModelCallback callback);

}  // extern "C"

namespace idm {

// The field offsets of an entry's drawing, by entry kind (7 or 8).
struct RuzuzoLayout {
  int prefix, name, flags, text, cuser, cuser_len, ctime, cdate, udate, utime, uuser, uuser_len, version;
};
const RuzuzoLayout& ruzuzo_layout(int kind);

// One entry as read: its offset, header, kind, size and prefix.
struct RuzuzoEntry {
  long offset = 0;
  int32_t size = 0;
  int kind = 0;
  unsigned char head[IDM_RUZUZO_HEADER] = {};
  unsigned char prefix[420] = {};
};

// Reads the entry at `offset` of an open archive of `length` bytes.
enum class RuzuzoRead { Entry, End, Cut, Damaged };
RuzuzoRead ruzuzo_read_entry(int archive, long offset, long length, RuzuzoEntry& e);

// Lists an archive open for reading (a SYS_file handle) at the cursor.
// 1, or 0 with the last error set.
int ruzuzo_list(int archive, IdmSearchCriteria* criteria, IdmMemArray* cursor);

// The index with how it ended: `cut` when an entry that would end past the
// end of the file ended it.
int ruzuzo_index(int archive, IdmMem* buffer, bool* cut);

// The directory of an archive path: cut at its last backslash, the drive's
// root when that lies within the first four characters.
bool ruzuzo_directory(const char* path, char* out, int size);

// The medium of a removable drive: 0 ready, 120 not ready or unformatted,
// 121 write-protected or missing (asked only when `writing`).
int ruzuzo_medium(const char* path, bool writing);

}  // namespace idm

#endif
