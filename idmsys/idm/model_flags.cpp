/*
 * Changes the read status of each model of a selection with two attribute calls to its server: one
 * in mode 1 that yields the present status, and one that makes the change. Between them
 * flag_change turns the asked operation and the status found into an attribute mode and a
 * privilege kind, or into a failure code. FlagSteps keeps the operation for the whole walk and
 * writes the status before and after into the two report records.
 */
#include "idmsys/idm/model_flags.h"

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/privilege_memory.h"
#include "idmsys/idm/service_error_map.h"

namespace {

constexpr int kAlreadyThere = 254;

// A change of the read status: the attribute mode and the privilege kind.
struct FlagChange {
  int mode, kind;
};
constexpr FlagChange kSetReadOnly{21, 11}, kClearReadOnly{22, 12}, kLock{41, 15}, kUnlock{42, 16};

// The change an operation asks of a model with the status found (1, 3 or
// 4), or the code the model fails with.
int flag_change(int operation, int found, FlagChange* change) {
  // *change is written only when 0 is returned. Operation 1 picks by the status found: 3 gives
  // mode 22 with privilege kind 12, 4 gives mode 42 with kind 16.
  switch (operation) {
    case 1:
      if (found == 1) return kAlreadyThere;
      *change = found == 3 ? kClearReadOnly : kUnlock;
      return 0;
    case 7:
      if (found == 1) return kAlreadyThere;
      if (found == 4) return IDM_FAILED_LK;
      *change = kClearReadOnly;
      return 0;
    // A read-only model is locked directly, without clearing its read-only status first.
    case 4:
      if (found == 4) return kAlreadyThere;
      *change = kLock;
      return 0;
    case 3:
      if (found == 3) return kAlreadyThere;
      *change = kSetReadOnly;
      return 0;
    default:
      *change = kSetReadOnly;
      return 0;
  }
}

class FlagSteps : public idm::ModelSteps {
 public:
  explicit FlagSteps(int32_t operation) : operation_(operation) {}

  bool take(IdmMemArray* models, IdmMemArray* other, idm::WalkReport& r) override {
    if (!ModelSteps::take(models, other, r)) return false;
    // The second record names the same model from the start, so a model that fails early is still
    // reported with both places.
    idm_make_model_record(IDM_REC_X, &r.second, m_.vol, m_.group, m_.user, m_.name);
    r.second_present = true;
    return true;
  }

  int run(idm::Walk& w, idm::WalkReport& r) override {
    idm::VolumeServer v;
    int code = idm::reach_volume(m_.vol, w.logon, v);
    if (code != 0) return code;
    char attr[64] = {}, status[4] = {};
    int rc = C_dwg_attr(v.host.c_str(), v.dir.c_str(), m_.group, m_.user, m_.name, 1, attr, status);
    if (rc != 0) return idm_svcerr(rc);
    int found = idm::status_of(status);
    if (found == 0) return 216;
    IDM_idm_idmmodel_putReadF(IDM_REC_X, &r.first, found);
    // Both records get the status found; if a later step fails, the status after therefore equals
    // the status before.
    IDM_idm_idmmodel_putReadF(IDM_REC_X, &r.second, found);
    if (found == 2) return IDM_FAILED_PW;
    FlagChange change{};
    if ((code = flag_change(operation_, found, &change)) != 0) return code;
    // The privilege can be checked only here, since its kind depends on the status just read.
    code = idm_check_privilege(change.kind, v.priv_host.c_str(), v.priv_dir.c_str(), m_.group, m_.user);
    if (code != 0) return code;
    rc = C_dwg_attr(v.host.c_str(), v.dir.c_str(), m_.group, m_.user, m_.name, change.mode, attr, status);
    if (rc != 0) return idm_svcerr(rc);
    // The status the model has now; an operation other than the four
    // makes it read-only.
    int now = operation_ == 7 ? 1 : operation_ == 1 || operation_ == 3 || operation_ == 4 ? operation_ : 3;
    IDM_idm_idmmodel_putReadF(IDM_REC_X, &r.second, now);
    return 1;
  }

 private:
  int32_t operation_;
};

}  // namespace

extern "C" {

int IDM_idm_model_updateflags(IdmMem* models, int32_t operation, int32_t, IdmModelCallback callback) {
  FlagSteps steps(operation);
  return idm::run_walk(idm::InterruptForm::Reporting, callback, false, models, nullptr, steps);
}

}  // extern "C"
