// Drawing calls, filing and volume checks over coreutil's drawing manager.
#include "partsfn/model/drawing_calls.h"

#include <algorithm>
#include <cstring>

#include "idmsys/dwgclient/dwgclient.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/upper_calls.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Busy-indicator kinds of the drawing calls and of filing.
constexpr int32_t kBusyCall = 20;
constexpr int32_t kBusyFile = 30;
// Start and end are the third argument of C_parts_busycurs; the first is the call or filing kind
// above, the second the caller's own kind.
constexpr int32_t kBusyStart = 21;
constexpr int32_t kBusyEnd = 11;
constexpr int32_t kCallOption = 2048;
constexpr int32_t kFileOptions = 0x8003E;
// Names go to the drawing manager blank-padded to this length.
constexpr int32_t kDrawingNameChars = 20;

// Service code of a call or service check -> parts result code.
int32_t dwgcall_code_result(int32_t code) {
  // Codes without a case of their own fall to 2033, so a new service code still gives a failure.
  switch (code) {
    case 0: return PARTS_OK;
    case 1: return PARTS_DWG_2045;
    case 10: return PARTS_DWG_102;
    case 20: return PARTS_DWG_2044;
    case 40: return PARTS_DWG_103;
    case 50: return PARTS_DWG_2021;
    case 60: return PARTS_DWG_2100;
    case 65: return PARTS_DWG_2039;
    case 120: return PARTS_DWG_261;
    case 200: return PARTS_NO_MEMORY;
    case 300: return PARTS_DWG_109;
    default: return PARTS_DWG_2033;
  }
}

// The refusal of the service check.
int32_t dwgcall_check_result(int32_t code) {
  // Knows fewer codes than dwgcall_code_result, and the same number can end differently: 40 is
  // PARTS_DWG_103 from a call but PARTS_DWG_2033 from the check.
  switch (code) {
    case 1: return PARTS_DWG_2045;
    case 20: return PARTS_DWG_2044;
    case 60: return PARTS_DWG_2100;
    case 65: return PARTS_DWG_2039;
    default: return PARTS_DWG_2033;
  }
}

// The message of a pop-up call's result (block 25), 0 for none.
void dwgcall_show_result(int32_t result) {
  // Results without a case, such as PARTS_BAD_CALL_KIND or PARTS_DWG_261, share message 430 with
  // PARTS_DWG_2045. Lack of memory has its own dialog and leaves before the message is shown.
  uint32_t number = 0;
  switch (result) {
    case PARTS_OK: return;
    case PARTS_DWG_102: number = 442; break;
    case PARTS_DWG_103: number = 411; break;
    case PARTS_DWG_109: number = 455; break;
    case PARTS_DWG_111: number = 444; break;
    case PARTS_DWG_2021:
    case PARTS_DWG_2033: number = 414; break;
    case PARTS_DWG_2039: number = 418; break;
    case PARTS_DWG_2044: number = 424; break;
    case PARTS_DWG_2045: number = 430; break;
    case PARTS_DWG_2100: number = 80; break;
    case PARTS_NO_MEMORY: C_parts_dsperror(1); return;
    default: number = 430; break;
  }
  C_parts_dspmsg(parts_message_id_of(25, number));
}

// Filing: service code -> result and the message of kinds 3 and 4
// (block/number, 0 none).
struct FileCode {
  int32_t code;
  int32_t result;
  int32_t block;
  int32_t number;
};
// Several codes share a result and differ only in their message: 110 and 120 both give
// PARTS_FILING_2034, but show 377 and 378. Number 0 means no message even for the kinds that show
// one, as for code 80. Each code may stand here once, because the search does not stop at a match.
constexpr FileCode kFileCodes[] = {
    {0, PARTS_OK, 0, 0},          {10, PARTS_DWG_102, 25, 441},    {20, PARTS_DWG_2044, 7, 373},
    {31, PARTS_FILING_2034, 7, 374}, {40, PARTS_DWG_103, 7, 375},   {60, PARTS_DWG_2100, 7, 376},
    {65, PARTS_DWG_2039, 7, 358}, {80, PARTS_FILING_2060, 0, 0},  {90, PARTS_FILING_2034, 7, 358},
    {110, PARTS_FILING_2034, 7, 377}, {120, PARTS_FILING_2034, 7, 378}, {130, PARTS_FILING_2034, 7, 379},
    {131, PARTS_FILING_2034, 7, 380}, {300, PARTS_DWG_109, 7, 377},
};
// Used when no row matches; its -1 is not compared with anything.
constexpr FileCode kFileOther = {-1, PARTS_FILING_2034, 7, 374};
// Handled before the table is searched, so it has no row there.
constexpr int32_t kFileNoMemoryCode = 200;

// The size-query switch and the size the default filing callback recorded;
// they live for one filing call.
bool g_dwgfile_size_query = false;
// Written only by dwgfile_default_progress; with a caller's own callback it stays at the 0 set
// before filing. Being shared, these two variables allow one filing at a time.
int32_t g_dwgfile_size = 0;

int32_t dwgcall_default_progress(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }

// Acts in phase 0 alone and answers 0 in the others. What it answers there depends on
// g_dwgfile_size_query, which C_parts_dwgfile must therefore set before the service runs.
int32_t dwgfile_default_progress(int32_t phase, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t size) {
  if (phase != 0) return 0;
  if (g_dwgfile_size_query) return 2;
  g_dwgfile_size = size;
  return 1;
}

// A field copied up to its used length (and the field's room), terminated.
void dwgcall_cut(const char* field, int32_t length, int32_t room, char* out) {
  // The field may lack a terminator, so the scan is bounded by both the given length and the room;
  // a negative length gives an empty text. out needs room + 1 bytes. A user "ABC" with length 8
  // and room 6 comes out as "ABC".
  int32_t n = std::clamp(length, 0, room);
  n = static_cast<int32_t>(strnlen(field, static_cast<size_t>(n)));
  std::memcpy(out, field, static_cast<size_t>(n));
  out[n] = '\0';
}

bool kind_in(int32_t kind, std::initializer_list<int32_t> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

extern "C" {

int32_t C_parts_dwgcalln(int32_t volume, const char* group, const char* user, const char* name,
                         DrmProgress progress, int32_t* instance) {
  int32_t work = 0;
  int32_t code = C_dwgut_dwgcall(0, volume, group, user, name, kCallOption,
                                 progress ? progress : dwgcall_default_progress, instance, &work);
  return dwgcall_code_result(code);
}

// The kind is not used: kinds 2 to 5 all make the same service call.
int32_t C_parts_dwgcallp(int32_t, int32_t volume, const char* group, const char* user, const char* name,
                         DrmProgress progress, int32_t* instance) {
  int32_t code = C_dwgut_popcal_pre(32, volume, group, user, name, kCallOption, 2,
                                    progress ? progress : dwgcall_default_progress, instance);
  return dwgcall_code_result(code);
}

// Runs in a fixed order: copy the names, ask the service check, call the drawing, cut the volume,
// report. There is a single exit, so the busy indicator is ended on each path; an early return
// would leave it on.
int32_t C_parts_dwgcall(DwgCallRecord record) {
  // Cleared first, so a refusal before the call leaves the caller with 0 and not an old instance.
  if (record.instance) *record.instance = 0;
  C_parts_busycurs(kBusyCall, record.kind, kBusyStart);
  char group[sizeof record.group + 1];
  char user[sizeof record.user + 1];
  char name[kDrawingNameChars + 1];
  dwgcall_cut(record.group, record.group_length, 4, group);
  dwgcall_cut(record.user, record.user_length, 6, user);
  // A short name is filled up with blanks: "ABC" becomes those 3 characters and 17 blanks, then
  // the terminator.
  std::memset(name, ' ', kDrawingNameChars);
  std::memcpy(name, record.name, strnlen(record.name, kDrawingNameChars));
  name[kDrawingNameChars] = '\0';

  int32_t flags = 0;
  char area[9] = {};
  // Asked before the call, so a refused drawing is never called. Any kind but 1, even an invalid
  // one, is checked with 20.
  int32_t check = C_drm_drmchk(record.kind == 1 ? 30 : 20, record.volume, group, user, name, &flags, area);
  int32_t rc = PARTS_OK;
  if (check != 0) {
    rc = dwgcall_check_result(check);
  } else if (flags & 4) {
    rc = PARTS_DWG_111;
  } else {
    // The call needs somewhere to put the instance even when the record names no receiver.
    int32_t scratch = 0;
    int32_t* instance = record.instance ? record.instance : &scratch;
    if (record.kind == 1) {
      rc = C_parts_dwgcalln(record.volume, group, user, name, nullptr, instance);
    } else if (record.kind >= 2 && record.kind <= 5) {
      rc = C_parts_dwgcallp(record.kind, record.volume, group, user, name, nullptr, instance);
    } else {
      // Reached only when the check passed; a bad kind on a refused drawing gives the check's
      // result instead.
      rc = PARTS_BAD_CALL_KIND;
    }
  }
  // Only after a successful call; the results of refusals and failed calls skip it.
  if (rc == PARTS_OK) C_drm_volcut(record.volume);
  C_parts_busycurs(kBusyCall, record.kind, kBusyEnd);
  // Every call but the normal one reports its result itself (a bad kind
  // included).
  if (record.kind != 1) dwgcall_show_result(rc);
  return rc;
}

int32_t C_parts_dwgclose(int32_t instance) {
  return C_dwgut_dwgclose(instance) == 0 ? PARTS_OK : PARTS_DWG_2033;
}

int32_t C_parts_dwgfile(int32_t kind, int32_t volume, const char* group, const char* user, const char* name,
                        DrmProgress progress, int32_t* service_code, int32_t* size) {
  if (service_code) *service_code = 0;
  if (size) *size = 0;
  // Reset for each filing, so a size from an earlier one cannot be handed out.
  g_dwgfile_size = 0;
  g_dwgfile_size_query = kind == 1;
  bool show = kind == 3 || kind == 4;
  C_parts_busycurs(kBusyFile, kind, kBusyStart);
  C_parts_busycurs(kBusyFile, kind, kBusyEnd);
  // Files whatever instance is active, so the caller must have made the wanted model active
  // beforehand.
  int32_t code = C_drm_flfile(MD.active_instance, volume, group, user, name, kFileOptions,
                              progress ? progress : dwgfile_default_progress);
  C_parts_busycurs(kBusyFile, kind, kBusyEnd);
  g_dwgfile_size_query = false;
  // Handed out before the memory case returns, so the caller gets the raw code there too.
  if (service_code) *service_code = code;
  if (size) *size = g_dwgfile_size;
  // This dialog appears for the silent kinds as well, and its answer becomes the result.
  if (code == kFileNoMemoryCode) return C_parts_dsperror(1);
  const FileCode* entry = &kFileOther;
  for (const FileCode& c : kFileCodes) {
    if (c.code == code) entry = &c;
  }
  if (show && entry->number != 0) {
    C_parts_dspmsg(parts_message_id_of(static_cast<uint32_t>(entry->block), static_cast<uint32_t>(entry->number)));
  }
  return entry->result;
}

// The tests run in the order kind, state, control, and the first refusal ends them. Only the kind
// test fills data and detail; without PARTS_VOL_KIND the control test works with what the caller
// put there.
int32_t C_parts_dwghtvol(int32_t flags, int32_t volume, char* data, char* detail) {
  if (flags & PARTS_VOL_KIND) {
    int32_t kind = C_drm_dcgethv(2, volume, data, detail);
    // PARTS_VOL_KIND needs at least one of the two kind flags, or every volume is refused. With
    // 0x10001, kind 3 passes and kind 12 does not.
    bool accepted = ((flags & PARTS_VOL_LOCAL_KINDS) && kind_in(kind, {2, 3, 6})) ||
                    ((flags & PARTS_VOL_HOST_KINDS) && kind_in(kind, {12, 13, 16}));
    if (!accepted) return PARTS_VOLUME_REFUSED;
    if (C_drm_dcgethv(0, volume, data, detail) != 0) return PARTS_VOLUME_REFUSED;
  }
  if ((flags & PARTS_VOL_STATE) && C_drm_volchk(volume) != 0) return PARTS_VOLUME_REFUSED;
  if (flags & PARTS_VOL_CONTROL) {
    char request[kPartsCtlModeBytes] = {};
    // The request carries the first detail byte in and brings the mode back in byte 2, where '1'
    // means read-only.
    request[0] = detail[0];
    request[1] = '0';
    request[4] = 0;
    if (C_dwg_sctlmd(data, request) != 0) return PARTS_VOLUME_REFUSED;
    if (request[2] == '1') return PARTS_VOLUME_READ_ONLY;
  }
  return PARTS_OK;
}

int32_t C_parts_ckdwgvol(int32_t flags, int32_t volume) {
  // Zeroed buffers for callers that want only the verdict; their contents are dropped on return.
  char data[kDrmVolumeDataBytes] = {};
  char detail[kDrmVolumeDetailBytes] = {};
  return C_parts_dwghtvol(flags, volume, data, detail);
}

int32_t C_parts_dwgv3vol(int32_t volume) {
  // Host kinds 12, 13 and 16 are refused here, since PARTS_VOL_HOST_KINDS is not among the flags.
  return C_parts_ckdwgvol(PARTS_VOL_KIND | PARTS_VOL_STATE | PARTS_VOL_CONTROL | PARTS_VOL_LOCAL_KINDS, volume);
}

int32_t C_parts_ckdwgprv(int32_t operation, int32_t volume, const char* group, const char* user) {
  // Operation -> privilege; -1 where the operation has none.
  static constexpr int32_t kPrivilege[16] = {0, 1, 4, 5, 1, 1, -1, 11, 12, 13, 14, 2, 3, -1, 10, 10};
  // The range is tested before the table is indexed. Operations 6 and 13 have no privilege and are
  // refused without asking the service; operation 3, for example, asks for privilege 5.
  if (operation < 0 || operation > 15 || kPrivilege[operation] < 0) return PARTS_NO_ENTRY;
  return C_drm_chkprv1(kPrivilege[operation], volume, group, user) == 0 ? PARTS_OK : PARTS_NO_ENTRY;
}

}  // extern "C"
