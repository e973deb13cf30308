/*
 * Builds the extended record of one model from two sources on its drawing server. After the
 * connection and file-type checks, the short text supplies the extension through fill_extension,
 * and the table of application-data ids supplies bits that may take the place of the compression
 * word. Each failing step sets the last error and ends the call with 0.
 */
#include "idmsys/idm/model_info.h"

#include <string.h>

#include <cstring>

#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/model_listrec.h"
#include "idmsys/idm/service_calls.h"
#include "idmsys/idm/service_error_map.h"
#include "idmsys/idm/volume_table.h"

namespace {

int info_fail(int code) {
  idm_set_error(code);
  return 0;
}

}  // namespace

namespace idm {

// Reads pairs[0], pairs[2] and so on, so pairs must hold 2 * n words. Other ids add nothing and
// repeated ones change nothing: ids 5001, 5007, 5007 give 1 | 4 = 5.
int32_t appdata_bits(const int32_t* pairs, int n) {
  static const struct { int32_t id, bit; } kBits[] = {{5001, 1}, {5002, 2}, {5007, 4}, {15000, 16}};
  int32_t bits = 0;
  for (int i = 0; i < n; ++i)
    for (const auto& b : kBits)
      if (pairs[2 * i] == b.id) bits |= b.bit;
  return bits;
}

}  // namespace idm

extern "C" {

int IDM_idm_model_info(const IdmModelS* model, IdmModelX* record) {
  idm_clear_error();
  if (!model || !record) return info_fail(IDM_INVALID_ARG);
  IdmPrivilegeId logon{};
  int code = idm_system_current_logon(&logon);
  if (code == 0 && !IDM_idm_qvsocket_manager(model->vol, &logon, &code) && code == 0) code = IDM_NETWORK_ERROR;
  // Wiped before the code is looked at, so the logon is cleared on the failing path too.
  explicit_bzero(&logon, sizeof logon);
  if (code != 0) return info_fail(code);
  const char* host = IDM_idm_vvtbl_vvname(model->vol, 1);
  const char* dir = IDM_idm_vvtbl_vvname(model->vol, 2);
  if (!host || !dir) return info_fail(IDM_VOL_NO_EXIST);
  if (!idm_notify_filetype(host, dir, IDM_idm_vvtbl_vvtype(model->vol, 4), &code)) return info_fail(code);
  // A failure before this point leaves the caller's record untouched.
  std::memset(record, 0, sizeof *record);
  record->s.vol = model->vol;
  std::memcpy(record->s.group, model->group, sizeof record->s.group);
  std::memcpy(record->s.user, model->user, sizeof record->s.user);
  std::memcpy(record->s.name, model->name, sizeof record->s.name);
  // The copied arrays may be full to the last byte; the server calls below take them as C strings.
  record->s.group[sizeof record->s.group - 1] = record->s.user[sizeof record->s.user - 1] = '\0';
  record->s.name[sizeof record->s.name - 1] = '\0';
  const char *g = record->s.group, *u = record->s.user, *name = record->s.name;
  std::vector<uint8_t> text(idm::kShortTextSize);
  int rc = C_dwg_shtxt2(host, dir, g, u, name, text.data());
  if (rc != 0 && rc != 40) return info_fail(idm_svcerr(rc));
  int tables = 0;
  // A failed count is treated as no tables, not as an error.
  if (C_apl_getnum(host, dir, g, u, name, &tables) != 0 || tables < 0) tables = 0;
  int32_t bits = 0;
  if (tables > 0) {
    // The id table holds as many pairs as the count gave.
    std::vector<int32_t> pairs(2 * static_cast<size_t>(tables));
    rc = C_apl_getida(host, dir, g, u, name, pairs.data());
    if (rc != 0) return info_fail(idm_svcerr(rc));
    bits = idm::appdata_bits(pairs.data(), tables);
  }
  idm::fill_extension(text.data(), text.size(), idm::kShiftShortText, true, &record->x);
  // Must follow fill_extension, which sets this word from the short text and would overwrite the
  // bits.
  if (tables > 0) record->x.compressed = bits;
  return 1;
}

}  // extern "C"
