// The referenced models of placed drawings: the reference look-up and the
// walk through the active model's elements.
#include <cstdint>

#include "common/elem.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"
#include "platform/coreutil/placed_models.h"

namespace {

constexpr int32_t kPlacedSymbolTable = 3004;
constexpr int32_t kPlacedSymbolWords = 4;

ElemPtr g_placed_active{0, 0};

// Tells whether an element still exists and is a set, the only form in which a model can be walked
// here. Plain elements and 0/0 give false.
bool placed_holds_model(const ElemPtr& e) {
  int32_t is_set = 0, members = 0, parents = 0;
  return cu::hdr(e) && C_meqry_qryset(&e, &is_set, &members, &parents) == 0 && is_set != 0;
}

}  // namespace

extern "C" {

int32_t C_meqry_refptr(int32_t mode, int32_t instance, int32_t id, int32_t* pointer) {
  *pointer = 0;
  if (mode != 1) return 1;
  const ElemPtr table{instance, cu::model_header(instance, kPlacedSymbolTable)};
  // Ids count from 1 and the table's length sets the upper end: a table of 12 words holds symbols
  // 1 to 3, so 0 and 4 are refused. Id 3 then reads word 8.
  if (table.elem == 0 || id < 1 || id > C_mgqry_getdleng(&table) / kPlacedSymbolWords) return 1;
  int32_t word = 0;
  if (C_mgqry_retrve_l(&table, 1, kPlacedSymbolWords * (id - 1), &word) != 0) return 1;
  if (word == 0 || !cu::hdr(ElemPtr{instance, word})) return 1;
  *pointer = word;
  return 0;
}

int32_t C_meqry_actsta(int32_t* state) {
  state[0] = MD.current_instance;
  state[1] = g_placed_active.model;
  state[2] = g_placed_active.elem;
  return 0;
}

int32_t C_meoper_actsta(const int32_t* state) {
  // The instance is switched only when it differs from the saved one. The active model is put back
  // unchecked; the walk tests it when it is used.
  if (state[0] != MD.current_instance) C_mltmi_micrnt(state[0]);
  g_placed_active = ElemPtr{state[1], state[2]};
  return 0;
}

int32_t C_meoper_actmdl(int32_t mode, const ElemPtr* model) {
  if (mode == 0) {
    g_placed_active = ElemPtr{0, 0};
    return 0;
  }
  if (mode != 1 || !model || !placed_holds_model(*model)) return 1;
  g_placed_active = *model;
  return 0;
}

int32_t C_mgqry_nextam(const ElemPtr* previous, ElemPtr* next) {
  if (g_placed_active.elem == 0) return C_mgqry_nexte(previous, next);
  *next = ElemPtr{0, 0};
  // The model may have been erased since it was activated, so it is tested at each step.
  if (!placed_holds_model(g_placed_active)) return 1;
  int32_t index = 0;
  if (previous && previous->elem != 0) {
    ElemPtr m{0, 0};
    // Searches for `previous` from the first member, so each step costs time in proportion to its
    // position. Past the last member the query sets m to 0/0, which the test below takes as not
    // found.
    while (C_meqry_getmem(&g_placed_active, 1, index, &m) == 1 &&
           !(m.model == previous->model && m.elem == previous->elem))
      ++index;
    if (m.elem == 0) return 0;
    ++index;
  }
  // After the last member this leaves `next` at 0/0 while the result is still 0, so callers must
  // test the element and not the status.
  C_meqry_getmem(&g_placed_active, 1, index, next);
  return 0;
}

}  // extern "C"
