// The element's header as a fixed row of 21 words, for windows that show
// an element's make-up: the stored header words, then the data lengths,
// the set's counts and the chain links.
#include <cstring>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

extern "C" int32_t C_mgqry_gethdw(const ElemPtr* e, int32_t* words) {
  const int32_t* h = e ? hdr(*e) : nullptr;
  if (!h || !words) return 1;
  std::memset(words, 0, sizeof(int32_t) * 21);
  std::memcpy(words, h, sizeof(int32_t) * kHeaderWords);
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(e, &is_set, &members, &parents);
  const Extra& x = extra(*e);
  const int32_t tail[] = {data_len(*e), app_len(*e), is_set, members, parents, x.up, x.down, x.part_count, x.index_number};
  static_assert(kHeaderWords + sizeof(tail) / sizeof(tail[0]) == 21);
  std::memcpy(words + kHeaderWords, tail, sizeof(tail));
  return 0;
}
