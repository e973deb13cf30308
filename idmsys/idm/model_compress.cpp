/*
 * Has the drawing servers compress or expand the selected models: the walk calls the step for a
 * model, and the step reaches the volume with privilege and passes the mode on in one server call.
 */
#include "idmsys/idm/model_compress.h"

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/service_error_map.h"

namespace {

class CompressSteps : public idm::ModelSteps {
 public:
  explicit CompressSteps(int32_t mode) : mode_(mode) {}

  int run(idm::Walk& w, idm::WalkReport&) override {
    idm::VolumeServer v;
    int code = reach_with_privilege(1, w, v);
    if (code != 0) return code;
    int rc = C_dwg_compress(v.host.c_str(), v.dir.c_str(), m_.group, m_.user, m_.name, mode_, 1, 23);
    // The server's 0 becomes 1, the walk's code for a model done.
    return rc == 0 ? 1 : idm_svcerr(rc);
  }

 private:
  int32_t mode_;
};

}  // namespace

extern "C" {

int IDM_idm_model_compress(IdmMem* models, int32_t mode, IdmModelCallback callback) {
  CompressSteps steps(mode);
  return idm::run_walk(idm::InterruptForm::Reporting, callback, false, models, nullptr, steps);
}

}  // extern "C"
