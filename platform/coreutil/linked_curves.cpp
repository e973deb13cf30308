// Linked and derived curves: a curve of sub-type 2 whose word 10 names its
// base (a curve of the same model that is not itself of sub-type 2) shows
// a part of that base.  A copy of such a curve is registered with the
// base, which attaches it there as a split piece (C_meqry_splchk finds it);
// a copy that cannot be registered or finished is taken back whole.
#include <cstdint>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

namespace {

constexpr int32_t kLcCurve = 15;
constexpr int32_t kLcLinked = 2;
constexpr int32_t kLcBaseWord = 10;

bool lc_linked(const ElemPtr* curve) {
  return curve && cu::hdr(*curve) && C_mgqry_getgt(curve) == kLcCurve &&
         (C_mgqry_getsgt(curve) & 0xFFFF) == kLcLinked;
}

// The base named by word 10; 0 when there is none that may carry pieces.
int32_t lc_base(const ElemPtr* curve) {
  int32_t word = 0;
  if (!lc_linked(curve) || C_mgqry_getdleng(curve) <= kLcBaseWord || C_mgqry_retrve_l(curve, 1, kLcBaseWord, &word) != 0 ||
      word == 0)
    return 0;
  const ElemPtr base{curve->model, word};
  if (!cu::hdr(base) || C_mgqry_getgt(&base) != kLcCurve || (C_mgqry_getsgt(&base) & 0xFFFF) == kLcLinked) return 0;
  return word;
}

// Attaches the curve to its base: 0, or 100 when it has no base or the
// change is refused.
int32_t lc_attach(const ElemPtr* curve) {
  const int32_t base = lc_base(curve);
  if (base == 0 || cu::take_store_refusal()) return kCoreStoreRefused;
  cu::touch(*curve);
  cu::extra(*curve).split_root = base;
  return 0;
}

// Detaches and erases; 1 for no linked curve.
int32_t lc_remove(const ElemPtr* curve) {
  if (!lc_linked(curve)) return 1;
  return C_meers_delosp(curve) == 0 ? 0 : 1;
}

}  // namespace

extern "C" {

int32_t C_mecrt_lnkreg(const ElemPtr* curve, int32_t* status) {
  const int32_t result = lc_attach(curve);
  if (status) *status = result;
  return result;
}

int32_t C_mecrt_lnkund(const ElemPtr* curve) { return lc_remove(curve); }

int32_t C_meers_lnkdel(const ElemPtr* curve, int32_t* status) {
  const int32_t result = lc_remove(curve);
  if (status) *status = result;
  return result;
}

int32_t C_mecrt_drvfin(const ElemPtr* curve, int32_t* status) {
  const int32_t result = lc_attach(curve);
  if (status) *status = result;
  return result;
}

int32_t C_meers_drvrmv(const ElemPtr* curve) { return lc_remove(curve); }

int32_t C_meqry_crvbas(const ElemPtr* curve, ElemPtr* base) {
  *base = ElemPtr{0, 0};
  if (!curve || !cu::hdr(*curve) || C_mgqry_getgt(curve) != kLcCurve) return 1;
  const int32_t word = lc_linked(curve) ? lc_base(curve) : curve->elem;
  if (word == 0) return 1;
  *base = ElemPtr{curve->model, word};
  return 0;
}

}  // extern "C"
