// The model database's text parameters: the standard ones every drawing
// starts from and the current ones the text commands set.
#include <cstring>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

// The standard parameters: height and width 1, the rest 0, as texts made
// without a record get them.
void standard(int32_t* params) {
  std::memset(params, 0, sizeof(int32_t) * kTextParamWords);
  const float one = 1.0f;
  std::memcpy(&params[0], &one, sizeof one);
  std::memcpy(&params[1], &one, sizeof one);
}

struct Current {
  int32_t words[kTextParamWords];
  Current() { standard(words); }
};

Current& current() {
  static Current c;
  return c;
}

}  // namespace

extern "C" int32_t C_cptxt_txtprm(int32_t mode, int32_t* params) {
  if (!params) return 1;
  switch (mode) {
    case 0: std::memcpy(current().words, params, sizeof current().words); return 0;
    case 1: standard(params); return 0;
    case 2: std::memcpy(params, current().words, sizeof current().words); return 0;
    default: return 1;
  }
}

namespace coreutil_host {

void reset_text_params() { standard(current().words); }

}  // namespace coreutil_host
