// The index table of a model: entry k (from 1) holds the element word of
// the element whose index number is k - 1.  The table grows in steps of
// 4096 entries; elements carry their index numbers.  Transferring one
// element's data into another keeps the receiving element's identity.
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

namespace {

// Keeps element words in a per-model table that grows on demand, with the matching number held in
// the element's extra record. The two sides are written by separate calls, so a caller sets both,
// and C_mgrpl_idxupd tells whether they agree. The last function copies data words and one
// attribute word between elements.
constexpr size_t kIndexGrowth = 4096;

}  // namespace

extern "C" {

int32_t C_mgqry_idxnum(const ElemPtr* element) {
  return element && cu::hdr(*element) ? cu::extra(*element).index_number : 0;
}

// The table is not changed here, and touch runs before the write so that a rollback brings the old
// number back.
int32_t C_mgrpl_idxnum(const ElemPtr* element, int32_t number) {
  if (!element || !cu::hdr(*element) || number < 0) return 1;
  cu::touch(*element);
  cu::extra(*element).index_number = number;
  return 0;
}

// The capacity is set before the entry is checked, so a call with entry 0 returns 1 and still
// tells the table's size.
int32_t C_mgqry_idxent(int32_t model, int32_t entry, int32_t* word, int32_t* capacity) {
  cu::Instance* in = cu::instance(model);
  if (!in) return 1;
  if (capacity) *capacity = static_cast<int32_t>(in->index_table.size());
  if (entry < 1 || static_cast<size_t>(entry) > in->index_table.size()) return 1;
  *word = in->index_table[static_cast<size_t>(entry) - 1];
  return 0;
}

int32_t C_mgrpl_idxent(int32_t model, int32_t entry, int32_t word) {
  cu::Instance* in = cu::instance(model);
  if (!in || entry < 1) return 1;
  if (in->index_table.size() < static_cast<size_t>(entry)) {
    if (cu::db().faults.growth_refusals > 0) {
      --cu::db().faults.growth_refusals;
      return kCoreStoreRefused;
    }
    // Growth goes past the wanted entry: entry 1 on an empty table gives 4097 words, and entry
    // 4098 then gives 8194. New words are 0.
    in->index_table.resize(static_cast<size_t>(entry) + kIndexGrowth, 0);
  }
  in->index_table[static_cast<size_t>(entry) - 1] = word;
  return 0;
}

int32_t C_mgrpl_idxupd(const ElemPtr* element) {
  if (!element || !cu::hdr(*element)) return 1;
  const int32_t number = cu::extra(*element).index_number;
  cu::Instance* in = cu::instance(element->model);
  // Number 7 sits at position 7, which is entry 8, so the table needs at least 8 words. Number 0
  // counts as none.
  if (!in || number <= 0 || in->index_table.size() < static_cast<size_t>(number) + 1) return 1;
  return in->index_table[static_cast<size_t>(number)] == element->elem ? 0 : 1;
}

int32_t C_mgrpl_trnsfr(const ElemPtr* from, const ElemPtr* to, int32_t refresh) {
  if (!from || !to || !cu::hdr(*from) || !cu::hdr(*to) || *from == *to) return 1;
  const int32_t words = C_mgqry_getdleng(from);
  const int32_t had = C_mgqry_getdleng(to);
  std::vector<int32_t> data(static_cast<size_t>(words > 0 ? words : 0));
  if (words > 0 && C_mgqry_retrve_l(from, words, 0, data.data()) != 0) return 1;
  // Growing comes before the replacement, so a refusal returns before any word is replaced.
  if (words > had && C_mgcrt_expdata(to, words - had) != 0) return kCoreStoreRefused;
  if (words < had) C_mgers_deldat(to, had - words, words);
  if (words > 0) C_mgrpl_replce_l(to, words, 0, data.data());
  int32_t record[kElemAttrWords] = {};
  C_mgqry_retrvh(from, record);
  C_mgrpl_chgsgt(to, record[1]);
  if (refresh == 1) C_mgrpl_sho(11, to);
  return 0;
}

}  // extern "C"
