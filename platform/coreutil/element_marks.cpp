// Display and work marks of elements: the box flag, partial show, utility
// states, hidden state, work buffers and element list 2.
#include "platform/coredata/coredata.h"
#include "platform/coreutil/compound_edits.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

namespace cu_marks {

// Buffers are numbered 0 to 5, and buffer k is bit k of work_bits.
constexpr int32_t kWorkBuffers = 6;
constexpr int32_t kUtilityRemove = 5;  // the utility state that removes the element

}  // namespace cu_marks

extern "C" {

int32_t C_meqry_getnbxb(const ElemPtr* e) { return get_flag(e, kFBox); }
int32_t C_mgrpl_setnbxb(int32_t flag, const ElemPtr* e) { return set_flag(e, kFBox, flag); }
int32_t C_mgrpl_setpsho2(int32_t flag, const ElemPtr* e) { return set_flag(e, kFDimmed, flag); }
int32_t C_mgqry_getpsho2(const ElemPtr* e) { return get_flag(e, kFDimmed); }
int32_t C_mgrpl_chgmrk(int32_t mode, const ElemPtr* e, int32_t kind) {
  // Kinds other than 2 are refused; for kind 2, mode 1 sets the mark and any other mode clears it.
  return kind == 2 ? set_flag(e, kFChanged, mode == 1 ? 1 : 0) : 1;
}
int32_t C_mgqry_chgmrk(const ElemPtr* e) { return get_flag(e, kFChanged); }
int32_t C_mgers_delhide(const ElemPtr* e) { return set_flag(e, kFHiddenMark, 0); }

int32_t C_meers_setutl(const ElemPtr* e, int32_t state) {
  if (!e || !hdr(*e)) return 1;
  // This state is an action and is not stored: the element goes together with its members, and the
  // result of that removal is returned.
  if (state == cu_marks::kUtilityRemove) return remove_with_members(*e);
  touch(*e);
  extra(*e).utility = state;
  return 0;
}

int32_t C_meqry_getutl(const ElemPtr* e) {
  if (!e || !hdr(*e)) return 0;
  auto& x = db().inst[e->model].extra;
  // Looked up with find, so that a query adds no record for an element that has none; such an
  // element reads as state 0.
  auto it = x.find(e->elem);
  return it == x.end() ? 0 : it->second.utility;
}

int32_t C_mgqry_getworkb(int32_t buffer, const ElemPtr* e) {
  if (buffer < 0 || buffer >= cu_marks::kWorkBuffers || !e || !hdr(*e)) return 0;
  auto& x = db().inst[e->model].extra;
  auto it = x.find(e->elem);
  return it != x.end() && (it->second.work_bits >> buffer & 1) ? 1 : 0;
}

int32_t C_mgrpl_setworkb(int32_t buffer, int32_t flag, const ElemPtr* e) {
  if (buffer < 0 || buffer >= cu_marks::kWorkBuffers || !e || !hdr(*e)) return 1;
  int32_t& bits = extra(*e).work_bits;
  // Buffer 2 is the bit of value 4: a non-zero flag ors it in, and zero masks it out and leaves
  // the other buffers as they were.
  bits = flag ? (bits | 1 << buffer) : (bits & ~(1 << buffer));
  return 0;
}

int32_t C_mgrpl_clrworkb(int32_t buffer) {
  Instance* in = instance(MD.current_instance);
  if (buffer < 0 || buffer >= cu_marks::kWorkBuffers || !in) return 1;
  // Runs over the extra records and not over the headers, so the bit is cleared whether or not the
  // element is still live.
  for (auto& [p, x] : in->extra) x.work_bits &= ~(1 << buffer);
  return 0;
}

int32_t C_mgqry_lst2nx(const ElemPtr* previous, ElemPtr* next) {
  *next = ElemPtr{0, 0};
  Instance* in = instance(MD.current_instance);
  if (!in) return 1;
  // Only the number of the previous element is used, so the walk can go on after that element was
  // erased. Null or element 0 starts at the first record.
  int32_t from = previous && previous->elem ? previous->elem + kHeaderWords : 1;
  for (int32_t p = from; p + kHeaderWords - 1 <= in->header_end; p += kHeaderWords) {
    ElemPtr e{MD.current_instance, p};
    // Element list 2 is work buffer 2 of the current instance, walked in header order; at its end
    // the caller gets 1 and a zero pointer.
    if (hdr(e) && C_mgqry_getworkb(2, &e)) {
      *next = e;
      return 0;
    }
  }
  return 1;
}

}  // extern "C"
