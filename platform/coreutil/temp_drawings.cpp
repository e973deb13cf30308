// The temporary drawing of a window (a scratch instance with a model
// header and one view) and the list of instances a traversal covers.
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_db.h"

namespace {

// The scratch number a temporary drawing starts with, until its model id
// is given; no saved scratch model takes a negative number.
constexpr int32_t kTempDrawingScratch = -7000;

}  // namespace

extern "C" {

int32_t C_dwgut_tempdraw_start() {
  if (cu::db().temp_drawing != 0 && cu::instance(cu::db().temp_drawing)) return 1;
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr view{};
  int32_t k = cu::open_scratch_drawing(kTempDrawingScratch, "TB", axis, &view);
  if (k == 0) return 1;
  cu::db().temp_drawing = k;
  return 0;
}

int32_t C_dwgut_tempdraw_close() {
  int32_t k = cu::db().temp_drawing;
  cu::db().temp_drawing = 0;
  if (k == 0 || !cu::instance(k)) return 1;
  C_mltmi_miclos(k);
  if (cu::instance(MD.active_instance)) C_mltmi_micrnt(MD.active_instance);
  return 0;
}

int32_t C_mltmi_migtrv(int32_t* list, int32_t* count) {
  std::vector<int32_t> ks = cu::walked_instances();
  int32_t n = 0;
  for (int32_t k : ks) {
    if (!cu::instance(k) || n >= kCoredataMaxInstances) continue;
    if (list) list[n] = k;
    ++n;
  }
  *count = n;
  return 0;
}

}  // extern "C"
