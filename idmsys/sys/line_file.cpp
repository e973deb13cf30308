// Line files, binary streams and text streams over POSIX file descriptors.
//
// The whole-file lock of the "s" letter is an open-file-description lock
// (F_OFD_SETLK): it holds between processes and also between two handles of
// one process, and it is released when the handle's descriptor is closed.
// POSIX locks are advisory, so every handle opened without "s" asks first
// whether another description holds a conflicting lock and is refused as
// busy when one does; a line file asks again before it rewrites the file.
// A file may be replaced whole by renaming a new one over its name (as the
// launch bridge compacts its queue): an "s" open that finds its name naming
// another file once the lock is held opens the name again, so that the
// lock always guards the file that the name gives.
//
// A writable line file keeps the file's content on disk until it is first
// flushed: a flush rewrites the file in place (write, cut to the new length,
// sync) under the same lock, so a crash between open and flush loses
// nothing that was on disk.
#include "idmsys/sys/line_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/drive_table.h"

namespace {

constexpr size_t kLineMax = 1023;   // characters kept of one line
constexpr size_t kPieceMax = 2043;  // characters read as one line at most
constexpr char kEndMark = 0x1A;     // Ctrl-Z: end of the text of a file

struct LineFile {
  int fd = -1;
  FILE* stream = nullptr;  // binary and text streams only
  bool read = false;
  bool write = false;
  bool append = false;
  bool update = false;
  bool binary = false;
  bool text_stream = false;
  bool locked = false;
  bool end_mark = false;
  int caller_value = 0;
  bool line_mode = false;
  std::vector<std::string> lines;
  size_t current = 0;
  bool at_end_mark = false;  // a text stream met the end mark

  LineFile() = default;
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;
  // Closing the descriptor also releases the "s" lock.
  ~LineFile() {
    if (stream != nullptr) fclose(stream);
    else if (fd >= 0) close(fd);
  }

  bool can_write() const { return write || append || (read && update); }
  bool can_read_lines() const { return read || (append && update); }
};

// Handle table.  A handle is (generation << 16) | (slot + 1): 0 is never a
// handle, and a handle that was closed is not taken for a later file that
// reuses its slot.
constexpr unsigned kSlotBits = 16;
constexpr unsigned kMaxSlots = (1u << kSlotBits) - 1;
constexpr unsigned kMaxGeneration = 0x7FFF;

struct Slot {
  std::unique_ptr<LineFile> file;
  unsigned generation = 0;
};

// Never destroyed, so that a handle closed during exit still finds them.
std::vector<Slot>& slots() {
  static auto* table = new std::vector<Slot>;
  return *table;
}

std::vector<unsigned>& free_slots() {
  static auto* list = new std::vector<unsigned>;
  return *list;
}

// Stores the record and returns its handle; 0 (the record left with the
// caller) when the table is full.
int table_add(std::unique_ptr<LineFile>& file) {
  auto& table = slots();
  auto& free_list = free_slots();
  unsigned index;
  if (!free_list.empty()) {
    index = free_list.back();
    free_list.pop_back();
  } else {
    if (table.size() >= kMaxSlots) return 0;
    try {
      table.emplace_back();
      free_list.reserve(table.size());  // so that a close never allocates
    } catch (const std::bad_alloc&) {
      return 0;
    }
    index = static_cast<unsigned>(table.size() - 1);
  }
  Slot& slot = table[index];
  slot.generation = slot.generation % kMaxGeneration + 1;
  slot.file = std::move(file);
  return static_cast<int>((slot.generation << kSlotBits) | (index + 1));
}

Slot* table_slot(int handle) {
  if (handle <= 0) return nullptr;
  unsigned h = static_cast<unsigned>(handle);
  unsigned index = (h & kMaxSlots) - 1;
  auto& table = slots();
  if ((h & kMaxSlots) == 0 || index >= table.size()) return nullptr;
  Slot& slot = table[index];
  if (!slot.file || slot.generation != (h >> kSlotBits)) return nullptr;
  return &slot;
}

LineFile* table_get(int handle) {
  Slot* slot = table_slot(handle);
  return slot ? slot->file.get() : nullptr;
}

std::unique_ptr<LineFile> table_take(int handle) {
  Slot* slot = table_slot(handle);
  if (slot == nullptr) return nullptr;
  free_slots().push_back(static_cast<unsigned>(slot - slots().data()));
  return std::move(slot->file);
}

// A handle for an operation; sets -5 when there is none.
LineFile* handle_or_fail(int handle) {
  LineFile* f = table_get(handle);
  if (f == nullptr) sys::set_error(SYS_ERR_BADARG);
  return f;
}

struct Mode {
  bool r = false, w = false, a = false, plus = false;
  bool b = false, t = false, s = false, e = false;
};

// Exactly one of r, w, a; every other letter of the table may repeat.
bool parse_mode(const char* text, Mode& m) {
  int access = 0;
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case 'r': m.r = true; ++access; break;
      case 'w': m.w = true; ++access; break;
      case 'a': m.a = true; ++access; break;
      case '+': m.plus = true; break;
      case 'b': m.b = true; break;
      case 't': m.t = true; break;
      case 's': m.s = true; break;
      case 'e': m.e = true; break;
      default: return false;
    }
  }
  return access == 1;
}

flock whole_file(short type) {
  flock lk{};
  lk.l_type = type;
  lk.l_whence = SEEK_SET;
  lk.l_start = 0;
  lk.l_len = 0;  // to the end, however far the file grows
  lk.l_pid = 0;
  return lk;
}

// True when another open file description holds a lock that conflicts
// with one of the given type.
bool locked_by_other(int fd, short type) {
  flock lk = whole_file(type);
  if (fcntl(fd, F_OFD_GETLK, &lk) != 0) return false;
  return lk.l_type != F_UNLCK;
}

// Takes the whole-file lock without waiting.  0, or a SysErrorCode.
int take_lock(int fd, short type) {
  flock lk = whole_file(type);
  if (fcntl(fd, F_OFD_SETLK, &lk) == 0) return SYS_OK;
  if (errno == EAGAIN || errno == EACCES) return SYS_ERR_ACCESS;
  return sys::map_errno(errno);
}

// Splits the text of a file into lines the way a text-mode stream read with
// a 2044-byte buffer would: CR LF counts as one newline, the end mark ends
// the text, a piece of 2043 characters without a newline is a line of its
// own, and each line keeps at most 1023 characters (up to a NUL byte).
class LineSplitter {
 public:
  explicit LineSplitter(std::vector<std::string>& lines) : lines_(lines) {}

  // Returns false once the end mark has been met.
  bool feed(const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      char c = data[i];
      if (pending_cr_) {
        pending_cr_ = false;
        if (c == '\n') {
          emit();
          continue;
        }
        add('\r');
      }
      if (c == kEndMark) {
        ended_ = true;
        return false;
      }
      if (c == '\r') pending_cr_ = true;
      else if (c == '\n') emit();
      else add(c);
    }
    return true;
  }

  void finish() {
    if (pending_cr_ && !ended_) add('\r');
    pending_cr_ = false;
    if (!piece_.empty()) emit();
  }

 private:
  void add(char c) {
    piece_.push_back(c);
    if (piece_.size() == kPieceMax) emit();
  }
  void emit() {
    size_t len = strnlen(piece_.data(), piece_.size());
    lines_.emplace_back(piece_.data(), len < kLineMax ? len : kLineMax);
    piece_.clear();
  }

  std::vector<std::string>& lines_;
  std::string piece_;
  bool pending_cr_ = false;
  bool ended_ = false;
};

// Reads the whole file into lines, refusing one that grows past max_bytes
// (when not negative).  0, or a SysErrorCode.
int read_lines(int fd, std::vector<std::string>& lines, long long max_bytes) {
  LineSplitter splitter(lines);
  std::vector<char> chunk(64 * 1024);
  off_t pos = 0;
  for (;;) {
    ssize_t got = pread(fd, chunk.data(), chunk.size(), pos);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Bytes that another handle holds locked cannot be read: busy.
      return errno == EACCES ? SYS_ERR_BUSY : sys::map_errno(errno);
    }
    if (got == 0) break;
    pos += got;
    if (max_bytes >= 0 && pos > max_bytes) return sys::map_errno(EFBIG);
    if (!splitter.feed(chunk.data(), static_cast<size_t>(got))) break;
  }
  splitter.finish();
  return SYS_OK;
}

bool write_all(int fd, const char* data, size_t n) {
  off_t pos = 0;
  while (n > 0) {
    ssize_t put = pwrite(fd, data, n, pos);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += put;
    pos += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

// Rewrites a line file in place from its lines.  0 ok, 1 error.
int rewrite(LineFile& f) {
  if (!f.locked && locked_by_other(f.fd, F_WRLCK)) {
    sys::set_error(SYS_ERR_BUSY);
    return 1;
  }
  std::string text;
  try {
    size_t size = f.end_mark ? 1 : 0;
    for (const std::string& line : f.lines) size += line.size() + 1;
    text.reserve(size);
    for (const std::string& line : f.lines) {
      text += line;
      text += '\n';
    }
    if (f.end_mark) text += kEndMark;
  } catch (const std::bad_alloc&) {
    sys::set_error(SYS_ERR_NOMEM);
    return 1;
  }
  if (!write_all(f.fd, text.data(), text.size()) ||
      ftruncate(f.fd, static_cast<off_t>(text.size())) != 0 || fsync(f.fd) != 0) {
    sys::set_errno_error(errno);
    return 1;
  }
  return 0;
}

// Open flags of the descriptor for the mode.  A line file is read and
// rewritten with positioned calls, so it never gets O_APPEND.
int open_flags(const Mode& m, bool line_mode) {
  int flags = O_CLOEXEC;
  if (m.r) flags |= m.plus ? O_RDWR : O_RDONLY;
  if (m.w) flags |= (m.plus ? O_RDWR : O_WRONLY) | O_CREAT;
  if (m.a) flags |= O_RDWR | O_CREAT | (line_mode ? 0 : O_APPEND);
  return flags;
}

const char* stream_mode(const Mode& m) {
  if (m.r) return m.plus ? "r+" : "r";
  if (m.w) return m.plus ? "w+" : "w";
  return "a+";  // append always reads as well
}

// Checks an open file against the demands.  0, or a SysErrorCode.
int check_demands(int fd, const sys::FileDemands& d, struct stat& st) {
  if (fstat(fd, &st) != 0) return sys::map_errno(errno);
  if (S_ISDIR(st.st_mode)) return SYS_ERR_NOTDIR;
  if (d.regular_only && !S_ISREG(st.st_mode)) return SYS_ERR_NOTDIR;
  // No link left is a file just replaced under its name, which an "s"
  // open then opens again.
  if (d.owned_only && (st.st_uid != geteuid() || st.st_nlink > 1)) return SYS_ERR_NOTDIR;
  if (d.max_bytes >= 0 && st.st_size > d.max_bytes) return sys::map_errno(EFBIG);
  return SYS_OK;
}

// True when the host path still names the file whose status is `st`.
bool still_named(const std::string& host, const struct stat& st, bool no_follow) {
  struct stat now;
  int rc = no_follow ? lstat(host.c_str(), &now) : stat(host.c_str(), &now);
  return rc == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino;
}

// How often an "s" open starts again when the file it locked was replaced
// under its name meanwhile.
constexpr int kReopenTries = 16;

// Opens the host file for the mode, checks the demands and takes the "s"
// lock, or finds that no other description holds a conflicting one.  The
// descriptor with *st its status, or -1 with the error set.
int open_descriptor(const std::string& host, const Mode& m, bool line_mode,
                    const sys::FileDemands& d, struct stat* st) {
  const bool writable = m.w || m.a || (m.r && m.plus);
  int flags = open_flags(m, line_mode);
  if (d.no_follow) flags |= O_NOFOLLOW;
  // A FIFO would block the open until a writer comes.
  if (d.regular_only) flags |= O_NONBLOCK | O_NOCTTY;
  for (int attempt = 1;; ++attempt) {
    // An exclusive lock needs a descriptor open for writing; a file that
    // only allows reading is held with a shared lock instead.
    short lock_type = F_WRLCK;
    int fd;
    if (m.s && !writable) {
      fd = open(host.c_str(), (flags & ~O_ACCMODE) | O_RDWR);
      if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        lock_type = F_RDLCK;
        fd = open(host.c_str(), flags);
      }
    } else {
      fd = open(host.c_str(), flags, 0666);
    }
    if (fd < 0) {
      // A refused link is a file that is not a regular one to this call.
      sys::set_error(errno == ELOOP && d.no_follow ? SYS_ERR_NOTDIR : sys::map_errno(errno));
      return -1;
    }
    int code = check_demands(fd, d, *st);
    if (code == SYS_OK && (flags & O_NONBLOCK) != 0 &&
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
      code = sys::map_errno(errno);
    if (code == SYS_OK && m.s) {
      code = take_lock(fd, lock_type);
      // A lock holds the file it was taken on.  When another side renamed a
      // new file over the name while the lock was being taken, the lock
      // guards a file that nobody else opens any more: open the name again.
      if (code == SYS_OK && !still_named(host, *st, d.no_follow)) {
        close(fd);
        if (attempt < kReopenTries) continue;
        sys::set_error(SYS_ERR_BUSY);
        return -1;
      }
    } else if (code == SYS_OK && locked_by_other(fd, writable ? F_WRLCK : F_RDLCK)) {
      code = SYS_ERR_BUSY;
    }
    if (code != SYS_OK) {
      close(fd);
      sys::set_error(code);
      return -1;
    }
    return fd;
  }
}

int open_handle(const char* path, const char* mode, int caller_value, const sys::FileDemands& d) {
  sys::clear_error();
  Mode m;
  if (path == nullptr || mode == nullptr || !parse_mode(mode, m)) {
    sys::set_error(SYS_ERR_BADARG);
    return 0;
  }
  std::string host;
  if (!sys::path_to_host(path, host)) {
    sys::set_error(SYS_ERR_NOTFOUND);
    return 0;
  }
  const bool line_mode = !m.b && !m.t;
  struct stat st;
  int fd = open_descriptor(host, m, line_mode, d, &st);
  if (fd < 0) return 0;
  std::unique_ptr<LineFile> f(new (std::nothrow) LineFile);
  if (!f) {
    close(fd);
    sys::set_error(SYS_ERR_NOMEM);
    return 0;
  }
  f->fd = fd;  // from here on the record closes the descriptor
  f->read = m.r;
  f->write = m.w;
  f->append = m.a;
  f->update = m.plus;
  f->binary = m.b;
  f->text_stream = m.t && !m.b;
  f->locked = m.s;
  f->end_mark = m.e;
  f->caller_value = caller_value;
  f->line_mode = line_mode;

  if (!line_mode) {
    // "w" empties the file only now, under the lock.
    if (m.w && ftruncate(fd, 0) != 0) {
      sys::set_errno_error(errno);
      return 0;
    }
    f->stream = fdopen(fd, stream_mode(m));
    if (f->stream == nullptr) {
      sys::set_errno_error(errno);
      return 0;
    }
    if (m.a) fseek(f->stream, 0, SEEK_END);
  } else if (!m.w) {
    // A "w" line file starts without lines; its old content stays on disk
    // until the first flush.
    int code;
    try {
      code = read_lines(fd, f->lines, d.max_bytes);
    } catch (const std::bad_alloc&) {
      code = SYS_ERR_NOMEM;
    }
    if (code != SYS_OK) {
      sys::set_error(code);
      return 0;
    }
    if (m.a) f->current = f->lines.size();
  }

  int handle = table_add(f);
  if (handle == 0) sys::set_error(SYS_ERR_BADARG);  // the table is full
  return handle;
}

}  // namespace

int sys::file_open_checked(const char* path, const char* mode, int caller_value,
                           const FileDemands& demands) {
  return open_handle(path, mode, caller_value, demands);
}

extern "C" int SYS_file_open(const char* path, const char* mode, int caller_value) {
  return open_handle(path, mode, caller_value, sys::FileDemands{});
}

extern "C" int SYS_file_close(int handle) {
  sys::clear_error();
  std::unique_ptr<LineFile> f = table_take(handle);
  if (!f) {
    sys::set_error(SYS_ERR_BADARG);
    return 1;
  }
  int result = 0;
  if (f->line_mode) {
    if (f->can_write() && rewrite(*f) != 0) result = 1;
    int fd = f->fd;
    f->fd = -1;
    if (close(fd) != 0) {
      sys::set_errno_error(errno);
      result = 1;
    }
    return result;
  }
  if (f->text_stream && f->end_mark && f->can_write()) fputc(kEndMark, f->stream);
  if (fflush(f->stream) != 0) {
    sys::set_errno_error(errno);
    result = 1;
  }
  FILE* stream = f->stream;
  f->stream = nullptr;
  if (fclose(stream) != 0 && result == 0) {
    sys::set_errno_error(errno);
    result = 1;
  }
  return result;
}

extern "C" int SYS_file_getln(int handle, char* buf, int n) {
  sys::clear_error();
  LineFile* f = handle_or_fail(handle);
  if (f == nullptr) return 1;
  if (f->binary || buf == nullptr || n <= 0 || (f->line_mode && !f->can_read_lines())) {
    sys::set_error(SYS_ERR_BADARG);
    return 1;
  }
  size_t room = static_cast<size_t>(n) - 1;
  if (f->line_mode) {
    if (f->current >= f->lines.size()) return -1;
    const std::string& line = f->lines[f->current++];
    size_t len = line.size() < room ? line.size() : room;
    memcpy(buf, line.data(), len);
    buf[len] = '\0';
    return 0;
  }

  // Text stream: at most n-1 characters up to a newline, which is dropped.
  if (f->at_end_mark) return -1;
  size_t len = 0;
  bool got = false;
  while (len < room) {
    int c = getc(f->stream);
    if (c == EOF) break;
    if (c == kEndMark) {
      f->at_end_mark = true;
      break;
    }
    got = true;
    if (c == '\n') break;
    if (c == '\r') {
      int d = getc(f->stream);
      if (d == '\n') break;
      if (d != EOF) ungetc(d, f->stream);
    }
    buf[len++] = static_cast<char>(c);
  }
  buf[len] = '\0';
  if (ferror(f->stream)) {
    sys::set_error(errno == EACCES ? SYS_ERR_BUSY : sys::map_errno(errno));
    clearerr(f->stream);
    return 1;
  }
  return got ? 0 : -1;
}

extern "C" int SYS_file_putln(int handle, const char* text) {
  sys::clear_error();
  LineFile* f = handle_or_fail(handle);
  if (f == nullptr) return 1;
  if (f->binary || text == nullptr || (f->line_mode && !f->can_write())) {
    sys::set_error(SYS_ERR_BADARG);
    return 1;
  }
  if (!f->line_mode) {
    if (fputs(text, f->stream) == EOF || fputc('\n', f->stream) == EOF) {
      sys::set_errno_error(errno);
      return 1;
    }
    return 0;
  }
  try {
    std::string line(text, strnlen(text, kLineMax));
    if (f->current >= f->lines.size()) {
      f->lines.push_back(std::move(line));
      f->current = f->lines.size();
    } else {
      f->lines[f->current++] = std::move(line);
    }
  } catch (const std::bad_alloc&) {
    sys::set_error(SYS_ERR_NOMEM);
    return 1;
  }
  return 0;
}

extern "C" int SYS_file_setln(int handle, int line) {
  sys::clear_error();
  LineFile* f = handle_or_fail(handle);
  if (f == nullptr) return 1;
  if (!f->line_mode || f->append) {
    sys::set_error(SYS_ERR_BADARG);
    return 1;
  }
  if (line == -1) {
    f->current = f->lines.size();
    return 0;
  }
  if (line < 0 || static_cast<size_t>(line) > f->lines.size()) return -1;
  f->current = static_cast<size_t>(line);
  return 0;
}

extern "C" int SYS_file_read(int handle, void* buf, int count) {
  sys::clear_error();
  LineFile* f = handle_or_fail(handle);
  if (f == nullptr) return -1;
  if (!f->binary || count < 0 || (buf == nullptr && count > 0)) {
    sys::set_error(SYS_ERR_BADARG);
    return -1;
  }
  size_t got = fread(buf, 1, static_cast<size_t>(count), f->stream);
  if (got < static_cast<size_t>(count) && ferror(f->stream)) {
    sys::set_errno_error(errno);
    clearerr(f->stream);
    return -1;
  }
  return static_cast<int>(got);
}

extern "C" int SYS_file_write(int handle, const void* buf, int count) {
  sys::clear_error();
  LineFile* f = handle_or_fail(handle);
  if (f == nullptr) return -1;
  if (!f->binary || count < 0 || (buf == nullptr && count > 0)) {
    sys::set_error(SYS_ERR_BADARG);
    return -1;
  }
  size_t put = fwrite(buf, 1, static_cast<size_t>(count), f->stream);
  if (put < static_cast<size_t>(count)) {
    sys::set_errno_error(errno);
    clearerr(f->stream);
    return -1;
  }
  return static_cast<int>(put);
}

extern "C" int SYS_file_seek(int handle, int origin, int offset) {
  sys::clear_error();
  LineFile* f = handle_or_fail(handle);
  if (f == nullptr) return 1;
  static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (f->line_mode || origin < 0 || origin > 2) {
    sys::set_error(SYS_ERR_BADARG);
    return 1;
  }
  if (fseek(f->stream, offset, whence[origin]) != 0) {
    sys::set_errno_error(errno);
    return 1;
  }
  f->at_end_mark = false;
  return 0;
}

extern "C" int SYS_file_flush(int handle) {
  sys::clear_error();
  LineFile* f = handle_or_fail(handle);
  if (f == nullptr) return 1;
  if (f->line_mode) return f->can_write() ? rewrite(*f) : 0;
  if (fflush(f->stream) != 0) {
    sys::set_errno_error(errno);
    return 1;
  }
  return 0;
}

extern "C" int SYS_file_length(int handle) {
  sys::clear_error();
  LineFile* f = handle_or_fail(handle);
  if (f == nullptr) return -1;
  if (!f->binary) {
    sys::set_error(SYS_ERR_BADARG);
    return -1;
  }
  long here = ftell(f->stream);
  if (here < 0 || fseek(f->stream, 0, SEEK_END) != 0) {
    sys::set_errno_error(errno);
    return -1;
  }
  long end = ftell(f->stream);
  int err = errno;
  if (fseek(f->stream, here, SEEK_SET) != 0 || end < 0) {
    sys::set_errno_error(end < 0 ? err : errno);
    return -1;
  }
  if (end > INT_MAX) {
    sys::set_error(SYS_ERR_OTHER);
    return -1;
  }
  return static_cast<int>(end);
}

extern "C" int SYS_file_rename(const char* old_path, const char* new_path) {
  sys::clear_error();
  std::string from, to;
  if (old_path == nullptr || new_path == nullptr) {
    sys::set_error(SYS_ERR_BADARG);
    return -1;
  }
  if (!sys::path_to_host(old_path, from) || !sys::path_to_host(new_path, to)) {
    sys::set_error(SYS_ERR_NOTFOUND);
    return -1;
  }
  // A rename never replaces an existing file.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno == EINVAL || errno == ENOSYS) {
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
      sys::set_error(SYS_ERR_EXISTS);
      return -1;
    }
    if (rename(from.c_str(), to.c_str()) == 0) return 0;
  }
  sys::set_errno_error(errno);
  return -1;
}

extern "C" int SYS_file_delete(const char* path) {
  sys::clear_error();
  std::string host;
  if (path == nullptr) {
    sys::set_error(SYS_ERR_BADARG);
    return -1;
  }
  if (!sys::path_to_host(path, host)) {
    sys::set_error(SYS_ERR_NOTFOUND);
    return -1;
  }
  if (unlink(host.c_str()) != 0) {
    sys::set_errno_error(errno);
    return -1;
  }
  return 0;
}
