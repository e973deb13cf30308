// Display views on pop-up drawing areas: a scratch model of the area's own
// (a model header and one view) bound to the area, so that what a command
// shows there is drawn on that view and on no view of the drawing.
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_db.h"

namespace {

constexpr int32_t kAreaViewScratch = -7100;

}  // namespace

namespace cu {

int32_t open_scratch_drawing(int32_t scratch_number, const char* view_id, const double* axis, ElemPtr* view) {
  *view = ElemPtr{0, 0};
  const int32_t k = open_instance(scratch_number);
  if (k == 0) return 0;
  int32_t tmpl[kElemAttrWords] = {3001, 0, 1};
  std::vector<int32_t> words(64, 0);
  ElemPtr header{};
  create(k, tmpl, words.data(), static_cast<int32_t>(words.size()), &header);
  db().inst[k].model_header = header.elem;
  commit_step();
  C_mltmi_micrnt(k);
  *view = coreutil_host::make_view(view_id, axis);
  publish(k);
  return k;
}

}  // namespace cu

extern "C" {

int32_t C_dwgut_areaview_open(int32_t window, int32_t area, const double* axis, int32_t* instance) {
  *instance = 0;
  if (window < 1 || area < 1 || !axis) return 1;
  const int32_t current = MD.current_instance;
  ElemPtr view{};
  const int32_t k = cu::open_scratch_drawing(kAreaViewScratch, "AV", axis, &view);
  if (k == 0) return 1;
  if (cu::instance(current)) C_mltmi_micrnt(current);
  if (view.elem == 0) {
    C_mltmi_miclos(k);
    return 1;
  }
  cu::db().area_drawings[{window, area}] = k;
  *instance = k;
  return 0;
}

int32_t C_dwgut_areaview_close(int32_t window, int32_t area) {
  auto& bound = cu::db().area_drawings;
  auto it = bound.find({window, area});
  if (it == bound.end()) return 1;
  const int32_t k = it->second, current = MD.current_instance;
  bound.erase(it);
  if (!cu::instance(k)) return 1;
  C_mltmi_miclos(k);
  if (current != k && cu::instance(current)) C_mltmi_micrnt(current);
  return 0;
}

}  // extern "C"
