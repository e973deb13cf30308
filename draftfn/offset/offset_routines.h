// The offset family (block 10): its modes, the chain selection and the
// chain offset, and the store tail that the kernels and the chain offset
// share.  The chain lives in FKOSMN; the options in FKOSCM.
//
// Rows: a line (nx, ny, c, t1, t2), an arc (cx, cy, r, a1, a2).
#ifndef TARVEX_DRAFTFN_OFFSET_OFFSET_ROUTINES_H
#define TARVEX_DRAFTFN_OFFSET_OFFSET_ROUTINES_H

#include <cstdint>

#include "common/elem.h"
#include "draftfn/frame/drafting_calls.h"
#include "platform/coredata/offset_blocks.h"

namespace fkos __attribute__((visibility("hidden"))) {

constexpr int32_t kBlock = 10;

// Mode results, as the family entry reads them.
constexpr int32_t kReread = 0;
constexpr int32_t kLeave = 1;
constexpr int32_t kMenuPick = 5;

// Statuses of the chain offset.
constexpr int32_t kChainFailed = 10;
constexpr int32_t kChainGoesOn = 5550;

// Messages of block 10.
constexpr int32_t kMsgPick = 1;          // pick the element
constexpr int32_t kMsgPickBase = 2;      // repeating form, the last copy is the base
constexpr int32_t kMsgPickSource = 3;    // repeating form, the source is the base
constexpr int32_t kMsgChainSide = 5;     // chain: the side
constexpr int32_t kMsgDistance = 6;      // the distance and count
constexpr int32_t kMsgDone = 7;          // the pass is done
constexpr int32_t kMsgRedraw = 9;        // a redraw failed
constexpr int32_t kMsgRefused = 11;      // a key-in or an offset refused
constexpr int32_t kMsgSide = 12;         // the side
constexpr int32_t kMsgBoth = 13;         // both sides, single
constexpr int32_t kMsgChainBoth = 14;    // both sides, chain
constexpr int32_t kMsgCountHigh = 17;    // the count is above the maximum
constexpr int32_t kMsgFollowed = 20;     // automatic following ended
constexpr int32_t kMsgInChain = 21;      // already in the chain
constexpr int32_t kMsgManual = 22;       // pick the next element
constexpr int32_t kMsgCoincide = 29;     // the copy would coincide with the last
constexpr int32_t kMsgCoincideAsk = 30;
constexpr int32_t kMsgBranch = 32;       // a branch stopped the following
constexpr int32_t kMsgShortened = 33;    // the chain offset was cut short
constexpr int32_t kMsgChainFull = 34;    // the chain holds its hundred

// Store mode of new copies.
constexpr int32_t kStoreMode = 6;

// Waits for an attention of the mask; FKOSMN keeps its code.
inline int32_t wait_for(int32_t mask) {
  int32_t a = 0;
  DLM_attn_attn(mask, &a);
  FKOSMN.attention = static_cast<int16_t>(a);
  return a;
}

// True when a copy is stored under store mode 6 (the kernels' rule).
bool store_mode6();
// The style tail of a new copy: its styles from the source under the
// family's switches.  0, or 3 when a style write failed (the copy is then
// erased).
int32_t style_tail(const ElemPtr* source, const ElemPtr* copy);

}  // namespace fkos

// The two modes of the family: single elements (and a chain once chosen),
// and the chain selection.  Both answer 0 (read the menus), 1 (leave, or
// a new chain) or 5 (a menu pick).
DRAFTFN_INTERNAL int32_t fkos_offset_cmd();
DRAFTFN_INTERNAL int32_t fkos_chain_select();

// The point a copy of element must pass through, from a second element
// picked at pick: status 0 found, 1 none, 2 the copy touches the second
// element at the distance of its radius.
DRAFTFN_INTERNAL void fkos_through_point(const ElemPtr* element, const ElemPtr* second, const double* pick,
                                         double* reference, int32_t* status);

// Chain selection: automatic following from the free end (0 appended and
// no further, 1 nothing connects, -1 a branch, 2 the chain is full), the
// search of one connecting element (pass 1 or 2), the coincidence test and
// its tolerance, and two list helpers.
// Following finds its links by end point; with by_walk set it walks the
// whole traversal for every link instead (the same links in the same
// order, kept for comparison).
DRAFTFN_INTERNAL int32_t fkos_chain_follow(double* free_end, int32_t by_walk = 0);
DRAFTFN_INTERNAL int32_t fkos_chain_next(int32_t pass, ElemPtr* candidate, double* free_end);
DRAFTFN_INTERNAL int32_t fkos_same_point(const double* p, const double* q, double element_tol);
DRAFTFN_INTERNAL double fkos_tolerance_for(double value);
DRAFTFN_INTERNAL void fkos_bright_list(int32_t on, const ElemPtr* list, int32_t n);
DRAFTFN_INTERNAL void fkos_copy_list(ElemPtr* to, const ElemPtr* from, int32_t n);

// One offset copy of a chain of n lines and arcs: mode 0 side from the
// reference point, 1 through it, others the signed distance as given.
// Status 0, 3 (store refused) or 10 (the chain cannot be offset at this
// distance; every copy made by the call is gone again).
DRAFTFN_INTERNAL void fkos_chain_offset(int32_t mode, const ElemPtr* chain, const double* reference, int32_t n,
                                        double* distance, ElemPtr* results, int32_t* status);

#endif
