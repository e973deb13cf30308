// The calls the element editing family makes besides the shared ones: a
// curve's segment count, shown range and closure values read and written
// as (segment, parameter) positions, and the application data of an
// element carried over to one derived from it.
#include <algorithm>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

namespace {

constexpr int32_t kEcCurve = 15;
constexpr int32_t kEcRangeDoubles = 6;  // start segment, parameter, end segment, parameter, closure pair
constexpr int32_t kEcOffsetCurve = 2;   // its double 4 is its distance, word 10 its base

}  // namespace

extern "C" {

int32_t C_splin_spinfo(const ElemPtr* e, int32_t* segments, int32_t* start_segment, double* start,
                       int32_t* end_segment, double* end, double* closure) {
  int32_t spans = 0;
  double u0 = 0, u1 = 0, d[kEcRangeDoubles] = {};
  // An offset curve keeps its range in four doubles and has no closure pair.
  const int32_t kept = e && (C_mgqry_getsgt(e) & 0xFFFF) == kEcOffsetCurve ? 4 : kEcRangeDoubles;
  if (!e || C_mgqry_getgt(e) != kEcCurve || C_splin_range(e, &spans, &u0, &u1) != 0 ||
      C_mgqry_retrve(e, kept, 0, d) != 0)
    return 1;
  if (segments) *segments = spans;
  if (start_segment) *start_segment = static_cast<int32_t>(d[0]);
  if (start) *start = d[1];
  if (end_segment) *end_segment = static_cast<int32_t>(d[2]);
  if (end) *end = d[3];
  if (closure) std::copy(d + 4, d + 6, closure);
  return 0;
}

int32_t C_splin_setrng(const ElemPtr* e, int32_t start_segment, double start, int32_t end_segment, double end,
                       const double* closure) {
  int32_t spans = 0;
  if (!e || C_mgqry_getgt(e) != kEcCurve || C_splin_range(e, &spans, nullptr, nullptr) != 0) return 1;
  if (start_segment < 1 || start_segment > spans || end_segment < 1 || end_segment > spans ||
      !(start >= 0.0 && start <= 1.0) || !(end >= 0.0 && end <= 1.0))
    return 1;
  double d[kEcRangeDoubles] = {static_cast<double>(start_segment), start, static_cast<double>(end_segment), end};
  const int32_t n = closure && (C_mgqry_getsgt(e) & 0xFFFF) != kEcOffsetCurve ? kEcRangeDoubles : 4;
  if (closure) std::copy(closure, closure + 2, d + 4);
  return C_mgrpl_replce(e, n, 0, d);
}

int32_t C_mgrpl_cpyadta(const ElemPtr* from, const ElemPtr* to) {
  if (!from || !to || !cu::hdr(*from) || !cu::hdr(*to)) return 1;
  const int32_t* a = cu::app_words(*from);
  const std::vector<int32_t> words = a ? std::vector<int32_t>(a, a + cu::app_len(*from)) : std::vector<int32_t>();
  if (cu::take_store_refusal()) return kCoreStoreRefused;
  cu::touch(*to);
  return cu::set_app(*to, words) ? kCoreStoreRefused : 0;
}

}  // extern "C"
