// Model lists of server volumes (list files read 300 records a call) and
// of GX volumes (memory lists read in blocks of 300).
#include "idmsys/idm/model_lists.h"

#include <string.h>

#include <cstring>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/array_ops.h"
#include "idmsys/idm/gx_transfer.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/list_params.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/model_listrec.h"
#include "idmsys/idm/model_place.h"
#include "idmsys/idm/pn_layout.h"
#include "idmsys/idm/service_calls.h"
#include "idmsys/idm/service_error_map.h"
#include "idmsys/idm/system_hooks.h"
#include "idmsys/idm/volume_table.h"

namespace {

constexpr int kServerPage = 300, kGxBlock = 300;
constexpr size_t kGxGroupField = 5, kGxUserField = 7;

// The one list that can be open at a time, shared by all calls below: listm fills it, listg reads
// it, listc releases it. gx tells which member holds the list, memory for a GX volume or handle
// for a list on the server. mode is not part of a list and survives its closing.
struct ModelListState {
  bool open = false;
  bool gx = false;
  int count = 0;
  int handle = 0;
  int text = 0;
  int mode = 0;
  IdmMem memory{};
};
ModelListState g_model_list;

int mlist_fail(int code) {
  idm_set_error(code);
  return 0;
}

bool gx_volume(int vol) {
  int kind = IDM_idm_vvtbl_vvtype(vol, 0);
  return kind == IDM_HOST_GXS || kind == IDM_HOST_WDS;
}

bool model_buffer(const IdmMem* records) {
  return records && (records->type == IDM_REC_S || records->type == IDM_REC_X);
}

// Room for the whole list behind the used records: 0 or 140.
int reserve_list(IdmMem* records, int count) {
  // A negative count adds nothing, and at least one record is asked for. With 50 used and a count
  // of 300, storage for 400 is left as it is, since 350 fit.
  uint32_t want = records->used + static_cast<uint32_t>(std::max(count, 0));
  if (records->storage && records->allocated >= want) return 0;
  return IDM_idm_idmmem_reallocate(records, std::max<uint32_t>(want, 1)) ? 0 : IDM_MEMORY_ALLOCATE_ERROR;
}

// The text of a fixed field, blank padded to width.
std::string padded_field(const char* text, size_t n, size_t width) {
  // The field may lack a terminator, hence the bound n. resize pads a short text and would cut one
  // longer than width: "ADM" at width 5 gets two blanks.
  std::string s(text, strnlen(text, n));
  s.resize(width, ' ');
  return s;
}

int finish_listm(int32_t* count) {
  // On an interrupt the list stays open; the next listm or listc releases it.
  if (idm_poll_interrupt()) return mlist_fail(IDM_INTERRUPT);
  if (count) *count = g_model_list.count;
  return 1;
}

// For failures after the connect: it closes the connection first and then sets the code, so the
// caller's code is the one that remains.
int gx_fail(int vol, int code) {
  int ignored = 0;
  IDM_idm_gxsocket_disconnect(vol, &ignored);
  return mlist_fail(code);
}

bool debug_file() { return (IDM_idm_idmerr_query_debug() & DEBUG_FILE) != 0; }

}  // namespace

extern "C" {

// With mode 1, listg reads by number from position->first (1-based) and leaves position->offset
// alone. With other values it continues from offset and advances it.
void idm_model_set_listmode(int mode) { g_model_list.mode = mode; }

int IDM_idm_model_listc(void) {
  // The open flag makes a second call harmless: nothing is released twice.
  if (g_model_list.open) {
    if (g_model_list.gx) IDM_idm_idmmem_free(&g_model_list.memory);
    else idm_list_delete4(g_model_list.handle);
  }
  g_model_list.handle = g_model_list.count = g_model_list.text = 0;
  g_model_list.open = false;
  return 1;
}

int IDM_idm_model_listm(const IdmModelS* place, const IdmSearchCriteria* criteria, int32_t* count) {
  // The old list is closed before gx is set for the new one, because listc uses gx to tell how to
  // release it. It also happens ahead of the argument check, so a call with null arguments still
  // closes the list.
  IDM_idm_model_listc();
  idm_clear_error();
  if (count) *count = 0;
  if (!place || !criteria) return mlist_fail(IDM_INVALID_ARG);
  g_model_list.gx = gx_volume(place->vol);
  if (g_model_list.gx) {
    IdmMem& m = g_model_list.memory;
    if (!IDM_idm_idmmem_init(&m, IDM_REC_X) || !IDM_idm_idmmem_allocate(&m, 1)) return 0;
    g_model_list.open = true;
    if (!idm_gx_model_list(place, criteria, &m)) {
      // The error is fetched before the memory is freed and set again afterwards, so the cleanup
      // cannot hide it.
      int code = IDM_idm_idmerr_get_error(nullptr);
      IDM_idm_idmmem_free(&m);
      g_model_list.open = false;
      return mlist_fail(code);
    }
    g_model_list.count = static_cast<int>(m.used);
    g_model_list.text = criteria->short_text;
    return finish_listm(count);
  }
  idm::ModelPlace p;
  int code = idm::enter_model_place(*place, true, p);
  if (code != 0) return mlist_fail(code);
  int pair[2] = {0, 0};
  int rc = C_dwg_dwgcnt(p.host.c_str(), p.dir.c_str(), p.group.c_str(), p.user.c_str(), pair);
  if (rc != 0) {
    code = idm_svcerr(rc);
    // A missing group or user is reported to the caller as a missing drawing.
    return mlist_fail(code == IDM_GRPUSR_NO_EXIST ? IDM_DWG_NO_EXIST : code);
  }
  int n = 0, handle = 0;
  code = idm_list_make4(p.host.c_str(), p.dir.c_str(), p.group.c_str(), p.user.c_str(), criteria, &n, &handle);
  if (code != 0) return mlist_fail(code == IDM_GRPUSR_NO_EXIST ? IDM_DWG_NO_EXIST : code);
  // The list counts as open only once the server has made it, so listc has no handle to delete
  // after a failure above.
  g_model_list.open = true;
  g_model_list.count = n;
  g_model_list.handle = handle;
  g_model_list.text = criteria->short_text;
  return finish_listm(count);
}

int IDM_idm_model_listg(const IdmModelS* place, IdmListPos* position, IdmMem* records) {
  // A null place goes to the server form, which rejects it as an invalid argument.
  if (place && gx_volume(place->vol)) return idm_model_listg_gx(place, position, records);
  return idm_model_listg_server(place, position, records);
}

int idm_model_listg_server(const IdmModelS* place, IdmListPos* position, IdmMem* records) {
  idm_clear_error();
  if (!place || !position || !records) return mlist_fail(IDM_INVALID_ARG);
  // An open GX list counts as none here, as it has no server handle. An empty list ends with the
  // same error.
  const int listed = g_model_list.open && !g_model_list.gx ? g_model_list.count : 0;
  if (listed == 0) return mlist_fail(IDM_DWG_NO_EXIST);
  const bool by_number = g_model_list.mode == 1;
  // offset is the number of records already delivered: with 300 listed, offset 299 still has one
  // to read and 300 has none.
  if (!by_number && position->offset + 1 > listed) return mlist_fail(IDM_EXCEED_DATA);
  if (!model_buffer(records)) return mlist_fail(IDM_INVALID_TYPE);
  IdmPrivilegeId logon{};
  int code = idm_system_current_logon(&logon);
  if (code == 0 && !IDM_idm_qvsocket_manager(place->vol, &logon, &code)) code = code ? code : IDM_NETWORK_ERROR;
  explicit_bzero(&logon, sizeof logon);
  if (code != 0) return mlist_fail(code);
  // 1-based, the end exclusive.
  long start = by_number ? position->first : position->offset + 1L;
  long end = by_number ? static_cast<long>(position->first) + position->count
                       : static_cast<long>(position->offset) + position->count + 1;
  // A count of 0 asks for all the rest. With 650 listed, offset 300 and count 500, start is 301
  // and end 801, cut to 651.
  if (position->count == 0 || end > listed + 1L) end = listed + 1L;
  // Room for the whole list is made at once, so the pages below normally need no further growth.
  if ((code = reserve_list(records, listed)) != 0) return mlist_fail(code);
  const size_t size = idm_mem_record_size(static_cast<int>(records->type));
  std::vector<uint8_t> page(static_cast<size_t>(kServerPage) * idm::kServerRecordSize);
  while (start < end) {
    if (idm_poll_interrupt()) return mlist_fail(IDM_INTERRUPT);
    if (start > listed) return mlist_fail(IDM_EXCEED_DATA);
    // In the example above the first page asks for 300 records from 301, the second for the 50
    // from 601.
    int wanted = static_cast<int>(std::min<long>(kServerPage, end - start)), got = 0;
    int rc = C_dwg_list4g(g_model_list.handle, static_cast<int>(start), wanted, &got, page.data());
    if (rc != 0 && rc != 40) {
      code = idm_svcerr(rc);
      // The server's answer that there is no drawing means here that the range went past the list.
      return mlist_fail(code == IDM_DWG_NO_EXIST ? IDM_EXCEED_DATA : code);
    }
    // Keeps a count from the server within the page buffer and the range asked for.
    got = std::clamp(got, 0, wanted);
    if (reserve_list(records, got) != 0) return mlist_fail(IDM_MEMORY_ALLOCATE_ERROR);
    for (int i = 0; i < got; ++i) {
      // Worked out anew for each record, after the reserve, which may have moved the storage. The
      // step is the size of the caller's record type.
      void* slot = static_cast<char*>(records->storage) + size * records->used;
      idm::server_record_to_model(page.data() + static_cast<size_t>(i) * idm::kServerRecordSize,
                                  idm::kServerRecordSize, static_cast<int>(records->type), *place,
                                  g_model_list.text != 0, slot);
      ++records->used;
    }
    start += got;
    // Too few records, or the code 40, mean the end of the data. What was read stays in the buffer
    // and offset counts it, although the call answers 0.
    if (got < wanted || rc == 40) {
      if (!by_number) position->offset = static_cast<int32_t>(start - 1);
      return mlist_fail(IDM_EXCEED_DATA);
    }
  }
  // end is exclusive, so end - 1 is the last record read and the next call starts behind it: end
  // 651 leaves offset 650.
  if (!by_number) position->offset = static_cast<int32_t>(end - 1);
  return 1;
}

int idm_model_listg_gx(const IdmModelS* place, IdmListPos* position, IdmMem* records) {
  idm_clear_error();
  if (!place || !position || !records) return mlist_fail(IDM_INVALID_ARG);
  if (!g_model_list.open || !g_model_list.gx) return mlist_fail(IDM_DWG_NO_EXIST);
  if (!model_buffer(records)) return mlist_fail(IDM_INVALID_TYPE);
  const int listed = g_model_list.count;
  const bool by_number = g_model_list.mode == 1;
  // Positions are 0-based here, with the end exclusive: first 1 and count 10 give 0 to 10, offset
  // 300 and count 300 give 300 to 600.
  long start = by_number ? position->first - 1L : position->offset;
  long end = by_number ? static_cast<long>(position->first) + position->count - 1
                       : static_cast<long>(position->offset) + position->count;
  if (position->count == 0 || end > listed) end = listed;
  // An empty list fails here with the end-of-data error, whereas the server form reports a missing
  // drawing.
  if (start < 0 || start >= listed) return mlist_fail(IDM_EXCEED_DATA);
  if (reserve_list(records, listed) != 0) return mlist_fail(IDM_MEMORY_ALLOCATE_ERROR);
  IdmMemArray* from = IDM_idm_memarray_open(&g_model_list.memory);
  IdmMemArray* to = IDM_idm_memarray_open(records);
  if (!from || !to) {
    if (from) IDM_idm_memarray_close(from);
    if (to) IDM_idm_memarray_close(to);
    return mlist_fail(IDM_MEMORY_ALLOCATE_ERROR);
  }
  IDM_idm_memarray_seek(to, 0, 3);
  IDM_idm_memarray_seek(from, static_cast<int>(start), 1);
  // A negative count puts end before start; max turns that into nothing to copy.
  int wanted = static_cast<int>(std::max<long>(end - start, 0)), copied = 0;
  int ok = IDM_idm_array_ncopy(to, from, wanted, &copied);
  IDM_idm_memarray_close(from);
  IDM_idm_memarray_close(to);
  if (!ok) return mlist_fail(IDM_MEMORY_ALLOCATE_ERROR);
  if (!by_number) position->offset += copied;
  // A short copy still answers 1 and just sets the last error, unlike the server form, which
  // answers 0 at the end of the data.
  if (copied < wanted) idm_set_error(IDM_EXCEED_DATA);
  return 1;
}

int idm_gx_model_list(const IdmModelS* place, const IdmSearchCriteria* criteria, IdmMem* list) {
  // The list is written as type-2 records.
  if (!list || list->type != IDM_REC_X) return mlist_fail(IDM_INVALID_ARG);
  if (debug_file()) std::printf("Start to get GX Drawing list.\n");
  const int vol = place->vol;
  if (IDM_idm_vvtbl_vvtype(vol, 5) != 1) return mlist_fail(187);
  const char* id = IDM_idm_vvtbl_vvname(vol, 3);
  const char* password = IDM_idm_vvtbl_vvname(vol, 4);
  const char* host = IDM_idm_vvtbl_vvname(vol, 1);
  if (!id || !*id) return mlist_fail(IDM_INVALID_USER_ID);
  if (!password || !*password) return mlist_fail(IDM_INVALID_PASSWORD);
  if (!host) return mlist_fail(IDM_VOL_NO_EXIST);
  const char* dir = " ";
  int ignored = 0;
  // From here on an early return has to go through gx_fail, or the connection stays open. The
  // result of the connect itself is not looked at.
  IDM_idm_gxsocket_connect(vol, &ignored);
  // The GX services take the group and user blank-padded one past their
  // longest names.
  std::string group = padded_field(place->group, sizeof place->group, kGxGroupField);
  std::string user = padded_field(place->user, sizeof place->user, kGxUserField);
  if (debug_file()) std::printf("GX Group <%s>  User <%s>", group.c_str(), user.c_str());
  int rc = C_rpr_fnusr(host, dir, id, password, group.c_str(), user.c_str());
  if (rc != 0) return gx_fail(vol, idm_svcerr_registry(rc));
  IdmPnFields fields{};
  int code = idm_group_pnfields(host, dir, group.c_str(), id, password, &fields);
  if (code != 0) return gx_fail(vol, code);
  char pattern[kIdmPnLength + 1];
  if (criteria->options & 1) {
    // The name is copied so that it can be terminated without changing the caller's criteria.
    char wild[sizeof criteria->name];
    std::memcpy(wild, criteria->name, sizeof wild);
    wild[sizeof wild - 1] = '\0';
    IDM_idm1_idmstr_wildtostr(wild, &fields, pattern);
    pattern[kIdmPnLength] = '\0';
    IDM_idm1_idmstr_replace(pattern, ',', '?');
  } else {
    // Without a name criterion, each position of the pattern is the wildcard '?'.
    std::memset(pattern, '?', kIdmPnLength);
    pattern[kIdmPnLength] = '\0';
  }
  // 0 stays 0 and any other sort is raised by 100: 2 is sent as 102.
  int sort = criteria->sort == 0 ? 0 : criteria->sort + 100;
  std::vector<uint8_t> block(static_cast<size_t>(kGxBlock) * idm::kGxRecordSize);
  for (int first = 1;;) {
    if (idm_poll_interrupt()) return gx_fail(vol, IDM_INTERRUPT);
    // Blocks run 1 to 300, 301 to 600 and so on; a block that would pass kGxListMax is cut to end
    // there.
    int last = first + kGxBlock <= idm::kGxListMax + 1 ? first + kGxBlock - 1 : idm::kGxListMax;
    // The service gets the addresses of these copies, so first and last keep their values for the
    // arithmetic below.
    int f = first, l = last, got = 0;
    rc = C_dwg_list(host, dir, group.c_str(), user.c_str(), pattern, sort, criteria->short_text, &f, &l, &got,
                    block.data());
    if (rc != 0 && rc != 40) {
      code = idm_svcerr(rc);
      // No drawing is a normal end, not a failure: nothing matched, or the previous block was full
      // and also the last.
      if (code == IDM_DWG_NO_EXIST) break;
      return gx_fail(vol, code);
    }
    int wanted = last - first + 1;
    got = std::clamp(got, 0, wanted);
    if (!IDM_idm_idmmem_reallocate(list, std::max<uint32_t>(list->used + static_cast<uint32_t>(got), 1)))
      return gx_fail(vol, IDM_MEMORY_ALLOCATE_ERROR);
    // Fetched after each reallocation, since that may move the records.
    auto* out = static_cast<IdmModelX*>(list->storage);
    for (int i = 0; i < got; ++i)
      idm::gx_record_to_model(block.data() + static_cast<size_t>(i) * idm::kGxRecordSize, idm::kGxRecordSize, *place,
                              &out[list->used++]);
    // A full block does not show whether more follow, so the loop asks again until a block comes
    // short, the service answers 40 or the maximum is reached.
    if (got < wanted || rc == 40 || last >= idm::kGxListMax) break;
    first = last + 1;
  }
  IDM_idm_gxsocket_disconnect(vol, &ignored);
  if (debug_file()) {
    std::printf("Get GX Drawing list.\n");
    std::printf("Drawing count  %d\n", static_cast<int>(list->used));
  }
  return 1;
}

int IDM_idm_model_querycount(const IdmModelS* place, int32_t* count) {
  if (count) *count = 0;
  idm_clear_error();
  if (!place || !count) return mlist_fail(IDM_INVALID_ARG);
  idm::ModelPlace p;
  int code = idm::enter_model_place(*place, false, p);
  if (code != 0) return mlist_fail(code);
  int pair[2] = {0, 0};
  int rc = C_dwg_dwgcnt(p.host.c_str(), p.dir.c_str(), p.group.c_str(), p.user.c_str(), pair);
  // Code 2 passes as well as 0; the count is then taken from pair, which starts at zero.
  if (rc != 0 && rc != 2) {
    code = idm_svcerr(rc);
    // A missing file permission is reported as one on the directory, since the caller named no
    // file.
    return mlist_fail(code == IDM_FILE_PERMISSION_ERROR ? IDM_DIR_PERMISSION_ERROR : code);
  }
  *count = pair[0];
  return 1;
}

}  // extern "C"
