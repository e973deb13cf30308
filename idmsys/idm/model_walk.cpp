/*
 * Runs one operation over a selection of models, one model at a time, and turns what happened into
 * a single result. run_walk sets up the session, opens the cursors, hands them to walk_models and
 * lets finish_walk translate the outcome. The loop leaves the actual work to a WalkSteps object:
 * take reads the next model and run carries it out. The Walk object carries the logon, the
 * callback and the outcome between these functions. ModelSteps and reach_volume supply what steps
 * over a single selection need.
 */
#include "idmsys/idm/model_walk.h"

#include <string.h>

#include "idmsys/idm/array_ops.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/privilege_memory.h"
#include "idmsys/idm/privilege_volume.h"
#include "idmsys/idm/service_calls.h"
#include "idmsys/idm/system_hooks.h"
#include "idmsys/idm/volume_table.h"

extern "C" {

int idm_make_model_record(int type, void* record, int vol, const char* group, const char* user, const char* name) {
  IDM_idm_idmmodel_putVol(type, record, vol);
  IDM_idm_idmmodel_putGroup(type, record, group);
  IDM_idm_idmmodel_putUser(type, record, user);
  IDM_idm_idmmodel_putModelname(type, record, name);
  return 1;
}

}  // extern "C"

namespace idm {

// The logon is wiped with explicit_bzero because a plain memset just before the object dies may be
// dropped as a dead store.
Walk::~Walk() { explicit_bzero(&logon, sizeof logon); }

int start_walk(Walk& w, bool two_locations) {
  idm_clear_error();
  if (two_locations) idm_check_privilege2(0, "", "", "", "", "", "", "", "");
  else idm_check_privilege(0, "", "", "", "");
  int code = idm_system_current_logon(&w.logon);
  if (code != 0) return code;
  int vol = 0, mode = 0;
  if (!IDM_idm_qvpriv_get(&vol, &mode)) return IDM_VOL_NO_EXIST;
  if (!IDM_idm_qvsocket_manager(vol, &w.logon, &code)) return code != 0 ? code : IDM_NETWORK_ERROR;
  return 0;
}

namespace {

int32_t report(const Walk& w, WalkReport& r, int code) {
  // The callback gets the address of this copy, so writing through it changes nothing in the walk.
  int32_t c = code;
  // With no callback the answer is 0, neither stop nor again, so the walk goes on.
  if (!w.callback) return 0;
  void* first = r.first_out ? r.first_out : &r.first;
  void* second = r.second_out ? r.second_out : r.second_present ? &r.second : nullptr;
  return w.callback(first, 0, second, 0, &c);
}

void seek_to(IdmMemArray* cursor, uint32_t position) {
  if (cursor) IDM_idm_memarray_seek(cursor, static_cast<int>(position), 1);
}

}  // namespace

void walk_models(Walk& w, IdmMemArray* watched, IdmMemArray* other, WalkSteps& steps) {
  WalkReport last;  // the model reported last; empty before the first
  bool reported = false;
  uint32_t last_watched = 0, last_other = 0;
  for (;;) {
    if (idm_poll_interrupt() != 0) {
      w.outcome = IDM_INTERRUPT;
      idm_set_error(IDM_INTERRUPT);
      if (w.form == InterruptForm::Ending) return;
      // The interrupt has no model of its own, so the last reported one is shown; answer 3 goes
      // back to it if there was one, and any answer but 2 polls again and continues.
      int32_t answer = report(w, last, IDM_INTERRUPT);
      if (answer == IDM_ANSWER_STOP) {
        w.outcome = 2;
        return;
      }
      if (answer == IDM_ANSWER_AGAIN && reported) {
        seek_to(watched, last_watched);
        seek_to(other, last_other);
      }
      continue;
    }
    // The cursor is copied and the positions are saved before take advances them, so the watcher
    // sees the model about to run and an answer of 3 can return to it.
    IdmMemArray copy = *watched;
    uint32_t at_watched = watched->position, at_other = other ? other->position : 0;
    WalkReport r;
    if (!steps.take(watched, other, r)) return;
    int code;
    int watcher = idm_call_watcher(&copy);
    // Reset for each model, so a 108 set by one transfer is not charged to a later failure of
    // another kind.
    w.model_outcome = 1;
    if (watcher == IDM_INTERRUPT) {
      w.outcome = IDM_INTERRUPT;
      idm_set_error(IDM_INTERRUPT);
      return;
    }
    code = watcher == 145 ? 145 : steps.run(w, r);
    if (code != 1) {
      idm_set_error(code);
      w.outcome = w.model_outcome;
    }
    // Tested after the outcome is stored but before the report, so the failure still decides the
    // result.
    if (w.end_now) return;
    // Copies the pointers to step-owned records, not the records, so these must stay valid for a
    // later interrupt report.
    last = r;
    reported = true;
    last_watched = at_watched;
    last_other = at_other;
    int32_t answer = report(w, r, code);
    if (answer == IDM_ANSWER_STOP) {
      w.outcome = 2;
      return;
    }
    if (answer == IDM_ANSWER_AGAIN) {
      seek_to(watched, at_watched);
      seek_to(other, at_other);
    }
  }
}

int run_walk(InterruptForm form, IdmModelCallback callback, bool two_locations, IdmMem* watched, IdmMem* other,
             WalkSteps& steps) {
  Walk w(form, callback);
  int code = start_walk(w, two_locations);
  if (code != 0) {
    idm_set_error(code);
    return 0;
  }
  IdmMemArray* first = watched ? IDM_idm_memarray_open(watched) : nullptr;
  IdmMemArray* second = first && other ? IDM_idm_memarray_open(other) : nullptr;
  bool opened = first && (!other || second);
  code = IDM_idm_idmerr_get_error(nullptr);
  if (opened) walk_models(w, first, second, steps);
  // Closing a cursor clears the last error: both close before the outcome
  // (or the failed open's code) is recorded.
  if (second) IDM_idm_memarray_close(second);
  if (first) IDM_idm_memarray_close(first);
  if (!opened) {
    idm_set_error(code != 0 ? code : IDM_INVALID_ARG);
    return 0;
  }
  return finish_walk(w);
}

int finish_walk(const Walk& w) {
  switch (w.outcome) {
    case 0: idm_clear_error(); return 1;
    case 1: idm_set_error(IDM_CHECK_RCODES); return 0;
    default: idm_set_error(w.outcome); return 0;
  }
}

int reach_volume(int vol, const IdmPrivilegeId& logon, VolumeServer& v) {
  int code = 0;
  if (!IDM_idm_qvsocket_manager(vol, &logon, &code)) return code != 0 ? code : IDM_NETWORK_ERROR;
  const char* host = IDM_idm_vvtbl_vvname(vol, 1);
  const char* dir = IDM_idm_vvtbl_vvname(vol, 2);
  if (!host || !dir) return IDM_VOL_NO_EXIST;
  v.host = host;
  v.dir = dir;
  v.index_kind = IDM_idm_vvtbl_vvtype(vol, 4);
  if (!IDM_idm1_client_devcheck(v.host.c_str(), v.dir.c_str(), &code)) return code;
  if (!idm_notify_filetype(v.host.c_str(), v.dir.c_str(), v.index_kind, &code)) return code;
  const char* phost = IDM_idm_qvpriv_name(vol, 1);
  if (!phost) return IDM_HOST_NO_EXIST;
  const char* pdir = IDM_idm_qvpriv_name(vol, 2);
  v.priv_host = phost;
  // A missing privilege host ends with a code, while a missing directory is taken as an empty one.
  v.priv_dir = pdir ? pdir : "";
  return 0;
}

bool WalkModel::take(IdmMemArray* cursor) {
  *this = WalkModel{};
  return IDM_idm_array_breakdown(cursor, &vol, group, user, nullptr, name) != 0;
}

// Only the second character counts: '3' gives 3, while '0' or '7' gives 0.
int status_of(const char status_text[4]) {
  char c = status_text[1];
  return c >= '1' && c <= '4' ? c - '0' : 0;
}

bool ModelSteps::take(IdmMemArray* models, IdmMemArray*, WalkReport& r) {
  if (!m_.take(models)) return false;
  idm_make_model_record(IDM_REC_X, &r.first, m_.vol, m_.group, m_.user, m_.name);
  return true;
}

int ModelSteps::reach_with_privilege(int operation, const Walk& w, VolumeServer& v) const {
  int code = reach_volume(m_.vol, w.logon, v);
  if (code == 0) code = idm_check_privilege(operation, v.priv_host.c_str(), v.priv_dir.c_str(), m_.group, m_.user);
  return code;
}

}  // namespace idm
