// Changing a file so that nothing is lost: a new file is written whole
// beside its target and renamed over it in one step, and the changers of
// one drawing take turns under a whole-file lock.
//
// A change opens the drawing with dwgfmt::open_for_change, which holds an
// open-file-description lock on it from before the directory is read until
// the file is closed after the rename.  A changer that finds the lock held
// polls through the service layer's clock for up to kChangeWaitMs and then
// answers DWG_ERR_BUSY.  Readers take no lock: a drawing is never written
// in place, so every open file is a complete drawing, old or new.
//
// The new contents go to a temporary file in the target's directory, named
// "~dw" + process id + counter + ".tmp" and locked by its writer for as
// long as it has that name.  Committing flushes it, renames it over the
// target and flushes the directory; the old file is never moved aside.  A
// temporary whose writer was killed is no longer locked, and the next
// Replacement made in that directory removes it.
#ifndef TARVEX_IDMSYS_DWGCLIENT_FILE_REPLACE_H
#define TARVEX_IDMSYS_DWGCLIENT_FILE_REPLACE_H

#include <string>

extern "C" {

// The writes, flushes and renames of the drawing-format library go
// through these calls, which are the port layer's unless a test replaces
// them to inject a failure (a full disk, a refused rename) or a kill.
// Null members, or a null argument, restore the port layer's.
struct DwgIoHooks {
  int (*write)(int fd, const void* buffer, int count);
  int (*rename)(const char* from, const char* to);
  int (*fsync)(int fd);  // files and directories alike
};
void dwg_io_hooks_set(const DwgIoHooks* hooks);

}  // extern "C"

int dwg_io_write(int fd, const void* buffer, int count);
int dwg_io_rename(const char* from, const char* to);
int dwg_io_fsync(int fd);

namespace dwgfmt {

constexpr int kChangeWaitMs = 10000;
constexpr int kChangePollMs = 100;

// Opens a drawing for reading and writing and takes its change lock,
// waiting for another changer (DWG_ERR_BUSY when the wait runs out).  The
// lock is taken on the file that the path names once it is held: a
// drawing replaced during the wait is opened again.  0 with the file
// number, or the service code of the failed open.
int open_for_change(const char* path, int* fd);

// A new file that takes the place of `target` when committed, or leaves
// no trace when it is not.
class Replacement {
 public:
  Replacement() = default;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement();

  // Creates the temporary file (mode 0600) in the target's directory,
  // after removing what killed writers left there.  0, or a service code.
  int create(const char* target);
  int fd() const { return fd_; }
  // Flushes the file, renames it over the target and flushes the
  // directory.  0, or the service code of the step that failed; the
  // target is untouched unless the rename took place.
  int commit();

 private:
  std::string target_, dir_, temp_;
  int fd_ = -1;
  bool renamed_ = false;
};

}  // namespace dwgfmt

#endif
