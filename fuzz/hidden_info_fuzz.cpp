// Hidden information 5101 read from a drawing: each input is the record's
// words on a line, an arc, a point or a curve (the first byte chooses),
// followed by parameters to merge.  Whatever the record holds, the readers
// answer a result code and read nothing beyond the record, and the merge
// writes a record whose count matches its length.
#include <cstdint>
#include <cstring>
#include <vector>

#include "partsfn/tables/hidden_info.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

ElemPtr fuzz_element(int32_t type, const double* head) {
  int32_t tmpl[kElemAttrWords] = {type, 0, 1}, st = -1;
  std::vector<double> d;
  switch (type) {
    case 1: d = {1, 2}; break;
    case 2: d = {0, 1, 0, 0, 10}; break;
    case 3: d = {0, 0, 5, 0, 3}; break;
    case 15: d = {head[0], head[1], head[2], head[3], 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0}; break;
    default: d = {3, 0, 0, 1, 0, 2, 0}; break;
  }
  ElemPtr e{};
  C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    coreutil_host::reset();
    coreutil_host::new_model();
    UNITS.distance_tol = 0.001;
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  static const int32_t kTypes[5] = {1, 2, 3, 15, 21};
  const int32_t type = kTypes[data[0] % 5];
  const bool merge = data[0] & 0x80;
  ++data;
  --size;
  // A length word, the record's words, then (when asked) parameters for
  // the merge.
  const size_t words = size / 4;
  if (words < 1) return 0;
  std::vector<int32_t> all(words);
  std::memcpy(all.data(), data, words * 4);
  const auto nrec = static_cast<int32_t>(static_cast<uint32_t>(all[0]) % words);
  const int32_t* rec = all.data() + 1;
  double head[4] = {1, 0, 2, 1};
  if (nrec >= 9) std::memcpy(head, rec + 1, sizeof head);

  coreutil_host::reset();
  coreutil_host::new_model();
  ElemPtr e = fuzz_element(type, head);
  if (nrec > 0 && C_mgrpl_repadta(&e, 1, kHiddenInfoCode, nrec, rec) != 0) return 0;

  int32_t length = 0;
  const int32_t count = C_parts_gethdnum(&e);
  if (C_parts_adsublen(&e, 1, kHiddenInfoCode, &length) == 0) {
    // The caller's array holds what the record holds, no more.
    std::vector<double> out(static_cast<size_t>(length) / 2 + 1);
    const int32_t n = C_parts_gethdinf(&e, out.data());
    if (n > 0 && type != 1 && n != count) __builtin_trap();
  }
  for (int32_t k = 0; k < 4; ++k) {
    int32_t style = 0;
    C_parts_chkhdls(&e, k, 3, &style);
  }
  if (merge) {
    const size_t rest = words - 1 - static_cast<size_t>(nrec);
    std::vector<double> params(rest / 2);
    if (!params.empty()) std::memcpy(params.data(), rec + nrec, params.size() * sizeof(double));
    if (C_parts_addhdxpt(&e, params.data(), static_cast<int32_t>(params.size()), 10002) == 0) {
      const int32_t n = C_parts_gethdnum(&e);
      if (C_parts_adsublen(&e, 1, kHiddenInfoCode, &length) != 0) __builtin_trap();
      const int32_t per = type == 2 || type == 3 ? 6 : 10;
      if (n < 0 || 1 + static_cast<int64_t>(n) * per != length) __builtin_trap();
    }
  }
  return 0;
}
