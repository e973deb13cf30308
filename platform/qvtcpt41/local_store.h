// The open files of the transport library, in one table of 32-bit handles:
// drawing files of directories and general files of the local host
// (QVLOCAL), which the library serves itself on paths mapped through the
// drive table, and the files that the drawing server opened for this
// process (drawings of every host's volumes, files of the server's hosts),
// whose calls go to the server.  Also the library's journal of calls and
// faults, for the tests.
#ifndef TARVEX_PLATFORM_QVTCPT41_LOCAL_STORE_H
#define TARVEX_PLATFORM_QVTCPT41_LOCAL_STORE_H

#include <cstdint>
#include <string>

namespace qvstore {

enum class Kind { Drawing, ClientDrawing, General };

// Host path of a file in an operating-system directory.
int client_path(const char* dir, const char* file, std::string& out);
// Host path of a general file.
int general_path(const char* path, std::string& out);

// Opens a local file: for writing drawings (`replace`), a temporary file
// beside the target takes the data and replaces the target when it is
// closed, unless a write failed (the close then fails) or nothing was
// written (an existing target stays).
int open_file(Kind kind, const std::string& path, int flags, bool replace, int32_t* handle);
// A handle for a file that the server opened for the host.
void add_remote(Kind kind, const char* host, int32_t remote, int32_t* handle);
// The calls on a handle of either kind.  Reads up to length bytes: 0 when
// all were read, 100 + count when the end came first.
int32_t read_file(Kind kind, int32_t handle, void* buffer, int32_t length, int32_t* count);
int32_t write_file(Kind kind, int32_t handle, const void* buffer, int32_t length,
                   int32_t* count);
int seek_file(Kind kind, int32_t handle, int32_t origin, int32_t offset, int32_t* position);
int close_file(Kind kind, int32_t handle);

// Journal: counts the call and answers the fault set for the procedure
// (true with *code set), if any.
bool enter(const char* procedure, int32_t* code);

}  // namespace qvstore

// Starts a procedure of the stand-in: counts it and answers its fault.
#define QV_ENTER(name)                              \
  do {                                              \
    int32_t qv_fault_;                              \
    if (qvstore::enter(name, &qv_fault_)) return qv_fault_; \
  } while (0)

#endif
