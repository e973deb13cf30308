// The volume table: every volume the system knows, with the host each one
// lives on.  A volume is named by its IdmVolId, the 1-based index of its
// entry; ids are passed in the low byte of an int and 0 is never valid.
//
// Volumes are linked in a chain ordered by name length and then by the
// name's bytes (unsigned), so walking with IDM_idm_vvtbl_vvnext lists A, B,
// AA, *000 ...  Names compare exactly, with case.  A volume is a GX volume
// (another drawing system, logon per volume, no OS directory) when its
// host's kind has bit 8 or 16 set.
//
// None of these functions touches the data manager's last error.  Texts
// handed out belong to the table.
#ifndef TARVEX_IDMSYS_IDM_VOLUME_TABLE_H
#define TARVEX_IDMSYS_IDM_VOLUME_TABLE_H

#include <cstddef>
#include <cstdint>

extern "C" {

typedef uint8_t IdmVolId;

constexpr int kIdmVolumeEntries = 256;
constexpr int kIdmVolumesMax = 255;
constexpr int kIdmHostEntries = 256;

// Host kinds.
enum IdmHostKind : int32_t {
  IDM_HOST_QVX = 1,   // drawing server, place of one to four letters or digits
  IDM_HOST_QV2 = 2,   // drawing server, place a drive letter
  IDM_HOST_QVW = 4,   // drawing server (and the local host), place a drive
  IDM_HOST_GXS = 8,   // GX drawing system
  IDM_HOST_WDS = 16,  // a further drawing service
};

struct IdmVolumeEntry {
  char name[8];         // at most 7 characters; empty for a free entry
  int32_t next;         // next volume of the chain, 0 at the end
  int32_t prev;         // previous volume, 0 for the first
  int32_t self;         // the entry's own id; 0 marks a free entry
  int32_t state1;       // volume state 1: 1 or 2 (0 until set)
  int32_t state2;       // volume state 2: 1 or 2 (0 until set)
  int32_t host;         // 1-based index of the host entry
  union {
    char directory[1024];  // server and client volumes: OS directory
    struct {
      int32_t logon;       // 1 once a logon is stored
      char user_id[12];
      char password[12];
      char group[8];
      char user[988];
    } gx;
  };
  int32_t index_kind;   // 1 to 4 for server and client volumes (0 until set)
};
static_assert(sizeof(IdmVolumeEntry) == 1060, "volume entry layout");
static_assert(offsetof(IdmVolumeEntry, directory) == 32, "volume entry layout");
static_assert(offsetof(IdmVolumeEntry, gx.user_id) == 36, "volume entry layout");
static_assert(offsetof(IdmVolumeEntry, gx.password) == 48, "volume entry layout");
static_assert(offsetof(IdmVolumeEntry, gx.group) == 60, "volume entry layout");
static_assert(offsetof(IdmVolumeEntry, gx.user) == 68, "volume entry layout");
static_assert(offsetof(IdmVolumeEntry, index_kind) == 1056, "volume entry layout");

struct IdmHostEntry {
  char name[32];        // at most 31 characters
  int32_t volumes;      // number of volumes of the host; 0 marks a free entry
  int32_t state;        // connection state: 1 connected, 2 not connected
  int32_t kind;         // host kind
};
static_assert(sizeof(IdmHostEntry) == 44, "host entry layout");

// Empties both tables; every host's connection state becomes 2.
void IDM_idm_vvtbl_vvinit(void);

// Adds a volume of the given kind on the named host; its id, or 0 when 255
// volumes exist, the kind is not 1, 2, 4, 8 or 16, or no entry is free.
// Volumes of one host name share the host entry; a host keeps the kind it
// was first given while it holds volumes.  A host name has one entry at
// most: a host whose volumes are all gone keeps its entry and name and is
// taken again by them, with the new kind.
int IDM_idm_vvtbl_vvadd(int kind, const char* volume, const char* host);

// Removes a volume from the chain and the table; 1 (0 for id 0).
int IDM_idm_vvtbl_vvdel(int vol);

// The id of the volume whose name equals the text exactly, else 0.
int IDM_idm_vvtbl_vvfind(const char* volume);

// The number of volumes of the named host (0 when there is none).
int IDM_idm_vvtbl_vvfndh(const char* host);

// 0 gives the first volume of the chain, else the one after vol; 0 at the end.
int IDM_idm_vvtbl_vvnext(int vol);

// The named host after the one called host (the first named host for ""),
// in entry order; null when there is none.
IdmHostEntry* IDM_idm_vvtbl_vvnxth(const char* host);

// Sets a state to value 1 or 2: what 1 the host's connection state, 2 volume
// state 1, 3 volume state 2 (another what changes nothing).  1, or 0 for id
// 0, a free entry or another value.
int IDM_idm_vvtbl_vvset(int vol, int what, int value);

// what 0 host kind, 1 connection state, 2 volume state 1, 3 volume state 2,
// 4 index kind (0 for GX), 5 logon flag (0 unless GX); 0 for id 0, what
// above 5 or a free entry.
int IDM_idm_vvtbl_vvtype(int vol, int what);

// what 0 volume name, 1 host name, 2 OS directory (null for GX), 3 logon
// user id, 4 logon password, 5 group, 6 user (3 to 6 null unless GX); null
// for id 0 or what above 6; a free entry gives "" for 0 and null otherwise.
const char* IDM_idm_vvtbl_vvname(int vol, int what);

// Stores the OS directory (at most 1023 characters) of a volume that is not
// GX; 1, else 0.
int IDM_idm_vvtbl_vvqvdef(int vol, const char* directory);

// Stores an index kind 1 to 4 of a volume that is not GX; 1, else 0.
int IDM_idm_vvtbl_vvqvidx(int vol, int index_kind);

// GX volumes only: stores the logon (and sets the logon flag), or the group
// and user; 1, else 0.
int IDM_idm_vvtbl_vvgxlog(int vol, const char* user_id, const char* password);
int IDM_idm_vvtbl_vvgxgrp(int vol, const char* group, const char* user);

}  // extern "C"

#endif
