// The model's side of filing it into a library.  The stand-in's model has
// no header area to compact, no group views and no symbol conversion; the
// conversion into work model 9000 is a copy of the active model, which
// the filing closes again when it is done.
#include "platform/coreutil/model_filing.h"

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kFilingWorkModel = 9000;
int32_t g_dupsave_answer = 1;

}  // namespace

extern "C" {

int32_t C_mgqry_mdlchk(void) { return MD.current_instance > 0 ? 0 : 1; }

int32_t C_mgrpl_hdpack(int32_t, int32_t* status) {
  if (status) *status = 0;
  return 0;
}

int32_t C_cmpat_drmfldl(void) { return C_mdlut_mdlsave(MD.active_instance, kFilingWorkModel) == 0 ? 0 : 1; }

int32_t C_cmpat_drmmdlut(int32_t mode) {
  if (mode != 2) return 0;
  if (int32_t k = C_mltmi_mifind(kFilingWorkModel); k != 0) C_mltmi_miclos(k);
  return 0;
}

int32_t C_group_chkgpvu(void) { return 0; }
int32_t C_meqry_chksym(void) { return 0; }

int32_t C_flut_call_cb(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }

int32_t C_flut_dupsave(int32_t, int32_t, int32_t, int32_t, int32_t) { return g_dupsave_answer; }

}  // extern "C"

namespace coreutil_host {
void set_dupsave_answer(int32_t answer) { g_dupsave_answer = answer; }
}  // namespace coreutil_host
