// Details given back after a dropped placement, the detail of a detail
// placement with its number, and the check of a symbol that is to become
// a part.
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

constexpr int32_t kCheckPlacementType = 2001;
constexpr int32_t kCheckDetailType = 3007;
constexpr int32_t kCheckDetailWord = 11;
constexpr int32_t kCheckDetailTable = 3003;

int32_t g_dtunget_calls = 0;
int32_t g_synoint_answer = 0;

}  // namespace

extern "C" {

int32_t C_fkdt1_dtunget(void) {
  ++g_dtunget_calls;
  return 0;
}

int32_t fnlib2_dtunget_calls(void) { return g_dtunget_calls; }

int32_t C_fkdt1_getdtl(const ElemPtr* placement, ElemPtr* detail, int32_t* number) {
  *detail = ElemPtr{0, 0};
  *number = 0;
  int32_t word = 0;
  if (C_mgqry_getgt(placement) != kCheckPlacementType || C_mgqry_retrve_l(placement, 1, kCheckDetailWord, &word) != 0)
    return 1;
  const ElemPtr d{placement->model, word};
  if (C_mgqry_getgt(&d) != kCheckDetailType) return 1;
  *detail = d;
  ElemPtr table{0, 0};
  const int32_t current = MD.current_instance;
  C_mltmi_micrnt(placement->model);
  if (C_meqry_getmdlh(kCheckDetailTable, &table) == 0) {
    const int32_t words = C_mgqry_getdleng(&table);
    for (int32_t i = 1; i < words; ++i) {
      int32_t w = 0;
      if (C_mgqry_retrve_l(&table, 1, i, &w) == 0 && w == word) {
        *number = i;
        break;
      }
    }
  }
  C_mltmi_micrnt(current);
  return 0;
}

int32_t C_fksy1_synoint(const ElemPtr*) { return g_synoint_answer; }
void fnlib2_synoint_refuse(int32_t answer) { g_synoint_answer = answer; }

}  // extern "C"
