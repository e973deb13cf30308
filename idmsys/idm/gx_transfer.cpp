// The GX logon, the GX host's connection, new lists and transfers.
#include "idmsys/idm/gx_transfer.h"

#include <string.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/array_ops.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/service_error_map.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/line_file.h"

namespace {

// The GX logon, apart from the registry's.
idm::KeptLogon g_gx_logon;


// The volume number is the record's first byte, whatever the record's type; a null record gives 0.
int gx_volume_of(const void* record) { return record ? static_cast<const uint8_t*>(record)[0] : 0; }

bool gx_volume(int vol) {
  int kind = IDM_idm_vvtbl_vvtype(vol, 0);
  return kind == IDM_HOST_GXS || kind == IDM_HOST_WDS;
}

// The host of a GX volume, or null with err 184 (not a GX volume) or 200
// (no host).
const char* gx_host(int vol, int& err) {
  const char* host = IDM_idm_vvtbl_vvname(vol, 1);
  // The kind is tested first, so a volume that is not a GX volume gets 184 even when it has no
  // host either.
  if (!gx_volume(vol)) err = IDM_QVSERVER_VER_ERROR;
  else if (!host) err = IDM_VOL_NO_EXIST;
  else return host;
  return nullptr;
}

int gx_fail(int code) {
  idm_set_error(code);
  return 0;
}

// Looks at 8 characters at most and stops at a terminator, so an empty field and one padded with
// eight spaces both count as blank.
bool blank(const char* s) {
  for (int i = 0; i < 8 && s[i]; ++i)
    if (s[i] != ' ') return false;
  return true;
}

// A text into a blank-padded field without terminator.
void put_padded(char* field, size_t width, const char* text) {
  // "ABC" in a field of 8 becomes ABC and five spaces; a longer text is cut at the width.
  std::memset(field, ' ', width);
  if (text) std::memcpy(field, text, strnlen(text, width));
}

// The outcome of a transfer: 1 for 0, else the error (4 and the host error
// for the GX host's own numbers).  The host's connection is closed.
int transferred(const char* host, int code) {
  C_dwg_socketct(host);
  if (code == 0) return 1;
  // A code of 1005 records error 4 with host error 1005; smaller codes are mapped to an error of
  // the data manager.
  if (code >= 1000) {
    idm_set_host_error(code);
    return gx_fail(4);
  }
  return gx_fail(idm_svcerr_gx(code));
}

}  // namespace

namespace idm {

// After this IDM_idm_gxsystem_getprivilege fails with 182, and so does a transfer from the GX
// host, until a new logon is set.
void forget_gx_logon() { g_gx_logon.replace(IdmPrivilegeId{}); }

}  // namespace idm

extern "C" {

int IDM_idm_gxsystem_setprivilege(const void* record, IdmPrivilegeId* logon) {
  idm_clear_error();
  int vol = gx_volume_of(record);
  const char* host = IDM_idm_vvtbl_vvname(vol, 1);
  if (!gx_volume(vol) || !host || !logon) return gx_fail(IDM_HOST_NO_EXIST);
  // The padding changes the caller's own structure, even when the host then refuses the logon.
  idm::pad_logon_field(logon->user_id);
  idm::pad_logon_field(logon->password);
  int user_class = 0;
  int rc = C_rpr_fnuid(host, "", logon->user_id, logon->password, &user_class);
  // The connection served only the check, so it is closed before the result is examined.
  C_dwg_socketct(host);
  if (rc != 0) return gx_fail(idm_svcerr_gx(rc));
  // Reached only after the host accepted the logon; a refused one leaves the earlier GX logon in
  // force.
  g_gx_logon.replace(*logon);
  IDM_idm_vvtbl_vvgxlog(vol, logon->user_id, logon->password);
  return 1;
}

// The user id is tested before the password, so 182 is recorded when both are missing. On failure
// out is untouched; a null out just asks whether a logon is there. The copy holds the password,
// and wiping it is up to the caller.
int IDM_idm_gxsystem_getprivilege(IdmPrivilegeId* out) {
  idm_clear_error();
  if (blank(g_gx_logon.id.user_id)) return gx_fail(IDM_INVALID_USER_ID);
  if (blank(g_gx_logon.id.password)) return gx_fail(IDM_INVALID_PASSWORD);
  if (out) std::memcpy(out, &g_gx_logon.id, sizeof *out);
  return 1;
}

// *error is written only on failure, so the return value must decide. The host is not entered in
// the connection pool; only the volume table learns that it is connected.
int IDM_idm_gxsocket_connect(int vol, int* error) {
  int dummy = 0;
  int& err = error ? *error : dummy;
  const char* host = gx_host(vol, err);
  if (!host) return 0;
  // The rest of the array is zero, so the flag is a terminated text of one character.
  char flag[8] = {'2'}, out1[64], out2[64];
  int rc = C_rpr_ckhed(host, "", flag, out1, out2);
  if (rc != 0) {
    err = idm_svcerr_registry(rc);
    C_dwg_socketct(host);
    return 0;
  }
  IDM_idm_vvtbl_vvset(vol, 1, 1);
  return 1;
}

int IDM_idm_gxsocket_disconnect(int vol, int* error) {
  int dummy = 0;
  int& err = error ? *error : dummy;
  // State 2 is what an earlier disconnect left, so a repeated call succeeds without going to the
  // transport.
  if (gx_volume(vol) && IDM_idm_vvtbl_vvtype(vol, 1) == 2) return 1;
  const char* host = gx_host(vol, err);
  if (!host) return 0;
  C_dwg_socketct(host);
  IDM_idm_vvtbl_vvset(vol, 1, 2);
  return 1;
}

int IDM_idm_gxmodel_lnew(const void* record) {
  idm_clear_error();
  int vol = gx_volume_of(record);
  if (IDM_idm_vvtbl_vvtype(vol, 5) != 1) return gx_fail(187);
  // The logon comes from the volume table, not from g_gx_logon, so each volume uses its own.
  const char* id = IDM_idm_vvtbl_vvname(vol, 3);
  const char* password = IDM_idm_vvtbl_vvname(vol, 4);
  const char* host = IDM_idm_vvtbl_vvname(vol, 1);
  if (!id || !*id) return gx_fail(IDM_INVALID_USER_ID);
  if (!password || !*password) return gx_fail(IDM_INVALID_PASSWORD);
  if (!host) return gx_fail(IDM_HOST_NO_EXIST);
  const auto* r = static_cast<const IdmModelS*>(record);
  int code = C_dwg_lnew(host, IDM_idm_vvtbl_vvname(vol, 2), r->group, r->user);
  return code == 0 ? 1 : gx_fail(idm_svcerr(code));
}

void idm_gx_request(IdmMemArray* selection, const int32_t* options, const void* target,
                    const IdmPrivilegeId* logon, const char* group, const char* user,
                    GxTransferRequest* request) {
  // Also sets the zero field and the names beyond the count, which nothing below writes.
  std::memset(request, 0, sizeof *request);
  request->word30 = 30;
  request->word10 = 10;
  // The caller's 32-bit words are narrowed to 16 bits; without options all of them are 0.
  request->option0 = static_cast<int16_t>(options ? options[0] : 0);
  request->option1 = static_cast<int16_t>(options ? options[1] : 0);
  request->option2 = request->option2_again = static_cast<int16_t>(options ? options[2] : 0);
  IdmMem* buffer = selection->buffer;
  // With 10 records used and the position at 4, the count is 6 and records 4 to 9 are named. The
  // position must not lie beyond used, because the difference is unsigned.
  uint32_t count = std::min<uint32_t>(buffer->used - selection->position, kQvGxNamesMax);
  request->count = static_cast<int16_t>(count);
  const auto* t = static_cast<const IdmModelS*>(target);
  put_padded(request->target_group, sizeof request->target_group, t ? t->group : "");
  put_padded(request->target_user, sizeof request->target_user, t ? t->user : "");
  put_padded(request->gx_user_id, sizeof request->gx_user_id, logon->user_id);
  put_padded(request->gx_password, sizeof request->gx_password, logon->password);
  put_padded(request->source_group, sizeof request->source_group, group);
  put_padded(request->source_user, sizeof request->source_user, user);
  size_t size = idm_mem_record_size(static_cast<int>(buffer->type));
  for (uint32_t i = 0; i < count; ++i) {
    void* rec = static_cast<char*>(buffer->storage) + (selection->position + i) * size;
    put_padded(request->names[i], sizeof request->names[i],
               IDM_idm_idmmodel_getModelname(static_cast<int>(buffer->type), rec));
  }
}

int IDM_idm_transfer_fromgx(IdmMemArray* selection, const int32_t* options, const void* target,
                            const char* text, const char* result_file) {
  idm_clear_error();
  idm_clear_host_error();
  IdmPrivilegeId logon{};
  // Its destructor wipes the local logon on each return below, including the early ones.
  struct Wiped {
    IdmPrivilegeId* id;
    ~Wiped() { explicit_bzero(id, sizeof *id); }
  } wiped{&logon};
  // A plain 0 is enough, since the call has already recorded which part of the logon is missing.
  if (!IDM_idm_gxsystem_getprivilege(&logon)) return 0;
  IdmVolId vol = 0;
  char group[5], user[7], path[1025], name[41];
  // Only the record at the cursor is broken down: its volume, group and user stand for the entire
  // selection, and of the others just the names are sent.
  if (!selection || !idm_array_breakdown_current(selection, &vol, group, user, path, name)) return 0;
  const char* host = IDM_idm_vvtbl_vvname(vol, 1);
  if (!host) return gx_fail(IDM_VOL_NO_EXIST);
  IdmMem* buffer = selection->buffer;
  uint32_t count = buffer->used - selection->position;
  // The request has room for 320 names: a larger selection would name
  // fewer models than it counts.
  if (count > kQvGxNamesMax) return gx_fail(IDM_EXCEED_DATA);

  QvGxRecord record{};
  idm_gx_request(selection, options, target, &logon, group, user,
                 reinterpret_cast<GxTransferRequest*>(record.request));
  if (result_file && *result_file) {
    // Opening for writing and closing at once leaves an empty file, so no lines of an earlier
    // transfer remain.
    int h = SYS_file_open(result_file, "wb", 0);
    if (h) SYS_file_close(h);
  }
  record.target = text;
  record.result_file = result_file;
  record.option = 1;
  int code = C_dwg_gxqv(host, record);
  // The request holds the GX password, so it is wiped before the result is handled; only the host
  // and the code are needed from here on.
  explicit_bzero(&record, sizeof record);
  return transferred(host, code);
}

// The record serves only to find the host, and the kept GX logon is not consulted. As with the
// other direction, the host's connection is closed after the transfer, whatever its outcome.
int IDM_idm_transfer_togx(const void* record, const char* arg1, const char* arg2) {
  idm_clear_error();
  idm_clear_host_error();
  const char* host = IDM_idm_vvtbl_vvname(gx_volume_of(record), 1);
  if (!host) return gx_fail(IDM_VOL_NO_EXIST);
  return transferred(host, C_dwg_qvgx(host, arg1, arg2, 3));
}

}  // extern "C"
