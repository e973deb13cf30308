#include "idmsys/sys/window_table.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "idmsys/sys/shared_mem.h"

namespace {

// The shared layout.  Every process of every build maps the same bytes, so
// the layout is fixed-width and checked.
constexpr char kMagic[8] = {'T', 'X', 'W', 'I', 'N', 'T', 'B', '1'};

struct WinEntry {
  uint32_t id;          // handle; 0 = free slot
  int32_t pid;          // registering process
  uint64_t z;           // z-order stamp: the highest is the top window
  int32_t show_state;   // SysShowState, normalised
  int32_t left, top, right, bottom;
  uint32_t started;     // start time of the process (low 32 bits), 0 unknown
  char title[SYS_WIN_TITLE_MAX + 1];
};
static_assert(offsetof(WinEntry, z) == 8);
static_assert(offsetof(WinEntry, title) == 40);
static_assert(sizeof(WinEntry) == 1064);

struct WinTable {
  char magic[8];
  uint32_t capacity;
  uint32_t next_id;
  uint64_t next_z;
  WinEntry entries[SYS_WIN_CAPACITY];
};
static_assert(offsetof(WinTable, entries) == 24);
static_assert(sizeof(WinTable) == 24 + 64 * 1064);

std::string table_name() {
  const char* v = std::getenv("TARVEX_WINDOW_TABLE");
  if (v != nullptr && v[0] == '/' && v[1] != '\0' && std::strchr(v + 1, '/') == nullptr) return v;
  return "/tarvex-windows-" + std::to_string(static_cast<unsigned long>(geteuid()));
}

bool minimised_state(int32_t s) {
  return s == SYS_SW_SHOWMINIMIZED || s == SYS_SW_MINIMIZE || s == SYS_SW_SHOWMINNOACTIVE;
}

// What a window keeps of a requested show state: minimised, maximised or
// normal (restore and every other showing state are normal).
int32_t normal_state(int32_t s) {
  if (minimised_state(s)) return SYS_SW_SHOWMINIMIZED;
  if (s == SYS_SW_SHOWMAXIMIZED) return SYS_SW_SHOWMAXIMIZED;
  if (s == SYS_SW_HIDE) return SYS_SW_HIDE;
  return SYS_SW_SHOWNORMAL;
}

void copy_title(char* dst, const char* title) {
  size_t n = title ? strnlen(title, SYS_WIN_TITLE_MAX) : 0;
  if (n) std::memcpy(dst, title, n);
  dst[n] = '\0';
}

// The state letter and start time (clock ticks after boot) of a process,
// from /proc; false when they cannot be read.
bool process_status(int32_t pid, char* state, uint64_t* started) {
  std::string path = "/proc/" + std::to_string(pid) + "/stat";
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[1024];
  ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return false;
  buf[n] = '\0';
  // "pid (name) state ppid ...": the name may hold blanks and parentheses,
  // so the fields are counted from the last ')'.  The start time is the
  // 20th field after it.
  const char* p = std::strrchr(buf, ')');
  if (p == nullptr || p[1] != ' ') return false;
  p += 2;
  *state = *p;
  for (int field = 0; field < 19; ++field) {
    p = std::strchr(p, ' ');
    if (p == nullptr) return false;
    ++p;
  }
  *started = std::strtoull(p, nullptr, 10);
  return true;
}

uint32_t own_start_stamp() {
  char state;
  uint64_t started = 0;
  return process_status(static_cast<int32_t>(getpid()), &state, &started)
             ? static_cast<uint32_t>(started) : 0;
}

// True while the process that registered a window runs: not when it has
// ended, also when it has not been reaped yet (a zombie), nor when its id
// now belongs to a process started later.
bool process_alive(int32_t pid, uint32_t started) {
  if (pid <= 0) return false;
  if (kill(pid, 0) != 0 && errno == ESRCH) return false;
  char state;
  uint64_t now_started;
  if (!process_status(pid, &state, &now_started)) return true;
  if (state == 'Z' || state == 'X') return false;
  return started == 0 || static_cast<uint32_t>(now_started) == started;
}

// The table's lock covers the table itself; the bytes after it are the
// start locks (SYS_win_trylock), which it must not cover.
struct flock table_range(short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = sizeof(WinTable);
  return fl;
}

// The table mapped and locked for one operation.
class Access {
 public:
  explicit Access(bool create) {
    // Only a table of this user that nobody else can reach is trusted; it
    // is checked before its lock is waited for, which another user's
    // object could hold for ever.
    struct stat st {};
    fd_ = sys::ipc_open(table_name(), create ? O_CREAT : 0, &st);
    if (fd_ < 0) return;
    struct flock fl = table_range(F_WRLCK);
    while (fcntl(fd_, F_OFD_SETLKW, &fl) != 0) {
      if (errno != EINTR) return;
    }
    locked_ = true;
    if (fstat(fd_, &st) != 0) return;
    bool fresh = st.st_size == 0;
    if (fresh) {
      if (!create || ftruncate(fd_, sizeof(WinTable)) != 0) return;
    } else if (st.st_size != static_cast<off_t>(sizeof(WinTable))) {
      return;
    }
    void* p = mmap(nullptr, sizeof(WinTable), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) return;
    table_ = static_cast<WinTable*>(p);
    if (std::memcmp(table_->magic, kMagic, sizeof kMagic) != 0) {
      // A creator that ended before writing the header leaves zeros.
      std::memset(table_, 0, sizeof(WinTable));
      std::memcpy(table_->magic, kMagic, sizeof kMagic);
      table_->capacity = SYS_WIN_CAPACITY;
      table_->next_id = 1;
      table_->next_z = 1;
    }
    drop_dead();
  }
  ~Access() {
    if (table_) munmap(table_, sizeof(WinTable));
    if (fd_ >= 0) {
      if (locked_) {
        struct flock fl = table_range(F_UNLCK);
        fcntl(fd_, F_OFD_SETLK, &fl);
      }
      close(fd_);
    }
  }
  Access(const Access&) = delete;
  Access& operator=(const Access&) = delete;

  WinTable* table() const { return table_; }

  WinEntry* find(uint32_t id) const {
    if (!table_ || id == 0) return nullptr;
    for (WinEntry& e : table_->entries)
      if (e.id == id) return &e;
    return nullptr;
  }

  uint64_t next_z() { return table_->next_z++; }

 private:
  void drop_dead() {
    for (WinEntry& e : table_->entries)
      if (e.id != 0 && !process_alive(e.pid, e.started)) std::memset(&e, 0, sizeof e);
  }

  int fd_ = -1;
  bool locked_ = false;
  WinTable* table_ = nullptr;
};

}  // namespace

extern "C" uint32_t SYS_win_open(const char* title, int32_t show_state) {
  Access a(true);
  WinTable* t = a.table();
  if (!t) return 0;
  for (WinEntry& e : t->entries) {
    if (e.id != 0) continue;
    std::memset(&e, 0, sizeof e);
    if (t->next_id == 0) t->next_id = 1;
    e.id = t->next_id++;
    e.pid = static_cast<int32_t>(getpid());
    e.started = own_start_stamp();
    e.z = a.next_z();
    e.show_state = normal_state(show_state);
    e.left = e.top = 0;
    e.right = 1024;
    e.bottom = 768;
    copy_title(e.title, title);
    return e.id;
  }
  return 0;
}

extern "C" int SYS_win_close(uint32_t window) {
  Access a(false);
  WinEntry* e = a.find(window);
  if (!e || e->pid != static_cast<int32_t>(getpid())) return 1;
  std::memset(e, 0, sizeof *e);
  return 0;
}

extern "C" int SYS_win_list(uint32_t* windows, int max) {
  Access a(false);
  WinTable* t = a.table();
  if (!t || windows == nullptr || max <= 0) return 0;
  const WinEntry* live[SYS_WIN_CAPACITY];
  int n = 0;
  for (const WinEntry& e : t->entries)
    if (e.id != 0) live[n++] = &e;
  std::sort(live, live + n, [](const WinEntry* x, const WinEntry* y) { return x->z > y->z; });
  n = std::min(n, max);
  for (int i = 0; i < n; ++i) windows[i] = live[i]->id;
  return n;
}

extern "C" int SYS_win_gettitle(uint32_t window, char* buf, int n) {
  Access a(false);
  const WinEntry* e = a.find(window);
  if (!e) return -1;
  if (buf == nullptr || n <= 0) return 0;
  size_t len = std::min(strnlen(e->title, SYS_WIN_TITLE_MAX), static_cast<size_t>(n - 1));
  std::memcpy(buf, e->title, len);
  buf[len] = '\0';
  return static_cast<int>(len);
}

extern "C" int SYS_win_settitle(uint32_t window, const char* title) {
  Access a(false);
  WinEntry* e = a.find(window);
  if (!e || e->pid != static_cast<int32_t>(getpid())) return 1;
  copy_title(e->title, title);
  return 0;
}

extern "C" int SYS_win_isiconic(uint32_t window) {
  Access a(false);
  const WinEntry* e = a.find(window);
  return e && minimised_state(e->show_state) ? 1 : 0;
}

extern "C" int SYS_win_setforeground(uint32_t window) {
  Access a(false);
  WinEntry* e = a.find(window);
  if (!e) return 0;
  e->z = a.next_z();
  return 1;
}

extern "C" int SYS_win_getplacement(uint32_t window, SysWindowPlacement* placement) {
  Access a(false);
  const WinEntry* e = a.find(window);
  if (!e || placement == nullptr) return 0;
  *placement = SysWindowPlacement{e->show_state, e->left, e->top, e->right, e->bottom};
  return 1;
}

extern "C" int SYS_win_setplacement(uint32_t window, const SysWindowPlacement* placement) {
  Access a(false);
  WinEntry* e = a.find(window);
  if (!e || placement == nullptr) return 0;
  e->show_state = normal_state(placement->show_state);
  e->left = placement->left;
  e->top = placement->top;
  e->right = placement->right;
  e->bottom = placement->bottom;
  return 1;
}

extern "C" int32_t SYS_win_pid(uint32_t window) {
  Access a(false);
  const WinEntry* e = a.find(window);
  return e ? e->pid : 0;
}

namespace {

// Start locks this process holds: the key and the descriptor whose open
// file description holds the lock.
struct HeldLock {
  int key;
  int fd;
};

std::vector<HeldLock>& held_locks() {
  static auto* held = new std::vector<HeldLock>;
  return *held;
}

}  // namespace

extern "C" int SYS_win_trylock(int key) {
  if (key < 0 || key >= SYS_WIN_LOCK_KEYS) return -1;
  auto& held = held_locks();
  for (const HeldLock& h : held)
    if (h.key == key) return 1;
  int fd = sys::ipc_open(table_name(), O_CREAT);
  if (fd < 0) return -1;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(sizeof(WinTable)) + key;
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    int err = errno;
    close(fd);
    return err == EAGAIN || err == EACCES ? 0 : -1;
  }
  try {
    held.push_back({key, fd});
  } catch (const std::bad_alloc&) {
    close(fd);
    return -1;
  }
  return 1;
}

extern "C" void SYS_win_unlock(int key) {
  auto& held = held_locks();
  for (auto it = held.begin(); it != held.end(); ++it) {
    if (it->key != key) continue;
    close(it->fd);  // closing the description releases its lock
    held.erase(it);
    return;
  }
}
