// Block 19, group 1: work on picked elements.  Item 1 swaps what is shown,
// item 2 takes picked elements into the pending operation, item 3 erases
// picked elements one by one with a reason for every refusal.
#include <cstring>
#include <vector>

#include "common/flowed_text_sets.h"
#include "draftfn/erase/erase_commands.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

using namespace draftfn_erase;  // NOLINT: the family's own helpers

constexpr int32_t kAskPick = 1;
constexpr int32_t kAskSetOrPick = 2;
constexpr int32_t kAskErase = 3;
constexpr int32_t kAskPending = 12;
constexpr int32_t kAskPendingNext = 13;
constexpr int32_t kAskSwap = 14;
constexpr int32_t kAskSwapNext = 15;
constexpr int32_t kAskWholeSet = 18;
// Entry 0 is a filler, as fkcm_pickone looks here only for sub-types 1 to 3; sub-type 2, for
// example, asks message 32.
constexpr int32_t kPointAsk[4] = {0, 33, 32, 57};  // by the point's sub-type

// The picked element with its type and sub-type.
struct Pick {
  ElemPtr e{};
  int32_t type = 0, sub = 0;
};
Pick picks_read() {
  Pick p;
  int32_t ts[2] = {0, 0};
  DLM_attn_select(&p.e, ts, nullptr, nullptr, nullptr);
  p.type = ts[0];
  p.sub = ts[1];
  return p;
}

// Takes picks while the answer is a pick, each handed to `take`, which
// asks for the next: true when the step starts again, on a pick of a view
// or when `take` says so.
template <class Take>
bool picks_while(int32_t* end, Take take) {
  // `take` must put a new attention into the end word, or the same pick would be handled again. On
  // false the end word holds the answer that was not a pick.
  while (*end == DLM_ATTN_PICK) {
    const Pick p = picks_read();
    if (p.type == 2000 || take(p)) return true;
  }
  return false;
}

// The owners (sets holding the element), in order.
std::vector<ElemPtr> picks_owners(const ElemPtr& e) {
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&e, &is_set, &members, &parents);
  // No owners, or a negative count, gives an empty list and skips the second call.
  std::vector<ElemPtr> out(static_cast<size_t>(parents > 0 ? parents : 0));
  if (!out.empty()) C_mgqry_getpar(&e, parents, 0, out.data());
  return out;
}

// The first owner whose name reads and begins with the prefix.
bool picks_named_owner(const ElemPtr& e, const char* prefix, int n, ElemPtr* owner, char* name) {
  for (const ElemPtr& o : picks_owners(e)) {
    int32_t st = 1;
    // The name buffer is overwritten by each owner tried, so its content counts only when the
    // result is true.
    if (C_meqry_getnam(&o, name, &st) == 0 && st == 0 && std::memcmp(name, prefix, static_cast<size_t>(n)) == 0) {
      *owner = o;
      return true;
    }
  }
  return false;
}

// The double of the application data that ends at word `index`; false when
// the record is shorter.
bool picks_frame_value(const ElemPtr& owner, int32_t index, double* value) {
  int32_t n = 0;
  // The first call asks for the length alone. An index below 2 can't end a double, which fills two
  // words.
  if (C_mgqry_retadta(&owner, 0, 1, flowed_text::kFrameDataCode, &n, nullptr) != 0 || index < 2 || index > n)
    return false;
  std::vector<int32_t> words(static_cast<size_t>(n));
  C_mgqry_retadta(&owner, n, 1, flowed_text::kFrameDataCode, &n, words.data());
  // Index 6 reads words[4] and words[5]. The copy avoids relying on the words being aligned for a
  // double.
  std::memcpy(value, &words[static_cast<size_t>(index - 2)], sizeof(double));
  return true;
}

bool picks_in_group_owner(const ElemPtr& e) {
  for (const ElemPtr& o : picks_owners(e)) {
    const Header h = header_of(o);
    if (h.type == 3012 && h.sub == 1) return true;
  }
  return false;
}

// Why an element that may not be erased is refused.
int32_t picks_refusal(const Pick& p, int32_t state) {
  // The first test that fits decides the message, so the order matters: a view gives 65 before its
  // data is looked at, and 30 is left for what no test explains.
  if (p.type == 2000) return 65;
  if (C_mgqry_getpdb(&p.e) != 0) return 63;
  if (p.type == 2004) return 66;
  if (state == 2) return p.sub == 1 ? 67 : 68;
  int32_t record[3] = {0, 0, 0};
  FrameOwner owner;
  if (fkcm_prmchk(&p.e, record, &owner) == 0) return 69;
  if (picks_in_group_owner(p.e)) return 64;
  return 30;
}

void picks_erase(const Pick& p) {
  // The element leaves the current set before its erase, whichever of the three ways below
  // applies.
  C_mgcur_remove(&p.e);
  if (is_compound(p.type)) {
    C_meers_setutl(&p.e, 5);
  } else if (p.type == 15 && p.sub == 2) {
    int32_t st = 0;
    C_mgcur_remcrv(&p.e, &st);
  } else {
    int32_t st = 0;
    C_mgers_erasee(&p.e, &st);
  }
}

// Walks every element of the current model: the instance traversal and the
// current view set up first, the visit given each element, its header and
// the view output (0: the view is redrawn at the end).
template <class Visit>
void picks_walk(Visit visit) {
  // This call and C_mgoper_rsttrv(1) below are paired with the calls with 2 at the end, in reverse
  // order; an early return between them would leave the traversal changed.
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(FKSWCH.swap_traversal == 1 ? 2 : 1, 0, 1);
  C_mltmi_micrnt(MD.current_instance);
  int32_t flag = 0;
  ElemPtr view{};
  C_meqry_getvdt(&flag, &view);
  const int32_t view_out = flag;
  const int32_t kept_model = MODEL.view_instance;
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 1);
  ElemPtr at{0, 0}, e{};
  while (C_mgqry_nexte(&at, &e) == 0 && e.elem != 0) {
    // The cursor is copied before the visit, which gets the element by reference and could change
    // it.
    at = e;
    visit(e, header_of(e), view_out);
  }
  // Nothing was drawn by fkcm_swapshow for ordinary elements in this case, so their new states
  // appear through this one redraw.
  if (view_out == 0) {
    C_disp_clrwdw();
    int32_t st = 0;
    SSR_ssr_ssr(1, 0, nullptr, &st);
    C_disp_redrvw(1);
    MODEL.view_instance = kept_model;
  }
  C_mgoper_rsttrv(2);
  C_mltmi_mistrv(2);
}

bool picks_swap_skipped(int32_t type) {
  // Types 3010 and 3011 lie between the skipped ranges and are swapped.
  return type == 2000 || type == 3012 || type == 3017 || type == 3030 || type == 3031 || type == 3032 ||
         (type >= 3001 && type <= 3009);
}

}  // namespace

void fkcm_swapshow() {
  picks_walk([](ElemPtr& e, const Header& h, int32_t view_out) {
    if (picks_swap_skipped(h.type)) return;
    int32_t s = C_mgqry_getshob(&e), p = C_mgqry_getshob2(&e), st = 0;
    if (is_compound(h.type)) {
      C_meers_setutl(&e, p == 1 ? 9 : view_out == 1 ? (s == 1 ? 7 : 6) : (s == 1 ? 11 : 10));
      return;
    }
    // An element with the second flag set becomes shown with that flag cleared, a shown one
    // becomes hidden, and a hidden one shown. Two swaps thus bring back the first flag of an
    // element whose second flag was 0, but not a second flag of 1.
    if (p == 1) {
      if (view_out == 1) SSR_ssr_ssr(5, 0, &e, &st);
      s = 1;
      p = 0;
    } else if (s == 1) {
      if (view_out == 1) SSR_ssr_ssr(5, 1, &e, &st);
      s = 0;
    } else {
      if (view_out == 1) C_mgrpl_sho(1, &e);
      s = 1;
    }
    C_mgrpl_setshob(s, &e);
    C_mgrpl_setshob2(p, &e);
  });
}

void fkcm_showall() {
  picks_walk([](ElemPtr& e, const Header& h, int32_t) {
    // Unlike the swap, this passes over only views and elements with a third header word, so a
    // type such as 3012 with a zero third word is shown too.
    if (h.type == 2000 || h.third != 0) return;
    show_pair(e, h.type, 1, 6);
    C_mgrpl_setshob(1, &e);
  });
}

void fkcm_swapsel(int32_t* end) {
  C_mgoper_rsttrv(1);
  C_mgqry_walkrst();
  // The swap comes before the first question, so the operator picks from what was hidden until
  // now.
  fkcm_swapshow();
  for (;;) {
    *end = ask(kAskSwap, kMaskPickReply);
    if (*end == DLM_ATTN_REPLY) {
      fkcm_showall();
      break;
    }
    if (*end != DLM_ATTN_PICK) break;
    C_mgcur_releas();
    const bool again = picks_while(end, [&](const Pick& p) {
      const int32_t shown = C_mgqry_getshob(&p.e);
      if (shown == 1) {
        C_mgcur_mrkout(&p.e);
      } else {
        C_mgcur_mrkin(&p.e);
      }
      if (is_compound(p.type)) {
        C_meers_setutl(&p.e, shown == 1 ? 8 : 3);
      } else {
        C_disp_bright(shown == 1 ? 1 : 2, &p.e);
      }
      *end = ask(kAskSwapNext, kMaskPickReply);
      // A reply swaps the whole model again and ends the item, with the marks released below.
      if (*end == DLM_ATTN_REPLY) fkcm_swapshow();
      else if (*end != DLM_ATTN_PICK) C_mgcur_mrkend(1);
      return false;
    });
    // True comes only from a pick of a view here, since the step itself returns false; the first
    // question is then asked again.
    if (again) continue;
    C_mgcur_releas();
    break;
  }
  C_mgoper_rsttrv(2);
}

void fkcm_pickset(int32_t* set_flag, int32_t* end) {
  C_mgoper_rsttrv(1);
  C_mgqry_walkrst();
  for (;;) {
    if (*set_flag) {
      *end = ask(kAskPending, kMaskPickReply);
      if (*end == DLM_ATTN_REPLY) {
        C_mgcur_mrkbeg(0);
        refresh_set();
        *set_flag = set_flag_now();
        continue;
      }
    } else {
      *end = ask(kAskPick, kMaskPick);
    }
    const bool again = picks_while(end, [&](const Pick& p) {
      DLM_msg_clrlin(draftfn_calls::kCycleLine);
      // A set still pending is refreshed before the new element is taken, and the flag follows
      // what is left.
      if (*set_flag) {
        refresh_set();
        *set_flag = set_flag_now();
      }
      show_pair(p.e, p.type, 2, 7);
      C_mgcur_take(0, &p.e, p.type);
      *end = ask(kAskPendingNext, kMaskPickReply);
      // A reply puts the element back in its ordinary display and restarts the step. Another pick
      // goes on in picks_while, and a menu pick or the end leaves the item.
      if (*end != DLM_ATTN_REPLY) return false;
      show_pair(p.e, p.type, 1, 6);
      return true;
    });
    if (!again) break;
  }
  C_mgoper_rsttrv(2);
}

void fkcm_elmdel(int32_t* set_flag, int32_t* end) {
  C_mgoper_rsttrv(1);
  C_mgqry_walkrst();
  do {
    if (*set_flag) {
      *end = ask(kAskSetOrPick, kMaskPickReply);
      if (*end == DLM_ATTN_REPLY) {
        C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 1);
        // Elements that may not go are marked out before the question, so the operator sees what
        // the erase would cover.
        fkcm_markall(0);
        C_mgqry_walkrst();
        *end = ask(kAskWholeSet, kMaskPickReply);
        // A reply declines the erase. Any other answer carries it out, a menu pick or the end
        // included.
        if (*end == DLM_ATTN_REPLY) {
          C_mgcur_mrkbeg(1);
          refresh_set();
        } else {
          int32_t result = 0;
          fkcm_delset(1, &result);
          C_mgcur_releas();
        }
        *set_flag = set_flag_now();
      } else if (*end == DLM_ATTN_PICK) {
        fkcm_pickone(*set_flag, end);
      }
    } else {
      fkcm_pickone(0, end);
    }
  } while (*end != DLM_ATTN_MENU && *end != DLM_ATTN_END);
  C_mgoper_rsttrv(2);
}

void fkcm_pickone(int32_t set_flag, int32_t* end) {
  C_mgoper_rsttrv(1);
  C_mgqry_walkrst();
  // A pick already made at the caller's question is used as it stands, without asking twice.
  if (*end != DLM_ATTN_PICK) *end = ask(kAskPick, kMaskPickOne);
  while (*end == DLM_ATTN_PICK) {
    const Pick p = picks_read();
    // Type 2004 is given state 1 without a query, so it is refused like any element whose state is
    // not 0.
    const int32_t state = p.type == 2004 ? 1 : C_mgcur_elmstt(&p.e);
    if (state != 0) {
      DLM_msg_clrlin(draftfn_calls::kCycleLine);
      DLM_msg_pcmsg(picks_refusal(p, state));
      *end = ask(kAskPick, kMaskPickOne);
      continue;
    }
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    if (p.type == 1 && p.sub >= 1 && p.sub <= 3) {
      *end = ask(kPointAsk[p.sub], kMaskPickOneReply);
      // For a point the reply means go on. Another pick replaces the point, and a menu pick or the
      // end leaves it alone.
      if (*end == DLM_ATTN_PICK) continue;
      if (*end != DLM_ATTN_REPLY) break;
    }
    show_pair(p.e, p.type, 2, 7);
    C_mgcur_take(0, &p.e, p.type);
    *end = ask(kAskErase, kMaskPickOneReply);
    // Here the reply means keep the element. With a set present the reply stays in the end word
    // and ends the loop, so fkcm_elmdel asks its own question again.
    if (*end == DLM_ATTN_REPLY) {
      show_pair(p.e, p.type, 1, 6);
      if (!set_flag) {
        DLM_msg_clrlin(2);
        *end = ask(kAskPick, kMaskPickOne);
      }
      continue;
    }
    // Reached by a pick, a menu pick or the end. The element was read before the question, so a
    // new pick is not confused with it and is handled on the next turn.
    picks_erase(p);
  }
  C_mgoper_rsttrv(2);
}

// Returns 0 when the element lies in a line set, that set in a frame set, and the frame's record
// is complete; otherwise 1. Of the record only the third word is written.
int32_t fkcm_prmchk(const ElemPtr* element, int32_t* record, FrameOwner* owner) {
  char name[24] = {};
  ElemPtr line_set{}, frame{};
  if (!picks_named_owner(*element, flowed_text::kLineSetPrefix, flowed_text::kLineSetPrefixLength, &line_set, name))
    return 1;
  if (!picks_named_owner(line_set, flowed_text::kFrameSetPrefix, flowed_text::kFrameSetPrefixLength, &frame, name))
    return 1;
  owner->set = frame;
  // Copies 12 bytes without adding an end mark, so the identifier must be read by length. The
  // prefix may be at most 12 long to stay within the 24 of the name.
  std::memcpy(owner->id, name + flowed_text::kFrameSetPrefixLength, sizeof(owner->id));
  double value = 0.0;
  if (!picks_frame_value(frame, 2, &value)) return 1;
  const int32_t n = static_cast<int32_t>(value);
  record[2] = n;
  // The value read is not used; the read proves that the record is long enough. A count of 3 needs
  // 14 words, and a negative count fails on the index.
  return picks_frame_value(frame, 4 * n + 2, &value) ? 0 : 1;
}
