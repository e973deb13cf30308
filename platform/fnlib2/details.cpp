// Details started for the elements a transfer brings, and the symbol work
// after a transfer.
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

constexpr int32_t kDetailType = 3007;
constexpr int32_t kDetailWords = 30;
constexpr int32_t kDetailChainWords = 24;
constexpr int32_t kDetailModelFull = 100;

int32_t g_symbol_passes[2] = {};

}  // namespace

extern "C" {

int32_t C_fkdt1_startd(ElemPtr* detail, int32_t* result_word, const int32_t* number, int32_t* result) {
  if (detail) *detail = ElemPtr{0, 0};
  if (result_word) *result_word = 0;
  if (result) *result = 0;
  if (!detail) return 1;
  int32_t tmpl[kElemAttrWords] = {kDetailType, 0, 1};
  std::vector<int32_t> words(kDetailWords, 0);
  int32_t status = 0;
  if (C_mgcrt_stoelm_l(tmpl, kDetailWords, words.data(), detail, &status) != 0 || status != 0) {
    *detail = ElemPtr{0, 0};
    if (result) *result = kDetailModelFull;
    return kDetailModelFull;
  }
  // An empty member chain: every chain word names the detail itself.
  std::vector<int32_t> chains(kDetailChainWords, detail->elem);
  C_mgrpl_replce_l(detail, kDetailChainWords, 0, chains.data());
  if (result_word && number) *result_word = *number;
  return 0;
}

int32_t C_fkdt1_dtsmtr(void) {
  ++g_symbol_passes[0];
  return 0;
}

int32_t C_fkdt1_dtsmtr2(void) {
  ++g_symbol_passes[1];
  return 0;
}

int32_t fnlib2_symbol_passes(int32_t which) { return which == 1 || which == 2 ? g_symbol_passes[which - 1] : 0; }

}  // extern "C"
