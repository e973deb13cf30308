// The dialog manager's and the model database's calls as every drafting
// family makes them, the shared data blocks they read and write, and what
// the families share of their own: the attention codes and masks, the
// paramdes selection-mask stack and the marker of the routines that stay
// inside the library.
#ifndef TARVEX_DRAFTFN_FRAME_DRAFTING_CALLS_H
#define TARVEX_DRAFTFN_FRAME_DRAFTING_CALLS_H

#include <dlfcn.h>

#include <cstdint>

#include "common/elem.h"
#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

// Routines of the families that the library keeps to itself (the fkap_,
// fklc_, ... names): visible to every file of draftfn, exported from none.
#define DRAFTFN_INTERNAL __attribute__((visibility("hidden")))

namespace draftfn_calls __attribute__((visibility("hidden"))) {

// DLM_attn_attn masks: 0 admits only a menu pick and the end; the
// acknowledgement of a message shown when the model is full.
constexpr int32_t kMaskMenuOrEnd = 0;
constexpr int32_t kMaskAcknowledge = 0x200000;

// The menu of a block that holds the family's item groups, and the line of
// the message area that every cycle clears.
constexpr int32_t kItemMenu = 1;
constexpr int32_t kCycleLine = 10;

// The selection-mask stack of paramdes (C_pdu_selcnt, C_pdu_selmask).
// paramdes links draftfn, so draftfn finds these in the program at the
// time of the call; where paramdes is not loaded there is no stack to
// keep and both answer -1.
inline int32_t selcnt(int32_t op) {
  auto fn = reinterpret_cast<int32_t (*)(int32_t)>(dlsym(RTLD_DEFAULT, "C_pdu_selcnt"));
  return fn ? fn(op) : -1;
}
inline int32_t selmask(int32_t simple, int32_t compound, int32_t param) {
  auto fn = reinterpret_cast<int32_t (*)(int32_t, int32_t, int32_t)>(dlsym(RTLD_DEFAULT, "C_pdu_selmask"));
  return fn ? fn(simple, compound, param) : -1;
}

}  // namespace draftfn_calls

#endif
