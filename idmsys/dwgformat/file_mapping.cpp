// File mappings with open and mmap; shared segments with POSIX shared
// memory.  Both tables are per process and unguarded: the port layer runs
// on the caller's thread.
#include "idmsys/dwgformat/file_mapping.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "idmsys/dwgformat/port_files.h"
#include "idmsys/dwgformat/service_codes.h"
#include "idmsys/sys/shared_mem.h"

namespace {

struct DwgMapSlot {
  int16_t in_use;
  void* view;
  uint32_t size;       // the size asked for
  size_t length;       // the length mapped
  char path[DWG_MAP_PATH_MAX];
  int file;
};

struct DwgShmSlot {
  int16_t in_use;
  int32_t key;
  void* view;          // the segment's header, as last attached
  int mapping;         // the shared memory object
};

DwgMapSlot g_maps[DWG_MAP_SLOTS];
DwgShmSlot g_shms[DWG_SHM_SLOTS];

// Views of segments attached by this process, for their lengths: several
// attaches of one key each map a view of their own.
struct ShmView {
  void* header;
  size_t length;
};
std::vector<ShmView> g_shm_views;

int fail(int code = DWG_ERR_IO) {
  dwg_errcode_set(code);
  return -1;
}

int32_t now_seconds() { return static_cast<int32_t>(std::time(nullptr)); }

// The segment's name, "SHM_%010ld" of the key, and its host name: a
// POSIX object in the scope of the system's other named objects.
void segment_name(int32_t key, char (&name)[24]) {
  std::snprintf(name, sizeof name, "SHM_%010ld", static_cast<long>(key));
}

std::string segment_host_name(int32_t key) {
  char name[24];
  segment_name(key, name);
  return sys::ipc_name(name);
}

// An exclusive (or shared) lock on the segment between processes, held
// while a header is read or rewritten.
class SegmentLock {
 public:
  SegmentLock(int fd, bool exclusive) : fd_(fd) {
    while (flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
    }
  }
  ~SegmentLock() { flock(fd_, LOCK_UN); }
  SegmentLock(const SegmentLock&) = delete;
  SegmentLock& operator=(const SegmentLock&) = delete;

 private:
  int fd_;
};

DwgShmSlot* shm_slot_of(int32_t key) {
  for (DwgShmSlot& s : g_shms)
    if (s.in_use && s.key == key) return &s;
  return nullptr;
}

void free_shm_slot(DwgShmSlot* s) { *s = DwgShmSlot{}; }

}  // namespace

extern "C" {

void* dwg_os_map(void* address_wish, uint32_t size, int flags, const char* path) {
  bool writable = (flags & DWG_MAP_READ_WRITE) != 0;
  // A free slot first, so that a mapping refused for want of one opens
  // (and creates) nothing.
  DwgMapSlot* slot = nullptr;
  for (DwgMapSlot& s : g_maps) {
    if (!s.in_use) {
      slot = &s;
      break;
    }
  }
  if (slot == nullptr || path == nullptr || std::strlen(path) >= DWG_MAP_PATH_MAX) {
    fail();
    return nullptr;
  }
  // A read-only mapping never creates the file; a read-write one does,
  // for the owner only.
  int fd = dwg_os_open(path, writable ? O_RDWR | O_CREAT : O_RDONLY, 0600);
  if (fd < 0) {
    fail();
    return nullptr;
  }
  struct stat st;
  size_t length = size;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok && size == 0) length = static_cast<size_t>(st.st_size);
  if (ok && static_cast<uint64_t>(st.st_size) < length) {
    // Only a read-write mapping may grow the file to the size asked for;
    // a read-only view past the end of the file would fault when read.
    ok = writable && ftruncate(fd, static_cast<off_t>(length)) == 0;
  }
  ok = ok && length > 0;
  void* view = MAP_FAILED;
  if (ok) {
    int mflags = MAP_SHARED | (address_wish ? MAP_FIXED_NOREPLACE : 0);
    view = mmap(address_wish, length, PROT_READ | (writable ? PROT_WRITE : 0), mflags, fd, 0);
    if (view != MAP_FAILED && address_wish && view != address_wish) {
      munmap(view, length);
      view = MAP_FAILED;
    }
  }
  if (view == MAP_FAILED) {
    dwg_os_close(fd);
    fail();
    return nullptr;
  }
  slot->in_use = 1;
  slot->view = view;
  slot->size = size;
  slot->length = length;
  slot->file = fd;
  std::snprintf(slot->path, sizeof slot->path, "%s", path);
  dwg_errcode_set(DWG_OK);
  return view;
}

int dwg_os_unmap(void* view, uint32_t size) {
  for (DwgMapSlot& s : g_maps) {
    if (!s.in_use || s.view != view) continue;
    if (munmap(s.view, s.length) != 0) return fail();
    s.view = nullptr;
    if (dwg_os_close(s.file) != 0) return fail();  // the slot stays in use
    s = DwgMapSlot{};
    dwg_errcode_set(DWG_OK);
    return 0;
  }
  return fail();
}

int dwg_os_mapfile(int flags, uint32_t size, const char* path, void** view, int32_t* second) {
  void* v = dwg_os_map(nullptr, size, flags, path);
  if (view) *view = v;
  if (second) *second = 0;
  return v ? DWG_OK : DWG_ERR_NO_MEMORY;
}

int dwg_os_unmapfile(void* view, uint32_t size, int32_t second) {
  return dwg_os_unmap(view, size) == 0 ? DWG_OK : DWG_ERR_IO;
}

void dwg_shm_header_attach(int32_t key, int32_t size, DwgShmHeader* h) {
  int32_t now = now_seconds();
  int32_t pid = dwg_os_getpid();
  if (std::strncmp(h->tag, "SHM", 3) != 0 || h->data_size != size) {
    std::memset(h, 0, sizeof *h);
    h->state = 1;
    char name[24];
    segment_name(key, name);
    // "SHM_" and ten digits fill the tag; the name of a key below
    // -999999999 is cut to fit.
    std::memcpy(h->tag, name, std::min(std::strlen(name), sizeof h->tag - 1));
    h->data_size = size;
    h->last_pid = 0;
    h->creator_pid = pid;
    h->access_time = now;
  }
  h->last_pid = pid;
  h->access_time = now;
  h->attach_count += 1;
  h->attach_time = now;
}

void dwg_shm_header_detach(DwgShmHeader* h, int32_t* count) {
  if (std::strncmp(h->tag, "SHM", 3) == 0) {
    int32_t now = now_seconds();
    h->last_pid = dwg_os_getpid();
    h->access_time = now;
    if (h->attach_count > 0) h->attach_count -= 1;
    h->detach_time = now;
    if (h->attach_count == 0 && h->state == 9) h->state = 0;
  }
  if (count) *count = h->attach_count;
}

void* dwg_shm_attach(int32_t key, int32_t size) {
  if (size < 0) {
    fail();
    return nullptr;
  }
  // The key's slot when the process holds one, else the first free slot.
  DwgShmSlot* slot = shm_slot_of(key);
  bool fresh = slot == nullptr;
  if (fresh) {
    for (DwgShmSlot& s : g_shms) {
      if (!s.in_use) {
        slot = &s;
        break;
      }
    }
    if (slot == nullptr) {
      fail();
      return nullptr;
    }
    // Created for the owner only, and used only when it is this user's
    // alone: an object planted under the name by another user is refused.
    int fd = sys::ipc_open(segment_host_name(key), O_CREAT);
    if (fd < 0) {
      fail();
      return nullptr;
    }
    slot->in_use = 1;
    slot->key = key;
    slot->mapping = fd;
  }

  size_t length = static_cast<size_t>(size) + DWG_SHM_HEADER_SIZE;
  void* view = MAP_FAILED;
  {
    SegmentLock lock(slot->mapping, true);
    struct stat st;
    bool ok = fstat(slot->mapping, &st) == 0;
    // A segment only grows, so that views of other processes stay valid.
    if (ok && static_cast<uint64_t>(st.st_size) < length)
      ok = ftruncate(slot->mapping, static_cast<off_t>(length)) == 0;
    if (ok) view = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, slot->mapping, 0);
    if (view != MAP_FAILED) dwg_shm_header_attach(key, size, static_cast<DwgShmHeader*>(view));
  }
  if (view == MAP_FAILED) {
    if (fresh) {
      close(slot->mapping);
      free_shm_slot(slot);
    }
    fail();
    return nullptr;
  }
  slot->view = view;
  g_shm_views.push_back({view, length});
  dwg_errcode_set(DWG_OK);
  return static_cast<char*>(view) + DWG_SHM_HEADER_SIZE;
}

int dwg_shm_detach(int32_t key, void* data) {
  DwgShmSlot* slot = shm_slot_of(key);
  if (slot == nullptr || data == nullptr) return fail();
  void* header = static_cast<char*>(data) - DWG_SHM_HEADER_SIZE;
  auto it = g_shm_views.begin();
  while (it != g_shm_views.end() && it->header != header) ++it;
  if (it == g_shm_views.end()) return fail();
  {
    SegmentLock lock(slot->mapping, true);
    int32_t count = 0;
    dwg_shm_header_detach(static_cast<DwgShmHeader*>(header), &count);
  }
  if (munmap(it->header, it->length) != 0) return fail();
  g_shm_views.erase(it);
  if (slot->view == header) slot->view = nullptr;
  dwg_errcode_set(DWG_OK);
  return 0;
}

int dwg_shm_remove(int32_t key) {
  if (DwgShmSlot* slot = shm_slot_of(key)) {
    // The name goes once nobody is attached; a later attach makes a new
    // segment.
    DwgShmHeader h{};
    {
      SegmentLock lock(slot->mapping, true);
      if (pread(slot->mapping, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) &&
          h.attach_count == 0) {
        shm_unlink(segment_host_name(key).c_str());
      }
    }
    if (close(slot->mapping) != 0) return -1;
    free_shm_slot(slot);
  }
  dwg_errcode_set(DWG_OK);
  return 0;
}

int dwg_shm_info(int32_t key, int32_t size, int32_t out[7]) {
  int fd = sys::ipc_open(segment_host_name(key), 0);
  if (fd < 0) return fail();
  struct stat st;
  void* view = MAP_FAILED;
  if (fstat(fd, &st) == 0 && st.st_size >= DWG_SHM_HEADER_SIZE)
    view = mmap(nullptr, DWG_SHM_HEADER_SIZE, PROT_READ, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    close(fd);
    return fail();
  }
  {
    SegmentLock lock(fd, false);
    const auto* h = static_cast<const DwgShmHeader*>(view);
    int32_t words[7] = {h->data_size,  h->last_pid,    h->creator_pid, h->attach_count,
                        h->attach_time, h->detach_time, h->access_time};
    std::memcpy(out, words, sizeof words);
  }
  int failed = munmap(view, DWG_SHM_HEADER_SIZE) != 0;
  failed |= close(fd) != 0;
  if (failed) return -1;
  dwg_errcode_set(DWG_OK);
  return 0;
}

}  // extern "C"
