// The files of the drawing server's store: writing a drawing through a
// temporary file beside it that replaces it only when complete, the read
// status in a drawing header's flag field, and the walk that finds stray
// temporary files and drawings after a crash.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_DRAWING_FILES_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_DRAWING_FILES_H

#include <sys/stat.h>

#include <functional>
#include <string>

#include "platform/qvtcpt41/service_errors.h"

namespace qvserver {

using qvstore::errno_code;

// Temporary files begin with this; no escaped name does (store_names.h).
constexpr const char kTempPrefix[] = ".qvtmp.";
constexpr const char kDrawingSuffix[] = ".dwg";

// The bytes free to this process on the file system of path; -1 (errno
// set) when it cannot be told.
int64_t free_bytes(const std::string& path);

// The drawing file of a model of the store at root: below the host's
// volumes, or in the folder of a volume of the local host.
std::string drawing_file(const std::string& root, const std::string& host, const std::string& volume,
                         const std::string& group, const std::string& user, const std::string& name);

// Makes the directory and those above it that are missing (mode 0700).
bool make_dirs(const std::string& path);
bool is_dir(const std::string& path);
// True for a regular file (never through a link), whose status comes out.
bool regular_file(const std::string& path, struct stat* out = nullptr);

// A new temporary file in dir for a target named base: O_EXCL, mode 0600,
// named kTempPrefix, the store's tag (which tells its temporary files in a
// folder of the workstation from any other program's), a dot and base.
// The file descriptor, or -1 with errno set.
int make_temp(const std::string& dir, const std::string& tag, const std::string& base, std::string& temp_path);

// Puts the read status ('1' to '4') into byte 1 of the flag field of the
// drawing header at the start of the file (version 2 at byte 51, version 3
// at byte 85): of a version-2 header (its leading bytes and signature), or
// of a version-3 header whose version text, kind byte and flag field check
// in full, its read status already one of the four.  Any other file is
// left byte for byte: data that merely looks like a header stays data.
void stamp_status(int fd, int status);

// Blanks the name field and the flag field of the header that the n bytes
// at head begin with, where stamp_status would take them for one (a
// version-2 header, or a version-3 header that checks in full); bytes that
// begin with no header are left as they are.
void blank_header_fields(char* head, size_t n);

// Completes a write: the temporary file reaches the disk (when durable),
// is renamed over the target and the directory's entry reaches the disk.
// The descriptor is closed in any case; the temporary file is removed when
// this fails.  A DwgServiceCode.
int install_temp(int fd, const std::string& temp, const std::string& target, bool durable);

// Writes a file whole: the bytes into a new temporary file in dir for a
// target named base (make_temp), then installed over the target
// (install_temp).  A DwgServiceCode; a failed write removes the temporary.
int write_through_temp(const std::string& dir, const std::string& tag, const std::string& base,
                       const std::string& target, const char* data, size_t size, bool durable);

// Renames a file unless the new name exists (EEXIST): renameat2 with
// RENAME_NOREPLACE, or link and unlink where the file system lacks it.
int rename_noreplace(const std::string& from, const std::string& to);

// Copies what is left of one open file into another; a DwgServiceCode.
int copy_file(int from, int to);

// Reads a whole regular file (never through a link) into out; a
// DwgServiceCode.
int read_whole_file(const std::string& path, std::string& out);

// Makes a change of a directory's entries reach the disk.
void sync_dir(const std::string& dir);

// Removes the temporary files that a kill left in dir: with a tag, only
// those of the store it names (a folder of the workstation); without one,
// every one (a folder that only the store writes), and then in the folders
// below it too.  Links are never followed.
void remove_temps(const std::string& dir, const std::string& tag);

// Removes the stray temporary files of a user directory and reports every
// drawing file in it (its name without the suffix, and its status).
void scan_user_dir(const std::string& dir,
                   const std::function<void(const std::string& name, const struct stat& st)>& found);

}  // namespace qvserver

#endif
