// Line files: the file layer that every module reads and writes its text
// and binary files through.
//
// A file opened without the stream letters "b" or "t" is a line file: it is
// read whole at open into numbered lines of at most 1023 characters, which
// callers read, replace and append by number; the file on disk is rewritten
// from those lines by SYS_file_flush and SYS_file_close.  "b" gives a binary
// stream and "t" a text stream, both straight to a buffered stream.
//
// Mode letters (lower case only; exactly one of r, w, a):
//   r  read            w  write (the file starts empty)   a  append
//   +  update          b  binary stream                   t  text stream
//   s  exclusive lock on the whole file while the handle is open
//   e  end mark: the byte 0x1A after the last line of a written file
//
// Every call clears the module-wide error code first and sets it when it
// fails (SYS_file_error, sys_error.h); the codes are the SysErrorCode names
// SYS_OK and SYS_ERR_* of common/result_codes.h (SYS_ERR_BADARG -5,
// SYS_ERR_NOTFOUND -102, SYS_ERR_ACCESS -103, SYS_ERR_BUSY -105, ...), and
// callers compare with the names.  Handles are opaque 32-bit values kept in
// a table of this module; 0 is no handle.
#ifndef TARVEX_IDMSYS_SYS_LINE_FILE_H
#define TARVEX_IDMSYS_SYS_LINE_FILE_H

#include "idmsys/sys/sys_error.h"

extern "C" {

// Opens a file (system path); caller_value is kept and not interpreted.
// Returns a handle, or 0 with the error code set.
int SYS_file_open(const char* path, const char* mode, int caller_value);
// Rewrites a writable line file, closes and frees the handle (freed also
// when writing fails).  0 ok, 1 error.
int SYS_file_close(int handle);

// Next line into buf (cut to n-1 characters).  0 copied, -1 end of file,
// 1 error.
int SYS_file_getln(int handle, char* buf, int n);
// Writes a line: replaces the current line of a line file, or appends it at
// the end.  0 ok, 1 error.
int SYS_file_putln(int handle, const char* text);
// Makes line number `line` current (-1 = the end).  0 ok, -1 out of range,
// 1 error.
int SYS_file_setln(int handle, int line);

// Binary streams only.  Bytes read or written, or -1.
int SYS_file_read(int handle, void* buf, int count);
int SYS_file_write(int handle, const void* buf, int count);
// Binary and text streams; origin 0 start, 1 current, 2 end.  0 ok, 1 error.
int SYS_file_seek(int handle, int origin, int offset);
// Rewrites a writable line file in place, or flushes a stream.  0 ok, 1 error.
int SYS_file_flush(int handle);
// Binary streams: the length in bytes, or -1.
int SYS_file_length(int handle);

// 0 ok, non-zero error.
int SYS_file_rename(const char* old_path, const char* new_path);
int SYS_file_delete(const char* path);

}  // extern "C"

namespace sys {

// What an open may demand of the file beyond its mode, for files that lie
// where others can plant a link or a file of their own (a shared temporary
// directory), or that come from outside and must not grow without end.
// A file that fails a demand is not opened and nothing is read from it or
// written to it.
struct FileDemands {
  // Only a regular file: a FIFO, device, socket or directory is refused
  // (SYS_ERR_NOTDIR) without waiting on it.
  bool regular_only = false;
  // The last component is never followed when it is a symbolic link: the
  // open is refused (SYS_ERR_NOTDIR), also when it would create the file.
  bool no_follow = false;
  // Only a file of this (effective) user with no second link
  // (SYS_ERR_NOTDIR otherwise): a file planted by another user, or a hard
  // link to another file, is not written through.
  bool owned_only = false;
  // A larger file is refused (SYS_ERR_OTHER); a line file that grows past
  // it while it is read is refused too.  Negative: no limit.
  long long max_bytes = -1;
};

// SYS_file_open with demands on the file.
int file_open_checked(const char* path, const char* mode, int caller_value,
                      const FileDemands& demands);

}  // namespace sys

#endif
