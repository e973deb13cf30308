// The port layer's memory facilities: files mapped into memory as one view
// (at most five at a time) and named shared segments that several
// processes share by a numeric key (at most five keys per process), each
// beginning with a 48-byte header that counts the processes attached.
//
// Every call records the last service code: 0 on success, 31 on failure.
// Segments are named "SHM_%010ld" of the key (SHM_0000000042); on the
// host they are POSIX shared memory objects in the scope of the system's
// named objects (sys::ipc_name), readable and writable by the owner only.
// Their header updates are serialised between processes by a lock on the
// segment.
#ifndef TARVEX_IDMSYS_DWGCLIENT_FILE_MAPPING_H
#define TARVEX_IDMSYS_DWGCLIENT_FILE_MAPPING_H

#include <cstddef>
#include <cstdint>

extern "C" {

enum : int {
  DWG_MAP_SLOTS = 5,
  DWG_SHM_SLOTS = 5,
  DWG_MAP_PATH_MAX = 256,   // a mapped path and its NUL
  DWG_MAP_READ_WRITE = 2,   // flag bit of dwg_os_map and dwg_os_mapfile
  DWG_MAP_READ_ONLY = 4,    // what the drawing-format library passes
  DWG_SHM_HEADER_SIZE = 48,
};

// The header at the start of every segment, in the machine's byte order.
struct DwgShmHeader {
  int16_t state;         // 1 once initialised; 9 returns to 0 at the last detach
  char tag[15];          // the segment name and a NUL; "SHM..." when initialised
  char zero[3];
  int32_t data_size;     // size asked for at initialisation, without the header
  int32_t last_pid;      // process that last attached or detached
  int32_t creator_pid;   // process that initialised the header
  int32_t attach_count;  // never below 0
  int32_t attach_time;   // seconds since 1970
  int32_t detach_time;
  int32_t access_time;   // last attach or detach, or initialisation
};
static_assert(sizeof(DwgShmHeader) == DWG_SHM_HEADER_SIZE, "segment header is 48 bytes");
static_assert(offsetof(DwgShmHeader, tag) == 2);
static_assert(offsetof(DwgShmHeader, zero) == 17);
static_assert(offsetof(DwgShmHeader, data_size) == 20);
static_assert(offsetof(DwgShmHeader, last_pid) == 24);
static_assert(offsetof(DwgShmHeader, creator_pid) == 28);
static_assert(offsetof(DwgShmHeader, attach_count) == 32);
static_assert(offsetof(DwgShmHeader, attach_time) == 36);
static_assert(offsetof(DwgShmHeader, detach_time) == 40);
static_assert(offsetof(DwgShmHeader, access_time) == 44);

// File mappings.  Flag bit DWG_MAP_READ_WRITE maps for reading and
// writing (creating a missing file and growing a short one to `size`);
// otherwise the file must exist and hold `size` bytes.  A size of 0 maps
// the whole file.  The address wish, when not null, must be met exactly.
void* dwg_os_map(void* address_wish, uint32_t size, int flags, const char* path);
// 0, or -1 (code 31) when the view is not a mapped one or a step fails.
int dwg_os_unmap(void* view, uint32_t size);
// dwg_os_map without an address wish: 0 with the view, or 56 and null.
// The second out receives 0.
int dwg_os_mapfile(int flags, uint32_t size, const char* path, void** view, int32_t* second);
// 0, or 31 when dwg_os_unmap fails.
int dwg_os_unmapfile(void* view, uint32_t size, int32_t second);

// Shared segments.  dwg_shm_attach returns the data after the header.
void* dwg_shm_attach(int32_t key, int32_t size);
int dwg_shm_detach(int32_t key, void* data);
// Releases the process's slot of the key (0 also when it holds none); the
// segment's name is removed once no process is attached to it.
int dwg_shm_remove(int32_t key);
// Data size, last process id, creator process id, attach count, attach,
// detach and access time of a segment, without attaching it.
int dwg_shm_info(int32_t key, int32_t size, int32_t out[7]);
void dwg_shm_header_attach(int32_t key, int32_t size, DwgShmHeader* header);
void dwg_shm_header_detach(DwgShmHeader* header, int32_t* count);

}  // extern "C"

#endif
