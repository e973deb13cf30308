#include "idmsys/idm/model_compress.h"

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/privilege_memory.h"
#include "idmsys/idm/service_error_map.h"

namespace {

class CompressSteps : public idm::WalkSteps {
 public:
  explicit CompressSteps(int32_t mode) : mode_(mode) {}

  bool take(IdmMemArray* models, IdmMemArray*, idm::WalkReport& r) override {
    if (!m_.take(models)) return false;
    idm_make_model_record(IDM_REC_X, &r.first, m_.vol, m_.group, m_.user, m_.name);
    return true;
  }

  int run(idm::Walk& w, idm::WalkReport&) override {
    idm::VolumeServer v;
    int code = idm::reach_volume(m_.vol, w.logon, v);
    if (code == 0) code = idm_check_privilege(1, v.priv_host.c_str(), v.priv_dir.c_str(), m_.group, m_.user);
    if (code != 0) return code;
    int rc = C_dwg_compress(v.host.c_str(), v.dir.c_str(), m_.group, m_.user, m_.name, mode_, 1, 23);
    return rc == 0 ? 1 : idm_svcerr(rc);
  }

 private:
  int32_t mode_;
  idm::WalkModel m_;
};

}  // namespace

extern "C" {

int IDM_idm_model_compress(IdmMem* models, int32_t mode, IdmModelCallback callback) {
  CompressSteps steps(mode);
  return idm::run_walk(idm::InterruptForm::Reporting, callback, false, models, nullptr, steps);
}

}  // extern "C"
