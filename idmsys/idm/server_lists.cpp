// Group, user, server directory, server drive and volume lists.
#include "idmsys/idm/server_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/list_append.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/registry_place.h"
#include "idmsys/idm/service_error_map.h"
#include "idmsys/idm/volume_table.h"

namespace {

// Names a registry page holds, and directories and drives a call asks for.
constexpr int kRegistryPage = 100;
// Items asked for in one call. server_pages sizes its name buffer as page times width, so a larger
// page needs no other change.
constexpr int kDirPage = 10, kDrivePage = 30;
// Width without the terminator. The directory list gives each name a slot one byte wider, 256
// bytes, while the service is told 255.
constexpr int kDirNameWidth = 255;
constexpr int kDriveNameWidth = 4;
// Upper bound for a list whose position record is missing or has a count of 0.
constexpr int kLastItem = 32000;
// The code of a page that does not hold what it claims.
constexpr int kServiceIo = 31;

// Records the code and returns the 0 that callers of the lists see, so each failing check is a
// single return statement.
int server_list_fail(int code) {
  idm_set_error(code);
  return 0;
}

// The volume id is read as an unsigned byte, so ids above 127 do not turn negative.
int list_volume_of(const void* record) { return static_cast<const uint8_t*>(record)[0]; }

// Reads a registry's names page by page and appends them: 0 or the error
// (`none` when the first page is empty).  gtusr reads users, else groups.
int read_registry(const idm::RegistryPlace& p, const char* group, IdmMem* buffer, size_t at, size_t width,
                  int none) {
  std::string names(static_cast<size_t>(kRegistryPage) * width, '\0');
  for (int first = 0;;) {
    // `first` is the number of names taken so far and also where the next page starts. With 137
    // names the calls start at 0, 100 and 137, and the last one finds nothing and ends the loop.
    int n = group ? C_rpr_gtusr(p.host.c_str(), p.directory.c_str(), p.logon.user_id, p.logon.password, group,
                                first, kRegistryPage, names.data())
                  : C_rpr_gtgrp(p.host.c_str(), p.directory.c_str(), p.logon.user_id, p.logon.password, first,
                                kRegistryPage, names.data());
    // A result below 1 ends the list successfully once a page has been taken. Only on the first
    // call does 0 become `none` and a negative result a mapped error.
    if (n < 1) return first > 0 ? 0 : n == 0 ? none : idm_svcerr_registry(n);
    std::vector<std::string> taken;
    // The whole page is checked before any of it is appended, so a bad page adds no records of its
    // own; those of earlier pages stay.
    if (!idm::take_page_names(names.data(), names.size(), n, false, width, width, &taken))
      return idm_svcerr_registry(kServiceIo);
    if (idm::mem_room(buffer, static_cast<uint32_t>(n)) != 0) return IDM_MEMORY_ALLOCATE_ERROR;
    for (const std::string& name : taken) idm::mem_append_text(buffer, at, width, name.data(), name.size());
    first += n;
  }
}

// Common body of the group and user lists. `trace` is a printf format that must take exactly two
// strings, the host and the directory.
int registry_list(const void* location, IdmMem* buffer, bool users, const char* trace) {
  idm_clear_error();
  if (!location || !buffer) return server_list_fail(IDM_INVALID_ARG);
  if (!users && buffer->type != IDM_REC_S && buffer->type != IDM_REC_X) return server_list_fail(IDM_INVALID_ARG);
  // Users go into records of type 1, or of type 2 for any other buffer:
  // a buffer whose records are smaller (types 5 and 6) cannot hold them.
  if (users && idm_mem_record_size(static_cast<int>(buffer->type)) <
                   (buffer->type == IDM_REC_S ? sizeof(IdmModelS) : sizeof(IdmModelX)))
    return server_list_fail(IDM_INVALID_ARG);
  idm::RegistryPlace place;
  int code = idm::enter_registry(list_volume_of(location), place);
  if (code == 0) {
    if (users) {
      char group[6];
      // Cuts the group to four characters and pads it with blanks to five: "AB" becomes "AB" and
      // three blanks, "ABCDE" becomes "ABCD" and one. The precision also bounds the read, so a
      // full four-byte group needs no terminator.
      std::snprintf(group, sizeof group, "%-5.4s", static_cast<const IdmModelS*>(location)->group);
      code = read_registry(place, group, buffer, idm::kUserAt, idm::kUserWidth, IDM_USER_NO_EXIST);
    } else {
      code = read_registry(place, nullptr, buffer, idm::kGroupAt, idm::kGroupWidth, IDM_GROUP_NO_EXIST);
    }
  }
  // Runs after a failed enter_registry too, so every path past the argument checks leaves the
  // registry once. The host and directory in `place` are still read below for the trace.
  idm::leave_registry(place);
  if (code == 0) return 1;
  idm_set_error(code);
  if (IDM_idm_idmerr_query_debug() & DEBUG_FUNC) {
    std::printf(trace, place.host.c_str(), place.directory.c_str());
    std::fflush(stdout);
  }
  return 0;
}

using PageCall = int (*)(const char* host, const char* dir, const char* pattern, int from, int to, int* count,
                         char* names);

// Reads a server list page by page (`page` items a call, each name within
// `width` bytes): 1, or 0 with the error recorded.  The end code 18 ends
// the list, as an error (100) only on the first call.
int server_pages(const void* record, const void* pattern_record, const IdmListPos* position, IdmMem* buffer,
                 int page, size_t width, bool terminated, PageCall call) {
  idm_clear_error();
  if (!record || !buffer || (buffer->type != IDM_REC_SC && buffer->type != IDM_REC_XC)) return server_list_fail(IDM_INVALID_ARG);
  int vol = list_volume_of(record);
  // The host name doubles as the check of the volume: no name means that the volume is not in the
  // table.
  const char* host = IDM_idm_vvtbl_vvname(vol, 1);
  if (!host) return server_list_fail(IDM_VOL_NO_EXIST);
  const char* dir = static_cast<const IdmModelSC*>(record)->path;
  std::string pattern = "*";
  if (pattern_record) {
    // The first word is copied out rather than read through a pointer, so the pattern record needs
    // no particular alignment.
    int32_t given = 0;
    std::memcpy(&given, pattern_record, sizeof given);
    if (given != 0) pattern = static_cast<const char*>(pattern_record) + 4;
  }
  // With offset 20 and count 15, `last` is 35, and a page of 10 gives the calls 21 to 30 and 31 to
  // 35. The position's own `first` is not used.
  int offset = position ? position->offset : 0, count = position ? position->count : 0;
  int last = count != 0 ? offset + count : kLastItem;
  std::string names(static_cast<size_t>(page) * width, '\0');
  for (int from = offset + 1, calls = 0; from <= last; ++calls) {
    int to = std::min(last, from + page - 1), got = 0;
    int code = call(host, dir, pattern.c_str(), from, to, &got, names.data());
    // `calls` tells an absent path from a list that ended exactly at a page boundary, where one
    // more call is needed to learn that nothing follows.
    if (code == 18) return calls > 0 ? 1 : server_list_fail(IDM_PATH_NO_EXIST);
    if (code != 0) return server_list_fail(idm_svcerr_dir(code));
    // A count outside the range asked for is refused before it is used to grow the buffer or to
    // read names.
    if (got < 0 || got > to - from + 1) return server_list_fail(idm_svcerr_dir(kServiceIo));
    if (idm::mem_room(buffer, static_cast<uint32_t>(got)) != 0) return server_list_fail(IDM_MEMORY_ALLOCATE_ERROR);
    std::vector<std::string> taken;
    // Names that do not end within the page, or do not fit the path field,
    // are not ones the service could have meant.
    if (!idm::take_page_names(names.data(), names.size(), got, terminated, width, idm::kPathWidth, &taken))
      return server_list_fail(idm_svcerr_dir(kServiceIo));
    for (const std::string& n : taken) idm::mem_append_text(buffer, idm::kPathAt, idm::kPathWidth, n.data(), n.size());
    // A short page means that the host has no more items, so no further call is made. An empty
    // first page also ends here, as success with no records.
    if (got < to - from + 1) return 1;
    from = to + 1;
  }
  return 1;
}

int subdirectory_page(const char* host, const char* dir, const char* pattern, int from, int to, int* count,
                      char* names) {
  return C_gfl_sbdirw(host, dir, pattern, kDirNameWidth, from, to, count, names);
}

// Drives have neither directory nor pattern; both parameters are there only to match PageCall.
int drive_page(const char* host, const char*, const char*, int from, int to, int* count, char* names) {
  return C_dwg_vol(host, from, to, count, names);
}

}  // namespace

extern "C" {

int IDM_idm_group_list(const void* location, const void*, IdmMem* buffer) {
  return registry_list(location, buffer, false, "Error group_list  host <%s> vol <%s>\n");
}

int IDM_idm_user_list(const void* location, const void*, IdmMem* buffer) {
  return registry_list(location, buffer, true, "Error user_list  host <%s> vol <%s>");
}

int IDM_idm_svdir_list(const void* record, const void* pattern, const IdmListPos* position, IdmMem* buffer) {
  return server_pages(record, pattern, position, buffer, kDirPage, kDirNameWidth + 1, true, subdirectory_page);
}

int IDM_idm_svdrv_list(const void* record, const IdmListPos* position, IdmMem* buffer) {
  return server_pages(record, nullptr, position, buffer, kDrivePage, kDriveNameWidth, false, drive_page);
}

int idm_svdir_check(const void* record) {
  idm_clear_error();
  if (!record) return server_list_fail(IDM_INVALID_ARG);
  int vol = list_volume_of(record);
  const char* dir = static_cast<const IdmModelSC*>(record)->path;
  int kind = IDM_idm_vvtbl_vvtype(vol, 0);
  if (kind == IDM_HOST_QV2 || kind == IDM_HOST_QVW) {
    // Testing the first character keeps the read of the second inside the string. "C:" passes; "C"
    // and "/usr" are refused without asking the host.
    if (dir[0] == '\0' || dir[1] != ':') return server_list_fail(IDM_PATH_NO_EXIST);
  } else if (kind == IDM_HOST_QVX) {
    if (dir[0] != '/') return server_list_fail(IDM_PATH_NO_EXIST);
  } else {
    return 0;
  }
  int code = C_gfl_ckdir(IDM_idm_vvtbl_vvname(vol, 1), dir);
  return code == 0 ? 1 : server_list_fail(idm_svcerr_dir(code));
}

// Walks the volume chain twice, first to count and then to append, so the buffer is grown once
// before any record goes in.
int IDM_idm_vol_list(IdmMem* buffer) {
  idm_clear_error();
  if (!buffer || buffer->type < IDM_REC_S || buffer->type > IDM_REC_XC) return server_list_fail(IDM_INVALID_ARG);
  uint32_t count = 0;
  for (int v = IDM_idm_vvtbl_vvnext(0); v != 0; v = IDM_idm_vvtbl_vvnext(v)) ++count;
  // The count covers volumes of both sorts, so it is an upper bound for the records appended
  // below.
  if (idm::mem_room(buffer, count + 1) != 0) return server_list_fail(IDM_MEMORY_ALLOCATE_ERROR);
  if (count == 0) return server_list_fail(IDM_VOL_NO_EXIST);
  // Comparing the two truth values picks the matching sort for either buffer. If the table has
  // volumes but none of that sort, the result is still 1 with nothing appended.
  bool client = buffer->type == IDM_REC_SC || buffer->type == IDM_REC_XC;
  for (int v = IDM_idm_vvtbl_vvnext(0); v != 0; v = IDM_idm_vvtbl_vvnext(v))
    if ((IDM_idm_vvtbl_vvtype(v, 4) == 4) == client) idm::mem_append_volume(buffer, v);
  return 1;
}

}  // extern "C"
