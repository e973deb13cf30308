// Copies and removals of compound elements (a dimension with its lines,
// arrows, value and text) with their members, and the erasure of a set's
// data element.
#include "platform/coreutil/compound_edits.h"

#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

namespace cu {

int32_t copy_compound_members(const ElemPtr& source, const ElemPtr& copy, const double* old_axis,
                              const double* new_axis) {
  Extra from = extra(source);
  if (!from.is_set) return 0;
  touch(copy);
  Extra& to = extra(copy);
  to.is_set = true;
  to.named = from.named;
  std::copy(std::begin(from.name), std::end(from.name), std::begin(to.name));
  for (const ElemPtr& m : from.members) {
    if (!hdr(m)) continue;
    ElemPtr member{};
    int32_t status = 0;
    if (C_mgrpl_trelem(11, old_axis, new_axis, &m, &member, &status) != 0) return status ? status : 1;
    if (C_merpl_addmem(&copy, 1, &member) != 0) return kCoreStoreRefused;
  }
  return 0;
}

int32_t remove_with_members(const ElemPtr& element) {
  if (!hdr(element)) return 1;
  std::vector<ElemPtr> members = extra(element).members;
  int32_t status = 0;
  C_mgers_erasez(&element, &status);  // lets go of its members
  for (const ElemPtr& m : members)
    if (hdr(m) && extra(m).parents.empty()) remove_with_members(m);
  return 0;
}

}  // namespace cu

extern "C" {

int32_t C_meers_delsdt(const ElemPtr* set, int32_t mode, int32_t) {
  ElemPtr data{};
  if (mode != 5 || !set || !cu::hdr(*set) || C_meqry_getmem(set, 1, 0, &data) != 1 ||
      C_mgqry_getgt(&data) != ELEM_SET_DATA)
    return 1;
  int32_t status = 0;
  return C_mgers_erasez(&data, &status);
}

}  // extern "C"
