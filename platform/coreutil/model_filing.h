// What the model needs before it is filed into a library: its check, the
// header area compacted, the conversion into the filing's work model 9000
// and its end, the questions whether it holds group views or symbols, and
// the drawing filing's callbacks.
#ifndef TARVEX_PLATFORM_COREUTIL_MODEL_FILING_H
#define TARVEX_PLATFORM_COREUTIL_MODEL_FILING_H

#include <cstdint>

extern "C" {

// 0 when the current model is consistent (20: consistent with warnings);
// 1 when there is no current model.
int32_t C_mgqry_mdlchk(void);
// Compacts the current model's header area; mode 2 as the filing asks.
// 0; *status the blocks dropped.
int32_t C_mgrpl_hdpack(int32_t mode, int32_t* status);
// Converts the active model for filing into work model 9000: 0, or 1 when
// it cannot be made.
int32_t C_cmpat_drmfldl(void);
// Ends the conversion (mode 2: work model 9000 closed).  0.
int32_t C_cmpat_drmmdlut(int32_t mode);
// Non-zero when the current model holds group views; symbols.
int32_t C_group_chkgpvu(void);
int32_t C_meqry_chksym(void);
// The drawing filing's own callback for a pop-up filing (0 go on).
int32_t C_flut_call_cb(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t d, int32_t zero, int32_t last);
// The drawing manager's question whether a drawing that exists already is
// saved again: non-zero saves it.  The host answers it (1 by default).
int32_t C_flut_dupsave(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);

}  // extern "C"

namespace coreutil_host {
// The answer C_flut_dupsave gives from now on.
void set_dupsave_answer(int32_t answer);
}  // namespace coreutil_host

#endif
