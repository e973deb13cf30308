/*
 * Reads and rewrites the solver tag as a unit: a change fetches both words, alters one and stores
 * both, so the other word survives. tags_read also hands back the owner it resolved, and
 * tags_write stores to that same element. A setter works only on a tag that is already there, so
 * C_pdu_apgsb has to come first.
 */
#include "paramdes/binding/solver_tags.h"

#include "platform/coreutil/coreutil.h"

namespace {

// Reads the tag of the owner; false when there is none.
bool tags_read(const ElemPtr* element, ElemPtr* owner, int32_t words[kPduTagWords]) {
  pdu_tag_owner(element, owner);
  int32_t n = 0;
  words[0] = words[1] = 0;
  return C_mgqry_retadta(owner, kPduTagWords, 1, kPduTagCode, &n, words) == 0;
}

bool tags_write(const ElemPtr* owner, const int32_t words[kPduTagWords]) {
  return C_mgrpl_repadta(owner, 1, kPduTagCode, kPduTagWords, words) == 0;
}

}  // namespace

extern "C" {

void pdu_tag_owner(const ElemPtr* element, ElemPtr* owner) {
  *owner = *element;
  if (C_mgqry_getgt(element) != ELEM_COMPOUND_TEXT) return;
  ElemPtr m0{};
  // When member 0 cannot be fetched, the owner stays the compound element itself.
  if (C_meqry_getmem(element, 1, 0, &m0) == 1) *owner = m0;
}

int32_t C_pdu_apgsb(const ElemPtr* element) {
  ElemPtr owner{};
  pdu_tag_owner(element, &owner);
  const int32_t zero[kPduTagWords] = {0, 0};
  // The second argument 0 adds the data as new, where tags_write passes 1 to replace what is
  // there.
  return C_mgrpl_repadta(&owner, 0, kPduTagCode, kPduTagWords, zero) == 0 ? 0 : 1;
}

int32_t C_pdu_qrygsb(const ElemPtr* element) {
  ElemPtr owner{};
  int32_t words[kPduTagWords];
  return tags_read(element, &owner, words) ? 1 : 0;
}

int32_t pdu_tag_setnode(const ElemPtr* element, int32_t node) {
  ElemPtr owner{};
  int32_t words[kPduTagWords];
  if (!tags_read(element, &owner, words)) return 1;
  words[0] = node;
  return tags_write(&owner, words) ? 0 : 1;
}

int32_t pdu_tag_getnode(const ElemPtr* element) {
  ElemPtr owner{};
  int32_t words[kPduTagWords];
  return tags_read(element, &owner, words) ? words[0] : -1;
}

int32_t pdu_tag_state(int32_t mode, const ElemPtr* element, int32_t* flag, int32_t* status, int32_t* third) {
  ElemPtr owner{};
  int32_t words[kPduTagWords];
  if ((mode != 0 && mode != 1) || !tags_read(element, &owner, words)) return -1;
  uint32_t w = static_cast<uint32_t>(words[1]);
  if (mode == 0) {
    *flag = static_cast<int32_t>(w & 0xFF);
    *status = static_cast<int32_t>((w >> 8) & 0xFF);
    *third = static_cast<int32_t>((w >> 16) & 0xFF);
    return *third;
  }
  // Each value is cut to 8 bits before packing: flag 1, status 3 and third 0 give 1 + 3 * 256 =
  // 769. Byte 7 becomes 0.
  w = (static_cast<uint32_t>(*flag) & 0xFF) | ((static_cast<uint32_t>(*status) & 0xFF) << 8) |
      ((static_cast<uint32_t>(*third) & 0xFF) << 16);
  words[1] = static_cast<int32_t>(w);
  return tags_write(&owner, words) ? 0 : -1;
}

}  // extern "C"
