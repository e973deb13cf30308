// The picture of the bill-of-materials table in the BOM window: the
// temporary drawing, model 7002, that holds it.
#include "partsfn/tables/bom_table.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kBomPictureModelId = 7002;
int32_t g_bom_picture_model = -1;  // the temporary drawing's instance, -1 none

}  // namespace

extern "C" {

int32_t C_parts_mkbomtbl_close() {
  int32_t found = C_mltmi_mifind(kBomPictureModelId);
  if (found <= 0) return found;
  int32_t rc = C_dwgut_tempdraw_close();
  g_bom_picture_model = -1;
  return rc;
}

}  // extern "C"
