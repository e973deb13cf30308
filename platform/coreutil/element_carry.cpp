// Carrying what hangs on an element over to an element rebuilt from it:
// its attribute record (line style, colour, display word, pen, header-end
// value and flag word), the attribute elements it is attached to with
// their numbers and, on request, the sets it belongs to.  Type, sub-type
// and data of the receiving element stay as they are.
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

extern "C" int32_t C_mgrpl_carryov(int32_t mode, const ElemPtr* from, const ElemPtr* to) {
  if (!from || !to || !cu::hdr(*from) || !cu::hdr(*to) || (mode != 1 && mode != 2)) return 1;
  int32_t old_record[kElemAttrWords] = {}, record[kElemAttrWords] = {};
  C_mgqry_retrvh(from, old_record);
  C_mgqry_retrvh(to, record);
  for (int32_t w : {3, 4, 5, 7, 8, 10}) record[w] = old_record[w];
  C_mgrpl_replch(to, record);
  const std::vector<std::pair<int32_t, int32_t>> attached = cu::extra(*from).attachments;
  for (const auto& [attribute, number] : attached) {
    const ElemPtr a{from->model, attribute};
    if (C_merpl_attatt(&a, number, to) != 0) continue;  // an attribute gone since
  }
  if (mode == 2) {
    const std::vector<ElemPtr> sets = cu::extra(*from).parents;
    for (const ElemPtr& set : sets)
      if (cu::hdr(set) && C_merpl_addmem(&set, 1, to) != 0) return 100;
  }
  return 0;
}
