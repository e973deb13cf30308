// Extended attributes, kept beside the elements by pointer and creation
// serial, so that an element stored later in a freed slot starts without
// one.
#include <array>
#include <cstdint>
#include <map>
#include <tuple>

#include "common/elem.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/extended_attributes.h"
#include "platform/coreutil/model_db.h"

namespace {

using ExatKey = std::tuple<int32_t, int32_t, int32_t>;

// The table is a function-local static, built on first use, so it needs no initialisation order
// against other globals.
std::map<ExatKey, std::array<int32_t, kExtendedAttributeWords>>& exat_table() {
  static std::map<ExatKey, std::array<int32_t, kExtendedAttributeWords>> table;
  return table;
}

int exat_failed_reads = 0;

}  // namespace

namespace coreutil_host {
void fail_extended_reads(int n) { exat_failed_reads = n; }
}  // namespace coreutil_host

extern "C" {

// An element with nothing written reads as eight zeros; find is used so that a read adds no entry
// to the table.
int32_t C_mgqry_rdexat(const ElemPtr* element, int32_t* words, int32_t* status) {
  const int32_t* h = element ? cu::hdr(*element) : nullptr;
  *status = h ? 0 : 1;
  // An injected failure is used up only by a read whose element exists; words is left untouched on
  // a failed read.
  if (h && exat_failed_reads > 0) {
    --exat_failed_reads;
    *status = 1;
  }
  if (*status != 0) return *status;
  auto it = exat_table().find(ExatKey{element->model, element->elem, h[cu::kHSerial]});
  for (int32_t i = 0; i < kExtendedAttributeWords; ++i) words[i] = it == exat_table().end() ? 0 : it->second[i];
  return 0;
}

int32_t C_mgrpl_wrexat(const ElemPtr* element, const int32_t* words, int32_t* status) {
  const int32_t* h = element ? cu::hdr(*element) : nullptr;
  *status = h ? 0 : 1;
  // The element is checked first, so a missing one answers 1 and does not consume a pending
  // refusal.
  if (h && cu::take_store_refusal()) *status = kCoreStoreRefused;
  if (*status != 0) return *status;
  // Indexing creates the entry on the first write, and all eight words are then replaced together.
  auto& slot = exat_table()[ExatKey{element->model, element->elem, h[cu::kHSerial]}];
  for (int32_t i = 0; i < kExtendedAttributeWords; ++i) slot[i] = words[i];
  return 0;
}

}  // extern "C"
