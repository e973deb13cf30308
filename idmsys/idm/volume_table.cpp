// The volume table: two fixed tables of entries and a chain through the
// used volume entries in name order.
#include "idmsys/idm/volume_table.h"

#include <cstring>

namespace {

IdmVolumeEntry g_volumes[kIdmVolumeEntries];
IdmHostEntry g_hosts[kIdmHostEntries];
int g_volume_count = 0;
int g_first = 0;          // id of the first volume of the chain
int g_hosts_taken = 0;    // host entries ever taken since the last init

// The entry of a volume id, or null for 0 and ids beyond the table.  The
// id is the low byte of the argument.
IdmVolumeEntry* entry_of(int vol) {
  int id = vol & 0xFF;
  if (id == 0) return nullptr;
  return &g_volumes[id - 1];
}

// The entry of a used volume, or null.
IdmVolumeEntry* used_entry(int vol) {
  IdmVolumeEntry* e = entry_of(vol);
  return e && e->self != 0 ? e : nullptr;
}

IdmHostEntry& host_of(const IdmVolumeEntry& e) { return g_hosts[e.host - 1]; }

bool is_gx(const IdmVolumeEntry& e) { return (host_of(e).kind & (IDM_HOST_GXS | IDM_HOST_WDS)) != 0; }

// Copies a text into a fixed field when it fits with its terminator.
bool copy_field(char* field, size_t width, const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  if (n >= width) return false;
  if (n) std::memcpy(field, text, n);
  field[n] = '\0';
  return true;
}

bool fits(const char* text, size_t width) { return (text ? std::strlen(text) : 0) < width; }

// The lowest free volume entry (1-based), 0 when none.
int idm_vvtbl_free_volume() {
  for (int i = 0; i < kIdmVolumeEntries; ++i)
    if (g_volumes[i].self == 0) return i + 1;
  return 0;
}

// The lowest host entry without volumes, 0 when none.
int idm_vvtbl_free_host() {
  for (int i = 0; i < kIdmHostEntries; ++i)
    if (g_hosts[i].volumes == 0) return i + 1;
  return 0;
}

// The lowest host entry whose name equals the text, 0 when none.  A host
// whose volumes are all gone keeps its name and is still found by it, so
// that a name never takes a second entry (a walk over the hosts by name
// would come back to that second entry for ever).
int idm_vvtbl_find_host(const char* host) {
  for (int i = 0; i < kIdmHostEntries; ++i)
    if (std::strcmp(g_hosts[i].name, host) == 0) return i + 1;
  return 0;
}

// Chain order: shorter names first, then by the bytes (unsigned).
bool sorts_before(const char* a, const char* b) {
  size_t la = std::strlen(a), lb = std::strlen(b);
  if (la != lb) return la < lb;
  return std::memcmp(a, b, la) < 0;  // memcmp compares as unsigned char
}

void idm_vvtbl_chain_insert(int id) {
  IdmVolumeEntry& n = g_volumes[id - 1];
  n.next = n.prev = 0;
  if (g_first == 0) {
    g_first = id;
    return;
  }
  int e = g_first;
  // The walk never visits more entries than are counted.
  for (int visited = 0; visited <= g_volume_count && e != 0; ++visited) {
    IdmVolumeEntry& cur = g_volumes[e - 1];
    if (sorts_before(n.name, cur.name)) {
      n.next = e;
      n.prev = cur.prev;
      if (cur.prev) g_volumes[cur.prev - 1].next = id;
      else g_first = id;
      cur.prev = id;
      return;
    }
    if (cur.next == 0) {
      cur.next = id;
      n.prev = e;
      return;
    }
    e = cur.next;
  }
}

}  // namespace

extern "C" {

void IDM_idm_vvtbl_vvinit(void) {
  std::memset(g_volumes, 0, sizeof g_volumes);
  std::memset(g_hosts, 0, sizeof g_hosts);
  for (auto& h : g_hosts) h.state = 2;
  g_volume_count = 0;
  g_first = 0;
  g_hosts_taken = 0;
}

int IDM_idm_vvtbl_vvadd(int kind, const char* volume, const char* host) {
  if (g_volume_count >= kIdmVolumesMax) return 0;
  if (kind != 1 && kind != 2 && kind != 4 && kind != 8 && kind != 16) return 0;
  if (volume == nullptr || host == nullptr) return 0;
  // A name that does not fit its field is refused rather than cut to a
  // different name.
  if (!fits(volume, sizeof g_volumes[0].name) || !fits(host, sizeof g_hosts[0].name)) return 0;
  int id = idm_vvtbl_free_volume();
  if (id == 0) return 0;
  int h = idm_vvtbl_find_host(host);
  if (h == 0) h = idm_vvtbl_free_host();
  if (h == 0) return 0;
  // A host found by its name without volumes is a free entry taken again:
  // it is counted and takes the given kind like any free entry.
  bool keeps_kind = g_hosts[h - 1].volumes > 0;
  if (!keeps_kind) ++g_hosts_taken;

  IdmVolumeEntry& e = g_volumes[id - 1];
  std::memset(&e, 0, sizeof e);
  copy_field(e.name, sizeof e.name, volume);
  e.self = id;
  e.host = h;
  if (kind == IDM_HOST_GXS || kind == IDM_HOST_WDS) e.gx.logon = 0;
  idm_vvtbl_chain_insert(id);
  ++g_volume_count;

  IdmHostEntry& he = g_hosts[h - 1];
  if (!(keeps_kind && he.kind != kind)) {
    copy_field(he.name, sizeof he.name, host);
    he.kind = kind;
  }
  if (he.state != 1) he.state = 2;
  ++he.volumes;
  return id;
}

int IDM_idm_vvtbl_vvdel(int vol) {
  IdmVolumeEntry* e = entry_of(vol);
  if (e == nullptr) return 0;
  if (e->self == 0) return 1;  // already free: nothing changes
  if (e->prev) g_volumes[e->prev - 1].next = e->next;
  else g_first = e->next;
  if (e->next) g_volumes[e->next - 1].prev = e->prev;
  --g_volume_count;
  IdmHostEntry& he = host_of(*e);
  if (he.volumes > 0) --he.volumes;
  std::memset(e, 0, sizeof *e);
  return 1;
}

int IDM_idm_vvtbl_vvfind(const char* volume) {
  if (volume == nullptr) return 0;
  int visited = 0;
  for (int id = g_first; id != 0 && visited < g_volume_count; id = g_volumes[id - 1].next, ++visited)
    if (std::strcmp(g_volumes[id - 1].name, volume) == 0) return id;
  return 0;
}

int IDM_idm_vvtbl_vvfndh(const char* host) {
  if (host == nullptr) return 0;
  int h = idm_vvtbl_find_host(host);
  return h ? g_hosts[h - 1].volumes : 0;
}

int IDM_idm_vvtbl_vvnext(int vol) {
  if ((vol & 0xFF) == 0) return g_first;
  IdmVolumeEntry* e = used_entry(vol);
  return e ? e->next : 0;
}

IdmHostEntry* IDM_idm_vvtbl_vvnxth(const char* host) {
  bool take_next = host == nullptr || host[0] == '\0';
  for (auto& h : g_hosts) {
    if (h.name[0] == '\0') continue;
    if (take_next) return &h;
    if (std::strcmp(h.name, host) == 0) take_next = true;
  }
  return nullptr;
}

int IDM_idm_vvtbl_vvset(int vol, int what, int value) {
  IdmVolumeEntry* e = used_entry(vol);
  if (e == nullptr || (value != 1 && value != 2)) return 0;
  switch (what) {
    case 1: host_of(*e).state = value; break;
    case 2: e->state1 = value; break;
    case 3: e->state2 = value; break;
    default: break;
  }
  return 1;
}

int IDM_idm_vvtbl_vvtype(int vol, int what) {
  IdmVolumeEntry* e = used_entry(vol);
  if (e == nullptr) return 0;
  switch (what) {
    case 0: return host_of(*e).kind;
    case 1: return host_of(*e).state;
    case 2: return e->state1;
    case 3: return e->state2;
    case 4: return is_gx(*e) ? 0 : e->index_kind;
    case 5: return is_gx(*e) ? e->gx.logon : 0;
    default: return 0;
  }
}

const char* IDM_idm_vvtbl_vvname(int vol, int what) {
  IdmVolumeEntry* e = entry_of(vol);
  if (e == nullptr || what < 0 || what > 6) return nullptr;
  if (e->self == 0) return what == 0 ? e->name : nullptr;
  bool gx = is_gx(*e);
  switch (what) {
    case 0: return e->name;
    case 1: return host_of(*e).name;
    case 2: return gx ? nullptr : e->directory;
    case 3: return gx ? e->gx.user_id : nullptr;
    case 4: return gx ? e->gx.password : nullptr;
    case 5: return gx ? e->gx.group : nullptr;
    default: return gx ? e->gx.user : nullptr;
  }
}

int IDM_idm_vvtbl_vvqvdef(int vol, const char* directory) {
  IdmVolumeEntry* e = used_entry(vol);
  if (e == nullptr || is_gx(*e)) return 0;
  return copy_field(e->directory, sizeof e->directory, directory) ? 1 : 0;
}

int IDM_idm_vvtbl_vvqvidx(int vol, int index_kind) {
  IdmVolumeEntry* e = used_entry(vol);
  if (e == nullptr || is_gx(*e) || index_kind < 1 || index_kind > 4) return 0;
  e->index_kind = index_kind;
  return 1;
}

int IDM_idm_vvtbl_vvgxlog(int vol, const char* user_id, const char* password) {
  IdmVolumeEntry* e = used_entry(vol);
  if (e == nullptr || !is_gx(*e)) return 0;
  if (!fits(user_id, sizeof e->gx.user_id) || !fits(password, sizeof e->gx.password)) return 0;
  copy_field(e->gx.user_id, sizeof e->gx.user_id, user_id);
  copy_field(e->gx.password, sizeof e->gx.password, password);
  e->gx.logon = 1;
  return 1;
}

int IDM_idm_vvtbl_vvgxgrp(int vol, const char* group, const char* user) {
  IdmVolumeEntry* e = used_entry(vol);
  if (e == nullptr || !is_gx(*e)) return 0;
  if (!fits(group, sizeof e->gx.group) || !fits(user, sizeof e->gx.user)) return 0;
  copy_field(e->gx.group, sizeof e->gx.group, group);
  copy_field(e->gx.user, sizeof e->gx.user, user);
  return 1;
}

}  // extern "C"
