// Named sets of a model: the lookup of a set by its name, the set numbers
// (the highest in use against the database's maximum), the member flag of
// an element put into a set, the removal of an element from every set
// that holds it, and the display of a set's members.
#include <cstring>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

extern "C" {

int32_t C_meqry_fndset(const char* name, ElemPtr* set) {
  *set = ElemPtr{0, 0};
  const int32_t k = current_instance();
  if (!name || !instance(k)) return 1;
  // Names are kept blank-padded to 20 characters; the one asked for is
  // compared the same way.
  char want[20];
  std::memset(want, ' ', sizeof want);
  std::memcpy(want, name, strnlen(name, sizeof want));
  for (const auto& [p, x] : db().inst[k].extra) {
    const ElemPtr e{k, p};
    if (!x.is_set || !x.named || !hdr(e)) continue;
    if (std::memcmp(x.name, want, sizeof want) == 0) {
      *set = e;
      return 0;
    }
  }
  return 1;
}

int32_t C_meqry_setnum(int32_t kind, int32_t* highest, int32_t* maximum) {
  *highest = 0;
  *maximum = db().set_number_max;
  const int32_t k = current_instance();
  if (kind != 3 || !instance(k)) return kind == 3 ? 0 : 1;
  for (const auto& [p, x] : db().inst[k].extra)
    if (x.is_set && x.set_number > *highest && hdr(ElemPtr{k, p})) *highest = x.set_number;
  return 0;
}

int32_t C_merpl_setnum(const ElemPtr* set, int32_t number) {
  if (!set || !hdr(*set) || !extra(*set).is_set || number < 1 || number > db().set_number_max) return 1;
  touch(*set);
  extra(*set).set_number = number;
  return 0;
}

int32_t C_merpl_setmbf(int32_t flag, const ElemPtr* element) { return set_flag(element, kFSetMember, flag ? 1 : 0); }

int32_t C_mgqry_getmbf(const ElemPtr* element) { return get_flag(element, kFSetMember); }

int32_t C_meers_setlnk(const ElemPtr* element) {
  if (!element || !hdr(*element)) return 1;
  const std::vector<ElemPtr> parents = extra(*element).parents;
  for (const ElemPtr& s : parents)
    if (C_meers_delmem(&s, element) != 0) return 1;
  return 0;
}

int32_t C_mgrpl_setdsp(int32_t mode, const ElemPtr* set) {
  if (!set || !hdr(*set) || !extra(*set).is_set || (mode != 16 && mode != 17)) return 1;
  const std::vector<ElemPtr> members = extra(*set).members;
  for (const ElemPtr& m : members) {
    if (!hdr(m)) continue;
    if (mode == 16) {
      C_mgrpl_setshob(1, &m);
      C_disp_bright(1, &m);
    } else {
      C_mgrpl_setshob(0, &m);
    }
  }
  return 0;
}

}  // extern "C"

namespace coreutil_host {

void set_set_number_max(int32_t maximum) { db().set_number_max = maximum; }

}  // namespace coreutil_host
