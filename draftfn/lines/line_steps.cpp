// The line family's step routines: the wait after a full model, the
// refusal of a construction, and the pick and key-in waits of the
// sub-commands.
#include "draftfn/lines/line_routines.h"

#include <cmath>

namespace {

constexpr int32_t kLineMsgRefused = 40;

}  // namespace

// Other attentions are swallowed here. The result 2 is the value the waits below also give for the
// end.
int32_t fklc_waitend(void) {
  int32_t code = 0;
  do {
    DLM_attn_attn(DLM_MASK_ACK, &code);
  } while (code != DLM_ATTN_END);
  return 2;
}

void fklc_rejmsg(const ElemPtr* elem) {
  DLM_msg_pcmsg(kLineMsgRefused);
  C_mgrpl_sho(3, elem);
}

// The result is 0 for an input the caller tells apart by *code, 1 for the menu and 2 for the end.
// Here elem, type and member are handed on for a pick alone, and position for a pick or a shown
// position, so after a key-in or a reply the caller must not read them as new.
int32_t fklc_attnpick(int32_t mask, int32_t* code, ElemPtr* elem, int32_t* type, ElemPtr* member,
                      int32_t* member_type, double* position) {
  DLM_attn_attn(mask, code);
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  switch (*code) {
    case DLM_ATTN_PICK: DLM_attn_select(elem, type, member, member_type, position); return 0;
    case DLM_ATTN_POSITION: DLM_attn_ind(position); return 0;
    case DLM_ATTN_MENU: return 1;
    case DLM_ATTN_END: return 2;
    default: return 0;
  }
}

int32_t fklc_attnkey(int32_t message) {
  DLM_msg_pcmsg(message);
  int32_t code = 0;
  DLM_attn_attn(4, &code);
  if (code == DLM_ATTN_MENU) return 1;
  if (code == DLM_ATTN_END) return 2;
  return 0;
}

namespace {

constexpr int32_t kLineMsgTooShort = 52;
constexpr int32_t kLineMsgLength = 11;
constexpr int32_t kLineMsgPosition = 7;
constexpr int32_t kLineMaskLength = 13;  // pick, key-in, reply

}  // namespace

void fklc_view(double* axis) {
  int32_t view_word = 0;
  C_meqry_getax(&view_word, axis);
  // The scale is used as a divisor by the polygon steps, so a zero is replaced by 1.
  if (axis[4] == 0.0) axis[4] = 1.0;
}

bool fklc_endtype(int32_t type) {
  return type == ELEM_POINT || type == ELEM_LINE || type == ELEM_CIRCLE || type == ELEM_CURVE_15 ||
         type == ELEM_CURVE_21;
}

// The intersection works on elements, so the line is first stored as an aid. The aid is erased
// before status is looked at, so that a failed intersection leaves it behind no more than a good
// one does. status starts at 1 and counts as a failure until the intersection clears it.
int32_t fklc_endpick(double* line, const ElemPtr* picked, const double* pick, const double* start, double* end) {
  ElemPtr aid{};
  if (fklc_putline(1, 0, line, &aid) == kCoreStoreRefused) return FKLC_FULL;
  int32_t status = 1, erased = 0;
  C_intsc_point(&aid, picked, pick, pick, end, &status);
  C_mgers_erasee(&aid, &erased);
  if (status != 0 || fklc_spanpts(line, start, end) != 0) return FKLC_TOO_SHORT;
  return FKLC_STORED;
}

// Asks until it has a usable pick or length. A result of 0 means in is filled: picked tells
// whether elem and pick hold the answer or view_length does. 1 and 2 come from fklc_attnpick, 3
// stands for an attention that is no input here.
int32_t fklc_lenstep(int32_t prompt, int32_t choice, bool withdraw, FklcLength* in) {
  for (;;) {
    DLM_msg_pcmsgd(prompt, 1, &FKLCMN.length);
    int32_t code = 0, type[2] = {0, 0}, member_type[2] = {0, 0};
    ElemPtr member{};
    const int32_t left = fklc_attnpick(kLineMaskLength, &code, &in->elem, type, &member, member_type, in->pick);
    if (withdraw) DLM_msg_clrmsg(kLineMsgPosition);
    if (left != 0) return left;
    if (code == DLM_ATTN_PICK) {
      // With another choice than 1, or an element fklc_endtype does not take, the pick is dropped
      // and the prompt comes again.
      if (choice != 1 || !fklc_endtype(type[0])) continue;
      in->picked = true;
      return 0;
    }
    if (code == DLM_ATTN_KEYIN) {
      int32_t keyed = 0;
      DLM_attn_keydbl(1, &keyed, &FKLCMN.length);
    } else if (code != DLM_ATTN_REPLY) {
      return 3;
    }
    // The sign is dropped for the result but stays in FKLCMN.length: a keyed -5 gives a
    // view_length of 5, while the next prompt shows -5. A reply lands here with the length kept
    // from before.
    const double len = std::fabs(FKLCMN.length);
    if (len <= UNITS.distance_tol) {
      DLM_msg_pcmsg(kLineMsgTooShort);
      continue;
    }
    DLM_msg_pcmsgd(kLineMsgLength, 1, &len);
    in->picked = false;
    in->view_length = len;
    return 0;
  }
}
