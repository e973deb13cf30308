// Client model lists through the server's list files of a directory.
#include "idmsys/idm/cmodel_lists.h"

#include <string.h>

#include <cstring>

#include <algorithm>
#include <string>
#include <vector>

#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/list_params.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/model_listrec.h"
#include "idmsys/idm/service_calls.h"
#include "idmsys/idm/system_hooks.h"
#include "idmsys/idm/volume_table.h"

namespace {

// Lists the drawing files of a server directory and turns the server's entries into client
// records. IDM_idm_cmodel_listm has the server make a list and keeps its handle and entry count in
// g_client_list; IDM_idm_cmodel_listg then reads ranges through that handle, page by page, into
// the caller's buffer, until IDM_idm_cmodel_listc deletes the list. IDM_idm_cmodel_info makes and
// deletes a list of its own, so the open one is not disturbed. All list calls to the server follow
// reach_directory, which sees to the connection first.
constexpr int kClientPage = 300;
constexpr int kDirectoryVolume = 4;

// count, handle and text describe the server's list and mean something only while open is true.
// text keeps the criteria's short_text, because listg needs it to convert entries but gets no
// criteria. mode belongs to the caller's setting and outlives the list.
struct ClientListState {
  bool open = false;
  int count = 0;
  int handle = 0;
  int text = 0;
  int mode = 0;
};
ClientListState g_client_list;

int clist_fail(int code) {
  idm_set_error(code);
  return 0;
}

int no_list_to_212(int code) { return code == IDM_GRPUSR_NO_EXIST ? IDM_DWG_NO_EXIST : code; }

// The logon and the connection to the location's volume, and with `device`
// the device check (121 accepted): 0 or the code.
int reach_directory(const IdmModelSC& location, bool device, std::string& host, std::string& path) {
  if (!idm_text_present(location.path, sizeof location.path - 1)) return IDM_PATH_NO_EXIST;
  const char* h = IDM_idm_vvtbl_vvname(location.vol, 1);
  if (!h || !*h) return IDM_HOST_NO_EXIST;
  host = h;
  path = location.path;
  IdmPrivilegeId logon{};
  int code = idm_system_current_logon(&logon);
  // The manager may change code, which is why it is tested again after the call: a refusal that
  // left no code becomes a network error, since returning 0 here would mean success.
  if (code == 0 && !IDM_idm_qvsocket_manager(location.vol, &logon, &code) && code == 0) code = IDM_NETWORK_ERROR;
  // Wiped ahead of the code test, so the password does not stay on the stack on either way out.
  explicit_bzero(&logon, sizeof logon);
  if (code != 0) return code;
  if (device && !IDM_idm1_client_devcheck(host.c_str(), path.c_str(), &code) && code != 121) return code;
  return 0;
}

}  // namespace

extern "C" {

// 1 selects ranges by number, any other value ranges by offset. The setting holds for later lists
// too, as neither listc nor listm resets it.
void idm_cmodel_set_listmode(int mode) { g_client_list.mode = mode; }

int IDM_idm_cmodel_listc(void) {
  if (g_client_list.open) idm_clist_delete4(g_client_list.handle);
  g_client_list = ClientListState{false, 0, 0, 0, g_client_list.mode};
  return 1;
}

int IDM_idm_cmodel_listm(const IdmModelSC* location, const IdmSearchCriteria* criteria, int32_t* count) {
  // The old list goes first, whatever the arguments are, so a call that fails before a new list is
  // made leaves none open. The error is cleared afterwards, so nothing recorded while closing
  // remains.
  IDM_idm_cmodel_listc();
  idm_clear_error();
  if (count) *count = 0;
  if (!location || !criteria) return clist_fail(IDM_INVALID_ARG);
  if (IDM_idm_vvtbl_vvtype(location->vol, 4) != kDirectoryVolume) return clist_fail(IDM_INVALID_DWGTYPE);
  std::string host, path;
  int code = reach_directory(*location, true, host, path);
  if (code != 0) return clist_fail(code);
  int n = 0, handle = 0;
  code = idm_clist_make4(host.c_str(), path.c_str(), criteria, &n, &handle);
  if (code != 0) return clist_fail(no_list_to_212(code));
  g_client_list.open = true;
  g_client_list.count = n;
  g_client_list.handle = handle;
  g_client_list.text = criteria->short_text;
  // The handle is already stored at this point, so an interrupted call still leaves the list where
  // listc or the next listm can delete it.
  if (idm_poll_interrupt()) return clist_fail(IDM_INTERRUPT);
  if (count) *count = n;
  return 1;
}

int IDM_idm_cmodel_listg(const IdmModelSC* location, IdmListPos* position, IdmMem* buffer) {
  idm_clear_error();
  if (!location || !position || !buffer) return clist_fail(IDM_INVALID_ARG);
  const int entries = g_client_list.open ? g_client_list.count : 0;
  if (entries == 0) return clist_fail(IDM_DWG_NO_EXIST);
  const bool by_number = g_client_list.mode == 1;
  // An offset at or past the end is refused as exceeded data, not as a missing list, so a caller
  // reading in steps can tell the two apart.
  if (!by_number && position->offset >= entries) return clist_fail(IDM_EXCEED_DATA);
  if (IDM_idm_vvtbl_vvtype(location->vol, 4) != kDirectoryVolume) return clist_fail(IDM_INVALID_DWGTYPE);
  std::string host, path;
  int code = reach_directory(*location, false, host, path);
  if (code != 0) return clist_fail(code);
  // Both modes end in a zero-based, half-open range. Number mode with first 11 and count 5 gives
  // 10 to 15, the same entries as offset 10 with count 5.
  long start = by_number ? position->first - 1L : position->offset;
  long end = by_number ? static_cast<long>(position->first) + position->count - 1
                       : static_cast<long>(position->offset) + position->count;
  if (position->count == 0 || end > entries) end = entries;
  if (buffer->type != IDM_REC_SC && buffer->type != IDM_REC_XC) return clist_fail(IDM_INVALID_TYPE);
  // Room is asked for the whole list, not just the range: 20 records in use and 700 entries ask
  // for 720.
  uint32_t want = buffer->used + static_cast<uint32_t>(entries);
  if ((!buffer->storage || buffer->allocated < want) && !IDM_idm_idmmem_reallocate(buffer, want))
    return clist_fail(IDM_MEMORY_ALLOCATE_ERROR);
  const size_t size = idm_mem_record_size(static_cast<int>(buffer->type));
  std::vector<uint8_t> page(static_cast<size_t>(kClientPage) * idm::kClientEntrySize);
  code = 0;
  while (start < end) {
    if (idm_poll_interrupt()) {
      code = IDM_INTERRUPT;
      break;
    }
    // Number mode reaches this with first 0, which makes start -1; the server is not asked for
    // such an entry.
    if (start < 0 || start >= entries) {
      code = IDM_EXCEED_DATA;
      break;
    }
    // A range of 700 entries is fetched as 300, 300 and 100.
    int wanted = static_cast<int>(std::min<long>(end - start, kClientPage)), got = 0, error = 0;
    if (!idm_clist_get4(g_client_list.handle, static_cast<int>(start), wanted, &got, page.data(), &error)) {
      code = error == IDM_DWG_NO_EXIST ? IDM_EXCEED_DATA : error;
      break;
    }
    // Keeps the copy loop inside the page, whatever count the server reports.
    got = std::clamp(got, 0, wanted);
    if (buffer->allocated < buffer->used + static_cast<uint32_t>(got) &&
        !IDM_idm_idmmem_reallocate(buffer, buffer->used + static_cast<uint32_t>(got))) {
      code = IDM_MEMORY_ALLOCATE_ERROR;
      break;
    }
    for (int i = 0; i < got; ++i) {
      // Computed anew for each record, since used grows and a reallocation may have moved the
      // storage.
      void* slot = static_cast<char*>(buffer->storage) + size * buffer->used;
      idm::client_entry_to_model(page.data() + static_cast<size_t>(i) * idm::kClientEntrySize, idm::kClientEntrySize,
                                 static_cast<int>(buffer->type), *location, g_client_list.text != 0, slot);
      ++buffer->used;
    }
    start += got;
    // Moved on after each page, so after an interrupt the caller can resume at the first entry not
    // yet delivered.
    if (!by_number) position->offset += got;
    // An empty page must end the loop, because start would no longer advance.
    if (error == IDM_EXCEED_DATA || got == 0) {
      code = IDM_EXCEED_DATA;
      break;
    }
  }
  if (code != 0) idm_set_error(code);
  // Running out of entries counts as success, but the code stays recorded: the caller learns from
  // the last error that the end was reached.
  return code == 0 || code == IDM_EXCEED_DATA ? 1 : 0;
}

int IDM_idm_cmodel_info(const IdmModelSC* location, IdmModelXC* record) {
  idm_clear_error();
  if (!location || !record) return clist_fail(IDM_INVALID_ARG);
  std::string host, path;
  int code = reach_directory(*location, true, host, path);
  if (code != 0) return clist_fail(code);
  IdmSearchCriteria criteria{};
  criteria.options = 1;
  std::memcpy(criteria.name, location->name, std::min(sizeof criteria.name, sizeof location->name));
  criteria.name[sizeof criteria.name - 1] = '\0';
  int n = 0, handle = 0;
  code = idm_clist_make4(host.c_str(), path.c_str(), &criteria, &n, &handle);
  if (code != 0) return clist_fail(no_list_to_212(code));
  std::vector<uint8_t> entry(idm::kClientEntrySize);
  int got = 0, error = 0;
  bool read = idm_clist_get4(handle, 0, 1, &got, entry.data(), &error) != 0;
  // Deleted before the result is looked at, so a failed read does not leave the list on the
  // server.
  idm_clist_delete4(handle);
  if (!read) return clist_fail(error == IDM_DWG_NO_EXIST ? IDM_EXCEED_DATA : error);
  // A list without an entry delivers nothing to fill the record from.
  if (got < 1) return clist_fail(IDM_DWG_NO_EXIST);
  record->sc.vol = location->vol;
  std::memcpy(record->sc.path, location->path, sizeof record->sc.path);
  std::memcpy(record->sc.name, location->name, sizeof record->sc.name);
  idm::fill_extension(entry.data(), entry.size(), idm::kShiftClient, true, &record->x);
  return 1;
}

}  // extern "C"
