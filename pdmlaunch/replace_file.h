// Replacing a file of the temporary directory whole, so that a process
// killed at any moment leaves the old file or the new one, never a mix: the
// new text goes to a fresh file beside the target (created exclusively,
// never through a link), which is synced and renamed over the target in one
// step, and the directory is synced after it.  The old file is never cut
// or moved aside first.  A fresh file left by a killed writer has a name of
// its own ("<target>.XXXXXX") and is never read as the target.
#ifndef TARVEX_PDMLAUNCH_REPLACE_FILE_H
#define TARVEX_PDMLAUNCH_REPLACE_FILE_H

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace pdm {

// The writes, syncs and renames of pdm_replace_file go through these calls,
// which are the system's unless a test replaces them to make one fail or to
// end the process at the N-th call.  Null members, or a null argument,
// restore the system's.
struct PdmIoHooks {
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  int (*fsync)(int fd);  // files and directories alike
  int (*rename)(const char* from, const char* to);
};
void pdm_io_hooks_set(const PdmIoHooks* hooks);

// Replaces the file at a host path with `text`, giving it the permission
// bits `mode`.  0 ok; PDM_QUEUE_OPEN when the fresh file cannot be made,
// PDM_QUEUE_WRITE when writing or renaming it fails (the target is then
// untouched and the fresh file removed), PDM_QUEUE_CLOSE when the renamed
// file could not be made durable.
int pdm_replace_file(const std::string& host_path, const std::string& text, mode_t mode);

// Removes the fresh files that killed replacements of a file (host path)
// left beside it: regular files of this user named "<file>.XXXXXX" as
// pdm_replace_file names them, nothing else.  The caller must know that no
// replacement of the file is under way: the queue files are replaced only
// under their lock, which this is called under.
void pdm_remove_stale_replacements(const std::string& host_path);

}  // namespace pdm

#endif
