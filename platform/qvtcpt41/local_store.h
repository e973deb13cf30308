// The local drawing service behind the transport stand-in: server volumes
// are directories (system paths mapped through the drive table), with a
// directory per group and per user below them and each drawing a file
// "<model>.dwg" there.  Drawing files of operating-system directories and
// general files are plain files.  Open files are kept in one table of
// 32-bit handles.
#ifndef TARVEX_PLATFORM_QVTCPT41_LOCAL_STORE_H
#define TARVEX_PLATFORM_QVTCPT41_LOCAL_STORE_H

#include <cstdint>
#include <string>

namespace qvstore {

enum class Kind { Drawing, ClientDrawing, General };

// Host path of a drawing from its address; a DwgServiceCode on failure
// (55 for a bad name, 3 for a missing volume, group or user directory).
int drawing_path(const char* dir, const char* group, const char* user, const char* name,
                 std::string& out);
// Host path of a file in an operating-system directory.
int client_path(const char* dir, const char* file, std::string& out);
// Host path of a general file.
int general_path(const char* path, std::string& out);

// Opens a file: for writing drawings (`replace`), a temporary file beside
// the target takes the data and replaces the target when it is closed.
int open_file(Kind kind, const std::string& path, int flags, bool replace, int32_t* handle);
// Reads up to length bytes: 0 when all were read, 100 + count when the end
// came first.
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
